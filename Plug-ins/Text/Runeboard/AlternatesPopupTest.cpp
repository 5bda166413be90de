/*
 * Checks the pop-up's shape, its place on the screen and its hit test, each from a table of cases.
 * Every loop sets a SCOPED_TRACE, so a failure names its case, and the EXPECT checks let the
 * remaining cases run.
 */
#include "Plug-ins/Text/Runeboard/AlternatesPopup.h"

#include <gtest/gtest.h>

namespace runeboard {
namespace {

TEST(AlternatesPopupTest, ShapesByCount)
{
    struct Case {
        int32_t n, columns, rows;
    };
    // 5, 10 and 17 lie one past a square, where a column is added: the root of 10 is 3.16, which
    // gives 4. A count of 0 keeps the empty shape.
    static const Case kCases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 2, 2}, {5, 3, 2},
                                  {9, 3, 3}, {10, 4, 3}, {17, 5, 4}, {0, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        const PopupShape shape = ShapeOfPopup(c.n);
        EXPECT_EQ(c.columns, shape.columns);
        EXPECT_EQ(c.rows, shape.rows);
    }
}

TEST(AlternatesPopupTest, OpensBesideTheCellAndStaysOnTheScreen)
{
    // With the margin of 5, windows are held to 5 to 995 across and 5 to 795 down.
    const PopupRect screen{0, 0, 1000, 800};
    struct Case {
        const char* what;
        int32_t n, column, row;
        double gridLeft, gridTop;
        PopupRect window;
    };
    // Cell 32: the anchor is ((0.256 - 0.12) + column) x 32 across, (row + 1) x 32 - 1 down.
    const Case cases[] = {
        {"below the cell", 4, 1, 0, 100, 100, {100 + 1.136 * 32, 131, 100 + 1.136 * 32 + 64, 195}},
        {"past the right edge: moved left", 3, 5, 0, 900, 100, {995 - 96, 131, 995, 163}},
        {"past the left edge: moved right", 2, 0, 0, -20, 100, {5, 131, 69, 163}},
        {"past the bottom: above the cell", 4, 0, 1, 100, 740, {100 + 0.136 * 32, 740 + 63 - 32 - 64, 100 + 0.136 * 32 + 64, 740 + 63 - 32}},
        {"above the top: moved down", 2, 0, 0, 100, -100, {100 + 0.136 * 32, 5, 100 + 0.136 * 32 + 64, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PopupRect r = PlacePopup(c.n, c.column, c.row, 32, 0, c.gridLeft, c.gridTop, screen);
        // The expected numbers are worked out by a different order of operations, so they are
        // compared with a tolerance.
        EXPECT_NEAR(c.window.left, r.left, 1e-9);
        EXPECT_NEAR(c.window.top, r.top, 1e-9);
        EXPECT_NEAR(c.window.right, r.right, 1e-9);
        EXPECT_NEAR(c.window.bottom, r.bottom, 1e-9);
    }
}

TEST(AlternatesPopupTest, TheAlternateUnderTheMouse)
{
    struct Case {
        double x, y;
        int32_t n, chosen;
    };
    // Five alternates make 3 x 2 cells of 32, so (40, 40) is column 1 of row 1, index 4. The far
    // edges, 96 across and 64 down, already count as outside.
    static const Case kCases[] = {
        {5, 5, 5, 0},   {40, 5, 5, 1},  {70, 5, 5, 2}, {5, 40, 5, 3}, {40, 40, 5, 4},
        {70, 40, 5, -1}, // the sixth cell of 3 x 2 holds nothing
        {-1, 5, 5, -1},  {5, 64, 5, -1}, {96, 5, 5, -1}, // outside
        {5, 5, 0, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " of " << c.n);
        EXPECT_EQ(c.chosen, ChosenAlternate(c.x, c.y, 32, c.n));
    }
}

} // namespace
} // namespace runeboard
