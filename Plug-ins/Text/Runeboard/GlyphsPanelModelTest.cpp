/*
 * Checks the panel's decisions against real fonts: the alternates for a selection, the Show menu
 * and its tags, the menu modes, and the panel size. Two small test fonts differ in whether they
 * have aalt, which shows how the menu and the reselection react to a change of font. The mode and
 * size tests are pure arithmetic and need no fonts.
 */
#include "Plug-ins/Text/Runeboard/GlyphsPanelModel.h"

#include "Plug-ins/Text/Runeboard/GlyphInfo.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace runeboard {
namespace {

// The glyph order MakeGlyphPanelFonts.py writes.
enum Glyph : int32_t { kSmallA = 3, kSmallACaps = 4, kS = 5, kSSalt1 = 6, kSSalt2 = 7, kFI = 13, kOrn = 16 };

class GlyphsPanelModelTest : public ::testing::Test {
protected:
    // The folder has to be registered before a test calls Font, which searches the database by
    // name.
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

TEST_F(GlyphsPanelModelTest, AlternatesForTheSelection)
{
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    struct Case {
        const char* what;
        std::u16string characters;
        int32_t glyph;
        std::vector<int32_t> list;
    };
    // Order matters as much as content: the selected glyph leads, as with kSSalt2 ahead of kS, and
    // then the glyphs found through the character follow. The last row lists kOrn alone because
    // its character is only a placeholder.
    const Case cases[] = {
        {"a character and its glyph", u"S", kS, {kS, kSSalt1, kSSalt2}},
        {"a small capital selected: its character's glyphs, itself kept", u"a", kSmallACaps, {kSmallACaps, kSmallA}},
        {"an alternate selected", u"S", kSSalt2, {kSSalt2, kS, kSSalt1}},
        {"one character without a glyph", u"a", -1, {}},
        {"two characters: their ligature", u"fi", -1, {kFI}},
        {"a glyph inserted by ID", u"\xfffd", kOrn, {kOrn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphIDList list;
        // A leftover entry, so that a row expecting an empty list also proves the list is cleared
        // before the early return.
        list.Append(99);
        EXPECT_EQ(int32_t(c.list.size()), SelectionAlternates(font, c.characters, c.glyph, list));
        EXPECT_EQ(c.list, std::vector<int32_t>(list.begin(), list.end()));
    }
    const GlyphFont noto = Font("NotoSansCJKjp-Regular");
    const int32_t a = CharacterToGlyph(noto, u'\x3042');
    GlyphIDList list;
    EXPECT_EQ(1, SelectionAlternates(noto, u"\x3042", a, list)) << "a CJK CID-keyed font: the glyph alone";
    EXPECT_EQ(a, list[0]);
}

TEST_F(GlyphsPanelModelTest, ShowMenuFollowsTheFontsFeatures)
{
    const std::vector<std::string> fixed{"Alternates for Selection", "Entire Font"};
    // The two expected menus share everything up to the aalt item, so one is built from the other.
    std::vector<std::string> features = fixed;
    for (const char* item : {"-", "Standard Ligatures (liga)", "Oldstyle Figures (onum)", "Stylistic Alternates (salt)",
                             "Small Capitals (smcp)", "Tabular Figures (tnum)"})
        features.push_back(item);
    std::vector<std::string> withAalt = features;
    withAalt.push_back("Access All Alternates (aalt)");

    EXPECT_EQ(withAalt, ShowMenuItems(Font("GlyphPanelTest-Regular"))) << "aalt last, the rest in the font's order";
    EXPECT_EQ(features, ShowMenuItems(Font("GlyphPanelPlain-Regular")));
    // Clears the tags of this copy only. Without features the separator goes as well, leaving the
    // two fixed items.
    GlyphFont plain = Font("GlyphPanelTest-Regular");
    plain.featureTags.clear();
    EXPECT_EQ(fixed, ShowMenuItems(plain)) << "no layout features";

    for (const std::string& item : ShowMenuItems(Font("DejaVuSans"))) {
        SCOPED_TRACE(item);
        const int32_t tag = TagOfShowItem(item);
        for (const char* never : {"kern", "mark", "mkmk", "ccmp", "clig", "size", "ordn", "vrt2"})
            EXPECT_NE(TagText(tag), never);
    }

    // The feature shown is gone in the next font: back to the entire font.
    const std::vector<std::string> next = ShowMenuItems(Font("GlyphPanelPlain-Regular"));
    EXPECT_EQ(1, ReselectShowItem(next, "Access All Alternates (aalt)"));
    // Counted from 0 with the separator included: two fixed items, "-", liga, onum, salt, then
    // smcp at 6.
    EXPECT_EQ(6, ReselectShowItem(next, "Small Capitals (smcp)"));
    EXPECT_EQ(GlyphTag("smcp"), TagOfShowItem("Small Capitals (smcp)"));
    EXPECT_EQ(0, TagOfShowItem("Entire Font"));
}

TEST(ShowModeTest, MenuIndexesAndModes)
{
    struct Case {
        int32_t index, mode;
    };
    // Indexes 2 and 9 both give mode 4, since the mode tells only that a feature is shown and not
    // which one.
    static const Case kCases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 4}, {9, 4}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.mode, ModeOfMenuIndex(c.index)) << c.index;
    // The way back is written separately because it is no mirror image: mode 3 has an index
    // although no index produces it, and modes outside 1 to 4 give -1.
    static const Case kBack[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {-1, 5}, {-1, -2}};
    for (const Case& c : kBack)
        EXPECT_EQ(c.index, MenuIndexOfMode(c.mode)) << c.mode;
}

TEST(PanelSizeTest, HeldToItsLimitsThenSnapped)
{
    GridMetrics metrics; // cell 32; font row 20, Show row 24 high
    struct Case {
        double width, height;
        int32_t newWidth, newHeight;
    };
    // Snapping comes after the limits and may round up past them: 1000 becomes 1007 wide and 1003
    // high. The sizes lie on steps of one 32 unit cell, as 1007 - 207 = 25 x 32 and 1003 - 107 =
    // 28 x 32 show.
    const Case cases[] = {
        {207, 100, 207, 107},     // 100 is held to 102 first
        {2000, 2000, 1007, 1003}, // held to 1000 each, then whole cells
        {0, 0, 207, 107},
        {std::nan(""), INFINITY, 207, 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const GridMetrics::PanelSize size = ConstrainDimensions(metrics, c.width, c.height, 20, 24, -1, 0);
        EXPECT_EQ(c.newWidth, size.width);
        EXPECT_EQ(c.newHeight, size.height);
    }
}

} // namespace
} // namespace runeboard
