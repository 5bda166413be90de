/*
 * Tests the search from a glyph back to its character, and the plan that puts a glyph into text,
 * on the small test font. Plans that use real characters are checked twice: field by field against
 * expected values, and by shaping the planned text through HbShape with a feature list from the
 * case, which must draw the wanted glyph. The last test covers the placeholder and the refused
 * calls.
 */
#include "Plug-ins/Text/Runeboard/GlyphInsertion.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Fontrel/testing/HbShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runeboard {
namespace {

// Serves both as the folder to register and as the start of the file path given to HbShape.
const std::string kFonts = GLYPH_PANEL_FONTS;

// The glyph order MakeGlyphPanelFonts.py writes.
enum Glyph : int32_t {
    kNotdef, kSpace, kA, kSmallA, kSmallACaps, kS, kSSalt1, kSSalt2, kOne, kOneOnum, kOneTnum, kF, kI, kFI,
    kOneHalf, kPua, kOrn, kOneTosf
};

// This setting and the next are what AddTag makes of smcp and of onum with tnum, so they must
// follow its tables.
constexpr AttributeSetting kCapitalization{0x1b11, 0x1b0c, 1};
constexpr AttributeSetting kTabularOldstyle{0x1b2c, 0x1b16, 3};

class GlyphInsertionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(kFonts);
        fontrel::FontSetGeneration(true);
    }
    static GlyphFont TestFont()
    {
        return GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), "GlyphPanelTest-Regular"));
    }
};

TEST_F(GlyphInsertionTest, ReverseSearchFindsTheCharacterAndFeature)
{
    const GlyphFont font = TestFont();
    struct Case {
        int32_t glyph, filter;
        bool found;
        std::u16string characters;
        int32_t tag, index;
    };
    // The font's aalt also outputs kSSalt2, so that glyph gives salt or aalt depending on the
    // filter. kA has a character of its own but is not found, because the search looks for rules
    // and none leads to it.
    const Case cases[] = {
        {kSmallACaps, 0, true, u"a", GlyphTag("smcp"), 1},
        {kSSalt2, 0, true, u"S", GlyphTag("salt"), 2}, // salt before aalt
        {kSSalt2, GlyphTag("aalt"), true, u"S", GlyphTag("aalt"), 2},
        {kOneTnum, 0, true, u"1", GlyphTag("tnum"), 1},
        {kOneTosf, 0, true, u"1", GlyphTag("tnum"), 1}, // fed by onum's output
        {kOrn, 0, false, u"", 0, 0},
        {kA, 0, false, u"", 0, 0},
        {-1, 0, false, u"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "glyph " << c.glyph << " filter " << c.filter);
        GlyphSource source;
        ASSERT_EQ(c.found, FindGlyphSource(font, c.glyph, c.filter, &source));
        // Compared before the skip below, so a search that finds nothing must also leave the
        // characters empty.
        EXPECT_EQ(c.characters, source.characters);
        if (!c.found)
            continue;
        EXPECT_EQ(std::vector<int32_t>{c.tag}, source.tags);
        EXPECT_EQ(std::vector<int32_t>{c.index}, source.indices);
    }
    int32_t index = 0;
    EXPECT_EQ(GlyphTag("salt"), FeatureTurning(font, kS, kSSalt2, &index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(0, FeatureTurning(font, kA, kS, &index));
}

TEST_F(GlyphInsertionTest, EachWayIntoTextAgreesWithHbShape)
{
    const GlyphFont font = TestFont();
    struct Case {
        const char* what;
        int32_t base, wanted;
        std::u16string text;
        std::vector<AttributeSetting> attributes;
        std::vector<FeatureUse> features;
        bool alternateGlyph;
        const char* peerFeatures; // hb-shape's, giving wanted from text; null: no peer case
    };
    // The tabular oldstyle one is found through tnum but ends as a single figure style, so its
    // feature list stays empty and alternateGlyph is false. The ligature needs no feature, because
    // U+FB01 maps straight back to its glyph.
    const Case cases[] = {
        {"its own character", kA, kA, u"A", {}, {}, false, ""},
        {"small capital", kSmallACaps, kSmallACaps, u"a", {kCapitalization}, {}, false, "smcp"},
        {"tabular oldstyle figure", kOneTosf, kOneTosf, u"1", {kTabularOldstyle}, {}, false, "onum,tnum"},
        {"second stylistic alternate", kSSalt2, kSSalt2, u"S", {}, {{GlyphTag("salt"), 2}}, true, "salt=2"},
        {"pop-up alternate of a cell", kS, kSSalt1, u"S", {}, {{GlyphTag("salt"), 1}}, true, "salt=1"},
        {"private-use character", kPua, kPua, u"\xe000", {}, {}, false, ""},
        {"ligature with a character", kFI, kFI, u"\xfb01", {}, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphInsertion plan;
        ASSERT_TRUE(PlanGlyphInsertion(font, &c.base, &c.wanted, &plan));
        EXPECT_EQ(c.text, plan.text);
        EXPECT_EQ(c.attributes, plan.attributes);
        EXPECT_EQ(c.features, plan.features);
        EXPECT_EQ(c.alternateGlyph, plan.alternateGlyph);
        EXPECT_EQ(0, plan.formValue);
        EXPECT_FALSE(plan.glyphForm);
        // The comma goes in only when the case has features to add. The features come from the
        // case and not from the plan, so the result does not depend on how AddTag filed them.
        const auto peer = fontrel::testing::HbShape(kFonts + "/GlyphPanelTest.ttf", 0, plan.text,
                                                    std::string(fontrel::testing::kHbDefaultsOff) +
                                                        (*c.peerFeatures ? "," : "") + c.peerFeatures,
                                                    false);
        ASSERT_EQ(1u, peer.size());
        EXPECT_EQ(uint32_t(c.wanted), peer[0].glyph) << "the text and features draw the glyph";
    }
}

TEST_F(GlyphInsertionTest, AGlyphWithoutACharacterGoesInByIDAndName)
{
    // Not const, since the script is changed below to get the other placeholder.
    GlyphFont font = TestFont();
    const int32_t orn = kOrn;
    GlyphInsertion plan;
    ASSERT_TRUE(PlanGlyphInsertion(font, &orn, nullptr, &plan));
    EXPECT_EQ(u"\xfffd", plan.text);
    EXPECT_TRUE(plan.glyphForm);
    EXPECT_EQ(kOrn, plan.glyphID);
    EXPECT_EQ("orn", plan.glyphName);
    EXPECT_TRUE(plan.attributes.empty());
    EXPECT_FALSE(plan.alternateGlyph);

    font.script = kScriptJapanese; // any other script takes U+001A
    ASSERT_TRUE(PlanGlyphInsertion(font, &orn, &orn, &plan));
    EXPECT_EQ(u"\x1a", plan.text);

    const int32_t none = -1;
    // The plan still holds U+001A from the call above, so the empty text at the end shows that a
    // refused call clears the plan too.
    EXPECT_FALSE(PlanGlyphInsertion(font, nullptr, &orn, &plan));
    EXPECT_FALSE(PlanGlyphInsertion(font, &orn, &none, &plan));
    EXPECT_TRUE(plan.text.empty());
}

} // namespace
} // namespace runeboard
