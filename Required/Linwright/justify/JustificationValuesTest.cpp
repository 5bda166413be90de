// The solver's degrees and shares, and the priority lists' walks, as case
// tables whose expected values were worked out by hand (the working is in
// each case's comment). Every solve starts from a receiver full of 9s, so a
// result entry left unwritten shows.
#include "Required/Linwright/justify/JustificationValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace linwright::test {
namespace {

constexpr double kNear = 1e-6;

JustificationValues Six(double ws, double wk, double ls, double lk, double gs, double gk)
{
    JustificationValues values;
    values.SetValues(ws, wk, ls, lk, gs, gk);
    return values;
}

// Amounts: the stretch entries positive, the shrink entries the same negated.
JustificationValues Units(double words, double letters, double glyphs)
{
    return Six(words, -words, letters, -letters, glyphs, -glyphs);
}

void ExpectSix(const JustificationValues& got, const JustificationValues& want)
{
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], kNear) << "entry " << i;
}

// The paragraph's justification attributes as the host's run style gives
// them: three fixed triples.
class FixedJustification final : public IJustificationStyle {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    void GetWordSpacing(double* mn, double* d, double* mx) override { Put(0, mn, d, mx); }
    void GetLetterSpacing(double* mn, double* d, double* mx) override { Put(1, mn, d, mx); }
    void GetGlyphScaling(double* mn, double* d, double* mx) override { Put(2, mn, d, mx); }
    void SetJustificationValue(int32_t means, int32_t value, double amount) override
    {
        m_t[size_t(means)][size_t(value)] = amount;
    }
    double RaggedLinePrice(double, double) override { return 0; }
    double FitClassChangePrice(int32_t, int32_t, double) override { return 0; }

private:
    void Put(size_t i, double* mn, double* d, double* mx) const
    {
        *mn = m_t[i][kMinimum];
        *d = m_t[i][kDesired];
        *mx = m_t[i][kMaximum];
    }
    double m_t[3][3] = {};
};

TEST(JustificationValuesTest, FillFromJustificationTakesStretchAboveAndShrinkBelowTheDesiredValue)
{
    FixedJustification attributes;
    const double triples[3][3] = {{0.80, 1.00, 1.33}, {-0.05, 0.0, 0.10}, {0.97, 1.00, 1.00}};
    for (int32_t means = 0; means < 3; ++means)
        for (int32_t value = 0; value < 3; ++value)
            attributes.SetJustificationValue(means, value, triples[means][value]);
    JustificationValues capacities = Six(9, 9, 9, 9, 9, 9);
    capacities.FillFromJustification(&attributes);
    ExpectSix(capacities, Six(0.33, 0.20, 0.10, 0.05, 0.0, 0.03));
    capacities.FillFromJustification(nullptr);
    ExpectSix(capacities, Six(0, 0, 0, 0, 0, 0));
}

struct SolveCase {
    const char* name;
    JustificationValues capacities;
    JustificationValues amounts;
    double natural;
    double target;
    int32_t degree;
    JustificationValues result;
};

// Capacities used by most cases: words 0.5 / 0.2, letters 0.1 / 0.05,
// glyphs 0.02 / 0.02; 4 word spaces, 20 letter gaps, 20 glyphs. Full
// stretch: words 2, letters 2, glyphs 0.4; full shrink: 0.8, 1.0, 0.4.
const JustificationValues kCaps = Six(0.5, 0.2, 0.1, 0.05, 0.02, 0.02);
const JustificationValues kLine = Units(4, 20, 20);

