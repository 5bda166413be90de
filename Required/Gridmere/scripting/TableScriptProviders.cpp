// The table's script providers: properties and events of cells, rows and
// columns (0xb64d) and of tables (0xb642), and the collections of cells
// (0xb64b) and of rows and columns (0x10406) under a table or a proxy.
#include "Required/Gridmere/scripting/TableScripting.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IScriptGeometryUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/AttributeBossList.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/selection/ITableSuite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace gridmere {

namespace {

constexpr ImplementationID kTableCellScriptProviderImpl{0xb64d};
constexpr ImplementationID kTableScriptProviderImpl{0xb642};
constexpr ImplementationID kTableCellsScriptProviderImpl{0xb64b};
constexpr ImplementationID kTableRowsColumnsScriptProviderImpl{0x10406};

// The same attribute as 'Mxht' in the list below; setting a row height reads it from the table as
// the upper limit.
constexpr ClassID kMaxRowSizeAttr{0xb66f};
constexpr ClassID kDeleteTableCmd{0xb6a3};
constexpr ClassID kConvertTableToTextCmd{0xb6a5};
// Slack for comparing angles, offsets and sizes: 90.000000001 passes as 90, and a table size that
// differs from the current one by less than this counts as no change.
constexpr double kTolerance = 1e-8;

using K = AttrKind;

// Attribute-backed properties of cells, rows and columns.
const AttrProperty kCellAttributes[] = {
    {FourCC("flcl"), K::kObject, 0xb63d, kCellAttrBaseBoss, 0},      {FourCC("filt"), K::kReal, 0xb63e, kCellAttrBaseBoss, 1},
    {FourCC("ovpr"), K::kBoolean, 0xb639, kCellAttrBaseBoss, 0},     {FourCC("DLib"), K::kBoolean, 0xb6d7, kCellAttrBaseBoss, 0},
    {FourCC("DLsw"), K::kMeasurement, 0xb6d8, kCellAttrBaseBoss, 0}, {FourCC("DLsy"), K::kStrokeType, 0xb6d9, kCellAttrBaseBoss, 0},
    {FourCC("DLsc"), K::kObject, 0xb6da, kCellAttrBaseBoss, 0},      {FourCC("DLst"), K::kReal, 0xb6db, kCellAttrBaseBoss, 1},
    {FourCC("DLso"), K::kBoolean, 0xb6dc, kCellAttrBaseBoss, 0},     {FourCC("NstT"), K::kMeasurement, 0xb62c, kCellAttrBaseBoss, 1},
    {FourCC("NstL"), K::kMeasurement, 0xb62b, kCellAttrBaseBoss, 0}, {FourCC("NstB"), K::kMeasurement, 0xb62e, kCellAttrBaseBoss, 1},
    {FourCC("NstR"), K::kMeasurement, 0xb62d, kCellAttrBaseBoss, 0}, {FourCC("PSsl"), K::kMeasurement, 0xb678, kCellAttrBaseBoss, 1},
    {FourCC("ClcC"), K::kBoolean, 0xb6de, kCellAttrBaseBoss, 0},     {FourCC("Mnht"), K::kMeasurement, 0xb66e, kRowAttrBaseBoss, 1},
    {FourCC("Mxht"), K::kMeasurement, 0xb66f, kTableAttrBaseBoss, 1}, {FourCC("AuGw"), K::kInteger, 0xb69f, kRowAttrBaseBoss, 1},
    {FourCC("kang"), K::kReal, 0xb675, kCellAttrBaseBoss, 0},        {FourCC("Fboa"), K::kMeasurement, 0xb6d2, kCellAttrBaseBoss, 1},
};

// Attribute-backed properties of tables (all at table scope).
const AttrProperty kTableAttributes[] = {
    {FourCC("TBsw"), K::kMeasurement, 0xb659, kTableAttrBaseBoss, 1},
    {FourCC("TBss"), K::kStrokeType, 0xb65b, kTableAttrBaseBoss, 0},
    {FourCC("TBsc"), K::kObject, 0xb65a, kTableAttrBaseBoss, 0},
    {FourCC("TBst"), K::kReal, 0xb6ae, kTableAttrBaseBoss, 0},
    {FourCC("TBso"), K::kBoolean, 0xb6c0, kTableAttrBaseBoss, 0},
    {FourCC("LBsw"), K::kMeasurement, 0xb653, kTableAttrBaseBoss, 0},
    {FourCC("LBss"), K::kStrokeType, 0xb655, kTableAttrBaseBoss, 0},
    {FourCC("LBsc"), K::kObject, 0xb654, kTableAttrBaseBoss, 0},
    {FourCC("LBst"), K::kReal, 0xb6ac, kTableAttrBaseBoss, 0},
    {FourCC("LBso"), K::kBoolean, 0xb6be, kTableAttrBaseBoss, 0},
    {FourCC("BBsw"), K::kMeasurement, 0xb65c, kTableAttrBaseBoss, 1},
    {FourCC("BBss"), K::kStrokeType, 0xb65e, kTableAttrBaseBoss, 0},
    {FourCC("BBsc"), K::kObject, 0xb65d, kTableAttrBaseBoss, 0},
    {FourCC("BBst"), K::kReal, 0xb6af, kTableAttrBaseBoss, 0},
    {FourCC("BBso"), K::kBoolean, 0xb6c1, kTableAttrBaseBoss, 0},
    {FourCC("RBsw"), K::kMeasurement, 0xb656, kTableAttrBaseBoss, 0},
    {FourCC("RBss"), K::kStrokeType, 0xb658, kTableAttrBaseBoss, 0},
    {FourCC("RBsc"), K::kObject, 0xb657, kTableAttrBaseBoss, 0},
    {FourCC("RBst"), K::kReal, 0xb6ad, kTableAttrBaseBoss, 0},
    {FourCC("RBso"), K::kBoolean, 0xb6bf, kTableAttrBaseBoss, 0},
    {FourCC("flcl"), K::kObject, 0xb63d, kTableAttrBaseBoss, 0},
    {FourCC("filt"), K::kReal, 0xb63e, kTableAttrBaseBoss, 0},
    {FourCC("ovpr"), K::kBoolean, 0xb639, kTableAttrBaseBoss, 0},
    {FourCC("spbe"), K::kMeasurement, 0xb662, kTableAttrBaseBoss, 0},
    {FourCC("spaf"), K::kMeasurement, 0xb663, kTableAttrBaseBoss, 0},
    {FourCC("Sfsr"), K::kInteger, 0xb6e2, kTableAttrBaseBoss, 0},
    {FourCC("Slsr"), K::kInteger, 0xb6e3, kTableAttrBaseBoss, 0},
    {FourCC("Sfsc"), K::kInteger, 0xb6e4, kTableAttrBaseBoss, 0},
    {FourCC("Slsc"), K::kInteger, 0xb6e5, kTableAttrBaseBoss, 0},
    {FourCC("RSfc"), K::kInteger, 0xb686, kTableAttrBaseBoss, 0},
    {FourCC("RScf"), K::kObject, 0xb684, kTableAttrBaseBoss, 0},
    {FourCC("RSwf"), K::kMeasurement, 0xb690, kTableAttrBaseBoss, 0},
    {FourCC("RSsf"), K::kStrokeType, 0xb688, kTableAttrBaseBoss, 0},
    {FourCC("RStf"), K::kReal, 0xb6b4, kTableAttrBaseBoss, 0},
    {FourCC("RSof"), K::kBoolean, 0xb6c6, kTableAttrBaseBoss, 0},
    {FourCC("RSsc"), K::kInteger, 0xb687, kTableAttrBaseBoss, 0},
    {FourCC("RScs"), K::kObject, 0xb685, kTableAttrBaseBoss, 0},
    {FourCC("RSws"), K::kMeasurement, 0xb691, kTableAttrBaseBoss, 0},
    {FourCC("RSss"), K::kStrokeType, 0xb689, kTableAttrBaseBoss, 0},
    {FourCC("RSts"), K::kReal, 0xb6b5, kTableAttrBaseBoss, 0},
    {FourCC("RSos"), K::kBoolean, 0xb6c7, kTableAttrBaseBoss, 0},
    {FourCC("CSfc"), K::kInteger, 0xb68c, kTableAttrBaseBoss, 0},
    {FourCC("CScf"), K::kObject, 0xb68a, kTableAttrBaseBoss, 0},
    {FourCC("CSwf"), K::kMeasurement, 0xb692, kTableAttrBaseBoss, 1},
    {FourCC("CSsf"), K::kStrokeType, 0xb68e, kTableAttrBaseBoss, 0},
    {FourCC("CStf"), K::kReal, 0xb6b6, kTableAttrBaseBoss, 0},
    {FourCC("CSof"), K::kBoolean, 0xb6c8, kTableAttrBaseBoss, 0},
    {FourCC("CSsc"), K::kInteger, 0xb68d, kTableAttrBaseBoss, 0},
    {FourCC("CScs"), K::kObject, 0xb68b, kTableAttrBaseBoss, 0},
    {FourCC("CSws"), K::kMeasurement, 0xb693, kTableAttrBaseBoss, 1},
    {FourCC("CSss"), K::kStrokeType, 0xb68f, kTableAttrBaseBoss, 0},
    {FourCC("CSts"), K::kReal, 0xb6b7, kTableAttrBaseBoss, 0},
    {FourCC("CSos"), K::kBoolean, 0xb6c9, kTableAttrBaseBoss, 0},
    {FourCC("Sffr"), K::kInteger, 0xb695, kTableAttrBaseBoss, 0},
    {FourCC("Slfr"), K::kInteger, 0xb696, kTableAttrBaseBoss, 0},
    {FourCC("RFcf"), K::kObject, 0xb67b, kTableAttrBaseBoss, 0},
    {FourCC("RFfc"), K::kInteger, 0xb67d, kTableAttrBaseBoss, 0},
    {FourCC("RFtf"), K::kReal, 0xb6b0, kTableAttrBaseBoss, 0},
    {FourCC("RFof"), K::kBoolean, 0xb6c2, kTableAttrBaseBoss, 0},
    {FourCC("RFsc"), K::kInteger, 0xb67e, kTableAttrBaseBoss, 0},
    {FourCC("RFcs"), K::kObject, 0xb67c, kTableAttrBaseBoss, 0},
    {FourCC("RFts"), K::kReal, 0xb6b1, kTableAttrBaseBoss, 0},
    {FourCC("RFos"), K::kBoolean, 0xb6c3, kTableAttrBaseBoss, 0},
    {FourCC("Sffc"), K::kInteger, 0xb697, kTableAttrBaseBoss, 0},
    {FourCC("Slfc"), K::kInteger, 0xb698, kTableAttrBaseBoss, 0},
    {FourCC("CFfc"), K::kInteger, 0xb681, kTableAttrBaseBoss, 0},
    {FourCC("CFcf"), K::kObject, 0xb67f, kTableAttrBaseBoss, 0},
    {FourCC("CFtf"), K::kReal, 0xb6b2, kTableAttrBaseBoss, 0},
    {FourCC("CFof"), K::kBoolean, 0xb6c4, kTableAttrBaseBoss, 0},
    {FourCC("CFsc"), K::kInteger, 0xb682, kTableAttrBaseBoss, 0},
    {FourCC("CFcs"), K::kObject, 0xb680, kTableAttrBaseBoss, 0},
    {FourCC("CFts"), K::kReal, 0xb6b3, kTableAttrBaseBoss, 0},
    {FourCC("CFos"), K::kBoolean, 0xb6c5, kTableAttrBaseBoss, 0},
};

// The edge stroke properties: two letters of the edge, then 'l' and the
// field letter, or 'op' for the overprint.
struct EdgeProperty {
    ScriptID code;
    // One edge as a single bit, from 0x1 to 0x20. It goes to AccessEdgeStroke together with the
    // field bit, so the code itself need not be taken apart again.
    uint32_t edge;
    uint32_t field;
};
// Crosses 6 edges with 5 fields into 30 entries at the first call and keeps them. A static local
// is initialised once even if threads arrive together, and the list isn't changed afterwards, so
// the reference stays good. Describe and AccessProperty both walk this list, so an edge or field
// added here is declared and served together.
const std::vector<EdgeProperty>& EdgeProperties()
{
    static const std::vector<EdgeProperty> all = [] {
        std::vector<EdgeProperty> out;
        const std::pair<const char*, uint32_t> edges[] = {{"TB", 0x4}, {"LB", 0x1}, {"BB", 0x8},
                                                          {"RB", 0x2}, {"IR", 0x10}, {"IC", 0x20}};
        const std::pair<const char*, uint32_t> fields[] = {{"lw", 0x1}, {"ls", 0x4}, {"lc", 0x2}, {"lt", 0x8}, {"op", 0x10}};
        for (const auto& [edge, mask] : edges)
            for (const auto& [field, bit] : fields) {
                // "TB" and "lw" give 'TBlw' with edge 0x4 and field 0x1. The closing 0 ends the
                // string that FourCC reads.
                const char code[5] = {edge[0], edge[1], field[0], field[1], 0};
                out.push_back({FourCC(code), mask, bit});
            }
        return out;
    }();
    return all;
}

// An int32 cell or row attribute read and written as enumeration codes
// (the code's position is the stored value; 0 where a value has no code).
struct EnumProperty {
    ScriptID code;
    ClassID attribute;
    ClassID scope;
    // Used in both directions: a get takes the stored value as the position, a set searches from
    // the front. Where a code is listed twice, both values read as that code but the set writes
    // the first position.
    std::vector<ScriptID> codes;
};
// The order of each list is the stored format: 'botm' stands third in the first list, so it is the
// value 2. Moving a code, or putting a new one in between, changes what values already stored
// mean; new codes belong at the end.
const EnumProperty kEnumProperties[] = {
    {FourCC("VJal"), 0xb677, kCellAttrBaseBoss, {FourCC("top "), FourCC("cent"), FourCC("botm"), FourCC("jstf")}},
    {FourCC("Fbof"), 0xb676, kCellAttrBaseBoss,
     {FourCC("MLdo"), FourCC("MAso"), FourCC("MCHo"), FourCC("MEHo"), FourCC("MxHo"), FourCC("MFHo")}},
    // Keeps: 0 none, 1 keep with next (read as 'nbrk' here, 'Kwnr' true),
    // then the start-row choices 2-6.
    {FourCC("Strw"), 0xb6a1, kRowAttrBaseBoss,
     {FourCC("nbrk"), FourCC("nbrk"), FourCC("cbrk"), FourCC("NFbk"), FourCC("pbrk"), FourCC("Opbk"), FourCC("Epbk")}},
};

// The array's length is deduced from its type, so a list can grow without a count to keep up. The
// result points into the static table, or is null when the code isn't listed, which the callers
// take as the sign to try the next kind of property.
template <size_t N>
const AttrProperty* Find(const AttrProperty (&table)[N], ScriptID code)
{
    for (const AttrProperty& p : table)
        if (p.code == code)
            return &p;
    return nullptr;
}

void Reply(IScriptRequestData* data, IScript* target, ScriptID code, const ScriptData& value)
{
    data->AppendReturnData(target, code, value);
}

// Takes over the caller's reference to object and releases it on return, so the fresh result of
// QueryAreaScript can be passed straight in. Null becomes kScriptFailure, with nothing added to
// the reply.
int32_t ReplyObject(IScriptRequestData* data, IScript* target, ScriptID code, IScript* object)
{
    InterfacePtr<IScript> held(object);
    if (!held)
        return kScriptFailure;
    Reply(data, target, code, ScriptData::Object(held));
    return kScriptNoError;
}

// A command's result as a script's: the host's error code is 0 only when
// the command succeeded.
int32_t CommandResult(int32_t result)
{
    // The command has already run when this is read, because a call's argument is evaluated before
    // its body. A nonzero result wins; the global code is answered only when the result is 0.
    const int32_t error = ErrorUtils::ZelGetGlobalErrorCode();
    return result != 0 ? result : error;
}

// A cell's fill gradient, measured against the table's first frame: its
// angle ('pgfa'), its length ('pgfl') and its start ('pgst', a point in the
// page coordinates of the frame's script object). A set keeps the rest of
// the anchor cell's gradient.
int32_t AccessGradient(ScriptID code, IScriptRequestData* data, IScript* object, int32_t flags)
{
    ScriptTarget t;
    int32_t result = ResolveTarget(object, t);
    if (result != kScriptNoError)
        return result;
    InterfacePtr<ITableCellStore> store(t.table, ITableCellStore::kDefaultIID);
    InterfacePtr<ITableFrameList> frames(t.table, ITableFrameList::kDefaultIID);
    InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
    Utils<ITableUtils> utils;
    Utils<IScriptGeometryUtils> geometry;
    IDataBase* db = ::GetDataBase(t.table);
    if (!data || !store || !frames || !commands || !utils || !geometry || !db)
        return kScriptFailure;
    // The frame that shows the table's top row is the measure for the gradient, whichever row the
    // cell is in. When no frame shows that row the UID is invalid, frame and itemScript stay null,
    // and the call fails below, for a get as much as for a set.
    const UID first = frames->GetFrameForRow(t.table->GetTotalArea().topRow);
    InterfacePtr<ITableLayout> frame(
        first != kInvalidUID ? static_cast<ITableLayout*>(InstantiateOrNil(db, first, ITableLayout::kDefaultIID)) : nullptr);
    InterfacePtr<IZelUnknown> item(frame ? frame->QueryParcelFrame() : nullptr);
    InterfacePtr<IScript> itemScript(item, IScript::kDefaultIID);
    // Centre, length and highlight are all given relative to this rectangle, so one without width
    // or height is refused before anything is measured against it.
    const ZelRect reference = frame ? frame->GetBounds() : ZelRect();
    ZelPoint origin;
    if (!itemScript || reference.Width() <= 0 || reference.Height() <= 0 ||
        geometry->GetOrigin(itemScript, &origin) != kScriptNoError)
        return kScriptFailure;
    // Read from the top-left cell alone, however large the area is.
    InterfacePtr<ITableAttrGradient> current(static_cast<ITableAttrGradient*>(store->QueryCellAttribute(
        {t.area.topRow, t.area.leftCol}, kCellGradientFillAttrBoss, ITableAttrGradient::kDefaultIID, nullptr)));
    if (!current)
        return kScriptFailure;
    // Leads from the frame's inner coordinates to the pasteboard. A get transforms the point and
    // then subtracts the origin; a set adds the origin and then goes through the inverse. With an
    // origin at x 100, a start at pasteboard x 150 is reported as 50, and setting 50 leads back to
    // 150. Both directions must keep this order.
    const ZelMatrix toPasteboard = InnerToPasteboardMatrix(frame);
    if (flags & kScriptGet) {
        ScriptData value;
        if (code == FourCC("pgfa"))
            value = ScriptData::Real(current->GetAngle());
        else if (code == FourCC("pgfl"))
            value = ScriptData::Real(current->GetLength(reference));
        else {
            ZelPoint start;
            current->GetCenter(start, reference);
            const ZelPoint p = toPasteboard.Transform(start);
            value = ScriptData::List({ScriptData::Unit(double(p.x) - double(origin.x), kUnitHorizontal),
                                      ScriptData::Unit(double(p.y) - double(origin.y), kUnitVertical)});
        }
        data->AppendReturnData(object, code, value);
        return kScriptNoError;
    }
    if (!(flags & kScriptSet))
        return kScriptFailure;
    ScriptData value;
    if ((result = TakeValue(data, code, flags, value)) != kScriptNoError)
        return result;
    // The new attribute starts as the cell's gradient.
    InterfacePtr<ITableAttrGradient> made(CreateObjectTyped<ITableAttrGradient>(kCellGradientFillAttrBoss));
    if (!made)
        return kScriptFailure;
    ZelPoint start;
    // Centre and highlight are copied whichever code is set; for 'pgst' the centre is then written
    // over with the new point.
    current->GetCenter(start, reference);
    made->SetCenter(start, reference);
    // SetAngleLength takes angle and length as a pair, so changing one still needs the current
    // value of the other. Both start as the cell's, one may be replaced, and the pair is written
    // after the branches.
    double angle = current->GetAngle(), length = current->GetLength(reference);
    made->SetHiliteAngleLength(current->GetHiliteLength(reference), current->GetHiliteAngle(), reference);
    if (code == FourCC("pgst")) {
        const std::vector<ScriptData>& xy = value.GetList();
        if (value.GetType() != ScriptData::kList || xy.size() != 2)
            return kScriptTypeMismatch;
        double x = 0, y = 0;
        if ((result = xy[0].GetUnit(&x, kUnitHorizontal)) != kScriptNoError ||
            (result = xy[1].GetUnit(&y, kUnitVertical)) != kScriptNoError)
            return result;
        // An infinite or NaN coordinate would pass through the matrix into the new attribute, so
        // it stops here, as it does for the angle and length below.
        if (!std::isfinite(x) || !std::isfinite(y))
            return kScriptValueOutOfRange;
        const ZelPoint p{x + double(origin.x), y + double(origin.y)};
        made->SetCenter(toPasteboard.Inverse().Transform(p), reference);
    } else {
        double real = 0;
        if ((result = value.GetReal(&real)) != kScriptNoError)
            return result;
        if (!std::isfinite(real))
            return kScriptValueOutOfRange;
        (code == FourCC("pgfa") ? angle : length) = real;
    }
    made->SetAngleLength(length, angle, reference);
    AttributeBossList list;
    list.ApplyAttribute(made);
    // The one attribute goes to the whole area, so in a range each cell ends up with the top-left
    // cell's gradient as changed here.
    return CommandResult(commands->ApplyCellAttributes(t.area, &list));
}

// Works on the area that ResolveTarget finds for the proxy. Where the work is done here, reads go
// to the cell store, the grid or the geometry, and changes go through ITableCommands with their
// outcome passed through CommandResult.
class CTableCellScriptProvider : public CScriptProvider {
public:
    explicit CTableCellScriptProvider(IZelUnknown* boss) : CScriptProvider(boss) {}
    // Declares the same events and properties for cells, columns and rows. The three lists are
    // walked, so a new entry in one of them needs nothing here; a property with its own branch in
    // AccessProperty must have its code added by hand.
    void Describe(ScriptProviderTable& table) override
    {
        const std::vector<ScriptID> kinds{kCellScriptType, kColumnScriptType, kRowScriptType};
        for (ScriptID kind : kinds)
            for (ScriptID e : {FourCC("delo"), FourCC("merg"), FourCC("Splt")})
                table.Event(kind, e);
        // Passed with false, unlike the codes below: AccessProperty refuses a set of the row,
        // column, counts, name and index.
        for (ScriptID p : {FourCC("PRow"), FourCC("PCol"), FourCC("RwCt"), FourCC("colc"), FourCC("pnam"), FourCC("pidx"),
                           FourCC("strp")})
            table.Property(kinds, p, false);
        for (ScriptID p : {FourCC("hght"), FourCC("wdwh"), FourCC("VJal"), FourCC("tcnt"), FourCC("pcnt")})
            table.Property(kinds, p, true);
        for (const AttrProperty& p : kCellAttributes)
            table.Property(kinds, p.code, true);
        for (const EdgeProperty& p : EdgeProperties())
            table.Property(kinds, p.code, true);
        for (const EnumProperty& p : kEnumProperties)
            table.Property(kinds, p.code, true);
        // 'Kwnr' has no entry of its own in kEnumProperties, since it is served from the one for
        // 'Strw', so the loop above doesn't declare it.
        for (ScriptID p : {FourCC("DLTl"), FourCC("DLTr"), FourCC("Kwnr"), FourCC("pgfl"), FourCC("pgfa"), FourCC("pgst")})
            table.Property(kinds, p, true);
    }

