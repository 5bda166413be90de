// CJK widths: the width mode and the proportional flag over real and test
// fonts, the width rules' shifts through the shaper, and the aki around an
// element from its settings or the mojikumi cells.
#include "Required/Linwright/measure/RunMeasurer.h"
#include "Required/Linwright/shaping/CjkWidths.h"
#include "Required/Linwright/shaping/ScriptedRuns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace linwright {
namespace {

using fontrel::MakeTag;

// Checks the CJK width functions from two sides: directly, by calling them on run values built at
// 10 points, and through GlyphShaper, which applies the width rules while it shapes. The aki tests
// replace the mojikumi table with scripted cells, so their expected numbers follow from fixed em
// fractions. The justified test depends on a strict order of calls: record the room, distribute an
// amount over it, then read each side's share back.
class CjkWidthsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to be added before a test body runs, because the tests look their fonts
        // up by name.
        fontrel::AddFontFolder(SHAPING_TEST_FONTS);
        fontrel::FontSetGeneration(true);
    }
};

TEST_F(CjkWidthsTest, WidthModeAndProportionalFlag)
{
    const EngineFont noto = testing::InstalledFont("Noto Sans CJK JP", 1);
    EngineFont paltOnly = testing::FontNamed("SmallCapsTest-Regular", 1); // palt, no vpal
    EngineFont plain = testing::FontNamed("NamedLigatures-Regular", 1);   // no layout tables
    // Differs from plain in its kind alone, so the Roman case shows that the kind, and not the
    // missing tables, decides the flag.
    EngineFont plainRoman = plain;
    plainRoman.kind = 0;
    // The cases named for palt without vpal prove nothing if the test font ever gains vpal or
    // loses palt, so a changed font stops the test here.
    ASSERT_TRUE(paltOnly.HasFeature(MakeTag("palt")));
    ASSERT_FALSE(paltOnly.HasFeature(MakeTag("vpal")));
    // The first block of settings is copied into the run values; widths is the expected feature
    // tag spelled out, and proportional the expected flag.
    struct Case {
        const char* name;
        const EngineFont* font;
        bool vertical, proportionalSetting;
        std::vector<std::pair<uint32_t, int32_t>> features;
        double kern;
        uint32_t method;
        const char* widths; // "" none
        bool proportional;
    };
    const Case cases[] = {
        {"down, palt without vpal, proportional metrics on: palt", &paltOnly, true, true, {}, 0, 0, "palt", true},
        {"down in a font with vpal", &noto, true, true, {}, 0, 0, "vpal", true},
        {"across", &noto, false, true, {}, 0, 0, "palt", true},
        {"a width feature the style asks for", &noto, false, false, {{MakeTag("hwid"), 1}}, 0, 0, "hwid", true},
        {"alternate half widths down", &noto, true, false, {{MakeTag("vhal"), 1}}, 0, 0, "vhal", true},
        {"automatic font kerning in a font with kern and palt", &noto, false, false, {}, kAutomaticKern,
         kFontKerningMethod, "palt", true},
        {"a full-width font without proportional metrics keeps full-width cells", &plain, false, true, {}, 0, 0, "",
         false},
        {"unless it kerns automatically by the proportional method", &plain, false, false, {}, kAutomaticKern,
         kProportionalKerningMethod, "", true},
        {"an explicit kern keeps the cells", &plain, false, false, {}, 0.1, kProportionalKerningMethod, "", false},
        {"a Roman font is proportional", &plainRoman, false, false, {}, 0, 0, "", true},
        {"a CJK font with palt is proportional across without any setting", &paltOnly, false, false, {}, 0, 0, "",
         true},
        {"but down without vpal it keeps its cells", &paltOnly, true, false, {}, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues v = testing::ValuesAt(*c.font, 10);
        v.otfProportional = c.proportionalSetting;
        v.features = c.features;
        v.kern = c.kern;
        v.kerningMethod = c.method;
        const uint32_t tag = FeatureWidthsOf(v, c.vertical);
        std::string name;
        // Unpacks the tag from its highest byte to its lowest, so the tag for palt reads "palt"; a
        // tag of 0 skips the loop and leaves the name empty, which matches the cases that expect
        // none.
        for (int shift = 24; tag && shift >= 0; shift -= 8)
            name += char((tag >> shift) & 0xff);
        EXPECT_EQ(name, c.widths);
        EXPECT_EQ(IsProportional(v, c.vertical), c.proportional);
    }
}

// Rules that give every glyph 0.5 left and 0.25 right.
struct EvenRules final : GlyphWidthRules {
    // Counts the set-ups, so the test can tell that shaping one run sets the rules up once and not
    // once per glyph.
    int setUps = 0;
    void SetUp(std::span<const fontrel::GlyphRecord>, std::u16string_view, const RunValues&, const RunValues*,
               fontrel::Fixed) override
    {
        ++setUps;
    }
    void Adjust(int32_t, bool, bool, double* left, double* right) override
    {
        *left = 0.5;
        *right = 0.25;
    }
    void VerticalFixUp(std::span<fontrel::GlyphRecord>, std::span<int32_t>) override {}
};

// Shapes the same text without rules and then with them, so the difference in x is what the rules
// alone added.
TEST_F(CjkWidthsTest, WidthRulesMoveTheGlyphsAfterAndMarkProportionalRuns)
{
    const EngineFont noto = testing::InstalledFont("Noto Sans CJK JP", 1);
    RunValues v = testing::ValuesAt(noto, 10);
    v.kern = 0;
    testing::ScriptedReader reader;
    GlyphShaper shaper;
    RunMeasurer measurer(true);
    ShapeSettings settings;
    settings.japanese = true;
    std::vector<StyleRun> runs = {reader.Run(v, 4)};
    shaper.Shape(measurer, reader, u"日本語。", runs, 0, settings);
    // A copy, because the next Shape clears and refills the shaper's own records.
    const std::vector<fontrel::GlyphRecord> before = shaper.Glyphs();
    EXPECT_TRUE(runs[0].flags & kRunCJKWidth) << "Noto has palt: proportional";
    EvenRules rules;
    settings.widthRules = &rules;
    // Built afresh, since Shape writes flags and glyph counts into the runs it is given.
    runs = {reader.Run(v, 4)};
    shaper.Shape(measurer, reader, u"日本語。", runs, 0, settings);
    EXPECT_EQ(rules.setUps, 1);
    const auto& g = shaper.Glyphs();
    for (size_t i = 0; i < 4; ++i) {
        // Each glyph adds 0.5 + 0.25 for those after it: the first stays put, the second moves
        // 0.75 and the fourth 3 * 0.75 = 2.25.
        EXPECT_EQ(g[i].x - before[i].x, fontrel::Fixed(i) * fontrel::ToFixed(0.75)) << i;
        // The left adjustment alone is kept per glyph; the right one shows up only in the
        // positions of later glyphs.
        EXPECT_EQ(shaper.PerGlyphAdjustments()[i], fontrel::ToFixed(0.5)) << i;
    }
}

// Cells of a scripted table: before is {0.1, 0.25, 0.5} em at level 3,
// after {0, 0.5, 0.5} em at level 4.
struct ScriptedCells final : AkiCells {
    // Lets a test tell a cell that was never asked for from one that came back as zero.
    int afterAsked = 0;
    int16_t beforeA = 0, beforeB = 0; // the classes last asked before
    MojikumiAki Before(int16_t a, int16_t b, double em) override
    {
        beforeA = a;
        beforeB = b;
        MojikumiAki c;
        // At an em of 10 this is 1 at least, 2.5 at best and 5 at most, which leaves 1.5 to shrink
        // and 2.5 to stretch at level 3.
        c.Set(0.1 * em, 0.25 * em, 0.5 * em, 3, 0);
        return c;
    }
    MojikumiAki After(int16_t, int16_t, double em) override
    {
        ++afterAsked;
        MojikumiAki c;
        // The optimum equals the maximum, so at an em of 10 this cell can give up 5 but has
        // nothing to stretch.
        c.Set(0, 0.5 * em, 0.5 * em, 4, 0);
        return c;
    }
};

TEST_F(CjkWidthsTest, AkiAroundAnElement)
{
    const EngineFont noto = testing::InstalledFont("Noto Sans CJK JP", 1);
    RunValues v = testing::ValuesAt(noto, 10);
    // An aki of -1 leaves the side to the table. The four room fields are what the collector
    // should hold, named by list and by level or class.
    struct Case {
        const char* name;
        double akiBefore, akiAfter;
        int16_t next;
        double before, after;
        double shrink3, stretch3, shrink4, stretch12;
        bool tableAfter;
    };
    const Case cases[] = {
        {"from the table", -1, -1, 5, 2.5, 5, 1.5, 2.5, 5, 10, true},
        {"aki before 0.5: half an em whatever the table says", 0.5, -1, 5, 5, 5, 0, 0, 5, 10, true},
        {"an element before a line end records no extra em", -1, -1, kLineEndClass, 2.5, 5, 1.5, 2.5, 5, 0, true},
        {"no next character: no table cell after", -1, -1, 0, 2.5, 0, 1.5, 2.5, 0, 0, false},
        {"aki after set", -1, 0.2, 5, 2.5, 2, 1.5, 2.5, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.akiBefore = c.akiBefore;
        v.akiAfter = c.akiAfter;
        // Cells and collector are new for each case, so counts and recorded room do not carry
        // over.
        ScriptedCells cells;
        PriorityAdjustmentLists collector;
        // Starts from a value no case expects, so a side that AkiAround leaves unwritten fails,
        // even where 0 is the right answer.
        double before = -9, after = -9;
        AkiAround(v, &cells, &collector, 5, kElementClass, c.next, &before, &after);
        EXPECT_DOUBLE_EQ(before, c.before);
        EXPECT_DOUBLE_EQ(after, c.after);
        EXPECT_DOUBLE_EQ(collector.Get(kShrinkListA, 3), c.shrink3);
        EXPECT_DOUBLE_EQ(collector.Get(kStretchList, 3), c.stretch3);
        EXPECT_DOUBLE_EQ(collector.Get(kShrinkListA, 4), c.shrink4);
        EXPECT_DOUBLE_EQ(collector.Get(kStretchList, kElementClass), c.stretch12);
        // With an aki after of its own, or no next class, the table must not be consulted for the
        // after side at all.
        EXPECT_EQ(cells.afterAsked > 0, c.tableAfter);
    }
    // Without a table or settings: nothing either side.
    v.akiBefore = v.akiAfter = -1;
    double before = -9, after = -9;
    // Both the table and the collector may be null; each side must still be written, as 0.
    AkiAround(v, nullptr, nullptr, 5, kElementClass, 5, &before, &after);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
}

// In a justified line an element's sides take what the distribution gave
// the room AkiAround recorded for them: alone on the line, the two sides
// together take the whole amount, within the 16.16 rounding.
TEST_F(CjkWidthsTest, AkiAroundJustifiedTakesTheDistributedShareOfItsRoom)
{
    const EngineFont noto = testing::InstalledFont("Noto Sans CJK JP", 1);
    RunValues v = testing::ValuesAt(noto, 10);
    struct Case {
        const char* name;
        double akiBefore;
        int16_t next;
        double amount;       // the line's slack (negative: shrink)
        double before, after; // what each side takes
    };
    // For a slack of 6, level 3 gives its whole 2.5 and class 12 gives 3.5 of its 10. For -4,
    // level 3 gives up 1.5 and level 4 the other 2.5 of its 5.
    const Case cases[] = {
        // Stretch room: 2.5 before (level 3), 10 for the letter gap (class
        // 12); the after cell (0.5 em optimum and maximum) cannot stretch.
        {"stretch within the before cell", -1, 5, 2, 2, 0},
        {"stretch past it into the letter gap", -1, 5, 6, 2.5, 3.5},
        {"shrink takes the before cell first (level 3), then the after cell", -1, 5, -4, -1.5, -2.5},
        {"a line end after: no letter gap to stretch", -1, kLineEndClass, 2, 2, 0},
        {"a fixed aki before neither stretches nor shrinks", 0.3, 5, 3, 0, 3},
        {"a third, rounded to 16.16", -1, 5, 1.0 / 3, std::floor(65536.0 / 3 + 0.5) / 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.akiBefore = c.akiBefore;
        v.akiAfter = -1;
        ScriptedCells cells;
        PriorityAdjustmentLists lists;
        double before = 0, after = 0;
        // Records the room that Distribute shares out. The optimums it writes to before and after
        // are overwritten by the justified call below.
        AkiAround(v, &cells, &lists, 5, kElementClass, c.next, &before, &after);
        static_cast<void>(lists.Distribute(c.amount)); // the room holds the amount
        // The sign of the amount picks the direction, which has to match the one just distributed,
        // since the ratios are read from the same lists.
        AkiAroundJustified(v, &cells, lists, c.amount > 0, 5, kElementClass, c.next, &before, &after);
        EXPECT_DOUBLE_EQ(before, c.before);
        EXPECT_DOUBLE_EQ(after, c.after);
    }
}

TEST_F(CjkWidthsTest, ParagraphStartSpacingIsTheTablesCellAfterAParagraphStart)
{
    const EngineFont noto = testing::InstalledFont("Noto Sans CJK JP", 1);
    RunValues v = testing::ValuesAt(noto, 10);
    ScriptedCells cells;
    EXPECT_DOUBLE_EQ(ParagraphStartSpacing(v, &cells, 1, true), 2.5) << "the before cell's optimum at the em";
    // The element's own class goes first and the paragraph start second, as the class that
    // precedes it.
    EXPECT_EQ(cells.beforeA, 1);
    EXPECT_EQ(cells.beforeB, kParagraphStartClass);
    struct Case {
        const char* name;
        double akiBefore;
        bool table, starts;
    };
    // Each case breaks one of the conditions for start spacing and keeps the others, so each
    // condition is shown to matter by itself.
    const Case none[] = {
        {"not the paragraph's first element", -1, true, false},
        {"an aki before of its own", 0.5, true, true},
        {"no mojikumi table", -1, false, true},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        v.akiBefore = c.akiBefore;
        EXPECT_EQ(ParagraphStartSpacing(v, c.table ? &cells : nullptr, 1, c.starts), 0);
    }
}

} // namespace
} // namespace linwright