const SolveCase kSolveCases[] = {
    {"same width", kCaps, kLine, 100, 100, 0, Six(0, 0, 0, 0, 0, 0)},
    {"target above within 1e-8", kCaps, kLine, 100, 100 + 5e-9, 0, Six(0, 0, 0, 0, 0, 0)},
    {"target below within 1e-8", kCaps, kLine, 100, 100 - 5e-9, 0, Six(0, 0, 0, 0, 0, 0)},
    // diff 1: r = 1 / 2 -> word 0.5 x 0.5.
    {"stretch by word spaces", kCaps, kLine, 100, 101, 0, Six(0.25, 0, 0, 0, 0, 0)},
    // diff 4: r = 2; r2 = (4 - 2) / (0.4 + 2) = 5/6 -> letters 0.1 x 5/6, glyphs 0.02 x 5/6.
    {"stretch by letters and glyphs", kCaps, kLine, 100, 104, 1, Six(0.5, 0, 0.1 * 5 / 6, 0, 0.02 * 5 / 6, 0)},
    // diff 6: r2 = 4 / 2.4 > 1; C = 6 - 0.4 - 2 = 3.6, t = 3.6 / 2 = 1.8 -> word 0.9;
    // 0.9 x 4 + 2 + 0.4 = 6.
    {"stretch beyond the limits on word spaces", kCaps, kLine, 100, 106, 2, Six(0.9, 0, 0.1, 0, 0.02, 0)},
    // diff -0.5: r = -0.5 / -0.8 = 0.625 -> word shrink 0.2 x 0.625.
    {"shrink by word spaces", kCaps, kLine, 100, 99.5, 0, Six(0, 0.125, 0, 0, 0, 0)},
    // diff -1.5: r2 = (-1.5 + 0.8) / (-0.4 - 1.0) = 0.5.
    {"shrink by letters and glyphs", kCaps, kLine, 100, 98.5, 1, Six(0, 0.2, 0, 0.025, 0, 0.01)},
    // diff -2.5: r2 = -1.7 / -1.4 > 1; C = -2.5 + 0.4 + 1.0 = -1.1, t = -1.1 / -0.8 = 1.375
    // -> word 0.275, under the cap; 0.275 x 4 + 1.0 + 0.4 = 2.5.
    {"shrink beyond the limits under the cap", kCaps, kLine, 100, 97.5, 2, Six(0, 0.275, 0, 0.05, 0, 0.02)},
    // diff -6: C = -6 + 1.4 = -4.6, t = -4.6 / -0.8 = 5.75, t x 0.2 = 1.15 > 0.8 -> t = 4,
    // word 0.8; the rest -4.6 + 3.2 = -1.4 over 20 gaps on top of their 0.05: 0.12
    // (3.2 + 2.4 + 0.4 = 6).
    {"shrink beyond the cap, the rest to letters", kCaps, kLine, 100, 94, 2, Six(0, 0.8, 0, 0.12, 0, 0.02)},
    // As above without letter gaps: C = -6 + 0.4 = -5.6, t = 7 -> capped at 4, word 0.8,
    // nowhere for the rest; letters keep their full capacity.
    {"shrink beyond the cap without letter gaps", kCaps, Units(4, 0, 20), 100, 94, 2,
     Six(0, 0.8, 0, 0.05, 0, 0.02)},
    // Word spaces without capacity, stretch: diff 5, r2 = 5 / 2.4 > 1; C = 2.6,
    // t = 2.6 / ((0 + 1) x 4) = 0.65 -> word 0.65 x (0 + 1).
    {"stretch on word spaces without capacity", Six(0, 0.2, 0.1, 0.05, 0.02, 0.02), kLine, 100, 105, 2,
     Six(0.65, 0, 0.1, 0, 0.02, 0)},
    // Word spaces without capacity, shrink: diff -2, C = -0.6, t = -0.6 / -4 = 0.15.
    {"shrink on word spaces without capacity", Six(0.5, 0, 0.1, 0.05, 0.02, 0.02), kLine, 100, 98, 2,
     Six(0, 0.15, 0, 0.05, 0, 0.02)},
    // Same, diff -6: C = -4.6, t = 1.15, t x (0 + 1) > 0.8 -> t = 0.8, word 0.8;
    // letters 0.05 + 1.4 / 20 = 0.12.
    {"shrink on word spaces without capacity beyond the cap", Six(0.5, 0, 0.1, 0.05, 0.02, 0.02), kLine, 100,
     94, 2, Six(0, 0.8, 0, 0.12, 0, 0.02)},
    // No word spaces: diff 6, C = 3.6, t = 3.6 / (1.1 x 20) = 9/55 -> word 0.5 x 9/55,
    // letters their 0.1 and 3.6 / 20: 0.28 (5.6 + 0.4 = 6).
    {"stretch on letter gaps without word spaces", kCaps, Units(0, 20, 20), 100, 106, 2,
     Six(0.5 * 9 / 55, 0, 0.28, 0, 0.02, 0)},
    // No word spaces, shrink past what a word space could take: no cap applies.
    // diff -6: C = -6 + 0.4 + 1.0 = -4.6; letters 0.05 + 4.6 / 20 = 0.28.
    {"shrink on letter gaps without word spaces", kCaps, Units(0, 20, 20), 100, 94, 2,
     Six(0, 0.2 * 4.6 / (1.05 * 20), 0, 0.28, 0, 0.02)},
    // Neither word spaces nor letter gaps: nothing takes the rest; letters and glyphs
    // show their full capacities.
    {"stretch with neither spaces nor gaps", kCaps, Units(0, 0, 20), 100, 110, 2, Six(0, 0, 0.1, 0, 0.02, 0)},
    {"shrink with neither spaces nor gaps", kCaps, Units(0, 0, 20), 110, 100, 2, Six(0, 0, 0, 0.05, 0, 0.02)},
    {"neither spaces nor gaps, no letter or glyph capacity", Six(0.5, 0.2, 0, 0, 0, 0), Units(0, 0, 20), 100, 110,
     2, Six(0, 0, 0, 0, 0, 0)},
    // Letter capacities that cancel (0.1 and -0.1) count as none.
    {"neither spaces nor gaps, letter capacities summing to 0", Six(0.5, 0.2, 0.1, -0.1, 0.02, 0.02),
     Units(0, 0, 20), 100, 110, 2, Six(0, 0, 0, 0, 0.02, 0)},
};

