// Tile queries, the tiles they give a line and the search down the frame.
#include "Required/Linwright/lines/LinePlacement.h"

#include "Platform/Public/ITextParcels.h"

#include <algorithm>
#include <cmath>

namespace linwright {

namespace {
// Finds room for the next line and turns it into tiles. NextLineState first tries the state cached
// on the current line; if that no longer fits, PlaceNextIn copies the current state, and
// QueryTiles asks the frame for free rectangles and narrows them by gaps, indents and intrusions.
// When no tile is wide enough the search moves down and asks again, until a line fits or column
// becomes -1. QueryTiles leaves its adjusted rectangles in m_rects, which the search reads right
// afterwards to choose its step.
constexpr double kTolerance = 1e-8;
}

bool ParcelTileQuery::Query(const TileRequest& request, TileAnswer* answer)
{
    if (!m_model)
        return false;
    // The place is passed through locals, so a failed query leaves the column and y of the answer
    // as they were.
    int32_t position = answer->column;
    ZelReal y = answer->y;
    ParcelRoom room;
    if (!m_model->FindRoom(&position, &y, request.lineHeight, &room))
        return false; // the model moved the place (a start option): ask again
    answer->rects.clear();
    if (room.parcelIndex < 0) {
        // Running out of room is an answer, not a failure: returning true keeps QueryTiles from
        // asking again.
        answer->column = -1; // past the frame's end
        return true;
    }
    answer->column = room.parcelIndex;
    answer->y = room.top;
    answer->frameStart = room.parcelBounds.left;
    answer->frameEnd = room.parcelBounds.right;
    answer->frameTop = room.parcelBounds.top;
    answer->frameBottom = room.parcelBounds.bottom;
    answer->hostA = room.flag ? 1 : 0;
    answer->hostC = int16_t(room.kind);
    for (const ZelRect& r : room.intervals)
        answer->rects.push_back(ZelRect{r.left, room.top, r.right, room.bottom});
    return true;
}

UID ParcelTileQuery::FrameOf(int32_t column)
{
    return m_parcels && column >= 0 ? m_parcels->GetFrameUID(column) : kInvalidUID;
}

double ParcelTileQuery::ColumnOffset(int32_t column)
{
    return m_parcels && column >= 0 ? double(m_parcels->GetParcelBounds(column).left) : 0.0;
}

void LinePlacer::QueryTiles(LineState& s, double y, double minWidth, bool ignoreIntrusions)
{
    const LineParagraph& p = m_paragraph;
    const bool first = s.lineNumber == 1;
    const bool hasIntrusions = s.intrusions && !s.intrusions->empty();
    // The room must hold the first-line indent as well as the text; a negative indent asks for
    // nothing extra.
    if (first && p.firstLineIndent > kTolerance && (!hasIntrusions || ignoreIntrusions))
        minWidth += p.firstLineIndent;
    // Needs the metrics and line number already set, and must run before the request copies the
    // alignment values.
    s.ComputeOffsets(p);
    TileRequest request;
    request.minWidth = minWidth;
    request.lineHeight = p.japanese ? s.metrics[3] : s.metrics[0];
    request.alignmentOffset = s.alignmentOffset;
    request.alignmentMode = s.alignmentMode;
    request.tilerKey = s.tilerKey;
    request.state = &s;
    s.heightMetric = m_defaultHeightMetric;
    request.heightMetricValue = s.HeightMetricValue();
    TileAnswer answer;
    bool answered = false;
    for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
        if (attempt == 1) {
            // Once more, with the default height metric restored.
            m_defaultHeightMetric = m_initialHeightMetric;
            s.heightMetric = m_defaultHeightMetric;
            request.heightMetricValue = s.HeightMetricValue();
        }
        // Each attempt starts from a fresh answer, so nothing a failed query wrote is carried
        // over.
        answer = TileAnswer{};
        answer.column = s.column;
        answer.y = y;
        answer.heightMetric = s.heightMetric;
        ++m_queries;
        answered = m_query && m_query->Query(request, &answer);
    }
    s.tiles.clear();
    if (!answered || answer.column < 0) {
        s.column = -1; // overset: no frame holds the line
        s.frame = kInvalidUID;
        m_rects.clear();
        return;
    }
    s.column = answer.column;
    s.heightMetric = answer.heightMetric;
    s.hostA = answer.hostA;
    s.hostB = answer.hostB;
    s.hostC = answer.hostC;
    s.frameStart = answer.frameStart;
    s.frameEnd = answer.frameEnd;
    s.y = answer.y;
    m_rects = answer.rects;
    s.roomLeft = m_rects.empty() ? 0.0 : double(m_rects.front().left) - s.frameStart;
    s.roomWidth = m_rects.empty() ? 0.0 : double(m_rects.front().Width());
    if (s.hostA && hasIntrusions && (!p.dropCapActive || ignoreIntrusions))
        s.intrusions.reset();
    // Here the column is valid but there are no tiles, which tells PlaceNextIn to step down rather
    // than report overset.
    if (m_rects.empty())
        return;
    if (s.heightMetric == 5) {
        m_defaultHeightMetric = 0;
        s.metrics[5] = m_rects.front().Height();
    }
    const bool intrusions = s.intrusions && !s.intrusions->empty();
    const double rightGap = s.frameEnd - double(m_rects.back().right);
    const double leftGap = double(m_rects.front().left) - s.frameStart;
    const double intrusionWidth =
        intrusions ? s.intrusions->back().width - (s.frameStart - m_query->ColumnOffset(s.column)) : 0.0;
    s.multiTile = (rightGap >= kTolerance || leftGap >= kTolerance || intrusions || m_rects.size() > 1) ? 1 : 0;

