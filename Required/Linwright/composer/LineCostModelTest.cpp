// The line cost model over break records made from a table of segments:
// the break penalty by priority and hyphen history, the fit classes and
// prices of justified and ragged lines, the cost cache, the available width
// without a frame, the Japanese badness and the tile distribution.
#include "Required/Linwright/composer/ComposerContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace linwright::test {
namespace {

struct Segment {
    double width = 0, space = 0;
    int32_t length = 1;
    uint8_t cls = kBreakOrdinary;
    uint8_t priority = 0;
    int16_t flags = 0;
    double endWidth = 0;
};

class SegmentSource final : public BreakSource {
public:
    std::vector<Segment> segments;
    bool NextCandidate(int32_t position, BreakCandidate* out) override
    {
        int32_t at = 0;
        for (const Segment& s : segments) {
            if (at == position) {
                *out = BreakCandidate{};
                out->width = s.width;
                out->spaceWidth = s.space;
                out->length = s.length;
                out->cls = s.cls;
                out->priority = s.priority;
                out->flags = s.flags;
                out->endWidth = s.endWidth;
                out->metrics.SetFirstFive(12); // a size of 12 for the break penalty
                return true;
            }
            at += s.length;
        }
        return false;
    }
};

class LineCostModel : public ::testing::Test {
protected:
    void Load(std::vector<Segment> segments)
    {
        m_source.segments = std::move(segments);
        m_context.Store().Reset(); // a fresh paragraph, nothing kept from the last Load
        m_context.PrepareParagraph(StoryIdentity{this, 1}, &m_source, 0, true, 0, 0);
        for (int32_t i = 1; i <= int32_t(m_source.segments.size()); ++i)
            ASSERT_TRUE(m_context.Store().Ensure(i));
    }
    BreakRecord& Record(int32_t i) { return m_context.Store().MutableRecords()[size_t(i)]; }

    SegmentSource m_source;
    ComposerContext m_context;
};

TEST_F(LineCostModel, BreakPenaltyByPriorityAndHyphenHistory)
{
    struct Case {
        const char* name;
        int priority;
        int japanese;
        uint8_t history; // of the line's start
        bool last;
        double expected;
    };
    // Size 12, weights 1 (last word 2): unit 1. A hyphen alone costs
    // 15 x 15; (100 - p)^3 x 0.002 + 10 on top.
    const Case cases[] = {
        {"priority 0 is free", 0, 0, 0, false, 0},
        {"priority 100 is free", 100, 0, 0, false, 0},
        {"above 99 is free", 150, 0, 0, false, 0},
        {"Japanese 90 is free", 90, 1, 0, false, 0},
        {"Japanese 99 is free", 99, 1, 0, false, 0},
        {"Roman 95 is priced", 95, 0, 0, false, 0.25 + 10 + 225},
        {"Japanese 89 is priced", 89, 1, 0, false, 1331 * 0.002 + 10 + 225},
        {"priority 50", 50, 0, 0, false, 250 + 10 + 225},
        {"second hyphen in a row", 50, 0, 0x1, false, 250 + 10 + 15 * 30},
        {"third hyphen in a row", 50, 0, 0x3, false, 250 + 10 + kInfeasiblePrice},
        {"hyphen, gap, hyphen", 50, 0, 0x2, false, 250 + 10 + 15 * 24},
        {"last word after a hyphen", 50, 0, 0x1, true, 250 + 10 + 15 * 30 + 2},
    };
    Load({{10, 0, 3, kBreakOrdinary, 40}, {10, 0, 3, kBreakHyphenationPoint, 50}});
    m_context.CostSettings().hyphenationWeight = 1;
    m_context.CostSettings().lastWordWeight = 2;
    m_context.CostSettings().maxConsecutiveHyphens = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_context.SetCallFlags(c.japanese, 0);
        Record(2).priority = uint8_t(c.priority);
        Record(1).hyphenHistory = c.history;
        EXPECT_NEAR(m_context.BreakPenalty(2, c.last, 1, 12), c.expected, 1e-6);
    }
    // The last-word price needs a hyphen at the line's start.
    Record(1).priority = 0;
    Record(1).hyphenHistory = 0;
    Record(2).priority = 50;
    EXPECT_NEAR(m_context.BreakPenalty(2, true, 1, 12), 250 + 10 + 225, 1e-6);
}

