// The lines of a warichu note from its candidates: an even note splits in
// halves, forced line ends start a line where they stand, a note of more
// than 200 records is too long, balancing narrows the widest line and ends
// (it never swings between layouts), and the ways to split a note at a line
// end keep the minimum characters on both sides, narrowest first.
#include "Required/Linwright/elements/WarichuLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace linwright::test {
namespace {

// A length of 2 with a forced class stands for one set character plus the line end, which
// LineCharacters leaves out.
BreakCandidate Char(double width, int32_t length = 1, uint8_t cls = kBreakOrdinary)
{
    BreakCandidate c;
    c.width = width;
    c.length = length;
    c.cls = cls;
    return c;
}

WarichuLayout Laid(const std::vector<BreakCandidate>& candidates, int32_t lines)
{
    WarichuLayout layout(lines);
    for (const BreakCandidate& c : candidates)
        EXPECT_TRUE(layout.Append(c));
    layout.ComputeLines();
    return layout;
}

std::vector<BreakCandidate> Even(int n, double width = 10)
{
    return std::vector<BreakCandidate>(size_t(n), Char(width));
}

TEST(WarichuLayout, LinesOfNotes)
{
    std::vector<BreakCandidate> forced{Char(10), Char(10), Char(10, 2, kBreakForcedLine)};
    for (int i = 0; i < 5; ++i)
        forced.push_back(Char(10));
    // Both lines are used up by records 1 and 2, so the two plain characters behind them add
    // nothing to the counts or the widest width.
    std::vector<BreakCandidate> twoForced{Char(10, 2, kBreakForcedLine), Char(10, 2, kBreakForcedLine),
                                          Char(10), Char(10)};
    struct Case {
        const char* what;
        std::vector<BreakCandidate> note;
        int32_t lines;
        std::vector<int32_t> characters;
        double widest;
    } kCases[] = {
        {"eight equal characters in two lines", Even(8), 2, {4, 4}, 40},
        {"nine in three lines", Even(9), 3, {3, 3, 3}, 30},
        {"a forced line end starts the second line there", forced, 2, {3, 5}, 50},
        {"forced ends beyond the lines: the first ones end them", twoForced, 2, {1, 1}, 10},
        // Greedy takes the wide record into the first line (9 against 1);
        // one break earlier narrows the widest line to 7.
        {"balancing moves a break back", {Char(1), Char(1), Char(1), Char(6), Char(1)}, 2, {3, 2}, 7},
        {"one character in two lines", Even(1), 2, {1}, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const WarichuLayout layout = Laid(c.note, c.lines);
        EXPECT_EQ(layout.LineCharacters(), c.characters);
        EXPECT_DOUBLE_EQ(layout.WidestWidth(), c.widest);
        EXPECT_DOUBLE_EQ(layout.Summary().width, c.widest);
    }
}

TEST(WarichuLayout, UnbreakableNeighboursJoinAndEndsAreSetAside)
{
    BreakCandidate first = Char(12);
    first.startWidth = 2;
    first.endWidth = 1;
    first.flags = kBreakNoBreakAfter;
    BreakCandidate glued = Char(10);
    glued.flags = kBreakNoBreakBefore;
    glued.endWidth = 3;
    // The pair's record is 12 - 2 + 10 = 20 wide. The indent marker candidate has no no-break
    // flags, so it gets a record of its own, and its end width of 0 replaces the 1 and 3 seen
    // earlier.
    WarichuLayout layout(2);
    ASSERT_TRUE(layout.Append(first));
    ASSERT_TRUE(layout.Append(glued));
    ASSERT_TRUE(layout.Append(Char(10, 1, kBreakAfterIndentMarker)));
    ASSERT_EQ(layout.Records().size(), 3u) << "the glued pair is one record";
    EXPECT_DOUBLE_EQ(layout.Records()[1].width, 20) << "the first record loses its start width";
    EXPECT_EQ(layout.Records()[1].position, 2);
    EXPECT_EQ(layout.Records()[2].cls, kBreakOrdinary) << "class 4 becomes 0";
    EXPECT_DOUBLE_EQ(layout.StartWidth(), 2);
    EXPECT_DOUBLE_EQ(layout.EndWidth(), 0);
}

TEST(WarichuLayout, MoreThanTwoHundredRecordsAreTooLong)
{
    WarichuLayout layout(2);
    // None of these carry no-break flags, so each candidate makes a record; the 201st is the first
    // to be refused.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(layout.Append(Char(1)));
    EXPECT_FALSE(layout.TooLong());
    EXPECT_FALSE(layout.Append(Char(1)));
    EXPECT_TRUE(layout.TooLong());
    EXPECT_FALSE(layout.Append(Char(1))) << "nothing more is taken";
}

TEST(WarichuLayout, SplitsKeepTheMinimumCharactersNarrowestFirst)
{
    const WarichuLayout whole = Laid(Even(12), 2);
    ASSERT_DOUBLE_EQ(whole.WidestWidth(), 60);
    WarichuResults results;
    // Moving 2 or 3 records leaves a continuation line with one character, which fails the minimum
    // of 2. Moving 4, 6 and 8 leaves parts 40, 30 and 20 wide; 5 and 7 only equal the width before
    // them. At 9 the staying part has lines of 2 and 1, and the search ends.
    FindWarichuSplits(whole, 2, 2, 0, results);
    std::vector<double> widths;
    for (const auto& e : results.Entries()) {
        widths.push_back(e.width);
        for (int32_t n : e.characters)
            EXPECT_GE(n, 2);
        for (int32_t n : e.continuation)
            EXPECT_GE(n, 2);
    }
    EXPECT_EQ(widths, (std::vector<double>{20, 30, 40}));
    // Stops the test here if there are no results, as front() on an empty vector is undefined.
    ASSERT_FALSE(results.Empty());
    EXPECT_EQ(results.Entries().front().characters, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(results.Entries().front().continuation, (std::vector<int32_t>{4, 4}));

    WarichuResults four;
    // Moving 4 leaves four on each line; moving 5 leaves 4 and 3, which ends the search.
    FindWarichuSplits(whole, 4, 2, 0, four);
    ASSERT_EQ(four.Entries().size(), 1u) << "four characters must stay on each line";
    EXPECT_EQ(four.Entries().front().characters, (std::vector<int32_t>{4, 4}));
    WarichuResults none, short_;
    // Moving 2 keeps 5 and 5 but continues with 1 and 1; moving 3 leaves 5 and 4, below the
    // minimum.
    FindWarichuSplits(whole, 5, 5, 0, none);
    EXPECT_TRUE(none.Empty()) << "five on each side of the split leave no way to split twelve";
    FindWarichuSplits(Laid(Even(2), 2), 1, 1, 0, short_);
    EXPECT_TRUE(short_.Empty()) << "a note of one record per line cannot split";
}

} // namespace
} // namespace linwright::test