    // An int32 attribute through its codes; 'Kwnr' is the keeps' value 1.
    static int32_t AccessEnum(const EnumProperty& e, ScriptID code, IScriptRequestData* data, IScript* object,
                              int32_t flags)
    {
        ScriptTarget t;
        int32_t result = ResolveTarget(object, t);
        if (result != kScriptNoError || !data)
            return result != kScriptNoError ? result : kScriptFailure;
        // 'Kwnr' and 'Strw' are two views of one stored value, so a set of either replaces what
        // the other wrote: after 'pbrk' has stored 4, setting 'Kwnr' true leaves 1 and 'Strw' then
        // reads 'nbrk'.
        const bool keep = code == FourCC("Kwnr");
        if (flags & kScriptGet) {
            InterfacePtr<ITableCellStore> store(t.table, ITableCellStore::kDefaultIID);
            const GridAddress at{t.area.topRow, t.area.leftCol};
            // A row attribute is looked up by row number, a cell attribute by the address of the
            // top-left cell. A missing store gives a null v and so the same failure as a missing
            // attribute.
            InterfacePtr<ITableAttrInt32> v(
                !store ? nullptr
                : e.scope == kRowAttrBaseBoss
                    ? static_cast<ITableAttrInt32*>(store->QueryRowAttribute(at.row, e.attribute, ITableAttrInt32::kDefaultIID))
                    : static_cast<ITableAttrInt32*>(store->QueryCellAttribute(at, e.attribute, ITableAttrInt32::kDefaultIID, nullptr)));
            if (!v)
                return kScriptFailure;
            const int32_t n = v->GetValue();
            if (keep) {
                data->AppendReturnData(object, code, ScriptData::Boolean(n == 1 ? kTrue : kFalse));
                return kScriptNoError;
            }
            // A value past the list has no code to answer with: 'VJal' has codes for 0 to 3, so a
            // stored 4 fails instead of reading beyond the vector.
            if (n < 0 || size_t(n) >= e.codes.size())
                return kScriptFailure;
            data->AppendReturnData(object, code, ScriptData::Enum(e.codes[size_t(n)]));
            return kScriptNoError;
        }
        if (!(flags & kScriptSet))
            return kScriptFailure;
        ScriptData value;
        if ((result = TakeValue(data, code, flags, value)) != kScriptNoError)
            return PrdtRule(result, flags);
        // -1 stands for no match yet. The search loop runs only while n is negative, so it stops
        // at the first hit, and an n still negative afterwards is a code that the property doesn't
        // know.
        int32_t n = -1;
        if (keep) {
            bool16 on = kFalse;
            if ((result = value.GetBoolean(&on)) != kScriptNoError)
                return PrdtRule(result, flags);
            n = on ? 1 : 0;
        } else {
            ScriptID c = 0;
            if ((result = value.GetEnum(&c)) != kScriptNoError)
                return PrdtRule(result, flags);
            // 'nbrk' writes 0: keep-with-next is 'Kwnr''s.
            for (size_t i = 0; i < e.codes.size() && n < 0; ++i)
                if (e.codes[i] == c)
                    n = int32_t(i);
            if (n < 0)
                return kScriptFailure;
        }
        AttributeBossList list;
        if (!ApplyNewTableAttr<ITableAttrInt32>(list, e.attribute, n))
            return kScriptFailure;
        InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
        if (!commands)
            return kScriptFailure;
        // A row attribute reaches each whole row that the area touches, even when the target is a
        // single cell; a cell attribute stays within the area. Rows are passed as first and count:
        // topRow 2 and bottomRow 5 give {2, 3}.
        return CommandResult(e.scope == kRowAttrBaseBoss
                                 ? commands->ApplyRowAttributes({t.area.topRow, t.area.bottomRow - t.area.topRow}, &list)
                                 : commands->ApplyCellAttributes(t.area, &list));
    }

