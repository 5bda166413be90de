/*
 * Turns a count of alternates into a block of cells, then into a window rectangle and a hit test.
 * PlacePopup and ChosenAlternate both take the block from ShapeOfPopup, so window and mouse agree
 * for the same n. No state is kept between calls.
 */
#include "Plug-ins/Text/Runeboard/AlternatesPopup.h"

#include <cmath>

namespace runeboard {

PopupShape ShapeOfPopup(int32_t n)
{
    PopupShape shape;
    if (n <= 0)
        return shape;
    // Without the special case, 3 would give 1.73 + 0.99, so 2 columns and 2 rows with a hole.
    shape.columns = n == 3 ? 3 : int32_t(std::sqrt(double(n)) + 0.99);
    shape.rows = int32_t(double(n) / shape.columns + 0.99);
    return shape;
}

PopupRect PlacePopup(int32_t n, int32_t column, int32_t row, int32_t cell, int32_t verticalOffset, double gridLeft,
                     double gridTop, const PopupRect& screen)
{
    const PopupShape shape = ShapeOfPopup(n);
    const double s = cell;
    const double width = shape.columns * s, height = shape.rows * s;
    PopupRect r;
    r.left = gridLeft + ((s * 0.008 - 0.12) + column) * s + verticalOffset;
    r.top = gridTop + (row + 1) * s - 1;
    r.right = r.left + width;
    r.bottom = r.top + height;
    const PopupRect inset{screen.left + 5, screen.top + 5, screen.right - 5, screen.bottom - 5};
    // One shift moves both sides, keeping the width. The left edge is tested first, so it wins
    // when the window is too wide.
    double dx = 0;
    if (r.left < inset.left)
        dx = inset.left - r.left;
    else if (r.right > inset.right)
        dx = inset.right - r.right;
    r.left += dx;
    r.right += dx;
    if (r.top <= inset.top - 1) {
        r.top = inset.top;
        r.bottom = r.top + height;
    } else if (r.bottom > inset.bottom) {
        // Above the pressed cell instead.
        const double top = 2 * r.top - s - r.bottom;
        // This is the old top less the height and one cell: 803 - 64 - 32 = 707.
        r.top = top;
        r.bottom = top + height;
    }
    return r;
}

int32_t ChosenAlternate(double x, double y, int32_t cell, int32_t n)
{
    const PopupShape shape = ShapeOfPopup(n);
    if (cell <= 0 || shape.columns == 0)
        return -1;
    // Floor keeps x = -1 in column -1; truncation would make it 0.
    const double c = std::floor(x / cell), r = std::floor(y / cell);
    if (c < 0 || r < 0 || c >= shape.columns || r >= shape.rows)
        return -1;
    const int32_t index = int32_t(r) * shape.columns + int32_t(c);
    return index < n ? index : -1;
}

} // namespace runeboard