TEST(JustificationValuesTest, SolveCases)
{
    for (const SolveCase& c : kSolveCases) {
        SCOPED_TRACE(c.name);
        JustificationValues result = Six(9, 9, 9, 9, 9, 9);
        EXPECT_EQ(result.Solve(c.capacities, c.amounts, c.natural, c.target), c.degree);
        ExpectSix(result, c.result);
        // A line with word spaces or letter gaps meets its measure to 16.16
        // rounding, unless word spaces held at the shrink cap have no letter
        // gaps to pass the rest to.
        const bool shrink = c.target < c.natural;
        const bool cappedAlone = shrink && c.amounts[kLetterStretch] == 0 && result[kWordShrink] >= 0.8 - 1e-12;
        if ((c.amounts[kWordStretch] != 0 || c.amounts[kLetterStretch] != 0) && !cappedAlone) {
            double width = c.natural;
            for (size_t i = shrink ? 1 : 0; i < 6; i += 2)
                width += result[i] * c.amounts[i];
            EXPECT_NEAR(width, c.target, 1.0 / 65536);
        }
    }
}

TEST(JustificationValuesTest, ShrinkBeyondTheLimitsNeverTakesMoreThanEightTenthsOnWordSpaces)
{
    // Ever tighter targets on two lines (word spaces with and without
    // capacity): the word shrink stays at most 0.8, and what the line needs
    // beyond 0.8 per word space appears on its letters.
    const JustificationValues capacities[] = {kCaps, Six(0.5, 0, 0.1, 0.05, 0.02, 0.02)};
    for (const JustificationValues& caps : capacities) {
        double lastLetters = 0;
        for (double target = 95; target >= 60; target -= 5) {
            SCOPED_TRACE(testing::Message() << "word shrink " << caps[kWordShrink] << ", target " << target);
            JustificationValues result;
            ASSERT_EQ(result.Solve(caps, kLine, 100, target), kJustifiedBeyondLimits);
            EXPECT_LE(result[kWordShrink], 0.8);
            EXPECT_GT(result[kLetterShrink], lastLetters);
            lastLetters = result[kLetterShrink];
        }
    }
}