    // The order of the tests matters. Codes with a handler of their own come first, then the value
    // checks for 'kang' and 'Fboa', then the lists, and last the properties answered from the
    // grid. The two checks only refuse bad values and otherwise go on to the attribute list, which
    // returns at once; a check placed after that lookup would not be reached.
    int32_t AccessProperty(ScriptID code, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (code == FourCC("tcnt") || code == FourCC("pcnt") || code == FourCC("strp"))
            return AccessContents(data, object, flags, code, code == FourCC("strp"));
        if (code == FourCC("pgfl") || code == FourCC("pgfa") || code == FourCC("pgst"))
            return AccessGradient(code, data, object, flags);
        if (code == FourCC("kang") && (flags & kScriptSet)) {
            // The rotation: a right angle, within the tolerance.
            ScriptData value;
            double degrees = 0;
            int32_t result = TakeValue(data, code, flags, value);
            if (result == kScriptNoError)
                result = value.GetReal(&degrees);
            if (result != kScriptNoError)
                return result;
            bool right = false;
            // 0, 90, 180 and 270 are each tried by distance. 89.999999999 passes, while 45, -90
            // and 360 match none of the four and fail.
            for (double a : {0.0, 90.0, 180.0, 270.0})
                right = right || std::fabs(degrees - a) <= kTolerance;
            if (!right)
                return kScriptFailure;
        }
        if (code == FourCC("Fboa") && (flags & kScriptSet)) {
            ScriptData value;
            double offset = 0;
            int32_t result = TakeValue(data, code, flags, value);
            if (result == kScriptNoError)
                result = value.GetUnit(&offset, kUnitVertical);
            if (result != kScriptNoError)
                return PrdtRule(result, flags);
            // Accepts 0 to 8640 with the tolerance at both ends. Beyond that the answer is
            // kScriptObjectNotFound, the code that SetCount gives for its range as well.
            if (offset < -kTolerance || offset > 8640.00000001)
                return kScriptObjectNotFound;
        }
        if (const AttrProperty* p = Find(kCellAttributes, code))
            return AccessAttribute(*p, data, object, flags);
        for (const EdgeProperty& e : EdgeProperties())
            if (e.code == code)
                return AccessEdgeStroke(data, object, flags, code, e.edge, e.field);
        if (code == FourCC("DLTl") || code == FourCC("DLTr"))
            return AccessDiagonal(data, object, flags, code);
        // 'Kwnr' is led to the 'Strw' entry but keeps its own code, by which AccessEnum tells a
        // yes-or-no value from an enumeration.
        for (const EnumProperty& e : kEnumProperties)
            if (e.code == code || (code == FourCC("Kwnr") && e.code == FourCC("Strw")))
                return AccessEnum(e, code, data, object, flags);

        ScriptTarget t;
        // A null data is turned into a failure before the target is resolved, so the branches
        // below can use data without testing it.
        const int32_t resolved = data ? ResolveTarget(object, t) : kScriptFailure;
        if (resolved != kScriptNoError)
            return resolved;
        const GridArea& a = t.area;
        const bool get = flags & kScriptGet;
        if (code == FourCC("RwCt") || code == FourCC("colc") || code == FourCC("pnam") || code == FourCC("pidx") ||
            code == FourCC("PRow") || code == FourCC("PCol")) {
            if (!get)
                return kScriptFailure;
            // The extent of the area, with covered cells not taken into account: {1, 0, 4, 2} has
            // 3 rows and 2 columns.
            if (code == FourCC("RwCt") || code == FourCC("colc")) {
                Reply(data, object, code, ScriptData::Int32(code == FourCC("RwCt") ? a.bottomRow - a.topRow : a.rightCol - a.leftCol));
                return kScriptNoError;
            }
            if (code == FourCC("pnam")) {
                ZelString name;
                if (GetCellName(t.table, {a.topRow, a.leftCol}, name) != 0)
                    return kScriptFailure;
                Reply(data, object, code, ScriptData::String(name));
                return kScriptNoError;
            }
            if (code == FourCC("pidx")) {
                // A covered cell counts as the merged cell that holds it (the
                // walk meets anchors only).
                const GridAddress anchor = t.table->GetAnchor({a.topRow, a.leftCol});
                int32_t n = 0;
                // Counts from the start of the whole table, not of a row, so the cost grows with
                // the cell's position. n is raised before the comparison, which makes the first
                // cell 1.
                for (auto it = t.table->BeginAllCells(), end = t.table->EndAllCells(); it != end; ++it) {
                    ++n;
                    if (*it == anchor)
                        break;
                }
                Reply(data, object, code, ScriptData::Int32(n));
                return kScriptNoError;
            }
            const GridArea total = t.table->GetTotalArea();
            // The line runs the full length of the table: for the cell {2, 1, 3, 2} in 5 rows and
            // 4 columns 'PRow' is {2, 0, 3, 4} and 'PCol' is {0, 1, 5, 2}. An area of several rows
            // or columns answers with its first.
            const GridArea line = code == FourCC("PRow") ? GridArea{a.topRow, total.leftCol, a.topRow + 1, total.rightCol}
                                                         : GridArea{total.topRow, a.leftCol, total.bottomRow, a.leftCol + 1};
            return ReplyObject(data, object, code, QueryAreaScript(t.table, line));
        }
        InterfacePtr<ITableGeometry> geometry(t.table, ITableGeometry::kDefaultIID);
        InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
        if (!geometry || !commands)
            return kScriptFailure;
        if (code == FourCC("hght") || code == FourCC("wdwh")) {
            const bool rows = code == FourCC("hght");
            const int32_t unit = rows ? kUnitVertical : kUnitHorizontal;
            // A get measures the first row or column of the area only, whereas the set further
            // down gives the size to each one in it.
            if (get) {
                Reply(data, object, code,
                      ScriptData::Unit(rows ? geometry->GetRowsHeight(a.topRow, 1) : geometry->GetColumnsWidth(a.leftCol, 1), unit));
                return kScriptNoError;
            }
            if (!(flags & kScriptSet))
                return kScriptFailure;
            ScriptData value;
            double size = 0;
            int32_t result = TakeValue(data, code, flags, value);
            if (result == kScriptNoError)
                result = value.GetUnit(&size, unit);
            if (result != kScriptNoError)
                return PrdtRule(result, flags);
            // Columns go straight to the command, as only rows have a maximum to be checked
            // against.
            if (!rows)
                return CommandResult(commands->ResizeColumns({a.leftCol, a.rightCol - a.leftCol}, size));
            InterfacePtr<ITableCellStore> store(t.table, ITableCellStore::kDefaultIID);
            InterfacePtr<ITableAttrReal> most(store ? static_cast<ITableAttrReal*>(store->QueryTableAttribute(
                                                          kMaxRowSizeAttr, ITableAttrReal::kDefaultIID))
                                                    : nullptr);
            // A limit that can't be read counts as a refusal. A height over the maximum by more
            // than the tolerance is turned away before the command, so the rows stay as they were.
            if (!most || size > double(most->GetValue()) + kTolerance)
                return kScriptFailure;
            return CommandResult(commands->ResizeRows({a.topRow, a.bottomRow - a.topRow}, size));
        }
        return CScriptProvider::AccessProperty(code, data, object, flags);
    }

