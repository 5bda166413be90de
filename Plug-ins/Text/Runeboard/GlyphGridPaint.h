// What the glyph grid draws, laid out without a port: the frame and cell
// lines, one glyph run per row (glyph by glyph in the row of the selected
// glyph, whose cell is filled with the highlight), each glyph centred in
// its cell by its advance (its box width when the advance is 0) in 16.16,
// and the alternates marks (small triangles in the cells' right bottom
// corners) unless the grid shows the alternates of the selection. The
// view hands the lists to the host graphics port.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphGrid.h"

#include <array>
#include <cstdint>
#include <vector>

namespace runeboard {

struct GlyphRunPaint {
    double baselineY = 0;
    std::vector<int32_t> glyphs;
    std::vector<int32_t> x; // 16.16, from the grid's left
    bool selected = false;  // the selected glyph alone, on its highlight
    bool white = false;     // drawn in white (a dark highlight)
};

struct GridPaint {
    std::vector<double> verticalLines;   // x of the lines between columns
    std::vector<double> horizontalLines; // y of the lines between rows
    std::vector<GlyphRunPaint> runs;
    bool highlight = false;
    double highlightX = 0, highlightY = 0; // the selected cell's left top
    std::vector<std::array<double, 6>> marks; // three corner points each
    int32_t cellsDrawn = 0;
};

// scroll: the first visible row; selectedGlyph -1 for none; mode the Show
// mode; fontSize and baseline from CellFontSize; highlightSum the red,
// green and blue of the highlight colour added (0..3).
GridPaint PaintGrid(GlyphSet& set, const GridMetrics& metrics, int32_t scroll, int32_t selectedGlyph, int32_t mode,
                    double fontSize, double baseline, double highlightSum);

} // namespace runeboard
