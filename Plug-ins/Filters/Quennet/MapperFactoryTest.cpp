// The mapper factory's rows, who frees an element, the unsupported mapper's
// entry in the element map and the seam that swaps rows.
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/PageItemMappers.h"
#include "Plug-ins/Filters/Quennet/attributes/ContentsMapper.h"
#include "Plug-ins/Filters/Quennet/attributes/WarichuRunMapper.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingDriverSet.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"
#include "Plug-ins/Filters/Quennet/testing/CountedElement.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace quennet {
namespace {

using test::RecordingDriverSet;
using test::RecordingRow;

using test::CountedElement;

std::unique_ptr<orvelle::Element> OfClass(const char* name)
{
    const orvelle::ElementClassInfo* info = orvelle::FindElementClass(std::string_view(name));
    return info ? info->create() : nullptr;
}

TEST(MapperFactoryTest, RowsChooseTheMapperClassNoneOrTheUnsupportedMapper)
{
    struct Case {
        const char* element; // an element class, or "#<code>" for a bare element, or "" for null
        const char* mapper;  // null: no mapper
    };
    static const Case kCases[] = {
        {"ORVAdjustLayoutPreferences", "LayoutPrefsMapper"}, // the first row
        {"ORVIndexTopic", "IndexTopicMapper"},               // the last
        {"ORVBezier", "BezierMapper"},
        {"ORVTextPath", "ArcscribeMapper"},
        // Contents styles and warichu runs make their own mappers.
        {"ORVTOCStyle", "TOCMapper"},
        {"ORVWarichuRun", "WarichuRunMapper"},
        // Three guide lists, one class.
        {"ORVHorizontalGuideList", "GuideListMapper"},
        {"ORVVerticalGuideList", "GuideListMapper"},
        {"ORVGuideList", "GuideListMapper"},
        // Read by their parents' mappers, or converted by nothing.
        {"ORVArrow", nullptr},
        {"ORVFontList", nullptr},
        {"ORVTransparency", nullptr},
        // Fonts are kept by ID, not mapped.
        {"ORVFont", "UnsupportedMapper"},
        // Both colour spaces of code 49.
        {"ORVHSB", "UnsupportedMapper"},
        {"ORVHLS", "UnsupportedMapper"},
        // Classes past the rows.
        {"ORVColumnWidthList", "UnsupportedMapper"},
        {"ORVPasteboardDrawingObjectList", "UnsupportedMapper"},
        {"ORVHyperLinkDOAnchor", "UnsupportedMapper"},
        // Codes of no class, a null element (code 139), codes out of range.
        {"#7", "UnsupportedMapper"},
        {"#139", "UnsupportedMapper"},
        {"", "UnsupportedMapper"},
        {"#183", "UnsupportedMapper"},
        {"#-1", "UnsupportedMapper"},
    };
    RecordingDriverSet driver;
    driver.elementsStayOwned = false;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.element);
        std::unique_ptr<orvelle::Element> element;
        if (c.element[0] == '#') {
            element = std::make_unique<orvelle::Element>(std::stoi(c.element + 1));
        } else if (c.element[0]) {
            element = OfClass(c.element);
            ASSERT_NE(element, nullptr);
        }
        const int32_t code = element ? element->GetElementType() : 139;
        EXPECT_STREQ(MapperClassName(code), c.mapper);

        orvelle::Element* raw = element.get();
        std::unique_ptr<ElementMapper> mapper = CreateMapper(raw, -1, driver);
        if (!c.mapper) {
            EXPECT_EQ(mapper, nullptr); // the caller keeps the element
            continue;
        }
        ASSERT_NE(mapper, nullptr);
        element.release(); // the mapper has it now
        EXPECT_EQ(mapper->GetElement(), raw);
        if (std::string(c.mapper) == "UnsupportedMapper") {
            EXPECT_NE(dynamic_cast<UnsupportedMapper*>(mapper.get()), nullptr);
        }
        if (std::string(c.mapper) == "TOCMapper") {
            EXPECT_NE(dynamic_cast<TOCMapper*>(mapper.get()), nullptr);
        }
        if (std::string(c.mapper) == "WarichuRunMapper") {
            EXPECT_NE(dynamic_cast<WarichuRunMapper*>(mapper.get()), nullptr);
        }
    }
    ResetConversionMaps();
}

