/*
 * Checks the glyph utilities from the list container up to alternates, feature rules and the font
 * size of a grid cell. The fixture registers a font folder once, and each font test then looks its
 * fonts up by PostScript name. Expected results come from three places: the fixed glyph order of
 * the test fonts, the engine's own character lookup, and HbShape as an independent shaper. The
 * list, tag and cell size tests need no font and so stay outside the fixture.
 */
#include "Plug-ins/Text/Runeboard/GlyphUtils.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Fontrel/GlyphSets.h"
#include "Platform/Fontrel/Layout.h"
#include "Platform/Fontrel/testing/HbShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runeboard {
namespace {

const std::string kFonts = GLYPH_PANEL_FONTS;
// Must stay below kFonts: namespace-scope objects of one source file are initialised in the order
// they are defined.
const std::string kTestFontFile = kFonts + "/GlyphPanelTest.ttf";

// The glyph order MakeGlyphPanelFonts.py writes.
enum Glyph : int32_t {
    // The enumerators are used directly as glyph ids, so their position is their meaning: kNotdef
    // is 0, kS is 5, kFI is 13. kGlyphCount comes out as 18, one past the last id, and a new glyph
    // has to go where the font has it.
    kNotdef, kSpace, kA, kSmallA, kSmallACaps, kS, kSSalt1, kSSalt2, kOne, kOneOnum, kOneTnum, kF, kI, kFI,
    kOneHalf, kPua, kOrn, kOneTosf, kGlyphCount
};

class GlyphFontsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the fixture, so the folder is known by the time Font
    // searches the database.
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(kFonts);
        fontrel::FontSetGeneration(true);
    }
    // A lookup reports failure only through the returned font, which is why several tests assert
    // IsValid before they use it.
    static GlyphFont Font(const char* postScriptName)
    {
        return GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), postScriptName));
    }
    // Copies the list into a vector so that a failed comparison prints both sequences element by
    // element.
    static std::vector<int32_t> Items(const GlyphIDList& list) { return {list.begin(), list.end()}; }
};

// Capacity is compared exactly, so a change of the growth rule has to be matched in this table.
TEST(GlyphListsTest, GrowthRuleAndUniqueAppend)
{
    struct Case {
        int32_t reserve;  // before the appends, 0 none
        int32_t appends;  // values 0..appends-1
        int32_t capacity; // after them
    };
    // A full block of 8 or more grows by half: 8 gives 12 for the ninth append, 12 gives 18 for
    // the thirteenth, and 18 gives 27 for the nineteenth.
    static const Case kCases[] = {
        {0, 1, 8}, {0, 8, 8}, {0, 9, 12}, {0, 13, 18}, {0, 19, 27},
        {3, 3, 3}, {3, 4, 8},  // below 4 the next block starts at 8
        {5, 6, 7},             // 5 x 1.5 truncated
        {100, 100, 100}, {100, 101, 150},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "reserve " << c.reserve << ", " << c.appends << " appends");
        GlyphIDList list;
        // A reserve of 0 skips the call, so those rows start from a list that has no block yet.
        if (c.reserve)
            list.Reserve(c.reserve);
        for (int32_t i = 0; i < c.appends; ++i)
            list.Append(i);
        EXPECT_EQ(c.capacity, list.Capacity());
        ASSERT_EQ(c.appends, list.Count());
        // Reads all values back, since each growth has to carry the earlier elements into the new
        // block.
        for (int32_t i = 0; i < c.appends; ++i)
            ASSERT_EQ(i, list[i]) << "moved on growth";
    }
    GlyphIDList list;
    list.Reserve(10);
    list.Reserve(4); // never shrinks
    EXPECT_EQ(10, list.Capacity());
    // The repeated 7 is dropped and keeps its first position, so the order is that of first
    // appearance.
    list.AppendUnique(7);
    list.AppendUnique(3);
    list.AppendUnique(7);
    EXPECT_EQ((std::vector<int32_t>{7, 3}), std::vector<int32_t>(list.begin(), list.end()));
    list.Clear();
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(10, list.Capacity()) << "Clear keeps the block";

    // Uniqueness for a feature use compares the tag and the index together: salt 2 given twice
    // counts once, while salt 1 is a second entry.
    FeatureUseList uses;
    uses.AppendUnique({GlyphTag("salt"), 2});
    uses.AppendUnique({GlyphTag("salt"), 2});
    uses.AppendUnique({GlyphTag("salt"), 1});
    EXPECT_EQ(2, uses.Count());
}