    // A gap at the right already serves as part of the indent: with an indent of 12 and a gap of
    // 5, only 7 more is cut.
    const double rightReduction = std::max(p.rightIndent - rightGap, 0.0);
    // pStart is the distance from the frame start to where text may begin; the largest of the
    // competing limits wins.
    double pStart = intrusionWidth;
    double addAtEnd = 0;
    const double firstIndent = first ? p.firstLineIndent : 0.0;
    if (first) {
        if (intrusions && p.dropCapActive) {
            pStart -= p.dropCapWidth;
            if (p.firstLineIndent > kTolerance)
                pStart -= p.firstLineIndent;
        }
        pStart = std::max(pStart, leftGap);
        if (p.firstLineIndent >= -kTolerance) {
            pStart = std::max(pStart, p.leftIndent);
            addAtEnd = p.firstLineIndent;
        } else {
            // A hanging first line starts left of the indent: 20 with -8 gives 12.
            pStart = std::max(pStart, p.leftIndent + p.firstLineIndent);
        }
    } else {
        pStart = std::max({pStart, leftGap, s.startOffset, p.leftIndent});
    }
    m_rects.back().right = double(m_rects.back().right) - rightReduction;
    // Moves the first rectangle's left edge back to the frame start, because pStart is measured
    // from there and already covers the gap.
    m_rects.front().left = double(m_rects.front().left) - leftGap;
    while (m_rects.size() > 1) {
        if (pStart + minWidth + firstIndent > m_rects.front().Width() + kTolerance) {
            // Rebases pStart on the next rectangle. With rectangles 0..40 and 60..200, pStart 10
            // and minWidth 50, the first is too narrow (60 > 40) and pStart becomes max(10 - 60,
            // 0) = 0.
            pStart = std::max(pStart - (double(m_rects[1].left) - double(m_rects[0].left)), 0.0);
            m_rects.erase(m_rects.begin());
            continue;
        }
        // At most one rectangle is taken off the end, and one is always left.
        if (minWidth > m_rects.back().Width() + kTolerance)
            m_rects.pop_back();
        break;
    }
    pStart += addAtEnd;
    const size_t count = std::min<size_t>(m_rects.size(), kMaxTiles);
    const ZelRect& r0 = m_rects.front();
    s.tiles.push_back(LineTile{r0.Width() - pStart, pStart + double(r0.left) - s.frameStart, 0});
    // Later tiles count x from where the first tile's text starts: with the first rectangle at 0,
    // pStart 10 and the next at 120, x is 110.
    for (size_t i = 1; i < count; ++i)
        s.tiles.push_back(
            LineTile{m_rects[i].Width(), double(m_rects[i].left) - double(r0.left) - pStart, 0});
    // The bottom of the last tile used is where the search for the following line begins.
    s.y = m_rects[count - 1].bottom;
    s.frame = m_query->FrameOf(s.column);
}

LineState* LinePlacer::PlaceNext(const LineState& current, const LineMetrics& metrics, double minWidth)
{
    return PlaceNextIn(current, metrics, minWidth, 0);
}

