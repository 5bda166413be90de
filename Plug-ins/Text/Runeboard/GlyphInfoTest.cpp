/*
 * Checks the text of a glyph's tip against two fonts: a small test font whose glyph IDs are known
 * by position, and a Japanese font for the double-byte line. The fixture registers the font folder
 * once for its suite, and its tests then look their fonts up by name. The feature-name test stands
 * apart from the fixture because it needs no font.
 */
#include "Plug-ins/Text/Runeboard/GlyphInfo.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace runeboard {
namespace {

// The glyph order MakeGlyphPanelFonts.py writes.
enum Glyph : int32_t {
    // The values are glyph IDs by position, from kNotdef 0 through kA 2 and kSSalt2 7 to kOneTosf
    // 17, so an entry added in the middle shifts those after it and must match the font.
    kNotdef, kSpace, kA, kSmallA, kSmallACaps, kS, kSSalt1, kSSalt2, kOne, kOneOnum, kOneTnum, kF, kI, kFI,
    kOneHalf, kPua, kOrn, kOneTosf
};

class GlyphInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(GLYPH_PANEL_FONTS);
        fontrel::FontSetGeneration(true);
    }
    static GlyphFont Font(const char* name)
    {
        return GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), name));
    }
};

TEST_F(GlyphInfoTest, TipsOfTheTestFontsGlyphs)
{
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    struct Case {
        int32_t base, glyph;
        const char* text;
    };
    // Where base equals glyph, the character has to come from the glyph itself, as U+0061 does for
    // kSmallACaps. The alternate's number shows from the second on: salt 1 has none, salt 2 reads
    // ",2".
    static const Case kCases[] = {
        {kA, kA, "Unicode: 0041"},
        {kPua, kPua, "Unicode: E000"},
        {kSmallACaps, kSmallACaps, "Unicode: 0061\nSmall Capitals (smcp)"},
        {kSSalt2, kSSalt2, "Unicode: 0053\nStylistic Alternates,2 (salt)"},
        {kS, kSSalt1, "Unicode: 0053\nStylistic Alternates (salt)"}, // a pop-up's alternate
        {kOneTosf, kOneTosf, "Unicode: 0031\nTabular Figures (tnum) + Oldstyle Figures (onum)"},
        // The font has no lnum: lining and tabular together give the tabular one.
        {kOneTnum, kOneTnum, "Unicode: 0031\nTabular Figures (tnum) + Lining Figures (lnum)"},
        {kOrn, kOrn, ""}, // no character and no feature: nothing to tell
        {kA, -1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_EQ(c.text, GlyphInfoText(font, &c.base, &c.glyph));
    }
    EXPECT_EQ("", GlyphInfoText(font, nullptr, nullptr));
    const int32_t a = kA;
    EXPECT_EQ("", GlyphInfoText(GlyphFont{}, &a, &a)) << "no font";
}

TEST_F(GlyphInfoTest, CJKFontsAddTheDoubleByteCode)
{
    const GlyphFont noto = Font("NotoSansCJKjp-Regular");
    ASSERT_EQ(kScriptJapanese, noto.script);
    const int32_t a = CharacterToGlyph(noto, u'\x3042');
    EXPECT_EQ("Unicode: 3042\nShift-JIS: 82A0", GlyphInfoText(noto, &a, &a));
    const int32_t one = CharacterToGlyph(noto, u'1');
    EXPECT_EQ("Unicode: 0031\nShift-JIS: 0031", GlyphInfoText(noto, &one, &one)) << "a single byte's code";

    // Changing the script is enough to get the CJK form of the tip: kOrn, whose tip is empty in
    // the unchanged font, now gives both lines, with dashes for the missing codes.
    GlyphFont japanese = Font("GlyphPanelTest-Regular");
    japanese.script = kScriptJapanese;
    const int32_t orn = kOrn;
    EXPECT_EQ("Unicode: ----\nShift-JIS: ----", GlyphInfoText(japanese, &orn, &orn));
    japanese.script = kScriptKorean;
    EXPECT_EQ("Unicode: ----\nKorean Encoding: ----", GlyphInfoText(japanese, &orn, &orn));
}

TEST(FeatureNamesTest, RegisteredTagsAreNamed)
{
    struct Case {
        int32_t tag;
        const char* name;
        bool registered;
    };
    // abvs and size have a name yet count as unregistered, so the two lookups can disagree.
    static const Case kCases[] = {
        {GlyphTag("aalt"), "Access All Alternates", true}, {GlyphTag("onum"), "Oldstyle Figures", true},
        {GlyphTag("c2sc"), "Small Capitals From Capitals", true}, {GlyphTag("abvs"), "Above-base Substitutions", false},
        {GlyphTag("size"), "Optical size", false},         {GlyphTag("zzzz"), "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(TagText(c.tag));
        EXPECT_EQ(c.name, FeatureName(c.tag));
        EXPECT_EQ(c.registered, IsRegisteredFeature(c.tag));
    }
}

} // namespace
} // namespace runeboard
