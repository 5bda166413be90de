// A line's start from alignment and indents, and the wrap search down a
// scripted frame: blocked bands, the frame's next position, the bottom.
#include "Required/Linwright/output/LineStart.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace linwright::test {
namespace {

// Runs LineStart over a table with 100 of room and x starting at 0, then checks two joined tiles.
// Each row isolates one rule, so a failure names the rule through its trace text.
TEST(LineStart, AlignmentIndentsOffsetsAndExtras)
{
    struct Case {
        const char* what;
        LineAlignment paragraph;
        PlacedLineRecord line;
        bool forceLast;
        double leftExtra, rightExtra;
        // The expected results: the start x, and the width LineStart returns.
        double x, widthLeft;
    };
    auto line = [](int32_t number, double width) {
        PlacedLineRecord r;
        r.lineNumber = number;
        r.width = width;
        return r;
    };
    // The second piece of a line: its stored 40 replaces the indent of 5, the left extra is
    // skipped because it isn't the first item, and the right extra leaves 100 - 2 = 98.
    PlacedLineRecord second = line(2, 30);
    second.firstItem = 1;
    second.itemCount = 2;
    second.storedOffsets = {0, 40};
    // An offset of 4 cancels the 5 + 12 of indents, and centring gives (100 - 50) / 2 + 4 = 29.
    PlacedLineRecord own = line(1, 50);
    own.startOffset = 4;
    // Justified with a centred last line, so 60 wide starts at (100 - 60) / 2 = 20.
    PlacedLineRecord last = line(3, 60);
    last.lastLine = true;
    PlacedLineRecord notLastItem = line(2, 50);
    notLastItem.lastItemIsLines = false;
    const Case kCases[] = {
        {"centred 80 in 100", {1, 0, 0, 0}, line(2, 80), false, 0, 0, 10, 100},
        {"first line: left and first-line indents", {0, 0, 5, 12}, line(1, 50), false, 0, 0, 17, 100},
        {"a later line: the left indent only", {0, 0, 5, 12}, line(2, 50), false, 0, 0, 5, 100},
        {"right: the whole rest", {2, 0, 0, 0}, line(2, 80), false, 0, 0, 20, 100},
        {"the last line takes the last-line alignment", {3, 1, 0, 0}, last, false, 0, 0, 20, 100},
        {"forced to the last-line alignment", {3, 2, 0, 0}, line(2, 60), true, 0, 0, 40, 100},
        {"a later item starts at its stored offset", {0, 0, 5, 12}, second, false, 3, 2, 40, 98},
        {"an own start offset replaces the indents", {1, 0, 5, 12}, own, false, 0, 0, 29, 100},
        {"extras on the first and last item", {0, 0, 0, 0}, line(2, 50), false, 3, 2, 3, 95},
        {"no right extra before the line's last item", {0, 0, 0, 0}, notLastItem, false, 3, 2, 3, 97},
    };
    ComposerContext context;
    // The table expects the alignments unchanged by joining, which is switched on only after the
    // loop.
    context.SetJoinShortLines(0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // LineStart mostly adds to x, so a value carried over from the previous row would spoil
        // the next.
        double x = 0;
        EXPECT_DOUBLE_EQ(LineStart(context, c.paragraph, c.line, c.forceLast, 100, &x, c.leftExtra, c.rightExtra),
                         c.widthLeft);
        EXPECT_DOUBLE_EQ(x, c.x);
    }
    // Joined tiles: a left-aligned line's first piece is justified (no shift).
    PlacedLineRecord tiles = line(2, 50);
    tiles.itemCount = 2;
    context.SetJoinShortLines(1);
    double x = 0;
    LineStart(context, {2, 0, 0, 0}, tiles, false, 100, &x, 0, 0);
    EXPECT_DOUBLE_EQ(x, 50) << "right alignment stays right on the first tile";
    x = 0;
    tiles.firstItem = 1;
    tiles.storedOffsets = {0, 10};
    // Right alignment would have added the free 50 to the offset and given 60.
    LineStart(context, {2, 0, 0, 0}, tiles, false, 100, &x, 0, 0);
    EXPECT_DOUBLE_EQ(x, 10) << "a later tile is justified: its offset only";
}

// A column 0-100 wide from y 0 to 100; an obstacle over [30, 70] between
// blockTop and blockBottom leaves two 30-wide intervals there. With
// reportNext the frame answers the obstacle's end as the next place.
class ScriptedFrame final : public TileQuery {
public:
    double blockTop = 20, blockBottom = 40;
    bool reportNext = false;
    // Counts the calls, so that the tests can tell a jump from many small steps and bound the
    // search.
    int32_t queries = 0;
    bool Query(const TileRequest& request, TileAnswer* answer) override
    {
        ++queries;
        answer->frameTop = 0;
        answer->frameBottom = 100;
        answer->rects.clear();
        double y = answer->y;
        // Past the bottom there is no column, which FitLineToWrap takes as the frame's end.
        if (y > 100) {
            answer->column = -1;
            return true;
        }
        const bool blocked = y < blockBottom && y + request.lineHeight > blockTop;
        if (blocked && reportNext) {
            // No rects go with the new place, so the caller has to query again from there.
            answer->y = blockBottom;
            return true;
        }
        if (blocked) {
            answer->rects.push_back(ZelRect{0, y, 30, y + request.lineHeight});
            answer->rects.push_back(ZelRect{70, y, 100, y + request.lineHeight});
        } else {
            answer->rects.push_back(ZelRect{0, y, 100, y + request.lineHeight});
        }
        return true;
    }
    UID FrameOf(int32_t) override { return kInvalidUID; }
    double ColumnOffset(int32_t) override { return 0; }
};

TEST(FitLineToWrap, ABlockedPlacePushesTheLineDownUntilItFitsOrTheFrameEnds)
{
    {
        ScriptedFrame frame;
        // The search starts at 10 + 2 = 12 and needs about 280 steps of 0.1 to reach 40, so
        // kMaxPlacementRounds must allow that many. Rounding in the repeated sums is why y is
        // compared with a margin.
        const WrapFit fit = FitLineToWrap(frame, 0, 10, 2, 12, 60);
        ASSERT_TRUE(fit.fits);
        EXPECT_NEAR(fit.y, 40, 0.1 + 1e-9) << "stepped in 0.1 past the obstacle";
        EXPECT_GE(fit.y, 40 - 1e-9);
        EXPECT_DOUBLE_EQ(fit.width, 100);
    }
    {
        ScriptedFrame frame;
        // At y 10 the line reaches 22 and meets the band at 20, yet 25 fits the 30-wide interval
        // on the left, which is listed first.
        const WrapFit fit = FitLineToWrap(frame, 0, 10, 0, 12, 25);
        ASSERT_TRUE(fit.fits) << "a narrow line takes an interval beside the obstacle";
        EXPECT_DOUBLE_EQ(fit.y, 10);
        EXPECT_DOUBLE_EQ(fit.left, 0);
        EXPECT_DOUBLE_EQ(fit.width, 30);
    }
    {
        ScriptedFrame frame;
        frame.reportNext = true;
        const WrapFit fit = FitLineToWrap(frame, 0, 10, 0, 12, 60);
        ASSERT_TRUE(fit.fits);
        EXPECT_DOUBLE_EQ(fit.y, 40) << "the frame's next place, in one step";
        // One query is answered with the new place, the second finds the free interval there.
        EXPECT_EQ(frame.queries, 2);
    }
    {
        // Blocked to the bottom: overset once the clamp just above the
        // bottom has been tried, never asked for ever.
        ScriptedFrame frame;
        // The band now runs past the frame's bottom, so no height offers 60. Stepping from 10 to
        // 100 takes about 900 queries and the clamp adds a few, which stays under the limit below.
        frame.blockBottom = 1000;
        const WrapFit fit = FitLineToWrap(frame, 0, 10, 0, 12, 60);
        EXPECT_FALSE(fit.fits);
        EXPECT_LT(frame.queries, 1000);
    }
}

} // namespace
} // namespace linwright::test