// The degree boundaries sit exactly on r = 1 and r2 = 1, guard included.
// Targets are built from numbers whose sums are exact in binary (natural 0),
// so the ratio is exactly 1 and one step of the target above is past it.
TEST(JustificationValuesTest, DegreeBoundariesAtRatioOne)
{
    // Words 0.5 x 4 = 2, letters 0.25 x 8 = 2, glyphs 0.25 x 8 = 2.
    const JustificationValues caps = Six(0.5, 0.5, 0.25, 0.25, 0.25, 0.25);
    const JustificationValues line = Units(4, 8, 8);
    const double wordsEdge = 2.0 + 1e-7;          // r = 1
    const double lettersEdge = 2.0 + (4.0 + 1e-7); // r2 = 1
    const double up = std::numeric_limits<double>::infinity();
    struct Boundary {
        const char* name;
        double target;
        int32_t degree;
        JustificationValues result;
    };
    const Boundary cases[] = {
        {"r = 1 stays on word spaces", wordsEdge, 0, Six(0.5, 0, 0, 0, 0, 0)},
        // One step on: r2 = 1e-7 / 4 barely above 0.
        {"just past r = 1 takes letters", std::nextafter(wordsEdge, up), 1, Six(0.5, 0, 0, 0, 0, 0)},
        {"r2 = 1 stays at degree 1", lettersEdge, 1, Six(0.5, 0, 0.25, 0, 0.25, 0)},
        // One step on: C = 2 + 1e-7, t just above 1.
        {"just past r2 = 1 goes beyond the limits", std::nextafter(lettersEdge, up), 2,
         Six(0.5, 0, 0.25, 0, 0.25, 0)},
        {"shrink: r = 1 stays on word spaces", -wordsEdge, 0, Six(0, 0.5, 0, 0, 0, 0)},
        {"shrink: r2 = 1 stays at degree 1", -lettersEdge, 1, Six(0, 0.5, 0, 0.25, 0, 0.25)},
        {"shrink: just past r2 = 1", std::nextafter(-lettersEdge, -up), 2, Six(0, 0.5, 0, 0.25, 0, 0.25)},
    };
    for (const Boundary& c : cases) {
        SCOPED_TRACE(c.name);
        JustificationValues result = Six(9, 9, 9, 9, 9, 9);
        EXPECT_EQ(result.Solve(caps, line, 0, c.target), c.degree);
        ExpectSix(result, c.result);
    }
}

// ---- Priority lists ----

TEST(PriorityAdjustmentListsTest, AddKeepsKeysAscendingSumsEqualKeysAndIgnoresTinyAmounts)
{
    PriorityAdjustmentLists lists;
    lists.Add(kStretchList, 7, 1.0);
    lists.Add(kStretchList, 2, 0.5);
    lists.Add(kStretchList, 7, 0.25);
    lists.Add(kStretchList, 0, 2.0);   // read as 11
    lists.Add(kStretchList, -3, 1.0);  // read as 11
    lists.Add(kStretchList, 4, 1e-8);  // ignored
    lists.Add(kStretchList, 5, -1.0);  // ignored
    lists.Add(kShrinkListB, 7, 3.0);
    EXPECT_EQ(lists.Count(kStretchList), 3u);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 7), 1.25);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 2), 0.5);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 11), 3.0);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 0), 3.0);
    EXPECT_EQ(lists.Get(kStretchList, 4), 0.0);
    EXPECT_EQ(lists.Get(kStretchList, 5), 0.0);
    EXPECT_EQ(lists.Get(kShrinkListA, 7), 0.0);
    EXPECT_DOUBLE_EQ(lists.Get(kShrinkListB, 7), 3.0);

    // Key order shows in the walk: 1 to key 2 (0.5, whole), 0.5 of key 7's 1.25.
    EXPECT_EQ(lists.Distribute(1.0), kDistributedInPriorities);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 2), 1.0);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 7), 0.4);
    EXPECT_EQ(lists.Get(kStretchList, 11), 0.0);
}