TEST(GlyphListsTest, TagsReadInTextOrderAndConvertForTheEngine)
{
    // Looks at the integer's bytes in memory: on a little-endian machine the first letter sits in
    // the lowest byte. The engine's tags are reached through EngineTag and FromEngineTag, which
    // are checked here as inverses of each other.
    const int32_t tag = GlyphTag("smcp");
    EXPECT_EQ(0, std::string(reinterpret_cast<const char*>(&tag), 4).compare("smcp"));
    EXPECT_EQ(fontrel::MakeTag("smcp"), EngineTag(tag));
    EXPECT_EQ(tag, FromEngineTag(fontrel::MakeTag("smcp")));
}

TEST_F(GlyphFontsTest, GlyphToCharacterKeepsPrivateUseApart)
{
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    ASSERT_TRUE(font.IsValid());
    struct Case {
        int32_t glyph;
        char16_t character, privateUse;
    };
    // A private use code is returned through the third argument only, with 0 as the character. Ids
    // outside the font, here -1 and 18 + 5 = 23, give 0 for both instead of failing.
    static const Case kCases[] = {
        {kA, u'A', 0},       {kSmallA, u'a', 0}, {kFI, 0xfb01, 0}, {kPua, 0, 0xe000},
        {kSmallACaps, 0, 0}, // reached only through a feature
        {kOrn, 0, 0},        {-1, 0, 0},        {kGlyphCount + 5, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.glyph);
        // Starts at a value no row expects, so a row with privateUse 0 passes only if the function
        // writes the 0 itself.
        char16_t privateUse = 0x1234;
        EXPECT_EQ(c.character, GlyphToCharacter(font, c.glyph, &privateUse));
        EXPECT_EQ(c.privateUse, privateUse);
        // The third argument is optional, and leaving it out must not change the character
        // returned.
        EXPECT_EQ(c.character, GlyphToCharacter(font, c.glyph, nullptr));
    }
}

TEST_F(GlyphFontsTest, SingleByteFontsListEveryGlyphButTheMissingOne)
{
    for (const char* name : {"GlyphPanelTest-Regular", "DejaVuSans"}) {
        SCOPED_TRACE(name);
        const GlyphFont font = Font(name);
        ASSERT_TRUE(font.IsValid());
        ASSERT_GT(font.numGlyphs, 1);
        GlyphIDList list;
        list.Append(99); // cleared first
        // A font of 18 glyphs would give 17 entries, from 1 to 17. The checks on the first and
        // last entry catch a list that has the right length but is shifted by one.
        EXPECT_EQ(font.numGlyphs - 1, FontGlyphs(font, list));
        EXPECT_EQ(-1, list.IndexOf(font.missingGlyph));
        EXPECT_EQ(1, list[0]);
        EXPECT_EQ(font.numGlyphs - 1, list[list.Count() - 1]);
    }
    // Only this copy is altered. It is still a real font with no glyphs to list, a different case
    // from the default-constructed GlyphFont below, which has no font at all.
    GlyphFont empty = Font("GlyphPanelTest-Regular");
    empty.numGlyphs = 0;
    GlyphIDList list;
    EXPECT_EQ(0, FontGlyphs(empty, list));
    EXPECT_EQ(0, FontGlyphs(GlyphFont{}, list)) << "no font";
}

