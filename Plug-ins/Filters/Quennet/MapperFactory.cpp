// The factory's rows and the seam that swaps them.
#include "Plug-ins/Filters/Quennet/MapperFactory.h"

#include "Plug-ins/Filters/Quennet/ColorMapper.h"
#include "Plug-ins/Filters/Quennet/FillStrokeMappers.h"
#include "Plug-ins/Filters/Quennet/PageItemMappers.h"
#include "Plug-ins/Filters/Quennet/PreferenceMappers.h"
#include "Plug-ins/Filters/Quennet/PublicationMapper.h"
#include "Plug-ins/Filters/Quennet/SpreadDrivers.h"
#include "Plug-ins/Filters/Quennet/attributes/ContentsMapper.h"
#include "Plug-ins/Filters/Quennet/attributes/WarichuRunMapper.h"

#include <array>
#include <new>
#include <stdexcept>
#include <string>

namespace quennet {
namespace {

// The highest code with a row. The array has one slot more, 180 for codes 0 to 179, and is indexed
// by the code itself, so a larger code in either table below needs this raised first or BuildRows
// writes past the end.
constexpr int32_t kLastRowCode = 179;
// This code is in neither table below, so its row keeps the default and a null element reaches the
// unsupported mapper.
constexpr int32_t kNullElementCode = 139;
constexpr const char* kUnsupported = "UnsupportedMapper";

struct NamedRow {
    int32_t code;
    const char* mapper;
};

// The codes with a mapper class of their own.
constexpr NamedRow kMapperRows[] = {
    {0, "LayoutPrefsMapper"},
    {3, "BLGridSettingsMapper"},
    {6, "BezierMapper"},
    {10, "CharRunMapper"},
    {12, "CharStyleMapper"},
    {18, "ColorMapper"},
    {26, "EllipseMapper"},
    {27, "FillMapper"},
    {34, "FrameOptionsMapper"},
    {38, "GeneralPrefsMapper"},
    {43, "GroupMapper"},
    {50, "GuideListMapper"},
    {51, "HyperLinkMapper"},
    {56, "HJStyleMapper"},
    {60, "IndexMapper"},
    {61, "IndexEntryMapper"},
    {65, "InlineMapper"},
    {67, "IrregularPolyMapper"},
    {71, "LayerMapper"},
    {74, "LineMapper"},
    {77, "MasterPageMapper"},
    {79, "MasterSpreadMapper"},
    {84, "ParaRunMapper"},
    {86, "ParaStyleMapper"},
    {88, "PictureMapper"},
    {91, "PublicationMapper"},
    {92, "RectangleMapper"},
    {93, "RegularPageMapper"},
    {95, "RegularPolyMapper"},
    {96, "RegularSpreadMapper"},
    {99, "RubyRunMapper"},
    {101, "SectionMapper"},
    {105, "ChildStoryMapper"},
    {106, "ParentStoryMapper"},
    {108, "StrokeMapper"},
    {112, "TableMapper"},
    {113, "TableRunMapper"},
    {117, "TableSimpleCellMapper"},
    {119, "TableMergeCellMapper"},
    {121, "TableRowMapper"},
    {129, "TabRunMapper"},
    {131, "TextMapper"},
    {136, "GuideListMapper"},
    {137, "ViewSettingsMapper"},
    {148, "GuideListMapper"},
    {149, "TextFlowMapper"},
    {151, "ArcscribeMapper"},
    {156, "TCYRunMapper"},
    {158, "CompositeFontMapper"},
    {159, "CompositeFontListMapper"},
    {160, "KinsokuTableMapper"},
    {162, "KentenRunMapper"},
    {167, "TOCMapper"},
    {169, "HyperLinkTextAnchorMapper"},
    {170, "HyperLinkPageAnchorMapper"},
    {171, "HyperLinkURLAnchorMapper"},
    {172, "HyperLinkTextSourceMapper"},
    {173, "HyperLinkDOSourceMapper"},
    {174, "WarichuRunMapper"},
    {177, "IndexTopicMapper"},
};

// The codes whose elements get no mapper: their parents' mappers read them,
// or nothing converts them.
constexpr int32_t kNoMapperCodes[] = {1, 9, 31, 39, 46, 58, 69, 73, 76, 82, 111, 135, 141, 142, 143, 147, 152, 153};

// The maker decides first and the name matters only when the maker is empty: a null name then
// means no mapper, any other name the unsupported mapper.
struct Row {
    const char* mapper = kUnsupported; // null: no mapper
    MapperMaker maker;                 // empty: the unsupported mapper
};

// Fills in only the maker; the name comes from kMapperRows. M must match the class named there for
// the same code, since MapperClassName reads the name and CreateMapper runs the maker. The code is
// not range-checked.
template <class M>
void Build(std::array<Row, kLastRowCode + 1>& rows, int32_t code)
{
    rows[static_cast<size_t>(code)].maker = [](orvelle::Element* element, int32_t owner, DriverSet& driver) {
        return std::unique_ptr<ElementMapper>(std::make_unique<M>(element, owner, driver));
    };
}

// A row gets its maker here once its class is built; until then it answers
// the unsupported mapper.
std::array<Row, kLastRowCode + 1> BuildRows()
{
    // Each row starts with the unsupported name and an empty maker, which codes in neither table,
    // such as 7, keep.
    std::array<Row, kLastRowCode + 1> rows{};
    for (const NamedRow& row : kMapperRows)
        rows[static_cast<size_t>(row.code)].mapper = row.mapper;
    // No code is in both tables, so the order of these two loops does not matter.
    for (int32_t code : kNoMapperCodes)
        rows[static_cast<size_t>(code)].mapper = nullptr;
    Build<LayoutPrefsMapper>(rows, 0);
    Build<BLGridSettingsMapper>(rows, 3);
    Build<BezierMapper>(rows, 6);
    Build<ColorMapper>(rows, 18);
    Build<EllipseMapper>(rows, 26);
    Build<FillMapper>(rows, 27);
    Build<GroupMapper>(rows, 43);
    Build<PublicationMapper>(rows, 91);
    Build<IrregularPolyMapper>(rows, 67);
    Build<LineMapper>(rows, 74);
    Build<MasterPageMapper>(rows, 77);
    Build<MasterSpreadMapper>(rows, 79);
    Build<RectangleMapper>(rows, 92);
    Build<RegularPageMapper>(rows, 93);
    Build<RegularPolyMapper>(rows, 95);
    Build<RegularSpreadMapper>(rows, 96);
    Build<StrokeMapper>(rows, 108);
    Build<ViewSettingsMapper>(rows, 137);
    Build<TOCMapper>(rows, 167);
    Build<WarichuRunMapper>(rows, 174);
    return rows;
}

std::array<Row, kLastRowCode + 1>& Rows()
{
    // Built on the first call and shared from then on. ScopedMapperRow writes into this same
    // array, so CreateMapper sees a swapped maker at once.
    static std::array<Row, kLastRowCode + 1> rows = BuildRows();
    return rows;
}

const Row* RowOf(int32_t code)
{
    // The check comes before the cast, which would turn -1 into a huge index.
    if (code < 0 || code > kLastRowCode)
        return nullptr;
    return &Rows()[static_cast<size_t>(code)];
}

} // namespace

std::unique_ptr<ElementMapper> CreateMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver)
{
    const int32_t code = element ? element->GetElementType() : kNullElementCode;
    try {
        const Row* row = RowOf(code);
        // Asking for the maker before the name lets a maker swapped into a no-mapper row take
        // effect.
        if (row && row->maker)
            return row->maker(element, ownerID, driver);
        if (row && !row->mapper)
            return nullptr;
        // Reached by codes outside the rows, codes in neither table, and named rows without a
        // maker, such as 10.
        return std::make_unique<UnsupportedMapper>(element, ownerID, driver);
    } catch (const std::bad_alloc&) {
        // Only a failed allocation becomes null; any other exception passes to the caller.
        return nullptr;
    }
}

// Answers from the table, not from what CreateMapper would make: code 10 gives "CharRunMapper"
// although its row has no maker yet, and a swapped maker does not change the name.
const char* MapperClassName(int32_t typeCode)
{
    const Row* row = RowOf(typeCode);
    return row ? row->mapper : kUnsupported;
}

ScopedMapperRow::ScopedMapperRow(int32_t typeCode, MapperMaker maker) : m_typeCode(typeCode)
{
    // Checked before anything is changed: when a constructor throws, the destructor does not run,
    // so nothing would be put back.
    if (!RowOf(typeCode))
        throw std::out_of_range("no factory row for type code " + std::to_string(typeCode));
    Row& row = Rows()[static_cast<size_t>(typeCode)];
    // The old maker is saved before it is overwritten. It may be empty, and putting an empty one
    // back restores the row's default answer.
    m_previous = std::move(row.maker);
    row.maker = std::move(maker);
}

// Nested seams on one code must end in reverse order. If the outer saved A and put in B, and the
// inner saved B and put in C, ending inner first gives B, then A; ending outer first would leave B
// in the row.
ScopedMapperRow::~ScopedMapperRow() { Rows()[static_cast<size_t>(m_typeCode)].maker = std::move(m_previous); }

} // namespace quennet