TEST(MapperFactoryTest, AMapperFreesItsElementOnceUnlessTheTreeKeepsIt)
{
    struct Case {
        const char* name;
        bool treeKeeps;
        int deletesWithMapper;
    };
    static const Case kCases[] = {
        {"tree walked: the tree frees", true, 0},
        {"chunks: the mapper frees", false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingDriverSet driver;
        driver.elementsStayOwned = c.treeKeeps;
        int deletes = 0;
        auto* element = new CountedElement(orvelle::EL::kORVBezier, 12, deletes);
        {
            std::vector<std::string> trace;
            ScopedMapperRow row(orvelle::EL::kORVBezier, RecordingRow("Bezier", trace));
            std::unique_ptr<ElementMapper> mapper = CreateMapper(element, 3, driver);
            ASSERT_NE(mapper, nullptr);
            EXPECT_EQ(mapper->KeepsElement(), c.treeKeeps);
            EXPECT_EQ(mapper->GetElementID(), 12);
            EXPECT_EQ(mapper->GetOwnerID(), 3);
            EXPECT_EQ(&mapper->GetDriver(), &driver);
        }
        EXPECT_EQ(deletes, c.deletesWithMapper);
        if (c.treeKeeps)
            delete element;
        EXPECT_EQ(deletes, 1);

        // A mapper over a null element frees nothing in either mode.
        std::unique_ptr<ElementMapper> nullMapper = CreateMapper(nullptr, -1, driver);
        ASSERT_NE(nullMapper, nullptr);
        EXPECT_EQ(nullMapper->GetElementID(), -1);
        nullMapper->Map(nullptr, nullptr, 1);
    }
}

// The unsupported mapper makes its element findable by ID on pass 1 only,
// and the element keeps exactly one owner: the map in chunk mode, the tree
// while a tree is walked.
TEST(MapperFactoryTest, UnsupportedMapperEntersItsElementOnceWithOneOwner)
{
    struct Case {
        const char* name;
        bool treeKeeps;
        std::vector<int32_t> passes;
        bool found;
        int deletesAfterReset; // before the test frees what the tree owns
    };
    static const Case kCases[] = {
        {"chunk, pass 1: the map takes it", false, {1}, true, 1},
        // A second pass 1 must not give the map the same element twice.
        {"chunk, pass 1 twice", false, {1, 1}, true, 1},
        {"chunk, later passes only: the mapper frees it", false, {2, 3}, false, 1},
        {"tree, pass 1: the map refers to it", true, {1, 1}, true, 0},
        {"tree, later passes only", true, {2, 3}, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ResetConversionMaps();
        RecordingDriverSet driver;
        driver.elementsStayOwned = c.treeKeeps;
        int deletes = 0;
        auto* element = new CountedElement(orvelle::EL::kORVColorList, 40, deletes);
        {
            std::unique_ptr<ElementMapper> mapper = CreateMapper(element, -1, driver);
            ASSERT_NE(dynamic_cast<UnsupportedMapper*>(mapper.get()), nullptr);
            for (int32_t pass : c.passes)
                mapper->Map(nullptr, nullptr, pass);
        }
        orvelle::Element* found = nullptr;
        EXPECT_EQ(GetElementByID(40, found), c.found);
        if (c.found) {
            EXPECT_EQ(found, element);
            EXPECT_EQ(deletes, 0); // alive after its mapper is gone
        }
        ResetConversionMaps();
        EXPECT_EQ(deletes, c.deletesAfterReset);
        if (c.treeKeeps)
            delete element;
        EXPECT_EQ(deletes, 1);
    }
}

TEST(MapperFactoryTest, ScopedRowsSwapInAndNestAndPutTheRowBack)
{
    RecordingDriverSet driver; // the tree keeps the elements
    std::vector<std::string> trace;
    orvelle::ORVBezier bezier;
    bezier.SetId(5);
    orvelle::ORVArrow arrow;
    arrow.SetId(6);
    {
        ScopedMapperRow outer(orvelle::EL::kORVBezier, RecordingRow("outer", trace));
        {
            ScopedMapperRow inner(orvelle::EL::kORVBezier, RecordingRow("inner", trace));
            // A no-mapper row can take a mapper too.
            ScopedMapperRow arrows(orvelle::EL::kORVArrow, RecordingRow("arrow", trace));
            CreateMapper(&bezier, 2, driver)->Map(nullptr, nullptr, 1);
            CreateMapper(&arrow, -1, driver)->Map(nullptr, nullptr, 2);
        }
        CreateMapper(&bezier, -1, driver)->Map(nullptr, nullptr, 3);
        EXPECT_EQ(CreateMapper(&arrow, -1, driver), nullptr);
    }
    const std::vector<std::string> golden = {
        "inner 5 owner 2 pass 1", "inner 5 destroyed", "arrow 6 owner -1 pass 2", "arrow 6 destroyed",
        "outer 5 owner -1 pass 3", "outer 5 destroyed",
    };
    EXPECT_EQ(trace, golden);
    // The row's own mapper is back.
    EXPECT_NE(dynamic_cast<BezierMapper*>(CreateMapper(&bezier, -1, driver).get()), nullptr);

    // Past the rows every code gets the unsupported mapper; no seam there.
    EXPECT_THROW(ScopedMapperRow(180, RecordingRow("x", trace)), std::out_of_range);
    EXPECT_THROW(ScopedMapperRow(-1, RecordingRow("x", trace)), std::out_of_range);
}

// The host's global error code: a mapper starts with it cleared, and a host
// command's failure reaches the conversion as ZelGlobalError.
class MapperHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
    }
    void TearDown() override { m_host.ShutDown(); }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(MapperHostTest, AMapperStartsWithTheGlobalErrorClearedAndAFailureThrowsItsCode)
{
    RecordingDriverSet driver;
    ErrorUtils::ZelSetGlobalErrorCode(7);
    ASSERT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 7);
    std::unique_ptr<ElementMapper> mapper = CreateMapper(nullptr, -1, driver);
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
    EXPECT_NO_THROW(ThrowIfGlobalError("SetBoundingBoxCmd command failed?"));

    ErrorUtils::ZelSetGlobalErrorCode(12);
    try {
        ThrowIfGlobalError("SetBoundingBoxCmd command failed?");
        ADD_FAILURE() << "no exception";
    } catch (const ZelGlobalError& error) {
        EXPECT_EQ(error.GetCode(), 12);
    }
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

} // namespace
} // namespace quennet