LineState* LinePlacer::PlaceNextIn(const LineState& current, const LineMetrics& metrics, double minWidth,
                                   int32_t depth)
{
    LineState* s = LineState::Create(current.column, current.y, current.tilerKey, 0, current.heightMetric);
    s->CopyFrom(current);
    s->lineNumber = int16_t(current.lineNumber + 1);
    // After an overset line there is no frame to ask, so the line is stacked by its leading and
    // given a made-up tile: the previous one if wide enough, else twice minWidth but at least 360.
    if (current.column < 0) {
        s->metrics = metrics;
        s->y = current.y + metrics[0];
        if (!current.tiles.empty() && current.tiles.front().width > minWidth + kTolerance)
            s->tiles.push_back(current.tiles.front());
        else
            s->tiles.push_back(LineTile{std::max(2 * minWidth, kNoFrameMinimumWidth), 0, 0});
        s->column = -1;
        s->tilerKey = current.tilerKey + 10;
        s->frame = kInvalidUID;
        s->hostB = 0;
        current.CarryIntrusions(*s);
        return s;
    }
    if (minWidth > 1.00000001)
        minWidth -= kWidthReduction;
    double y = current.y;
    for (int32_t round = 0; round < kMaxPlacementRounds; ++round) {
        // QueryTiles changes the metrics, column and intrusions of the state, so every round sets
        // them up again from current.
        s->metrics = metrics;
        s->tilerKey = current.tilerKey + 10;
        s->column = current.column;
        s->intrusions.reset();
        current.CarryIntrusions(*s);
        s->startOffset = s->keptStartOffset = current.startOffset > kTolerance ? current.startOffset : 0.0;
        QueryTiles(*s, y, minWidth, false);
        if (s->column < 0)
            return s; // overset
        // Kept before narrow tiles are dropped, because the step below needs the original first
        // width.
        const double firstTile = s->tiles.empty() ? 0.0 : s->tiles.front().width;
        while (s->tiles.size() > 1 && s->tiles.front().width < minWidth - kTolerance)
            s->tiles.erase(s->tiles.begin());
        if (!s->tiles.empty() && s->tiles.front().width < minWidth - kTolerance)
            s->tiles.clear();
        if (!s->tiles.empty())
            return s;
        // The recursive call starts from this state, whose intrusions have one line less than
        // those of current, so the descent ends when they run out.
        if (s->intrusions && !s->intrusions->empty() && (s->lineNumber != 1 || !m_paragraph.dropCapActive) &&
            depth < kMaxPlacementRounds) {
            // One line further down: the intrusion runs out line by line.
            LineState* further = PlaceNextIn(*s, metrics, minWidth, depth + 1);
            // Released only now, since the recursive call reads it as its current line.
            s->Release();
            return further;
        }
        // No rectangle: a step of the width asked for; else past the part
        // of the first rectangle that was too narrow, at least 3.0.
        const double step = m_rects.empty() ? minWidth : m_rects.front().Width() - firstTile;
        // A first rectangle 80 wide with a tile of 70 steps 10; with a tile of 79 the step is
        // raised to 3.
        y += std::max(step, kMinimumStep);
    }
    s->column = -1;
    s->tiles.clear();
    return s;
}

LineState* LinePlacer::NextLineState(LineState& current, const LineMetrics& m, double minWidth)
{
    if (LineState* cached = current.CachedNext()) {
        // For a line in several pieces, a smaller width than the one cached may fit an earlier
        // piece that was skipped, so the cached state is refused unless it has a single tile
        // beside an intrusion or starts at x 0.
        bool fits = !cached->tiles.empty() && cached->tiles.front().width >= minWidth - kTolerance &&
                    (!cached->multiTile || !(minWidth < current.CachedWidth() - kTolerance) ||
                     (cached->intrusions && !cached->intrusions->empty() && cached->tiles.size() == 1) ||
                     std::fabs(cached->tiles.front().x) <= kTolerance);
        if (fits) {
            const size_t hm = cached->heightMetric == 5 ? 0 : size_t(std::clamp(cached->heightMetric, 0, 8));
            if (m_paragraph.japanese) {
                fits = (!cached->hostA || std::fabs(cached->metrics[hm] - m[hm]) <= kTolerance) &&
                       std::fabs(cached->metrics[0] - m[0]) <= kTolerance &&
                       std::fabs(cached->metrics[3] - m[3]) <= kTolerance;
            } else {
                // Only the metrics that shaped the query are compared; others in the cached state
                // may differ from m.
                const size_t tested = cached->hostA ? hm : 0;
                fits = std::fabs(cached->metrics[tested] - m[tested]) <= kTolerance;
            }
        }
        if (fits)
            return cached;
    }
    current.DropCachedNext();
    LineState* next = PlaceNext(current, m, minWidth);
    // Hands the new reference to the cache. The caller must AddRef to keep the state beyond the
    // next replacement.
    current.SetCachedNext(next, minWidth);
    return next;
}

} // namespace linwright
