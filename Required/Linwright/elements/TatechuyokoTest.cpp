// A tatechuyoko run's spacing and placement: the space after joins the aki
// after, a line's start or end gives a side its line-edge value, a room
// wider than the run centres it (half the free room before it) or sets it
// at the end, and justified or squeezed it shares the room between its
// sides.
#include "Required/Linwright/elements/Tatechuyoko.h"

#include <gtest/gtest.h>

namespace linwright::test {
namespace {

TEST(Tatechuyoko, SpacingAtTheLineEdges)
{
    // An em of 12, a quarter em before, half after, the line edges 3 less
    // before and 6 less after, 1 of tracking after the last character.
    const TatechuyokoSpacing filled = TatechuyokoSpacing::Filled(12, 3, 6, -3, -6, 1);
    EXPECT_DOUBLE_EQ(filled.akiAfter, 7);
    EXPECT_DOUBLE_EQ(filled.afterDifference, -7);
    EXPECT_DOUBLE_EQ(filled.NaturalWidth(), 22);
    struct Case {
        bool start, end;
        double before, after;
    } kCases[] = {{false, false, 3, 7}, {true, false, 0, 7}, {false, true, 3, 0}, {true, true, 0, 0}};
    for (const Case& c : kCases) {
        TatechuyokoSpacing s = filled;
        s.AtLineEdges(c.start, c.end);
        EXPECT_DOUBLE_EQ(s.akiBefore, c.before) << c.start << c.end;
        EXPECT_DOUBLE_EQ(s.akiAfter, c.after) << c.start << c.end;
    }
}

TEST(Tatechuyoko, PlacedIntoItsRoom)
{
    TatechuyokoSpacing s;
    s.emLength = 12; // natural 12: a room of 20 leaves 8
    struct Case {
        const char* what;
        double width;
        int mode;
        double justifiedBefore, justifiedAfter;
        double offset, before, after;
    } kCases[] = {
        {"centred: half the free room before it", 20, 1, 0, 0, 4, 0, 0},
        {"at the end", 20, 2, 0, 0, 8, 0, 0},
        {"at the start", 20, 0, 0, 0, 0, 0, 0},
        {"justified: halved between the sides", 20, 3, 0, 0, 0, 4, 4},
        {"justified by the spacing", 20, 3, 3, 5, 0, 3, 5},
        {"squeezed", 10, 1, 0, 0, 0, -1, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const TatechuyokoPlacement p = PlaceTatechuyoko(s, c.width, c.mode, 0, c.justifiedBefore, c.justifiedAfter);
        EXPECT_DOUBLE_EQ(p.offset, c.offset);
        EXPECT_DOUBLE_EQ(p.before, c.before);
        EXPECT_DOUBLE_EQ(p.after, c.after);
    }
}

} // namespace
} // namespace linwright::test