    // Foreign events go to the base class before the target is resolved. A target that is the
    // table itself is refused here, since CTableScriptProvider answers the table's own 'delo' and
    // 'merg'.
    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        ScriptTarget t;
        if (event != FourCC("delo") && event != FourCC("merg") && event != FourCC("Splt"))
            return CScriptProvider::HandleEvent(event, data, target);
        if (ResolveTarget(target, t) != kScriptNoError || t.isTable)
            return kScriptFailure;
        InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
        if (!commands)
            return kScriptFailure;
        const GridArea total = t.table->GetTotalArea();
        GridArea a = t.area;
        // Only whole rows or whole columns can go; any other area fails. Full width is tested
        // first, so an area equal to the whole table is deleted as rows, and in a table of one
        // column a single cell counts as its row.
        if (event == FourCC("delo")) {
            // The command's own result: a failed delete is never answered 0.
            if (a.leftCol == total.leftCol && a.rightCol == total.rightCol)
                return CommandResult(commands->DeleteRows({a.topRow, a.bottomRow - a.topRow}));
            if (a.topRow == total.topRow && a.bottomRow == total.bottomRow)
                return CommandResult(commands->DeleteColumns({a.leftCol, a.rightCol - a.leftCol}));
            return kScriptFailure;
        }
        if (event == FourCC("Splt")) {
            ScriptData how;
            ScriptID code = 0;
            // 'usng' is required. Missing, or not an enumeration, it is a type mismatch; an
            // enumeration other than the two directions is a plain failure.
            if (!data || !data->GetEventArgument(FourCC("usng"), how) || how.GetEnum(&code) != kScriptNoError)
                return kScriptTypeMismatch;
            if (code != FourCC("horz") && code != FourCC("vert"))
                return kScriptFailure;
            // Only the top-left cell is split, however large the area.
            return CommandResult(commands->SplitCell({a.topRow, a.leftCol}, code == FourCC("horz") ? 1 : 0));
        }
        ScriptData with;
        // 'with' is optional: when it is absent, or isn't an object, the proxy's own area is
        // merged.
        if (data && data->GetEventArgument(FourCC("with"), with)) {
            IScript* raw = nullptr;
            if (with.GetObject(&raw) == kScriptNoError) {
                InterfacePtr<IScript> other(raw);
                ScriptTarget o;
                const int32_t result = ResolveTarget(other, o);
                if (result != kScriptNoError)
                    return result;
                // The smallest area that holds both: {0, 0, 1, 1} with {2, 1, 3, 2} becomes {0, 0,
                // 3, 2}, which takes in cells that neither object named. Taking the minimum and
                // maximum makes it irrelevant which of the two comes first.
                a = {std::min(a.topRow, o.area.topRow), std::min(a.leftCol, o.area.leftCol),
                     std::max(a.bottomRow, o.area.bottomRow), std::max(a.rightCol, o.area.rightCol)};
            }
        }
        const int32_t result = CommandResult(commands->MergeCells(a));
        if (result != kScriptNoError)
            return result;
        // Replies with a new proxy at the top-left of the merged area, so the script need not work
        // out where the merged cell now is.
        return ReplyObject(data, target, event, QueryAreaScript(t.table, {a.topRow, a.leftCol, a.topRow + 1, a.leftCol + 1}));
    }
};