TEST_F(GlyphFontsTest, JapaneseCIDFontIsWalkedInShiftJISOrder)
{
    const GlyphFont font = Font("NotoSansCJKjp-Regular");
    ASSERT_TRUE(font.IsValid());
    ASSERT_EQ(kScriptJapanese, font.script);
    ASSERT_EQ(kTechnologyCID, font.technology);
    GlyphIDList list;
    const int32_t count = FontGlyphs(font, list);
    EXPECT_GT(count, 7000) << "the JIS sets and the single bytes";
    EXPECT_LT(count, font.numGlyphs) << "only glyphs the encoding reaches";
    // This bound is on the allocated room, not on the number of entries, which is tested
    // separately above.
    EXPECT_GE(list.Capacity(), 11501);
    // Encoding order: "A" (0x41) among the single bytes, then the lead
    // bytes: hiragana small a (82 9F) just before a (82 A0).
    const int32_t latinA = CharacterToGlyph(font, u'A');
    const int32_t smallA = CharacterToGlyph(font, u'\x3041');
    const int32_t a = CharacterToGlyph(font, u'\x3042');
    // The index comparisons below mean something only if the font has this character.
    ASSERT_GT(a, 0);
    EXPECT_LT(list.IndexOf(latinA), list.IndexOf(smallA));
    // Exact adjacency is expected because the two codes follow each other, 82 9F and 82 A0, and
    // both have glyphs.
    EXPECT_EQ(list.IndexOf(smallA) + 1, list.IndexOf(a));
    EXPECT_EQ(-1, list.IndexOf(font.missingGlyph));
    // Takes every 97th entry as a sample, which still makes at least 73 lookups for a list of more
    // than 7000.
    for (int32_t i = 0; i < count; i += 97) {
        // Two units are enough for one character outside the basic plane, which UTF-16 writes as a
        // surrogate pair.
        char16_t units[2];
        int32_t n = 0;
        ASSERT_EQ(0, fontrel::GlyphToChars(font.handle, uint32_t(list[i]), units, 2, &n));
        ASSERT_GT(n, 0) << "every listed glyph has a character: " << list[i];
    }
}

TEST_F(GlyphFontsTest, KnownLigaturesAndFractionsInSetOrder)
{
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    GlyphIDList list;
    EXPECT_EQ(1, KnownLigatures(font, list));
    EXPECT_EQ((std::vector<int32_t>{kFI}), Items(list));
    // Reuses the list that still holds kFI, so the next comparison also shows that earlier
    // contents are replaced.
    EXPECT_EQ(1, KnownFractions(font, list));
    EXPECT_EQ((std::vector<int32_t>{kOneHalf}), Items(list));

    const GlyphFont dejavu = Font("DejaVuSans");
    KnownFractions(dejavu, list);
    std::vector<int32_t> expected;
    // The order of these characters is the expected order of the glyphs, so it may not be sorted
    // or regrouped.
    for (char16_t c : {u'\xbc', u'\xbd', u'\xbe', u'\x2044', u'\x2150', u'\x2151', u'\x2152', u'\x2153', u'\x2154',
                       u'\x2155', u'\x2156', u'\x2157', u'\x2158', u'\x2159', u'\x215a', u'\x215b', u'\x215c',
                       u'\x215d', u'\x215e', u'\x215f'}) {
        const int32_t g = int32_t(fontrel::GlyphForChar(dejavu.handle, c));
        // Glyph 0 means the font lacks the character. A glyph shared by two characters is expected
        // once, at its first place.
        if (g > 0 && std::find(expected.begin(), expected.end(), g) == expected.end())
            expected.push_back(g);
    }
    EXPECT_EQ(expected, Items(list));
    // Keeps the comparison above from passing with two empty or nearly empty lists.
    EXPECT_GE(list.Count(), 4);
}