TEST(PriorityAdjustmentListsTest, MergeAddsEachListIntoItsOwn)
{
    PriorityAdjustmentLists lists, other;
    lists.Add(kStretchList, 3, 1.0);
    lists.Add(kShrinkListA, 3, 1.0);
    other.Add(kStretchList, 3, 2.0);
    other.Add(kStretchList, 1, 0.5);
    other.Add(kShrinkListA, 5, 4.0);
    other.Add(kShrinkListB, 3, 6.0);
    lists.Merge(other);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 3), 3.0);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 1), 0.5);
    EXPECT_DOUBLE_EQ(lists.Get(kShrinkListA, 3), 1.0);
    EXPECT_DOUBLE_EQ(lists.Get(kShrinkListA, 5), 4.0);
    EXPECT_DOUBLE_EQ(lists.Get(kShrinkListB, 3), 6.0);
    EXPECT_EQ(lists.Get(kShrinkListB, 5), 0.0);
    EXPECT_DOUBLE_EQ(other.Get(kStretchList, 3), 2.0); // the other is read only

    lists.Merge(lists); // into itself: every amount doubles
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 3), 6.0);
    EXPECT_DOUBLE_EQ(lists.Get(kShrinkListB, 3), 12.0);
}

struct Entry {
    int16_t key;
    double amount;
};

struct DistributeCase {
    const char* name;
    std::vector<Entry> stretch, shrinkA, shrinkB;
    double x;
    int32_t result;
    // Ratios afterwards, by key.
    std::vector<Entry> stretchRatios, shrinkARatios, shrinkBRatios;
};

const DistributeCase kDistributeCases[] = {
    {"stretch list empty", {}, {}, {}, 1.0, 0, {}, {}, {}},
    // 2 whole (rest 0.5), half of key 3, nothing for the last.
    {"stretch placed before the last entry", {{1, 2.0}, {3, 1.0}, {5, 4.0}}, {}, {}, 2.5, 0,
     {{1, 1.0}, {3, 0.5}, {5, 0.0}}, {}, {}},
    // 2 and 1 whole, rest 7 on the last: 7 / 4.
    {"stretch rest on the last entry", {{1, 2.0}, {3, 1.0}, {5, 4.0}}, {}, {}, 10.0, 3,
     {{1, 1.0}, {3, 1.0}, {5, 1.75}}, {}, {}},
    // 2 - 1.9999 = 0.0001 is within 0.000122: key 1 is used whole, nothing is left.
    {"stretch used whole within the tolerance", {{1, 2.0}, {3, 1.0}, {5, 4.0}}, {}, {}, 1.9999, 0,
     {{1, 1.0}, {3, 0.0}, {5, 0.0}}, {}, {}},
    // 2 - 1.9998 = 0.0002 is not: key 1 takes 1.9998 / 2.
    {"stretch just outside the tolerance", {{1, 2.0}, {3, 1.0}, {5, 4.0}}, {}, {}, 1.9998, 0,
     {{1, 0.9999}, {3, 0.0}, {5, 0.0}}, {}, {}},
    {"one stretch entry takes everything", {{4, 2.0}}, {}, {}, 5.0, 3, {{4, 2.5}}, {}, {}},
    // Stretch empties both shrink lists, shrink the stretch list.
    {"stretch empties the shrink lists", {{4, 2.0}}, {{4, 1.0}}, {{4, 1.0}}, 1.0, 3, {{4, 0.5}}, {}, {}},
    // List A's only entry is its last: it takes the whole 0.5, more than 0.01.
    {"shrink empties the stretch list", {{4, 2.0}}, {{4, 1.0}}, {}, -0.5, 4, {}, {{4, 0.5}}, {}},
    // Equal keys: B's entry goes first. a = 2: B2 whole (1.5 left), A2 whole (0.5 left);
    // B4 cannot be used whole and list A is down to its last entry: the rest is dropped.
    {"shrink equal keys, B first, rest dropped", {}, {{2, 1.0}, {5, 3.0}}, {{2, 0.5}, {4, 2.0}}, -2.0, 0, {},
     {{2, 1.0}, {5, 0.0}}, {{2, 1.0}, {4, 0.0}}},
    // a = 1.5: B3 whole (0.5 left), then A3 takes half. (A first would give A3 1, B3 0.)
    {"shrink equal keys, B whole before A", {}, {{3, 1.0}, {7, 1.0}}, {{3, 1.0}}, -1.5, 0, {},
     {{3, 0.5}, {7, 0.0}}, {{3, 1.0}}},
    // a = 2: A1 whole (1 left); B2 needs 3 and is skipped, but list A still has A5 before
    // its last entry, so the rest carries on: A5 whole; the last entry gets nothing.
    {"shrink B skipped, rest carried to A", {}, {{1, 1.0}, {5, 1.0}, {9, 2.0}}, {{2, 3.0}}, -2.0, 0, {},
     {{1, 1.0}, {5, 1.0}, {9, 0.0}}, {{2, 0.0}}},
    // a = 2.5: A1 and A5 whole (0.5 left); B6 skipped with A at its last entry: dropped.
    {"shrink B skipped at A's last entry drops the rest", {}, {{1, 1.0}, {5, 1.0}, {9, 2.0}}, {{6, 3.0}}, -2.5, 0,
     {}, {{1, 1.0}, {5, 1.0}, {9, 0.0}}, {{6, 0.0}}},
    // a = 3.5: B1 whole (2.5), A1 whole (1.5), rest 1.5 on A9: 0.75, more than 0.01.
    {"shrink rest on A's last entry", {}, {{1, 1.0}, {9, 2.0}}, {{1, 1.0}}, -3.5, 4, {}, {{1, 1.0}, {9, 0.75}},
     {{1, 1.0}}},
    // a = 2.005: rest 0.005 on A9 (0.0025), not more than 0.01.
    {"shrink small rest on A's last entry", {}, {{1, 1.0}, {9, 2.0}}, {{1, 1.0}}, -2.005, 0, {},
     {{1, 1.0}, {9, 0.0025}}, {{1, 1.0}}},
    // B's entry past A's last key is never walked.
    {"shrink B after A's last entry", {}, {{1, 1.0}, {5, 2.0}}, {{8, 0.5}}, -2.0, 4, {}, {{1, 1.0}, {5, 0.5}},
     {{8, 0.0}}},
};

