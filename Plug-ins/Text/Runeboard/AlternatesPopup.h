// The alternates pop-up's geometry: how many columns and rows its cells
// take, where its window opens beside the pressed grid cell (held inside
// the screen, above the cell when it would cross the screen's bottom) and
// which alternate lies under the mouse.
#pragma once

#include <cstdint>

namespace runeboard {

struct PopupShape {
    int32_t columns = 0, rows = 0;
};
// n alternates, the pressed glyph first: 3 columns for 3, else
// truncate(sqrt(n) + 0.99); rows truncate(n / columns + 0.99).
PopupShape ShapeOfPopup(int32_t n);

struct PopupRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};
// The pop-up window in screen coordinates for the pressed cell (column,
// row) of cell size cell, the metrics' vertical offset, the grid's left
// top on the screen and the screen's bounds at the mouse.
PopupRect PlacePopup(int32_t n, int32_t column, int32_t row, int32_t cell, int32_t verticalOffset, double gridLeft,
                     double gridTop, const PopupRect& screen);

// The alternate under a point of the pop-up (its left top the origin), -1
// outside its cells or past the list.
int32_t ChosenAlternate(double x, double y, int32_t cell, int32_t n);

} // namespace runeboard