// A count for the whole table: 1 to the limit, else out of range.
int32_t SetCount(ITableCommands* commands, bool rows, int32_t current, int32_t n)
{
    if (n <= 0 || n > (rows ? 10000 : 100))
        return kScriptObjectNotFound;
    // An unchanged count succeeds without running a command.
    if (n == current)
        return kScriptNoError;
    // Rows and columns are added and taken at the end. From 5 rows, a count of 8 calls InsertRows
    // with {5, 3}, and a count of 3 calls DeleteRows with {3, 2}, which takes the last two.
    if (rows)
        return CommandResult(n > current ? commands->InsertRows({current, n - current}, 0, 0.0)
                                         : commands->DeleteRows({n, current - n}));
    return CommandResult(n > current ? commands->InsertColumns({current, n - current}, 0, 0.0)
                                     : commands->DeleteColumns({n, current - n}));
}

// Apart from the contents and attribute codes, which go to their helpers first, a target must
// resolve with isTable set. A cell, row or column is therefore refused here even where its own
// provider knows the same code.
class CTableScriptProvider : public CScriptProvider {
public:
    explicit CTableScriptProvider(IZelUnknown* boss) : CScriptProvider(boss) {}
    void Describe(ScriptProviderTable& table) override
    {
        for (ScriptID e : {FourCC("delo"), FourCC("merg"), FourCC("ToTx")})
            table.Event(kTableScriptType, e);
        for (ScriptID p : {FourCC("RwCt"), FourCC("colc"), FourCC("hght"), FourCC("wdwh"), FourCC("tcnt"), FourCC("pcnt")})
            table.Property({kTableScriptType}, p, true);
        // Walked from the list that AccessProperty searches, so a new table attribute is declared
        // and served by its one entry. The codes above have their own branches and must be kept in
        // step by hand.
        for (const AttrProperty& p : kTableAttributes)
            table.Property({kTableScriptType}, p.code, true);
    }