// A line of two words, 100 wide with 20 of word spaces; word spaces may
// shrink by half (10). Priority 0 ends the line: h = 10.
TEST_F(LineCostModel, JustifiedLinesClassesAndOverflow)
{
    struct Case {
        double x;
        int32_t fit;
        double price;
    };
    const Case cases[] = {
        {113, kFitVeryLoose, 169 + 10}, // short by 13 > 0.6 x 20
        {108, kFitLoose, 64 + 10},      // short by 8 > 0.33 x 20
        {102, kFitDecent, 4 + 10},
        {98, kFitDecent, 4 + 10},  // too long by 2, within 0.15 of the spaces
        {96, kFitTight, 16 + 10},  // too long by 4 > 3
        {85, kFitOverfull, 900 + 10 + 700 * (15.0 / 11) * (15.0 / 11)}, // v = 15 > 12: d doubled
        {75, kFitOverfull, 2500 + 10 + 700 * 625.0},                      // v = 25 > 20: r = 25
        {89, kFitOverfull, 121 + 10 + 700 * (11.0 / 11) * (11.0 / 11)},  // v = 11 < 12: d kept
    };
    Load({{50, 10, 5}, {50, 10, 5}});
    m_context.CostSettings().wordShrink = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        int32_t fit = 0;
        EXPECT_NEAR(m_context.RomanBadness(c.x, 0, 2, 0, 3, &fit, nullptr), c.price, 1e-6);
        EXPECT_EQ(fit, c.fit);
    }
    // A flush space takes up a justified line's slack.
    Load({{50, 10, 5, kBreakOrdinary, 0, kBreakFlushSpace}, {50, 10, 5}});
    int32_t fit = 0;
    EXPECT_NEAR(m_context.RomanBadness(113, 0, 2, 0, 3, &fit, nullptr), 10, 1e-9);
    // The fit class of the line before prices a jump of classes.
    Load({{50, 10, 5}, {50, 10, 5}, {50, 10, 5}});
    Record(1).fitClass = kFitVeryLoose;
    EXPECT_NEAR(m_context.RomanBadness(75, 1, 3, 0, 3, &fit, nullptr),
                2500 + 10 + 700 * 625.0 + LinePrices().ClassChangePrice(1, 5, 12), 1e-6);
    EXPECT_GT(LinePrices().ClassChangePrice(1, 5, 12), 0);
    EXPECT_EQ(LinePrices().ClassChangePrice(2, 3, 12), 0);
}

TEST_F(LineCostModel, RaggedLines)
{
    Load({{50, 10, 5}, {50, 10, 5}});
    int32_t fit = 0;
    // Short: d squared, loose below 0.9 of the measure.
    EXPECT_NEAR(m_context.RomanBadness(105, 0, 2, 0, 0, &fit, nullptr), 25 + 10, 1e-9);
    EXPECT_EQ(fit, kFitDecent);
    EXPECT_NEAR(m_context.RomanBadness(120, 0, 2, 0, 0, &fit, nullptr), 400 + 10, 1e-9);
    EXPECT_EQ(fit, kFitLoose);
    // An exact fit is decent, not overfull.
    EXPECT_NEAR(m_context.RomanBadness(100, 0, 2, 0, 0, &fit, nullptr), 10, 1e-9);
    EXPECT_EQ(fit, kFitDecent);
    // Too long with a free break inside: 100 d.
    EXPECT_NEAR(m_context.RomanBadness(99, 0, 2, 0, 0, &fit, nullptr), 10000 + 10, 1e-9);
    EXPECT_EQ(fit, kFitOverfull);
    // Too long with the one break inside glued, but shrinkable: 20 d.
    Load({{50, 10, 5, kBreakOrdinary, 0, kBreakNoBreakAfter}, {50, 10, 5, kBreakOrdinary, 0, kBreakNoBreakBefore}});
    m_context.CostSettings().wordShrink = 0.5;
    EXPECT_NEAR(m_context.RomanBadness(99, 0, 2, 0, 0, &fit, nullptr), 400 + 10, 1e-9);
    // A ragged last line that is short gets the ragged price, no d squared.
    Load({{50, 10, 5}, {10, 0, 2, kBreakParagraphEnd}});
    EXPECT_NEAR(m_context.RomanBadness(90, 1, 2, 0, 0, &fit, nullptr), 10 + LinePrices().RaggedPrice(10, 90), 1e-9);
    EXPECT_GT(LinePrices().RaggedPrice(10, 90), 0);
}

