// The parts of the suite's sequences that decide before any command runs:
// how Distribute Rows Evenly shares out rows held at their maxima, and which
// edges each whole-cell piece of a stroked selection is given.
#include "Required/Gridmere/selection/TableSuiteSequences.h"

#include <gtest/gtest.h>

#include <vector>

namespace gridmere {
namespace {

TEST(TableSuiteSequencesTest, RowsAreSharedOutAndHeldAtTheirMaximaOnce)
{
    const struct {
        const char* name;
        double total;
        int32_t count;
        double floor;
        std::vector<double> maxima; // empty: the rows do not grow
        double share;
        std::vector<int32_t> held; // in the order held
    } cases[] = {
        // 20, 20 and 80 points: the second row stops at 30, the others share
        // what is left.
        {"one row held", 120, 3, 20, {100, 30, 100}, 45, {1}},
        {"rows that do not grow ignore their maxima", 120, 3, 3, {}, 40, {}},
        {"the floor raises the share", 30, 3, 20, {}, 20, {}},
        {"no maximum below the share", 120, 3, 3, {100, 100, 100}, 40, {}},
        // Holding the last row raises the share past the second's maximum:
        // the scan starts again and holds it too.
        {"a raised share holds a row passed before", 120, 3, 3, {44, 100, 30}, 46, {2, 0}},
        // Every row below the share: each is held once and the scan ends
        // (no share is left to compute over no rows).
        {"every row held", 120, 3, 3, {10, 10, 10}, 100, {0, 1, 2}},
        // The floor keeps the share above what is left after the first row
        // is held; the held row is not taken again.
        {"the floor above what is left", 50, 2, 60, {40, 100}, 60, {0}},
        {"the floor above every maximum", 50, 2, 60, {40, 45}, 60, {0, 1}},
        {"no rows", 0, 0, 3, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RowDistribution plan = PlanRowDistribution(c.total, c.count, c.floor, c.maxima);
        EXPECT_NEAR(plan.share, c.share, 1e-9);
        EXPECT_EQ(plan.held, c.held);
    }
}

TEST(TableSuiteSequencesTest, APiecesSidesInsideTheSelectionTakeTheInsideLines)
{
    using E = CellStrokeInfo;
    const GridArea selection{0, 0, 2, 3};
    const struct {
        const char* name;
        GridArea piece;
        uint32_t edges, got;
    } cases[] = {
        {"the whole selection keeps its edges", selection, 0x3f, 0x3f},
        {"a left piece: its right side is an inside line", {0, 0, 2, 1}, E::kLeftEdge | E::kInnerVertical,
         E::kLeftEdge | E::kRightEdge | E::kInnerVertical},
        {"a left piece without inside lines", {0, 0, 2, 1}, E::kLeftEdge | E::kRightEdge, E::kLeftEdge},
        {"a right piece: its left side is an inside line", {0, 1, 2, 3}, E::kRightEdge | E::kInnerVertical,
         E::kLeftEdge | E::kRightEdge | E::kInnerVertical},
        {"a top piece: its bottom is an inside line", {0, 0, 1, 3}, E::kTopEdge | E::kInnerHorizontal,
         E::kTopEdge | E::kBottomEdge | E::kInnerHorizontal},
        {"a middle piece takes only inside lines", {0, 1, 2, 2}, 0xf | E::kInnerVertical,
         E::kTopEdge | E::kBottomEdge | E::kLeftEdge | E::kRightEdge | E::kInnerVertical},
        {"no edges", {0, 0, 1, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PieceStrokeEdges(c.piece, selection, c.edges), c.got);
    }
}

} // namespace
} // namespace gridmere