void Fill(PriorityAdjustmentLists& lists, PriorityList list, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries)
        lists.Add(list, e.key, e.amount);
}

void ExpectRatios(const PriorityAdjustmentLists& lists, PriorityList list, const std::vector<Entry>& ratios)
{
    EXPECT_EQ(lists.Count(list), ratios.size()) << "list " << list;
    for (const Entry& e : ratios)
        EXPECT_NEAR(lists.Get(list, e.key), e.amount, 1e-12) << "list " << list << " key " << e.key;
}

TEST(PriorityAdjustmentListsTest, DistributeCases)
{
    for (const DistributeCase& c : kDistributeCases) {
        SCOPED_TRACE(c.name);
        PriorityAdjustmentLists lists;
        Fill(lists, kStretchList, c.stretch);
        Fill(lists, kShrinkListA, c.shrinkA);
        Fill(lists, kShrinkListB, c.shrinkB);
        EXPECT_EQ(lists.Distribute(c.x), c.result);
        ExpectRatios(lists, kStretchList, c.stretchRatios);
        ExpectRatios(lists, kShrinkListA, c.shrinkARatios);
        ExpectRatios(lists, kShrinkListB, c.shrinkBRatios);
    }
}

TEST(PriorityAdjustmentListsTest, StretchEntryOfCapacityZeroAnswersZeroAndPlacesNothing)
{
    // Add never keeps an amount of 1e-8 or less, so an entry of capacity 0 is
    // one a distribution already left at ratio 0: the run classes distribute
    // a line's lists again after it changes.
    PriorityAdjustmentLists lists;
    lists.Add(kStretchList, 2, 3.0);
    lists.Add(kStretchList, 6, 4.0);
    ASSERT_EQ(lists.Distribute(1.5), kDistributedInPriorities); // key 2: 0.5, key 6: 0
    ASSERT_EQ(lists.Get(kStretchList, 6), 0.0);
    // Key 2 now holds 0.5: used whole, rest 1.5 for the last entry, which
    // has no capacity: it takes nothing and the rest stays unplaced.
    EXPECT_EQ(lists.Distribute(2.0), kDistributedInPriorities);
    EXPECT_DOUBLE_EQ(lists.Get(kStretchList, 2), 1.0);
    EXPECT_EQ(lists.Get(kStretchList, 6), 0.0);
}

} // namespace
} // namespace linwright::test