TEST_F(LineCostModel, CacheKeepsOneEndAndSkipsInfeasibleHyphens)
{
    Load({{40, 10, 5}, {40, 10, 5}, {40, 10, 5}, {4, 0, 2, kBreakHyphenationPoint, 60}});
    int32_t fit = 0;
    const double first = m_context.LineCost(0, 2, &fit);
    EXPECT_EQ(m_context.CachedEnd(), 2);
    Record(2).width += 50; // a second ask for (0, 2) does not look at the records
    EXPECT_EQ(m_context.LineCost(0, 2, &fit), first);
    m_context.LineCost(1, 2, &fit);
    EXPECT_EQ(m_context.CachedStarts(), 2u);
    m_context.LineCost(1, 3, &fit); // another end empties the cache
    EXPECT_EQ(m_context.CachedEnd(), 3);
    EXPECT_EQ(m_context.CachedStarts(), 1u);
    EXPECT_NE(m_context.LineCost(0, 2, &fit), first); // measured again
    // A hyphen 2 characters from the line's start, 3 needed: infeasible,
    // and not cached.
    m_context.CostSettings().minHyphenDistance = 3;
    EXPECT_EQ(m_context.LineCost(3, 4, &fit), kInfeasiblePrice);
    EXPECT_EQ(m_context.CachedStarts(), 0u);
    Record(4).priority = 0; // priority 0 is no hyphenation break
    EXPECT_LT(m_context.LineCost(3, 4, &fit), kInfeasiblePrice);
    EXPECT_EQ(m_context.LineCost(2, 2, &fit), kImpossiblePrice);
    m_context.FinishParagraph();
    EXPECT_EQ(m_context.CachedEnd(), -1);
}

TEST_F(LineCostModel, AvailableWidthWithoutFrame)
{
    Load({{100, 10, 5}, {300, 10, 5}});
    EXPECT_EQ(m_context.AvailableWidth(0, 1), 360); // at least 360
    ASSERT_TRUE(Record(1).line);
    EXPECT_EQ(Record(1).line->tiles.size(), 1u);
    EXPECT_EQ(m_context.AvailableWidth(1, 2), 600); // twice the width asked
    // With no free break inside, the line's shrink is taken off first:
    // 400 - 0.5 x 20 = 390 asked.
    Load({{100, 10, 5, kBreakOrdinary, 0, kBreakNoBreakAfter}, {300, 10, 5, kBreakOrdinary, 0, kBreakNoBreakBefore}});
    m_context.CostSettings().wordShrink = 0.5;
    LineState* before = Record(2).line.get();
    EXPECT_EQ(m_context.AvailableWidth(0, 2), 780);
    EXPECT_NE(Record(2).line.get(), before); // replaced
}

TEST_F(LineCostModel, JapaneseBadness)
{
    m_context.SetCallFlags(1, 0);
    Load({{50, 10, 5}, {50, 10, 5}});
    int32_t fit = 0;
    // Fits, short by 5: 1.2 d with kind 0, 0.5 d otherwise.
    m_context.SetJapaneseJustification(0);
    EXPECT_NEAR(m_context.JapaneseBadness(105, 0, 2, 0, 0, &fit, nullptr), 36 + 10, 1e-9);
    EXPECT_EQ(fit, kFitLoose);
    m_context.SetJapaneseJustification(2);
    EXPECT_NEAR(m_context.JapaneseBadness(105, 0, 2, 0, 0, &fit, nullptr), 6.25 + 10, 1e-9);
    // Too long by 4, absorbed by 20 of spaces: 25 d, plus 5 d / s.
    EXPECT_NEAR(m_context.JapaneseBadness(96, 0, 2, 0, 0, &fit, nullptr), 10000 + 10 + 1, 1e-9);
    EXPECT_EQ(fit, kFitTight);
    // Too long by 30: 700 (30 - 20) + 30.
    EXPECT_NEAR(m_context.JapaneseBadness(70, 0, 2, 0, 0, &fit, nullptr), 7030.0 * 7030.0 + 10, 1e-3);
    EXPECT_EQ(fit, kFitOverfull);
}

TEST_F(LineCostModel, TileDistributionDealsWordsToTiles)
{
    // Four words of 10; tiles 30 and 11 wide: three words go left, one
    // right (the even deal, 2 and 2, overfills the right tile).
    Load({{10, 2, 2}, {10, 2, 2}, {10, 2, 2}, {10, 2, 2}});
    LineState* s = LineState::CreateEmpty(0);
    s->tiles = {LineTile{30, 0, 0}, LineTile{11, 40, 0}};
    Record(4).line = LineStateRef(s);
    int32_t fit = 0;
    const double price = m_context.TileDistribution(0, 4, 0, &fit, s);
    EXPECT_EQ(s->tiles[0].count, 6);
    EXPECT_EQ(s->tiles[1].count, 2);
    EXPECT_NEAR(price, (0 + 10) + (1 + 10), 1e-9);
    EXPECT_EQ(fit, kFitDecent);
}

} // namespace
} // namespace linwright::test