TEST_F(GlyphFontsTest, AlternatesAgreeWithHbShape)
{
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    struct Case {
        char16_t character;
        int32_t tag;
        const char* name;
        int32_t index;
        int32_t glyph;
    };
    // The index counts from 1 within the feature, so salt 2 on S is its second alternate.
    static const Case kCases[] = {
        {u'a', GlyphTag("smcp"), "smcp", 1, kSmallACaps}, {u'S', GlyphTag("salt"), "salt", 1, kSSalt1},
        {u'S', GlyphTag("salt"), "salt", 2, kSSalt2},     {u'1', GlyphTag("onum"), "onum", 1, kOneOnum},
        {u'1', GlyphTag("tnum"), "tnum", 1, kOneTnum},     {u'S', GlyphTag("aalt"), "aalt", 2, kSSalt2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.index);
        const int32_t base = CharacterToGlyph(font, c.character);
        EXPECT_EQ(c.glyph, ShapeGlyph(font, base, c.tag, c.index));
        // The peer shapes the bare character with default features off and one feature on, for
        // example "salt=2", so nothing but the tested feature can change the glyph.
        const auto peer = fontrel::testing::HbShape(kTestFontFile, 0, std::u16string(1, c.character),
                                                    std::string(fontrel::testing::kHbDefaultsOff) + "," + c.name +
                                                        "=" + std::to_string(c.index),
                                                    false);
        ASSERT_EQ(1u, peer.size());
        EXPECT_EQ(uint32_t(c.glyph), peer[0].glyph);
    }
    EXPECT_EQ(2, CountAlternates(font, kS, GlyphTag("salt")));
    EXPECT_EQ(-1, CountAlternates(font, kA, GlyphTag("salt"))) << "not covered";
    // S has two alternates under salt, so 3 is past the end and 0 is before the first. Both give
    // -1, not the base glyph.
    EXPECT_EQ(-1, ShapeGlyph(font, kS, GlyphTag("salt"), 3));
    EXPECT_EQ(-1, ShapeGlyph(font, kS, GlyphTag("salt"), 0));
}

TEST_F(GlyphFontsTest, HasAlternatesUnderATagOrAny)
{
    // The table below stores the addresses of these two, so they must live as long as it does. The
    // tag is passed by pointer because null stands for any feature.
    const int32_t salt = GlyphTag("salt"), smcp = GlyphTag("smcp");
    struct Case {
        const char* font;
        int32_t glyph;
        const int32_t* tag;
        bool has;
    };
    const Case cases[] = {
        {"GlyphPanelTest-Regular", kS, nullptr, true},   // through aalt
        {"GlyphPanelTest-Regular", kA, nullptr, false},
        {"GlyphPanelTest-Regular", kS, &smcp, false},    // another feature does not count
        {"GlyphPanelTest-Regular", kSmallA, &smcp, true},
        {"GlyphPanelPlain-Regular", kS, nullptr, true},  // no aalt: any feature
        {"GlyphPanelPlain-Regular", kS, &salt, true},
        {"GlyphPanelPlain-Regular", kOrn, nullptr, false},
        {"GlyphPanelPlain-Regular", -1, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.font << " glyph " << c.glyph);
        EXPECT_EQ(c.has, HasAlternates(Font(c.font), c.glyph, c.tag));
    }
}

TEST_F(GlyphFontsTest, FeatureAlternatesOfOneGlyphOrALigatureRun)
{
    struct Case {
        const char* font;
        std::vector<int32_t> glyphs;
        std::vector<int32_t> alternates;
    };
    // A single glyph is listed first, followed by its alternates. A run gives only the ligature
    // that replaces all of it, so f and i yield kFI alone, and a run without a ligature yields
    // nothing.
    const Case cases[] = {
        {"GlyphPanelTest-Regular", {kS}, {kS, kSSalt1, kSSalt2}},
        {"GlyphPanelTest-Regular", {kOne}, {kOne, kOneOnum, kOneTnum}},
        {"GlyphPanelTest-Regular", {kA}, {kA}}, // the glyph itself, always
        {"GlyphPanelPlain-Regular", {kSmallA}, {kSmallA, kSmallACaps}},
        {"GlyphPanelPlain-Regular", {kOne}, {kOne, kOneOnum, kOneTnum}},
        {"GlyphPanelTest-Regular", {kF, kI}, {kFI}},
        {"GlyphPanelTest-Regular", {kA, kS}, {}},
        {"GlyphPanelTest-Regular", {}, {}},
        {"GlyphPanelTest-Regular", std::vector<int32_t>(20, kS), {}}, // above 19
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.font << ", " << c.glyphs.size() << " glyphs");
        GlyphIDList list;
        EXPECT_EQ(int32_t(c.alternates.size()),
                  FeatureAlternates(Font(c.font), c.glyphs.data(), int32_t(c.glyphs.size()), list));
        EXPECT_EQ(c.alternates, Items(list));
    }
    GlyphIDList list;
    const GlyphFont noto = Font("NotoSansCJKjp-Regular");
    const int32_t a = CharacterToGlyph(noto, u'\x3042');
    // Not even the glyph itself is returned here, unlike kA above. SelectionAlternates therefore
    // adds it on its own for such fonts.
    EXPECT_EQ(0, FeatureAlternates(noto, &a, 1, list)) << "CJK CID-keyed fonts have none here";
}

