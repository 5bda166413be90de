// A run fitted to its line: the simple modes, flush spaces, the
// exceeded-range result in both directions, the letter limits and the part
// after a tab. Every run is measured by fixed advances so the sums are
// worked out by hand.
#include "Required/Linwright/linebuilder/LineJustification.h"

#include <gtest/gtest.h>

#include <string>

namespace linwright::test {
namespace {

// A run of text whose letters are 10 points and spaces 5.
ShapedRun MakeRun(const std::u16string& text)
{
    ShapedRun run;
    run.text = text;
    run.records.assign(text.size() + 1, GlyphRecord{});
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        x += text[i] == u' ' ? 5 : text[i] == u'\t' ? 20 : 10;
        run.records[i + 1].x = ToFixed(x);
        if (text[i] == u'\t')
            run.flags |= kShapedTab;
        if (text[i] == 0x2001)
            run.flags |= kShapedFlushSpace;
    }
    return run;
}

JustifySettings WordOnly(double stretch, double shrink)
{
    JustifySettings s;
    s.ranges.SetValues(stretch, shrink, 0, 0, 0, 0);
    s.letterUnit = 10;
    return s;
}

TEST(LineJustification, CentringMovesTheRunByHalfTheSlack)
{
    ShapedRun run = MakeRun(u"abc");
    const PlaceOutcome o = JustifyRun(run, 40, kPlaceCentre, WordOnly(0.2, 0.1));
    EXPECT_DOUBLE_EQ(o.offset, 5);
    EXPECT_EQ(o.result, kPlacedWithinRanges);
    EXPECT_EQ(run.records.back().x, ToFixed(30)); // the glyphs stay
    ShapedRun right = MakeRun(u"abc");
    EXPECT_DOUBLE_EQ(JustifyRun(right, 40, kPlaceRight, WordOnly(0.2, 0.1)).offset, 10);
}

// An overfull line shrinks into its measure whatever its alignment: centred
// or pushed right by a negative slack it would stand out past both edges.
TEST(LineJustification, AnOverfullCentredOrRightLineShrinksIntoTheMeasure)
{
    for (const int32_t mode : {kPlaceLeft, kPlaceCentre, kPlaceRight}) {
        SCOPED_TRACE(mode);
        ShapedRun run = MakeRun(u"aa aa aa"); // 70, four points over 66
        const PlaceOutcome o = JustifyRun(run, 66, mode, WordOnly(0.2, 0.5));
        EXPECT_DOUBLE_EQ(o.offset, 0);
        EXPECT_EQ(o.result, kPlacedWithinRanges);
        EXPECT_EQ(run.records.back().x, ToFixed(66)); // each space gave 2 points
    }
}

// Word spacing held at its desired value leaves a justified line to its
// letters: the line meets its measure, and the alignment of lines without
// word spaces is for lines that have none.
TEST(LineJustification, ALineWhoseWordSpacingHasNoRoomSpreadsItsLetters)
{
    JustifySettings s;
    s.ranges.SetValues(0, 0, 0.1, 0.05, 0, 0);
    s.letterSpacing = {-0.05, 0, 0.1};
    s.letterUnit = 10;
    s.noWordSpaceAlignment = kPlaceLeft;
    ShapedRun run = MakeRun(u"ab cd"); // 45 over 4 gaps of 10
    const PlaceOutcome o = JustifyRun(run, 49, kPlaceJustify, s);
    EXPECT_EQ(o.result, kPlacedWithinRanges);
    EXPECT_DOUBLE_EQ(o.offset, 0);
    EXPECT_EQ(run.records[1].x, ToFixed(11));
    EXPECT_EQ(run.records[3].x, ToFixed(28)); // the space: its 5 and one gap
    EXPECT_EQ(run.records.back().x, ToFixed(49));
}

TEST(LineJustification, FlushSpacesTakeTheWholeSlackInEqualShares)
{
    ShapedRun run = MakeRun(u"a\u2001b c\u2001d");
    const ShapedRun before = run;
    const PlaceOutcome o = JustifyRun(run, before.Width() + 6, kPlaceJustify, WordOnly(0.2, 0.1));
    EXPECT_EQ(o.result, kPlacedWithinRanges);
    EXPECT_DOUBLE_EQ(o.offset, 0);
    for (size_t i = 0; i < run.records.size(); ++i) {
        SCOPED_TRACE(i);
        const int32_t shift = i <= 1 ? 0 : i <= 5 ? ToFixed(3) : ToFixed(6); // the word space keeps its width
        EXPECT_EQ(run.records[i].x, before.records[i].x + shift);
    }
}

// Word spaces only (letters and glyphs without range): the share per unit
// of space width is the slack over the spaces' width, and the result says
// how many times the range it is, stretching and shrinking alike.
TEST(LineJustification, ExceededRangeResultByMagnitude)
{
    struct Case {
        double times;
        int32_t expected;
    };
    const Case cases[] = {{1.25, 1}, {2, 2}, {3, 3}, {5, 4}};
    const double stretch = 0.2, shrink = 0.1; // shrink 5 x 0.1 stays under the 0.8 cap
    for (const Case& c : cases) {
        for (int direction : {1, -1}) {
            SCOPED_TRACE(testing::Message() << c.times << " times, direction " << direction);
            ShapedRun run = MakeRun(u"aa aa aa"); // 60 of letters, 10 of spaces
            const double slack = direction * c.times * (direction > 0 ? stretch : shrink) * 10;
            const PlaceOutcome o = JustifyRun(run, 70 + slack, kPlaceJustify, WordOnly(stretch, shrink));
            EXPECT_EQ(o.result, c.expected);
            EXPECT_EQ(run.records.back().x, ToFixed(70 + slack)); // meets the measure
            EXPECT_EQ(run.Advance(0), 10);                          // letters keep their advances
        }
    }
    EXPECT_EQ(ExceededResult(0, 0.2), 4);
    EXPECT_EQ(ExceededResult(-0.125, 0.1), 1);
}

TEST(LineJustification, WithinTheRangeIsZeroAndTrailingSpacesStayOut)
{
    ShapedRun run = MakeRun(u"aa aa  ");
    const PlaceOutcome o = JustifyRun(run, 46, kPlaceJustify, WordOnly(0.5, 0.1));
    EXPECT_EQ(o.result, kPlacedWithinRanges);
    EXPECT_EQ(run.records[5].x, ToFixed(46)); // the visible text meets the measure
    EXPECT_EQ(run.records[7].x, ToFixed(56)); // the trailing spaces follow unchanged
}

TEST(LineJustification, LetterSpacingPastItsLimitAsksForAnotherBreak)
{
    JustifySettings s;
    s.ranges.SetValues(0.2, 0.1, 0.05, 0.05, 0, 0);
    s.letterSpacing = {-0.05, 0, 0.05};
    s.letterUnit = 10;
    s.noWordSpaceAlignment = kPlaceJustify; // go on to letters when there is no space
    ShapedRun run = MakeRun(u"abc");
    EXPECT_EQ(JustifyRun(run, 50, kPlaceJustify, s).result, kPlaceLetterLimits);
    int32_t flags = 0;
    EXPECT_FALSE(MergePlaceResult(kPlaceLetterLimits, &flags));
    s.retrying = true; // the retry sets the line whatever it takes
    ShapedRun again = MakeRun(u"abc");
    EXPECT_EQ(JustifyRun(again, 50, kPlaceJustify, s).result, 4); // no word share at all: the most
    EXPECT_GT(again.records.back().x, ToFixed(45));                 // the letters took the slack
    // Without a space and without going on, a line is left as it is.
    s.noWordSpaceAlignment = kPlaceLeft;
    ShapedRun left = MakeRun(u"abc");
    EXPECT_EQ(JustifyRun(left, 50, kPlaceJustify, s).result, kPlacedWithinRanges);
    EXPECT_EQ(left.records.back().x, ToFixed(30));
}

TEST(LineJustification, OnlyTheTextAfterTheLastTabIsJustified)
{
    ShapedRun run = MakeRun(u"a b\tcc dd"); // 10 5 10 20 | 10 10 5 10 10
    const ShapedRun before = run;
    const PlaceOutcome o = JustifyRun(run, 90 + 1, kPlaceJustify, WordOnly(0.5, 0.1));
    EXPECT_EQ(o.result, kPlacedWithinRanges);
    for (size_t i = 0; i <= 4; ++i)
        EXPECT_EQ(run.records[i].x, before.records[i].x); // up to the tab: untouched
    EXPECT_EQ(run.records[7].x, before.records[7].x + ToFixed(1)); // the space after the tab took the slack
    EXPECT_EQ(run.records.back().x, ToFixed(91));
}

TEST(LineJustification, MergedResultKeepsTheLargest)
{
    struct Case {
        int32_t old, result, expected;
    };
    const Case cases[] = {{0, 0, 0}, {0, 2, 2 << 12}, {3 << 12, 1, 3 << 12}, {0x1 | (1 << 12), 4, 0x1 | (4 << 12)},
                          {0, 6, 4 << 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        int32_t flags = c.old;
        EXPECT_TRUE(MergePlaceResult(c.result, &flags));
        EXPECT_EQ(flags, c.expected);
    }
}

} // namespace
} // namespace linwright::test
