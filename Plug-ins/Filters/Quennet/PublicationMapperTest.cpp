// The publication element's setup: the page size by the publication's own
// size and its page-size kind, the origin, and the source platform and
// encoding, opening and placing.
#include "Plug-ins/Filters/Quennet/PublicationMapper.h"

#include "Plug-ins/Filters/Quennet/testing/RecordingDriverSet.h"

#include "Platform/Orvelle/testing/ScriptedReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quennet {
namespace {

// Builds publication elements from small JSON snippets and checks what the mapper takes from them.
// V writes one getter with its value, Size and Kind build on it, and Publication wraps the joined
// text into an element. The first test calls ComputePageBounds directly; the other two run Map on
// a recording driver and then look at its setup and points. A snippet that cannot be read fails
// the test with the reader's message.
std::unique_ptr<orvelle::Element> Publication(const std::string& values)
{
    std::string problem;
    auto element = orvelle::scripted::ElementFromJson(
        R"({"class": "ORVPublication", "id": 1, "values": {)" + values + "}}", problem);
    EXPECT_TRUE(element) << problem;
    return element;
}

// The value goes in as raw JSON, so a caller can pass a number such as 500 or an array such as
// [36, 18]. Several entries have to be joined with commas by the caller.
std::string V(const std::string& getter, const std::string& kind, const std::string& value)
{
    return "\"" + getter + R"(": {"kind": ")" + kind + R"(", "value": )" + value + "}";
}
std::string Size(double width, double height)
{
    return V("GetPageWidth", "ValueOVReal", std::to_string(width)) + ", " +
           V("GetPageHeight", "ValueOVReal", std::to_string(height));
}
std::string Kind(int kind) { return V("GetPageKind", "ValuePageKindEnum", std::to_string(kind)); }

TEST(PublicationMapperTest, PageBoundsComeFromTheOwnSizeOrThePageKind)
{
    // The expected result is the kind answered: 0 without a kind, -1 for one not in the table.
    struct Case {
        const char* what;
        std::string values;
        double width, height;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {"no size at all", "", 612, 792, 0},
        {"width only", V("GetPageWidth", "ValueOVReal", "500"), 612, 792, 0},
        {"a zero height is no size", Size(500, 0), 612, 792, 0},
        {"own size, no kind", Size(500, 700), 500, 700, 0},
        {"A4 landscape", Size(800, 500) + ", " + Kind(4), 841.889763778, 595.275590551, 4},
        {"A4 portrait", Size(500, 800) + ", " + Kind(4), 595.275590551, 841.889763778, 4},
        {"square within the tolerance is portrait", Size(600 + 5e-9, 600) + ", " + Kind(21), 612, 792, 21},
        {"Tabloid landscape", Size(1224, 792) + ", " + Kind(25), 1224, 792, 25},
        {"a kind between the tables keeps the own size", Size(400, 300) + ", " + Kind(28), 400, 300, -1},
        {"a kind above the table keeps the own size", Size(400, 300) + ", " + Kind(35), 400, 300, -1},
        {"kind 34 is the last", Size(300, 400) + ", " + Kind(34), 595.275590551, 728.503937008, 34},
        {"a missing size with a kind takes the kind's", Kind(5), 419.527559055, 595.275590551, 5},
    };
    for (const Case& c : cases) {
        const auto element = Publication(c.values);
        // Starts at -1 on all sides, so bounds that were never written cannot pass for a page at
        // the origin.
        ZelRect bounds{-1, -1, -1, -1};
        EXPECT_EQ(ComputePageBounds(element.get(), bounds), c.result) << c.what;
        // Compared exactly: the expected sizes repeat the table's figures digit for digit, and
        // left and top must be 0.
        EXPECT_EQ(std::vector<double>({bounds.left, bounds.top, bounds.right, bounds.bottom}),
                  (std::vector<double>{0, 0, c.width, c.height}))
            << c.what;
    }
}