TEST_F(GlyphFontsTest, FeatureGlyphsAreTheRulesOutputs)
{
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    const int32_t smcp = GlyphTag("smcp"), salt = GlyphTag("salt"), frac = GlyphTag("frac");
    // The outputs follow the order in which the tags are passed: smcp first gives kSmallACaps
    // ahead of the two salt glyphs, although salt sorts before smcp.
    const int32_t both[] = {smcp, salt};
    GlyphIDList list;
    EXPECT_EQ(1, FeatureGlyphs(&smcp, 1, font, list));
    EXPECT_EQ((std::vector<int32_t>{kSmallACaps}), Items(list));
    EXPECT_EQ(3, FeatureGlyphs(both, 2, font, list));
    EXPECT_EQ((std::vector<int32_t>{kSmallACaps, kSSalt1, kSSalt2}), Items(list));
    EXPECT_EQ(0, FeatureGlyphs(&frac, 1, font, list));
    EXPECT_TRUE(FeatureHasRules(&salt, 1, font));
    // ShowMenuItems relies on this answer to leave frac out of the menu.
    EXPECT_FALSE(FeatureHasRules(&frac, 1, font));
    EXPECT_EQ((std::vector<int32_t>{GlyphTag("aalt"), GlyphTag("liga"), GlyphTag("onum"), GlyphTag("salt"),
                                    GlyphTag("smcp"), GlyphTag("tnum")}),
              font.featureTags)
        << "the font's own order (its feature list is sorted by tag)";
}

TEST(CellFontSizeTest, FitsTheBoxWithinTheCell)
{
    struct Case {
        double left, bottom, right, top, cell;
        double size, baseline;
    };
    // The cell less 8 is divided by the box's height and width, the smaller quotient wins, and
    // half the cell is the lower limit. The baseline is 4 minus bottom times size: for the last
    // row 4 - 0.5 x 12 = -2.
    static const Case kCases[] = {
        {0, -0.25, 1, 1, 32, 19.2, 4 + 0.25 * 19.2}, // (32 - 8) / 1.25
        {-0.5, -0.25, 2, 1, 48, 24, 10},             // the width decides; 40 / 2.5 is below half the cell
        {0, -1, 3, 1, 16, 8, 12},                    // 8 / 3 is below 16 / 2
        {0, 0, 0, 0, 32, 16, 4},                     // an empty box: half the cell
        {0, 0.5, 0, 0.5, 24, 12, -2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.cell << " box " << c.left << "," << c.bottom << ","
                                          << c.right << "," << c.top);
        double size = 0, baseline = 0;
        CellFontSize(c.left, c.bottom, c.right, c.top, c.cell, &size, &baseline);
        // Sizes such as 19.2 have no exact binary form, so the results are compared within a
        // tolerance.
        EXPECT_NEAR(c.size, size, 1e-9);
        EXPECT_NEAR(c.baseline, baseline, 1e-9);
    }
}

} // namespace
} // namespace runeboard
