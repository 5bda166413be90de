// The engine's glyph questions by handle on the installed DejaVu Sans and
// Noto Sans CJK JP: a glyph's characters (with the room they need), the
// statuses of fonts, glyphs and features it cannot answer for.
#include "Platform/Fontrel/GlyphSets.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace fontrel {
namespace {

TEST(GlyphSets, CharactersOfAGlyphWithinTheRoomGiven)
{
    // Both fonts have to be installed under these PostScript names; the assertions stop the test
    // here rather than let every case below fail on handle 0.
    const FontHandle dejavu = FindFont(GetFontDatabase(), "DejaVuSans");
    const FontHandle noto = FindFont(GetFontDatabase(), "NotoSansCJKjp-Regular");
    ASSERT_NE(dejavu, 0u);
    ASSERT_NE(noto, 0u);
    struct Case {
        const char* what;
        FontHandle font;
        char32_t character;
        int32_t room;
        std::u16string units;
    };
    // The two rows for U+20B9F differ only in room: it takes two units, so a room of 1 must give
    // an empty string and not a lone high surrogate.
    const Case cases[] = {
        {"one character", dejavu, U'A', 2, u"A"},
        {"no room", dejavu, U'A', 0, u""},
        {"beyond the BMP as a pair", noto, U'\U00020B9F', 2, u"\U00020B9F"},
        {"a pair that does not fit is left out", noto, U'\U00020B9F', 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t glyph = GlyphForChar(c.font, c.character);
        ASSERT_NE(glyph, 0u);
        char16_t out[4] = {};
        // Starting from -1 shows that the call sets the count itself, also when it writes nothing.
        int32_t count = -1;
        ASSERT_EQ(0, GlyphToChars(c.font, glyph, out, c.room, &count));
        EXPECT_EQ(c.units, std::u16string(out, size_t(count)));
    }
    char16_t out[2];
    // A leftover 7 has to become 0, which tells an answer of no characters from a count left
    // untouched.
    int32_t count = 7;
    EXPECT_EQ(0, GlyphToChars(dejavu, 0, out, 2, &count)) << "the missing glyph has no character";
    EXPECT_EQ(0, count);
    EXPECT_EQ(1, GlyphToChars(0, 3, out, 2, &count)) << "no font";
    EXPECT_EQ(1, GlyphToChars(dejavu, 0x7fffffff, out, 2, &count)) << "outside the font";
    EXPECT_EQ(1, GlyphToChars(dejavu, 3, nullptr, 2, &count));
}

TEST(GlyphSets, FeaturesAFontLacksCoverNothing)
{
    const FontHandle dejavu = FindFont(GetFontDatabase(), "DejaVuSans");
    const uint32_t a = GlyphForChar(dejavu, U'A');
    // The nonzero start proves that a refused question still resets the count.
    int32_t count = 5;
    EXPECT_EQ(1, CountGlyphAlternates(dejavu, a, MakeTag("zzzz"), &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(1, CountGlyphAlternates(0, a, MakeTag("aalt"), &count));
    uint32_t out = 0;
    EXPECT_FALSE(AlternateGlyph(dejavu, a, MakeTag("zzzz"), 1, &out));
    // The list starts with an entry so that the check for emptiness proves the call clears it even
    // when it answers false.
    std::vector<uint32_t> glyphs{1};
    EXPECT_FALSE(FeatureOutputGlyphs(dejavu, {MakeTag("zzzz")}, &glyphs));
    EXPECT_TRUE(glyphs.empty());
    EXPECT_TRUE(FontFeatureTags(0).empty());
    const std::vector<uint32_t> tags = FontFeatureTags(dejavu);
    EXPECT_FALSE(tags.empty());
    EXPECT_NE(std::find(tags.begin(), tags.end(), MakeTag("liga")), tags.end());
}

} // namespace
} // namespace fontrel