    int32_t AccessProperty(ScriptID code, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (code == FourCC("tcnt") || code == FourCC("pcnt"))
            return AccessContents(data, object, flags, code, false);
        if (const AttrProperty* p = Find(kTableAttributes, code))
            return AccessAttribute(*p, data, object, flags);
        ScriptTarget t;
        if (!data || ResolveTarget(object, t) != kScriptNoError || !t.isTable)
            return kScriptFailure;
        InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
        InterfacePtr<ITableGeometry> geometry(t.table, ITableGeometry::kDefaultIID);
        if (!commands || !geometry)
            return kScriptFailure;
        const int32_t rows = t.table->GetRowCount(), columns = t.table->GetColumnCount();
        const bool get = flags & kScriptGet;
        if (!get && !(flags & kScriptSet))
            return kScriptFailure;
        ScriptData value;
        // An error in taking the value isn't answered at once: each branch first serves its get,
        // then carries the error on through its conversion and out by PrdtRule. On a get nothing
        // is taken.
        int32_t result = get ? kScriptNoError : TakeValue(data, code, flags, value);
        if (code == FourCC("RwCt") || code == FourCC("colc")) {
            const bool byRows = code == FourCC("RwCt");
            if (get) {
                Reply(data, object, code, ScriptData::Int32(byRows ? rows : columns));
                return kScriptNoError;
            }
            int32_t n = 0;
            if (result == kScriptNoError)
                result = value.GetInt32(&n);
            if (result != kScriptNoError)
                return PrdtRule(result, flags);
            return SetCount(commands, byRows, byRows ? rows : columns, n);
        }
        if (code == FourCC("hght") || code == FourCC("wdwh")) {
            const bool byRows = code == FourCC("hght");
            const int32_t unit = byRows ? kUnitVertical : kUnitHorizontal;
            double current = 0;
            // Row heights come from the geometry as one sum; column widths are asked for and added
            // one at a time.
            if (byRows)
                current = geometry->GetRowsHeight(0, rows);
            else
                for (int32_t c = 0; c < columns; ++c)
                    current += geometry->GetColumnsWidth(c, 1);
            if (get) {
                Reply(data, object, code, ScriptData::Unit(current, unit));
                return kScriptNoError;
            }
            double size = 0;
            if (result == kScriptNoError)
                result = value.GetUnit(&size, unit);
            if (result != kScriptNoError)
                return PrdtRule(result, flags);
            // Leaves before the division when there are no rows or columns, and runs no command
            // for a size the table already has.
            if (std::fabs(size - current) < kTolerance || (byRows ? rows : columns) <= 0)
                return kScriptNoError;
            // The total is shared out equally, so former differences between the lines aren't
            // kept: 90 over 3 rows asks for 30 each.
            return CommandResult(byRows ? commands->ResizeRows({0, rows}, size / rows)
                                        : commands->ResizeColumns({0, columns}, size / columns));
        }
        return CScriptProvider::AccessProperty(code, data, object, flags);
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        ScriptTarget t;
        if (event != FourCC("delo") && event != FourCC("merg") && event != FourCC("ToTx"))
            return CScriptProvider::HandleEvent(event, data, target);
        if (ResolveTarget(target, t) != kScriptNoError || !t.isTable)
            return kScriptFailure;
        // Merges the table's total area. Unlike 'merg' on a proxy, it replies with no object, only
        // the result.
        if (event == FourCC("merg")) {
            InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
            return commands ? CommandResult(commands->MergeCells(t.table->GetTotalArea())) : kScriptFailure;
        }
        // Deleting and converting to text take the same steps and differ only in the class of the
        // command. The command is told its table through the item list, so that must be set before
        // it is run.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(event == FourCC("delo") ? kDeleteTableCmd : kConvertTableToTextCmd));
        if (!cmd)
            return kScriptFailure;
        const UIDRef ref = ::GetUIDRef(t.table);
        cmd->SetItemList(UIDList(ref.GetDataBase(), {ref.GetUID()}));
        return CommandResult(ExecuteScriptCmd(cmd, nullptr));
    }
};

// The n-th anchor cell of the area counting from 1, or from the end for a
// negative n; false when there is none. Walks only as far as n.
bool NthCell(IGridmere* table, const GridArea& area, int32_t n, GridAddress& out)
{
    // There is no position 0 in either direction; without this test 0 would fall through to the
    // backward walk and read the end.
    if (n == 0)
        return false;
    const auto begin = table->BeginCells(area), end = table->EndCells(area);
    if (n > 0) {
        // Starts on the first cell, so n - 1 steps reach the n-th. The loop also stops at the end:
        // with 4 cells, 5 gives false and out is left alone.
        auto it = begin;
        for (int32_t i = 1; i < n && it != end; ++i)
            ++it;
        if (it == end)
            return false;
        out = *it;
        return true;
    }
    // The end lies one past the last cell, so -1 takes one step back, and with 4 cells -4 takes
    // four to the first. The test against begin comes before each step, so -5 gives false and
    // doesn't step in front of the first cell.
    auto it = end;
    for (int32_t i = 0; i < -n; ++i) {
        if (it == begin)
            return false;
        --it;
    }
    out = *it;
    return true;
}

// Has to walk the area, because a merged cell is met once: of 2 by 2 cells with the upper two
// merged, the count is 3, not 4.
int32_t CountCells(IGridmere* table, const GridArea& area)
{
    int32_t n = 0;
    for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it)
        ++n;
    return n;
}

// The same found is passed on at each call, so a request for several positions collects its
// proxies by calling this repeatedly. Without the utilities nothing is made and the request fails.
int32_t AddProxy(IGridmere* table, const GridArea& area, std::vector<InterfacePtr<IScript>>& found)
{
    Utils<ITableUtils> utils;
    return utils ? utils->MakeScriptProxy(area, table, &found) : kScriptFailure;
}

// The 1-based number from text; false when it is not a whole number.
bool Number(const std::string& text, int32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol stops at the first character that can't belong to the number, so end must stand on
    // the closing zero: "12a" fails. A number too large for a long is clamped, not wrapped, and
    // the limit of a million then refuses it. That limit also leaves room for the lookup by name
    // to add a row or column count without overflow.
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000)
        return false;
    out = int32_t(v);
    return true;
}

