/*
 * Finds where a fitted line begins. LineStart turns alignment, indents and stored offsets into an
 * x and the width left over, while FitLineToWrap asks a tile query at one height after another
 * until an interval can hold the line. Neither keeps state between calls, so the frame's answers
 * alone steer the search.
 */
#include "Required/Linwright/output/LineStart.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include <algorithm>
#include <cmath>

namespace linwright {

namespace {
constexpr double kTolerance = 1e-8;
// How far the search moves when the frame's answer left the place as it was.
constexpr double kWrapStep = 0.1;
// Places closer than this are the same place.
constexpr double kSamePlace = 0.01;
} // namespace

LineAlignment LineAlignment::From(const ComposerContext& context)
{
    // Positional initialisation: the values must follow the field order of LineAlignment, since
    // two swapped alignments or indents would still compile.
    return LineAlignment{context.Alignment(), context.LastLineAlignment(), context.LeftIndent(),
                         context.FirstLineIndent()};
}

double LineStart(const ComposerContext& context, const LineAlignment& paragraph, const PlacedLineRecord& line,
                 bool forceLast, double available, double* x, double leftExtra, double rightExtra)
{
    const int32_t kind = line.lastLine || forceLast ? paragraph.lastLineAlignment : paragraph.alignment;
    const int32_t code = context.EffectiveAlignment(line.itemCount, line.firstItem, kind);

    double f = paragraph.leftIndent + (line.lineNumber == 1 ? paragraph.firstLineIndent : 0.0);
    // Stored offsets or an own start offset take the place of the indents, so adding both would
    // indent twice.
    if (!line.storedOffsets.empty() || line.startOffset > kTolerance)
        f = 0;
    // This assigns rather than adds, dropping the x passed in. A negative index becomes huge as
    // size_t and fails the bound.
    if (line.firstItem != 0 && size_t(line.firstItem) < line.storedOffsets.size())
        *x = line.storedOffsets[size_t(line.firstItem)];
    else if (line.lineNumber == 1 || line.storedOffsets.empty())
        *x += f;

    // Negative when the line is wider than the room: 110 in 100 centred starts 5 to the left.
    const double m = available - line.width;
    if (code == 1)
        *x += m / 2 + line.startOffset;
    else if (code == 2)
        *x += m + line.startOffset;
    else
        *x += line.startOffset;

    double width = available;
    if (line.firstItem == 0) {
        *x += leftExtra;
        width -= leftExtra;
    }
    if (line.lastItemIsLines)
        width -= rightExtra;
    return width;
}

WrapFit FitLineToWrap(TileQuery& query, int32_t column, double top, double lead, double height, double width)
{
    WrapFit fit;
    double y = top + lead;
    bool clamped = false;
    TileRequest request;
    request.minWidth = width;
    request.lineHeight = height;
    for (int32_t round = 0; round < kMaxPlacementRounds; ++round) {
        TileAnswer answer;
        answer.column = column;
        answer.y = y;
        if (!query.Query(request, &answer)) {
            // The frame moved the place: ask again from where it stands.
            answer.column = column;
            answer.y = y;
            if (!query.Query(request, &answer))
                return fit;
        }
        if (answer.column < 0)
            return fit; // past the frame's end
        // The first interval wide enough wins, in the order the frame lists them.
        for (const ZelRect& r : answer.rects)
            if (double(r.Width()) >= width - kTolerance) {
                fit.fits = true;
                fit.column = answer.column;
                fit.y = answer.y;
                fit.left = r.left;
                fit.width = r.Width();
                return fit;
            }
        const bool moved = answer.column != column || std::fabs(answer.y - y) > kSamePlace;
        if (answer.column != column)
            clamped = false; // a new column has its own bottom
        column = answer.column;
        // A moved place is taken as it stands. Without the step an unchanged answer would repeat
        // the same query until the rounds run out.
        y = moved ? double(answer.y) : y + kWrapStep;
        const double topEdge = answer.frameTop, bottom = answer.frameBottom;
        if (bottom > topEdge) {
            y = std::max(y, topEdge);
            if (y > bottom + kTolerance) {
                // Just above the bottom once; a line with no interval there is overset.
                if (clamped)
                    return fit;
                // With a bottom of 100, passing it sends y back to 99.9; the next rounds try 99.9
                // and 100, and the second overrun ends the search.
                clamped = true;
                y = std::max(topEdge, bottom - kWrapStep);
            }
        }
    }
    return fit;
}

double GlyphMetric(const MetricsStrike& strike, uint32_t glyph, bool horizontal)
{
    const fontrel::GlyphMetrics m = strike.Metrics(glyph);
    return FromFixed(horizontal ? m.advanceX : m.advanceY);
}

} // namespace linwright
