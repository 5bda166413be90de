// A fitted line's place: its start x from the paragraph's alignment and
// indents, and the height and free interval where its width fits between
// the frame's wrap obstacles (the same tile query line states are placed
// through). Traps: the wrap search stops at the column's bottom, clamping
// to just above it once only, so a line that finds no interval there is
// overset rather than asked about for ever.
#pragma once

#include "Required/Linwright/glyphs/RunFont.h"
#include "Required/Linwright/lines/LinePlacement.h"

#include <cstdint>
#include <vector>

namespace linwright {

class ComposerContext;

// The paragraph values a line's start reads (the context's).
struct LineAlignment {
    int32_t alignment = 0;         // 0 left, 1 centre, 2 right, 3 justified
    int32_t lastLineAlignment = 0;
    double leftIndent = 0;
    double firstLineIndent = 0;
    static LineAlignment From(const ComposerContext& context);
};

// What line placement reads of a composed line.
struct PlacedLineRecord {
    int32_t firstItem = 0;   // the index of its first item (tile piece)
    int32_t itemCount = 1;   // its items, trailing empty ones not counted
    bool lastItemIsLines = true; // its last item is the line's last
    std::vector<double> storedOffsets; // per item; empty when none are stored
    int32_t lineNumber = 1;  // 1 for the paragraph's first line
    bool lastLine = false;   // the paragraph's last line
    double startOffset = 0;  // the line's own start offset
    double width = 0;        // the width of what it holds
};

// The line's start into *x (in: where the room starts) and the width left
// once the extras are taken: available is the room's width. forceLast
// takes the last-line alignment for any line.
double LineStart(const ComposerContext& context, const LineAlignment& paragraph, const PlacedLineRecord& line,
                 bool forceLast, double available, double* x, double leftExtra, double rightExtra);

struct WrapFit {
    bool fits = false; // false: overset (no interval down to the column's bottom)
    int32_t column = -1;
    double y = 0;      // the line's top
    double left = 0;   // the interval's left edge
    double width = 0;  // the interval's width: the line's available width
};

// From top + lead in column: the first height at which an interval at least
// width wide is free for a line of the height.
WrapFit FitLineToWrap(TileQuery& query, int32_t column, double top, double lead, double height, double width);

// One 16.16 metric of a glyph in a strike (its advance along x, or down
// when not horizontal) as points.
double GlyphMetric(const MetricsStrike& strike, uint32_t glyph, bool horizontal);

} // namespace linwright
