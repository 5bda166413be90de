// The engine's reader of composite-font files: the container and the bare
// resource read alike, and every broken file is refused whole.
#include "Platform/Fontrel/CompositeFontFile.h"

#include "Platform/Fontrel/testing/CompositeFontFixture.h"

#include <gtest/gtest.h>

namespace fontrel {
namespace {

using testing::ContainerBytes;
using testing::JapaneseWithRoman;

// One fixture is written out twice, as a container and as a bare resource, and both go through the
// same checks. Only the display name is expected to differ.
TEST(CompositeFontFile, TheContainerAndTheBareResourceReadAlike)
{
    const testing::FixtureFont fixture = JapaneseWithRoman("QTC-004D0069006E", "Min");
    for (const bool container : {true, false}) {
        SCOPED_TRACE(container ? "container" : "bare");
        CompositeFontFile font;
        std::string error;
        ASSERT_TRUE(ParseCompositeFontFile(container ? ContainerBytes(fixture) : testing::BareBytes(fixture), font, &error))
            << error;
        EXPECT_EQ(font.postScriptName, "QTC-004D0069006E");
        // The container's display name comes from its name table. The bare resource has none, so
        // the name falls back through the family name to the PostScript name.
        EXPECT_EQ(font.displayName, container ? "Min" : "QTC-004D0069006E") << "a bare resource has no name table";
        ASSERT_EQ(font.components.size(), 2u);
        EXPECT_EQ(font.components[0].fontName, "NotoSansCJKjp-Regular-UniJIS-UCS2-H");
        // The sizes are asserted, not just expected, because the lines after them index into the
        // vectors.
        ASSERT_EQ(font.components[0].ranges.size(), 1u);
        EXPECT_EQ(font.components[0].ranges[0].last, 0xFFFFu) << "the base takes every code";
        ASSERT_EQ(font.components[1].ranges.size(), 2u);
        EXPECT_EQ(font.components[1].ranges[1].first, 0x61u);
        EXPECT_EQ(font.components[1].ranges[1].last, 0x7Au);
        // Entries 0 and 5 of the resource's matrix [0.5 0 0 0.5 0 -0.1], one from each end, show
        // that all six numbers land in order.
        EXPECT_DOUBLE_EQ(font.components[1].matrix[0], 0.5);
        EXPECT_DOUBLE_EQ(font.components[1].matrix[5], -0.1);
    }
    // This suffix holds hyphens of its own, so it has to be matched whole. A cut at the last
    // hyphen would leave "Ryumin-Light-90ms-RKSJ".
    EXPECT_EQ(ComponentFaceName("Ryumin-Light-90ms-RKSJ-H"), "Ryumin-Light");
    EXPECT_EQ(ComponentFaceName("DejaVuSans-UniJIS-UCS2-H"), "DejaVuSans");
    EXPECT_EQ(ComponentFaceName("-UniJIS-UCS2-H"), "-UniJIS-UCS2-H") << "nothing is left of a bare suffix";
}

// Changes the first occurrence and returns the text as it was when there is none. A case whose
// pattern no longer fits the fixture then hands over an intact file and fails its test, instead of
// passing unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(CompositeFontFile, BrokenFilesAreNoFonts)
{
    const testing::FixtureFont fixture = JapaneseWithRoman("QTC-41", "A");
    const std::string good = ContainerBytes(fixture);
    const std::string bare = testing::BareBytes(fixture);
    std::string outside = good;
    outside[12 + 16 + 11] = char(0x7f); // "CID " length far past the end
    std::string noCid = good;
    // The header takes 12 bytes and each directory record 16, so byte 28 starts the second record
    // with its tag.
    noCid.replace(12 + 16, 4, "XXXX");
    std::string manyTables = good;
    // Byte 4 is the high byte of the big-endian table count, so 0x7f there claims at least 32512
    // tables.
    manyTables[4] = char(0x7f);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases down to the table count damage the container, and those after it damage the bare
    // resource, where the text can be edited without moving table offsets. The cut at 40 falls
    // inside the second directory record, which spans bytes 28 to 44.
    const Case kCases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 10)},
        {"directory cut short", good.substr(0, 40)},
        {"a table past the end", outside},
        {"no resource table", noCid},
        {"more tables than the directory holds", manyTables},
        {"not a resource", Replace(bare, "Resource-Font", "Resource-Other")},
        {"another resource kind", Replace(bare, "RearrangedFont", "Other")},
        {"cut before its end", bare.substr(0, bare.find("endrearrangedfont"))},
        {"usefont of a missing component", Replace(bare, "1 usefont", "7 usefont")},
        {"more ranges than lines", Replace(bare, "2 beginbfrange", "3 beginbfrange")},
        {"a range backwards", Replace(bare, "<0061> <007a>", "<007a> <0061>")},
        {"a range not in hexadecimal", Replace(bare, "<0061>", "<00g1>")},
        {"no components", Replace(Replace(bare, "/NotoSansCJKjp-Regular-UniJIS-UCS2-H\r\n", ""), "/DejaVuSans-UniJIS-UCS2-H\r\n", "")},
        {"a bad matrix", Replace(bare, "[0.5 0 0 0.5 0 -0.1]", "[0.5 x]")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CompositeFontFile font;
        // A name left from before the call, so that the last check can tell whether the output was
        // written.
        font.postScriptName = "stale";
        std::string error;
        EXPECT_FALSE(ParseCompositeFontFile(c.bytes, font, &error));
        EXPECT_FALSE(error.empty());
        // A refused read may leave the old name standing, provided no components came with it.
        EXPECT_TRUE(font.components.empty() || font.postScriptName != "stale");
    }
}

} // namespace
} // namespace fontrel