TEST(PublicationMapperTest, OpeningTakesTheSetupAndPlacingOnlyPlatformAndEncoding)
{
    // The size is landscape and the kind is 4, so opening must give the table's size turned, not
    // 800 by 500.
    const std::string values = Size(800, 500) + ", " + Kind(4) + ", " +
                               V("GetOrigin", "ValuePoint", "[36, 18]") + ", " +
                               V("GetFilePlatform", "ValueInteger32", "2") + ", " +
                               V("GetFileKind", "ValueFileKindEnum", "386");
    for (const bool placing : {false, true}) {
        // A fresh driver for each mode keeps the points and setup of the opening run out of the
        // placing run.
        test::RecordingDriverSet driver;
        driver.placing = placing;
        driver.setup.pageBounds = ZelRect{0, 0, 100, 200}; // the document being placed into
        driver.elementsStayOwned = false;                   // the mapper frees its element
        // release() hands the element over, in line with elementsStayOwned being false; keeping
        // the unique_ptr as owner would free it twice.
        PublicationMapper mapper(Publication(values).release(), -1, driver);
        // The other passes run first, while the setup is still untouched, so that any effect of
        // theirs would show in the platform index.
        for (int32_t pass : {2, 3})
            mapper.Map(nullptr, nullptr, pass);
        EXPECT_EQ(driver.setup.platformIndex, -1) << "later passes do nothing";
        // There is no database, so the page setup preferences are out of reach and only the
        // conversion setup and the driver's points are checked.
        mapper.Map(nullptr, nullptr, 1);
        const ZelRect& b = driver.setup.pageBounds;
        // Placing must leave the preset 100 by 200 and store no origin.
        if (placing) {
            EXPECT_EQ(b.right, 100);
            EXPECT_EQ(b.bottom, 200);
            EXPECT_TRUE(driver.points.empty());
        } else {
            EXPECT_DOUBLE_EQ(b.right, 841.889763778);
            EXPECT_DOUBLE_EQ(b.bottom, 595.275590551);
            ASSERT_EQ(driver.points.size(), 1u);
            EXPECT_EQ(driver.points[0].x, 36);
            EXPECT_EQ(driver.points[0].y, 18);
        }
        // Common to both modes: platform 2 gives index 1, and code 386 gives converter 2.
        EXPECT_EQ(driver.setup.platformIndex, 1) << placing;
        EXPECT_EQ(driver.setup.encodingCode, 386) << placing;
        EXPECT_EQ(driver.setup.encodingConverter, 2) << placing;
    }
}

TEST(PublicationMapperTest, PlatformCodesAndEncodingsByTheTable)
{
    struct Case {
        std::string values;
        int32_t platform, code, converter;
    };
    // Each case starts from converter 2 (an earlier choice) and platform 0.
    const std::vector<Case> cases = {
        {V("GetFilePlatform", "ValueInteger32", "1"), 0, 0, 2},
        {V("GetFilePlatform", "ValueInteger32", "2"), 1, 0, 2},
        {V("GetFilePlatform", "ValueInteger32", "3"), -1, 0, 2},
        {V("GetFileKind", "ValueFileKindEnum", "209"), 0, 209, 1},
        {V("GetFileKind", "ValueFileKindEnum", "210"), 0, 210, 2},
        {"", 0, 0, 2},
    };
    for (const Case& c : cases) {
        test::RecordingDriverSet driver;
        // Placing leaves out the page size and origin, so just the platform and encoding part of
        // Map runs.
        driver.placing = true;
        driver.setup.platformIndex = 0;
        driver.setup.encodingConverter = 2;
        const auto element = Publication(c.values);
        // Here the test keeps the element and lends the mapper a plain pointer. The element is
        // declared first, so it outlives the mapper.
        PublicationMapper mapper(element.get(), -1, driver);
        mapper.Map(nullptr, nullptr, 1);
        // A platform of 3 gives -1, while the empty case keeps the preset 0; the two together show
        // that unknown and missing are treated differently.
        EXPECT_EQ(driver.setup.platformIndex, c.platform) << c.values;
        EXPECT_EQ(driver.setup.encodingCode, c.code) << c.values;
        EXPECT_EQ(driver.setup.encodingConverter, c.converter) << c.values;
    }
}

} // namespace
} // namespace quennet