// Serves the cells under a table or a proxy. A request arrives at GetObject with a form and a
// value, and the cells found are returned as proxies; counting uses the same walk over anchors, so
// positions and counts agree.
class CTableCellsScriptProvider : public RepresentScriptProvider {
public:
    explicit CTableCellsScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}
    void Describe(ScriptProviderTable& table) override
    {
        const std::vector<ScriptID> parents{kCellScriptType, kTableScriptType, kColumnScriptType, kRowScriptType};
        table.Collection(FourCC("Cels"), kCellScriptType, parents, kCellsAutomationGUID);
        for (ScriptID p : parents)
            table.Event(p, FourCC("cnte"));
        // Tables are left out of the list, and AccessProperty likewise refuses a target that is a
        // table.
        table.Property({kCellScriptType, kRowScriptType, kColumnScriptType}, FourCC("ID  "), false);
    }

    // The ID of a cell, row or column: its anchor cell's GridID + 1.
    int32_t AccessProperty(ScriptID code, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (code != FourCC("ID  "))
            return RepresentScriptProvider::AccessProperty(code, data, object, flags);
        ScriptTarget t;
        if (!(flags & kScriptGet) || !data || ResolveTarget(object, t) != kScriptNoError || t.isTable)
            return kScriptFailure;
        data->AppendReturnData(object, code, ScriptData::Int32(t.table->GetGridID({t.area.topRow, t.area.leftCol}) + 1));
        return kScriptNoError;
    }

    // An ID, position or name that matches nothing returns kScriptNoError with found left as it
    // was, so an empty result is no error; a missing next or previous cell is one. IDs and names
    // search the whole table, even under a row or a cell, while positions count within the
    // parent's area.
    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        ScriptTarget t;
        int32_t result = ResolveTarget(parent, t);
        if (result != kScriptNoError || !data)
            return result != kScriptNoError ? result : kScriptFailure;
        const ScriptData& value = data->GetIndexValue();
        IGridmere* table = t.table;
        auto cellAt = [&](GridAddress at) { return AddProxy(table, {at.row, at.col, at.row + 1, at.col + 1}, found); };
        switch (data->GetIndexForm()) {
        case kFormByID: {
            int32_t n = 0;
            if (value.GetInt32(&n) != kScriptNoError)
                return kScriptNoError;
            // Takes off the 1 that the 'ID  ' property adds: ID 8 looks for GridID 7. A GridID
            // that leads to no valid address finds nothing.
            const GridAddress at = table->GetGridAddress(n - 1);
            return table->IsValidAddress(at) ? cellAt(at) : kScriptNoError;
        }
        case kFormByIndex:
        case kFormByPosition: {
            int32_t n = 0;
            ScriptID where = 0;
            GridAddress at;
            // A number is tried first, and only when the value isn't one is it read as an
            // enumeration. A value that is neither finds nothing.
            if (value.GetInt32(&n) == kScriptNoError)
                return NthCell(table, t.area, n, at) ? cellAt(at) : kScriptNoError;
            if (value.GetEnum(&where) != kScriptNoError)
                return kScriptNoError;
            // First and last go through NthCell, which spares counting the area; the other choices
            // need the count.
            if (where == FourCC("firs") || where == FourCC("last"))
                return NthCell(table, t.area, where == FourCC("firs") ? 1 : -1, at) ? cellAt(at) : kScriptNoError;
            Utils<IScriptUtils> utils;
            std::vector<int32_t> positions;
            if (!utils || utils->ChoosePositions(where, CountCells(table, t.area), positions) != kScriptNoError)
                return kScriptNoError;
            // The positions ascend: one walk finds them all.
            auto it = table->BeginCells(t.area);
            int32_t i = 0;
            for (int32_t p : positions) {
                // i keeps pace with the iterator from one position to the next. The positions
                // start at 0: for 0 and 3 the walk takes no step, then three. A position smaller
                // than the one before would not move it back.
                for (; i < p; ++i)
                    ++it;
                if ((result = cellAt(*it)) != kScriptNoError)
                    return result;
            }
            return kScriptNoError;
        }
        case kFormByName: {
            ZelString name;
            if (value.GetString(&name) != kScriptNoError)
                return kScriptNoError;
            const std::string& text = name.GetPlatformString();
            const size_t colon = text.find(':');
            int32_t column = 0, row = 0;
            // Both halves must be whole numbers: "3", ":3" and "1:" find nothing. What follows the
            // first colon is taken whole, so "1:2:3" fails in Number.
            if (colon == std::string::npos || colon == 0 || !Number(text.substr(0, colon), column) ||
                !Number(text.substr(colon + 1), row))
                return kScriptNoError;
            // Negative numbers count from the end: in 5 rows, -1 becomes 5 and so the row index 4.
            // 0 isn't shifted; its index is -1, and the address is left to IsValidAddress.
            if (row < 0)
                row += table->GetRowCount() + 1;
            if (column < 0)
                column += table->GetColumnCount() + 1;
            const GridAddress at{row - 1, column - 1};
            if (!table->IsValidAddress(at))
                return kScriptNoError;
            // Goes by way of the anchor, so the name of a covered address gives the whole merged
            // cell, just as GetCellName gives such an address the merged cell's name.
            return AddProxy(table, table->GetCellArea(table->GetAnchor(at)), found);
        }
        case kFormByRange: {
            GridArea ends[2];
            if ((result = RangeEnds(value, table, ends)) != kScriptNoError)
                return result;
            // To the second end's far side: a merged cell's range names it
            // from both ends, and anchor + 1 would cut it in two.
            const GridArea area{ends[0].topRow, ends[0].leftCol, ends[1].bottomRow, ends[1].rightCol};
            // Ends given from bottom to top or from right to left make an area without extent,
            // which finds nothing and is no error. These two tests stand first, so GridSpan is
            // made from positive numbers.
            if (area.bottomRow <= area.topRow || area.rightCol <= area.leftCol ||
                !table->IsValidCellArea({area.topRow, area.leftCol},
                                        GridSpan(area.bottomRow - area.topRow, area.rightCol - area.leftCol)))
                return kScriptNoError;
            return AddProxy(table, area, found);
        }
        case kFormByRelativeIndex: {
            // The anchor cell after (before) the parent's anchor in the
            // table's order.
            ScriptID where = 0;
            if (value.GetEnum(&where) != kScriptNoError || (where != FourCC("next") && where != FourCC("prev")))
                return kScriptFailure;
            const GridAddress anchor = table->GetAnchor({t.area.topRow, t.area.leftCol});
            auto it = table->CellAt(anchor);
            // Next steps first and then compares, since only past the last cell does the iterator
            // equal the end. Previous compares first, as there is nothing before the first cell to
            // step to. Both walk the whole table, so the cell found may lie outside the parent's
            // area.
            if (where == FourCC("next"))
                return ++it == table->EndAllCells() ? kScriptFailure : cellAt(*it);
            return it == table->BeginAllCells() ? kScriptFailure : cellAt(*--it);
        }
        default: return kScriptNoError;
        }
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        if (event != FourCC("cnte"))
            return RepresentScriptProvider::HandleEvent(event, data, target);
        ScriptTarget t;
        const int32_t result = ResolveTarget(target, t);
        if (result != kScriptNoError)
            return result;
        data->AppendReturnData(target, event, ScriptData::Int32(CountCells(t.table, t.area)));
        return kScriptNoError;
    }

    // The two ends of a range: objects with a table area in the same
    // database as the table.
    static int32_t RangeEnds(const ScriptData& value, IGridmere* table, GridArea (&ends)[2])
    {
        if (value.GetType() != ScriptData::kList || value.GetList().size() != 2)
            return kScriptFailure;
        for (size_t i = 0; i < 2; ++i) {
            IScript* raw = nullptr;
            int32_t result = value.GetList()[i].GetObject(&raw);
            if (result != kScriptNoError)
                return result;
            // The pointer is held at once, so each early return below releases it.
            InterfacePtr<IScript> end(raw);
            InterfacePtr<ITableScriptArea> where(end, ITableScriptArea::kDefaultIID);
            if (!where)
                return kScriptFailure;
            UIDRef ref;
            where->GetTableRef(&ref);
            if (ref.GetDataBase() != ::GetDataBase(table))
                return kScriptFailure;
            // Also refuses an end whose area no longer fits its table, as GetArea checks it
            // afresh.
            if ((result = where->GetArea(&ends[i])) != kScriptNoError)
                return result;
        }
        return kScriptNoError;
    }
};

