/*
 * Lays out one frame of the glyph grid as plain data: the separator lines first, then for each
 * visible row its glyph runs, the highlight and the alternates marks. One metrics strike, made at
 * the given font size, supplies the advances that centre the glyphs and is released at the end.
 * Rows go top to bottom and cells left to right, so runs and marks come out in reading order.
 */
#include "Plug-ins/Text/Runeboard/GlyphGridPaint.h"

#include "Platform/Fontrel/GlyphRuns.h"

#include <algorithm>
#include <cmath>

namespace runeboard {

GridPaint PaintGrid(GlyphSet& set, const GridMetrics& metrics, int32_t scroll, int32_t selectedGlyph, int32_t mode,
                    double fontSize, double baseline, double highlightSum)
{
    GridPaint paint;
    const int32_t cell = metrics.GetCellSize();
    const int32_t columns = std::min(metrics.GetColumns(), RunBufferEntries(cell));
    const int32_t rows = metrics.GetRows();
    // Starting at 1 gives inner lines only: 6 columns of 32 yield 32, 64, 96, 128 and 160.
    for (int32_t k = 1; k < columns; ++k)
        paint.verticalLines.push_back(double(k) * cell);
    for (int32_t k = 1; k < rows; ++k)
        paint.horizontalLines.push_back(double(k) * cell);

    const fontrel::Fixed size = fontrel::Fixed(std::lround(fontSize * 65536.0));
    fontrel::FixedMatrix matrix;
    matrix.a = matrix.d = size;
    // With an invalid font the strike is 0, so advances stay 0 and each glyph starts at the middle
    // of its cell.
    const fontrel::MetricsStrike strike =
        set.GetFont().IsValid() ? fontrel::NewMetricsStrike(set.GetFont().handle, matrix) : 0;
    const int32_t selectedIndex = selectedGlyph >= 0 ? set.IndexOf(selectedGlyph) : -1;
    // The small excess over 2.5 keeps a sum of 2.5 that rounding pushed up on the white side.
    const bool white = highlightSum <= 2.50000001;
    for (int32_t row = 0; row < rows; ++row) {
        const double y = baseline + double(row) * cell;
        GlyphRunPaint run;
        run.baselineY = y;
        for (int32_t column = 0; column < columns; ++column) {
            // A negative index means the list has ended; later columns lie further on, so the row
            // stops here.
            const int32_t index = IndexOfCell(metrics, scroll, row, column, set.GetCount());
            if (index < 0)
                break;
            const int32_t glyph = set.GetGlyph(index);
            fontrel::GlyphMetrics m;
            fontrel::Fixed advance = 0;
            if (strike && fontrel::StrikeGlyphMetrics(strike, uint32_t(glyph), &m) == 0)
                advance = m.advanceX != 0 ? m.advanceX : m.right - m.left;
            // Cell left plus half the free width: column 1 at 32 with a 6 point advance gives 32 +
            // 13 = 45 points.
            const fontrel::Fixed x = fontrel::Fixed(column * cell * 65536) + (fontrel::Fixed(cell * 65536) - advance) / 2;
            ++paint.cellsDrawn;
            if (index == selectedIndex) {
                // The row so far goes as a run; the selected glyph alone.
                if (!run.glyphs.empty())
                    paint.runs.push_back(run);
                run.glyphs.clear();
                run.x.clear();
                paint.highlight = true;
                paint.highlightX = double(column) * cell;
                paint.highlightY = double(row) * cell;
                GlyphRunPaint one;
                one.baselineY = y;
                one.glyphs.push_back(glyph);
                one.x.push_back(x);
                one.selected = true;
                one.white = white;
                paint.runs.push_back(one);
            } else {
                run.glyphs.push_back(glyph);
                run.x.push_back(x);
            }
            // Mode 1 is tested first, so the set is not asked about alternates there.
            if (mode != 1 && set.CachedHasAlternates(index)) {
                const double mx = double(column + 1) * cell - 7, my = double(row + 1) * cell - 5;
                paint.marks.push_back({mx, my, mx, my + 4, mx + 4, my + 2});
            }
        }
        if (!run.glyphs.empty())
            paint.runs.push_back(run);
    }
    fontrel::ReleaseMetricsStrike(strike);
    return paint;
}

} // namespace runeboard