// Rows and columns share their code throughout: a flag picks the top and bottom or the left and
// right of an area, and the rest runs the same. A change for one of them therefore touches the
// other.
class CTableRowsColumnsScriptProvider : public RepresentScriptProvider {
public:
    explicit CTableRowsColumnsScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}
    void Describe(ScriptProviderTable& table) override
    {
        const std::vector<ScriptID> parents{kTableScriptType, kColumnScriptType, kRowScriptType, kCellScriptType};
        table.Collection(FourCC("Trws"), kRowScriptType, parents, kRowsAutomationGUID);
        table.Collection(FourCC("Tcls"), kColumnScriptType, parents, kColumnsAutomationGUID);
        for (ScriptID p : parents)
            for (ScriptID e : {FourCC("cnte"), FourCC("Rdst"), FourCC("crel")})
                table.Event(p, e);
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        if (!data || !target)
            return kScriptFailure;
        ScriptData kind;
        ScriptID cls = 0;
        // 'kocl' tells whether rows or columns are meant. When it is missing or isn't an
        // enumeration, cls stays 0, and counting and making then fail; distributing takes its
        // direction from 'usng' instead.
        if (data->GetEventArgument(FourCC("kocl"), kind))
            kind.GetEnum(&cls);
        if (event == FourCC("cnte")) {
            ScriptTarget t;
            const int32_t result = ResolveTarget(target, t);
            if (result != kScriptNoError)
                return result;
            if (cls != kRowScriptType && cls != kColumnScriptType)
                return kScriptFailure;
            // Taken from the area with no walk: the cell {2, 1, 3, 2} answers 1 for rows and 1 for
            // columns.
            data->AppendReturnData(target, event,
                                   ScriptData::Int32(cls == kRowScriptType ? t.area.bottomRow - t.area.topRow
                                                                           : t.area.rightCol - t.area.leftCol));
            return kScriptNoError;
        }
        if (event == FourCC("Rdst"))
            return Distribute(data, target);
        if (event == FourCC("crel"))
            return Make(cls, data, target);
        return RepresentScriptProvider::HandleEvent(event, data, target);
    }

    // Rows (columns) of the receiver, or from it to 'thru', made equally
    // high (wide): their sum shared out.
    static int32_t Distribute(IScriptRequestData* data, IScript* target)
    {
        ScriptData how;
        ScriptID code = 0;
        if (!data->GetEventArgument(FourCC("usng"), how) || how.GetEnum(&code) != kScriptNoError)
            return kScriptTypeMismatch;
        if (code != FourCC("horz") && code != FourCC("vert"))
            return kScriptFailure;
        ScriptTarget t;
        int32_t result = ResolveTarget(target, t);
        if (result != kScriptNoError)
            return result;
        // over is the script whose suite does the work: the target itself, or with 'thru' a proxy
        // of the larger area. InterfacePtr takes over a reference, so the AddRef on the next line
        // gives it one of its own.
        InterfacePtr<IScript> over(target);
        target->AddRef();
        ScriptData thru;
        // 'thru' counts only as an object with a table area. Anything else is passed over, and the
        // target is distributed alone.
        if (data->GetEventArgument(FourCC("thru"), thru)) {
            IScript* raw = nullptr;
            if (thru.GetObject(&raw) == kScriptNoError) {
                InterfacePtr<IScript> end(raw);
                ScriptTarget e;
                if (InterfacePtr<ITableScriptArea>(end, ITableScriptArea::kDefaultIID)) {
                    if ((result = ResolveTarget(end, e)) != kScriptNoError)
                        return result;
                    // From the target's top-left to the far corner of 'thru': row {1, 0, 2, 4}
                    // through row {3, 0, 4, 4} gives {1, 0, 4, 4}. The new proxy then stands in
                    // for the target.
                    t.area = {t.area.topRow, t.area.leftCol, e.area.bottomRow, e.area.rightCol};
                    over = InterfacePtr<IScript>(QueryAreaScript(t.table, t.area));
                }
            }
        }
        InterfacePtr<ITableSuite> suite(over, ITableSuite::kDefaultIID);
        if (!suite)
            return kScriptFailure;
        // 'horz' selects rows and 'vert' columns; the test above has left no third value.
        const bool rows = code == FourCC("horz");
        if (!(rows ? suite->CanDistributeRowsEvenly() : suite->CanDistributeColumnsEvenly()))
            return kScriptFailure;
        // The suite's own sequence ("Distribute Rows Evenly" and its column
        // twin), so a script's distribute is what the menu's is; it answers
        // through the error code its commands leave.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        if (rows)
            suite->DistributeRowsEvenly();
        else
            suite->DistributeColumnsEvenly();
        // There is no result from the suite to pass on, so 0 goes in and the global error alone
        // decides. That is why it was cleared just before: an older error would be taken for a
        // failed distribution.
        return CommandResult(0);
    }

    // New rows (columns) at the location, in the table or beside a proxy.
    static int32_t Make(ScriptID cls, IScriptRequestData* data, IScript* target)
    {
        Utils<IScriptUtils> utils;
        if (!utils)
            return kScriptFailure;
        ScriptID position = 0;
        IScript* raw = nullptr;
        int32_t result = utils->GetLocation(data, &position, &raw);
        InterfacePtr<IScript> reference(raw);
        // Tested only after reference holds the pointer, so that it is released on this path too.
        if (result != kScriptNoError)
            return result;
        ScriptTarget t;
        if (ResolveTarget(target, t) != kScriptNoError)
            return kScriptReadOnly;
        if (position == FourCC("befo") || position == FourCC("afte")) {
            if (!reference)
                return kScriptTypeMismatch;
            ScriptTarget r;
            InterfacePtr<ITableScriptArea> where(reference, ITableScriptArea::kDefaultIID);
            if (!where)
                return kScriptPropertyNotFound;
            if ((result = ResolveTarget(reference, r)) != kScriptNoError)
                return result;
            // For a table the reference may be any area of that same table; for a proxy its area
            // must equal the proxy's own. The reference's area then replaces the target's, and the
            // lines below are counted from it.
            if (t.isTable ? r.table.get() != t.table.get() : r.area != t.area)
                return kScriptPropertyNotFound;
            t.area = r.area;
        }
        InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
        if (!commands)
            return kScriptFailure;
        const bool rows = cls == kRowScriptType;
        if (!rows && cls != kColumnScriptType)
            return kScriptFailure;
        const int32_t first = rows ? t.area.topRow : t.area.leftCol, last = rows ? t.area.bottomRow : t.area.rightCol;
        const int32_t k = last - first;
        // at and after tell the command where to insert; made is the index that the first new line
        // has once the command has run.
        int32_t count = 0, at = 0, after = 0, made = 0;
        // With no place given, or at the end, a single line goes behind the last one, whatever the
        // extent of the area.
        if (position == FourCC("Unkn") || position == FourCC("end ")) {
            count = 1, at = last - 1, after = 1, made = last;
        } else if (position == FourCC("afte")) {
            // Makes as many lines as the reference spans. For rows 2 to 4, first is 2, last 5 and
            // k 3, so three rows go in after row 4 and the first new one is row 5.
            count = k, at = last - 1, after = 1, made = last;
        } else if (position == FourCC("befo")) {
            // With the same rows 2 to 4, three rows go in at 2. The old ones move down, so the
            // first new row is again row 2.
            count = k, at = first, after = 0, made = first;
        } else if (position == FourCC("bgng")) {
            count = 1, at = first, after = 0, made = first;
        } else {
            return kScriptPropertyNotFound;
        }
        result = CommandResult(rows ? commands->InsertRows({at, count}, after, 0.0)
                                    : commands->InsertColumns({at, count}, after, 0.0));
        if (result != kScriptNoError)
            return result;
        const GridArea all = t.table->GetTotalArea();
        // Covers just the new lines at the full width or height of the table: three rows made at 5
        // in 4 columns are {5, 0, 8, 4}.
        const GridArea area = rows ? GridArea{made, all.leftCol, made + count, all.rightCol}
                                   : GridArea{all.topRow, made, all.bottomRow, made + count};
        InterfacePtr<IScript> created(QueryAreaScript(t.table, area));
        if (!created)
            return kScriptFailure;
        // The new lines stay, and are still reported, when a property can't be applied: its error
        // goes back as the result while the object is added to the reply all the same.
        if (!data->GetPropertiesRecord().empty())
            result = utils->ApplyProperties(data->GetPropertiesRecord(), created, cls);
        data->AppendReturnData(target, FourCC("crel"), ScriptData::Object(created));
        return result;
    }

    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        ScriptTarget t;
        int32_t result = ResolveTarget(parent, t);
        if (result != kScriptNoError || !data)
            return result != kScriptNoError ? result : kScriptFailure;
        const bool rows = element == kRowScriptType;
        if (!rows && element != kColumnScriptType)
            return kScriptFailure;
        const GridArea total = t.table->GetTotalArea();
        // first and m are the start and number of lines in the parent's area, and positions are
        // counted within it: under the area {2, 0, 5, 4} there are 3 rows, and the first is the
        // table's row index 2.
        const int32_t first = rows ? t.area.topRow : t.area.leftCol;
        const int32_t m = rows ? t.area.bottomRow - t.area.topRow : t.area.rightCol - t.area.leftCol;
        // A row is always the whole table row, a column the whole column.
        auto add = [&](int32_t i) {
            return AddProxy(t.table, rows ? GridArea{i, total.leftCol, i + 1, total.rightCol}
                                          : GridArea{total.topRow, i, total.bottomRow, i + 1},
                            found);
        };
        const ScriptData& value = data->GetIndexValue();
        switch (data->GetIndexForm()) {
        case kFormByIndex:
        case kFormByPosition: {
            int32_t n = 0;
            ScriptID where = 0;
            if (value.GetInt32(&n) == kScriptNoError) {
                // With m 4, -1 becomes 4, the last, and -5 becomes 0. A number out of range is a
                // failure here, unlike under the cells' collection, where it finds nothing without
                // an error.
                if (n < 0)
                    n += m + 1;
                return n <= 0 || n > m ? kScriptFailure : add(first + n - 1);
            }
            if (value.GetEnum(&where) != kScriptNoError)
                return kScriptNoError;
            Utils<IScriptUtils> utils;
            std::vector<int32_t> positions;
            if (!utils || utils->ChoosePositions(where, m, positions) != kScriptNoError)
                return kScriptNoError;
            // These positions start at 0, so the 1 taken off for a number above isn't taken off
            // here.
            for (int32_t p : positions)
                if ((result = add(first + p)) != kScriptNoError)
                    return result;
            return kScriptNoError;
        }
        case kFormByRange: {
            if (value.GetType() != ScriptData::kList || value.GetList().size() != 2)
                return kScriptFailure;
            int32_t at[2] = {0, 0};
            for (size_t i = 0; i < 2; ++i) {
                IScript* raw = nullptr;
                if ((result = value.GetList()[i].GetObject(&raw)) != kScriptNoError)
                    return result;
                InterfacePtr<IScript> end(raw);
                InterfacePtr<ITableScriptArea> where(end, ITableScriptArea::kDefaultIID);
                // Both ends must be of the kind asked for: a range of rows can't run from a row to
                // a cell.
                if (!where || end->GetObjectType() != element)
                    return kScriptFailure;
                UIDRef ref;
                where->GetTableRef(&ref);
                GridArea area;
                if (ref.GetDataBase() != ::GetDataBase(t.table))
                    return kScriptFailure;
                if ((result = where->GetArea(&area)) != kScriptNoError)
                    return result;
                at[i] = rows ? area.topRow : area.leftCol;
            }
            // The ends may come in either order and the result follows it: from row 4 to row 2 the
            // proxies are for 4, 3 and 2. The test for the end stands after the add, so the last
            // line is included and two equal ends give one.
            const int32_t step = at[1] < at[0] ? -1 : 1;
            for (int32_t i = at[0];; i += step) {
                if ((result = add(i)) != kScriptNoError)
                    return result;
                if (i == at[1])
                    break;
            }
            return kScriptNoError;
        }
        // Next and previous are not offered for rows and columns, and asking for them is an error,
        // whereas other unknown forms just find nothing.
        case kFormByRelativeIndex: return kScriptFailure;
        default: return kScriptNoError;
        }
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableCellScriptProvider, kTableCellScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableScriptProvider, kTableScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableCellsScriptProvider, kTableCellsScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableRowsColumnsScriptProvider, kTableRowsColumnsScriptProviderImpl)

} // namespace gridmere
