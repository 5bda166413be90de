/*
 * Sweeps the grid crossings of an area and sends the sink one segment for each grid edge with a
 * visible stroke. CollectStrokes adds crossings through Append, which reads the strokes leaving a
 * crossing to the right and downwards and finds its position; Emit then has Decide weigh the four
 * strokes around both ends before the segment goes out. Crossings are numbered from 0, row by row,
 * so the left neighbour of n is n - 1, the one above n - m_width and the one below n + m_width.
 * The steps share the window m_vertices, whose front has the number m_first, and use counts that
 * tell when the front can go.
 */
#include "Required/Gridmere/draw/StrokeCollector.h"

#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/draw/TableBatches.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <algorithm>
#include <cmath>

namespace gridmere {

namespace {
// The tolerance for weights, tints and positions; colours and types are compared exactly.
constexpr double kEps = 1e-8;
bool Near(double a, double b) { return std::fabs(a - b) < kEps; }
} // namespace

void TableStrokeCollector::Stroke::CopyFrom(const Stroke& other)
{
    weight = other.weight;
    type = other.type;
    color = other.color;
    tint = other.tint;
    overprint = other.overprint;
    order = other.order;
    gradient = other.gradient;
}

TableStrokeCollector::TableStrokeCollector(StrokeSegmentSink& out, ITableLayout* layout) : m_out(out), m_layout(layout)
{
    // Without a layout m_grid and m_cells stay null, and CollectStrokes then returns without
    // calling the sink.
    if (!layout)
        return;
    m_db = layout->GetTableRef().GetDataBase();
    m_grid = InterfacePtr<IGridmere>(layout->QueryGridmere());
    m_cells = InterfacePtr<ITableCellStore>(m_grid, ITableCellStore::kDefaultIID);
}

// Whether that side of the cell covering a lies on a's own grid line.
bool TableStrokeCollector::Border(int32_t side, const GridAddress& a)
{
    // For a cell merged over columns 0 and 1 the right side counts only at column 1, where 0 + 2
    // == 1 + 1; at column 0 the line runs through the inside of the cell.
    const GridAddress anchor = m_grid->GetAnchor(a);
    const GridSpan span = m_grid->GetCellSpan(anchor);
    switch (side) {
    case kLeftSide: return m_grid->IsAnchor(a) || anchor.col == a.col;
    case kTopSide: return m_grid->IsAnchor(a) || anchor.row == a.row;
    case kRightSide: return anchor.col + span.cols == a.col + 1;
    default: return anchor.row + span.rows == a.row + 1;
    }
}

void TableStrokeCollector::ReadSideStroke(Stroke& out, const GridAddress& a, int32_t side)
{
    double weight = 0;
    m_cells->GetStrokeWeight(weight, a, side, nullptr, nullptr);
    // A weight of about 0 also clears the type, so that Emit skips the edge and LookOf treats it
    // as no stroke at all, whatever its colour.
    if (std::fabs(weight) < kEps) {
        out.weight = 0;
        out.type = 0;
    } else {
        out.weight = weight;
        out.type = m_cells->GetStrokeType(a, side, nullptr, nullptr);
    }
    m_cells->GetStrokeColor(out.color, a, side, nullptr, nullptr);
    double tint = 100;
    m_cells->GetStrokeTint(tint, a, side, nullptr, nullptr);
    out.tint = Near(tint, -1) ? 100 : tint;
    out.overprint = int16_t(m_cells->GetStrokeOverprint(a, side, nullptr, nullptr) ? 1 : 0);
    out.order = m_cells->GetStrokeInt32(a, side);
    out.gradient = InterfacePtr<ITableAttrGradient>(static_cast<ITableAttrGradient*>(m_cells->QueryCellAttribute(
        m_grid->GetAnchor(a), kCellGradientStrokeAttrBoss, ITableAttrGradient::kDefaultIID, nullptr)));
}

TableStrokeCollector::Vertex* TableStrokeCollector::At(int64_t n)
{
    if (n < m_first || n >= m_first + int64_t(m_vertices.size()))
        return nullptr;
    return &m_vertices[size_t(n - m_first)];
}

// Finds the stroke of the edge from this crossing to the next one on its right. The edge belongs
// to the cell above it, as that cell's bottom side, except on the area's top line, where it is the
// top side of the cell below.
void TableStrokeCollector::FillRight(Vertex& v)
{
    const int32_t r = v.row, c = v.column;
    if (c == m_area.rightCol)
        return; // the null stroke
    const bool top = r == m_area.topRow;
    const GridAddress src = top ? GridAddress{r, c} : GridAddress{r - 1, c};
    const int32_t side = top ? kTopSide : kBottomSide;
    if (!Border(side, src))
        return; // inside a merged cell
    // Append has already counted v, so v is number m_made - 1 and its left neighbour m_made - 2.
    Vertex* left = c == m_area.leftCol ? nullptr : At(m_made - 2);
    // The order matters: a cell's own anchor is read first, and a cell that starts just below the
    // line is asked for its top side before anything is copied from the left. The copy is for the
    // later columns of a merged cell, whose first column has read the stroke.
    if (m_grid->IsAnchor(src))
        ReadSideStroke(v.right, src, side);
    else if (top && left)
        v.right.CopyFrom(left->right);
    else if (r != m_area.bottomRow && m_grid->IsAnchor({r, c}))
        ReadSideStroke(v.right, {r, c}, kTopSide);
    else if (Border(kLeftSide, src) || !left)
        ReadSideStroke(v.right, src, side);
    else
        v.right.CopyFrom(left->right);
}

// FillRight turned by a quarter: the edge belongs to the cell on its left, as that cell's right
// side, except on the area's left line, and copies come from the crossing above.
void TableStrokeCollector::FillDown(Vertex& v)
{
    const int32_t r = v.row, c = v.column;
    if (r == m_area.bottomRow)
        return;
    const bool leftmost = c == m_area.leftCol;
    const GridAddress src = leftmost ? GridAddress{r, c} : GridAddress{r, c - 1};
    const int32_t side = leftmost ? kLeftSide : kRightSide;
    if (!Border(side, src))
        return;
    // The top row has no crossing above: a merged cell starting above the
    // area is read where it is met.
    Vertex* above = At(m_made - 1 - m_width);
    if (r == m_area.topRow)
        above = nullptr;
    if (m_grid->IsAnchor(src))
        ReadSideStroke(v.down, src, side);
    else if (leftmost && above)
        v.down.CopyFrom(above->down);
    else if (c != m_area.rightCol && m_grid->IsAnchor({r, c}))
        ReadSideStroke(v.down, {r, c}, kLeftSide);
    else if (Border(kTopSide, src) || !above)
        ReadSideStroke(v.down, src, side);
    else
        v.down.CopyFrom(above->down);
}

void TableStrokeCollector::FillPoint(Vertex& v)
{
    // There is no cell beyond the last row or column, so those crossings take the far sides of the
    // last cell: in a table of one cell 50 by 20, crossing (1, 1) is at (50, 20).
    const bool atBottom = v.row == m_area.bottomRow, atRight = v.column == m_area.rightCol;
    const ZelRect rect = m_layout->GetCellGridRect({atBottom ? v.row - 1 : v.row, atRight ? v.column - 1 : v.column});
    v.point = {atRight ? double(rect.right) : double(rect.left), atBottom ? double(rect.bottom) : double(rect.top)};
}

// How many segments meet at a crossing of the area.
int32_t TableStrokeCollector::Uses(int32_t row, int32_t column) const
{
    const bool rowEdge = row == m_area.topRow || row == m_area.bottomRow;
    const bool columnEdge = column == m_area.leftCol || column == m_area.rightCol;
    return rowEdge && columnEdge ? 2 : rowEdge || columnEdge ? 3 : 4;
}

void TableStrokeCollector::Append(int32_t row, int32_t column)
{
    Vertex& v = m_vertices.emplace_back();
    v.row = row;
    v.column = column;
    // The uses are the segments that will ask about this crossing's strokes from its right and
    // lower neighbours. In an area of one cell the first crossing gets 2 + 2 = 4.
    if (column != m_area.rightCol)
        v.uses += Uses(row, column + 1);
    if (row != m_area.bottomRow)
        v.uses += Uses(row + 1, column);
    // Counted before the Fill calls, which find the neighbours by their distance from m_made.
    ++m_made;
    FillRight(v);
    FillDown(v);
    FillPoint(v);
    m_peak = std::max(m_peak, m_vertices.size());
}

// Called once for each segment position that ends at crossing n. Deciding such an end reads the
// right stroke of the left neighbour and the down stroke of the one above, so each of them has one
// use less.
void TableStrokeCollector::DropUses(int64_t n)
{
    const Vertex* x = At(n);
    if (!x)
        return;
    if (x->row != m_area.topRow)
        if (Vertex* above = At(n - m_width))
            --above->uses;
    if (x->column != m_area.leftCol)
        if (Vertex* left = At(n - 1))
            --left->uses;
}

// Keeps only what decides whether two strokes join; overprint, order and gradient play no part. An
// absent stroke becomes the default Look, the same value Decide uses for a neighbour outside the
// area. A stroke of type 0 that still has a weight is not null.
TableStrokeCollector::Look TableStrokeCollector::LookOf(const Stroke& s)
{
    if (std::fabs(s.weight) < kEps && s.type == 0)
        return {};
    return {s.weight, s.type, s.color, s.tint};
}

bool TableStrokeCollector::IsNull(const Look& l) { return Same(l, Look{}); }

bool TableStrokeCollector::Same(const Look& a, const Look& b)
{
    return a.type == b.type && a.color == b.color && Near(a.weight, b.weight) && Near(a.tint, b.tint);
}

// The end of a segment at crossing x, d telling which end (0 start and 1 end
// of a horizontal segment, 2 start and 3 end of a vertical one).
StrokeEnd TableStrokeCollector::Decide(int64_t n, int32_t d, const StrokeEnd& end, const DirectionLine& line)
{
    Vertex& x = *At(n);
    const Vertex* left = x.column == m_area.leftCol ? nullptr : At(n - 1);
    const Vertex* above = x.row == m_area.topRow ? nullptr : At(n - m_width);
    const Look L = left ? LookOf(left->right) : Look{};
    const Look R = LookOf(x.right);
    const Look U = above ? LookOf(above->down) : Look{};
    const Look D = LookOf(x.down);
    const bool horizontal = d < 2;
    // S is the stroke whose end is decided, O the one that continues it beyond the crossing, and
    // P1 and P2 the two that cross it, first the one above or on the left.
    const Look& S = d == 0 ? R : d == 1 ? L : d == 2 ? D : U;
    const Look& O = d == 0 ? L : d == 1 ? R : d == 2 ? U : D;
    const Look& P1 = horizontal ? U : L;
    const Look& P2 = horizontal ? D : R;
    const double hS = S.weight / 2;
    const double hP = P2.weight - kEps > P1.weight ? P2.weight / 2 : P1.weight / 2;
    // Shortening moves into the segment: forward at its start, back at its end.
    const double inward = d == 0 || d == 2 ? 1.0 : -1.0;
    StrokeEnd out = end;
    auto shorten = [&](double h) { out.point = MoveAlongLine(line, end.point, inward * h); };
    auto extend = [&](double h) { out.point = MoveAlongLine(line, end.point, -inward * h); };
    out.code = kStrokeEndPlain;
    const bool crossEqual = Same(P1, P2);
    // The stroke runs straight through. When all four are equal, only the horizontal segment
    // ending here (d == 1) grows by half a weight to cover the crossing, and the other three ends
    // draw back. When the crossing strokes equal each other but not S, the horizontal run goes on
    // unmoved and the vertical ones give way.
    if (Same(S, O)) {
        if (crossEqual && !Same(P1, S)) {
            if (!horizontal)
                shorten(hP);
        } else if (crossEqual) {
            if (d == 1) {
                out.code = kStrokeEndStraight;
                extend(hS);
            } else {
                shorten(hS);
            }
        } else if (Same(S, P1) || Same(S, P2)) {
            shorten(hS);
        }
        return out;
    }
    if (crossEqual && !Same(P1, S)) {
        shorten(hP);
    } else if (crossEqual) {
        // S meets a bar made of two strokes equal to itself and reaches over it by half its
        // weight: at (50, 0) with weight 1 a downward segment starts at (50, -0.5) with code 512.
        static constexpr int32_t kBarred[] = {128, 64, 512, 256};
        out.code = kBarred[d];
        extend(hS);
    } else if (Same(S, P1) || Same(S, P2)) {
        static constexpr int32_t kNear[] = {9, 17, 4, 16};
        static constexpr int32_t kFar[] = {3, 5, 2, 8};
        // A corner with one equal stroke: kNear when it is above or on the left, kFar when it is
        // below or on the right. The horizontal end covers the corner and the vertical end stops
        // short, so the two do not overlap.
        out.code = Same(S, P1) ? kNear[d] : kFar[d];
        horizontal ? extend(hS) : shorten(hS);
    } else if (IsNull(O)) {
        horizontal ? extend(hP) : shorten(hP);
    } else if (!horizontal || Same(O, P1) || Same(O, P2)) {
        shorten(hP);
    }
    return out;
}

void TableStrokeCollector::Emit(int64_t from, int64_t to, const Stroke& s, int32_t dStart, int32_t dEnd)
{
    const Vertex& v = *At(from);
    const Vertex& w = *At(to);
    const bool apart = std::fabs(double(v.point.x) - double(w.point.x)) >= kEps ||
                       std::fabs(double(v.point.y) - double(w.point.y)) >= kEps;
    if (s.type != 0 && apart) {
        const DirectionLine line = DirectionLine::Through(v.point, w.point);
        const StrokeEnd start = Decide(from, dStart, {v.point, kStrokeEndPlain}, line);
        const StrokeEnd end = Decide(to, dEnd, {w.point, kStrokeEndPlain}, line);
        PaintLook look;
        look.color = s.color;
        look.tint = s.tint;
        look.overprint = s.overprint;
        look.order = s.order;
        look.weight = s.weight;
        look.type = s.type;
        m_out.AddSegment(m_db, start, end, look, s.gradient.get());
    }
    // Done for undrawn edges too, because Uses counts positions and not drawn strokes; otherwise
    // the crossings beside an empty edge would never be spent.
    DropUses(from);
    DropUses(to);
}

void TableStrokeCollector::CollectStrokes(const GridArea& area)
{
    m_vertices.clear();
    m_first = m_made = 0;
    m_peak = 0;
    if (!m_grid || !m_cells || !m_layout || area.leftCol >= area.rightCol || area.topRow >= area.bottomRow)
        return;
    m_area = area;
    m_width = area.rightCol - area.leftCol + 1;
    // The top line is made whole first, so that in step n the crossing appended below n gets the
    // number n + m_width.
    for (int32_t c = area.leftCol; c <= area.rightCol; ++c)
        Append(area.topRow, c);
    // Walked by creation number while the list grows behind it.
    for (int64_t n = 0; n < m_made; ++n) {
        const int32_t r = At(n)->row, c = At(n)->column;
        if (r != area.bottomRow)
            Append(r + 1, c); // may move the deque's elements: read v again below
        if (c != area.rightCol) {
            const Stroke s = At(n)->right;
            Emit(n, n + 1, s, 0, 1);
        }
        if (r != area.bottomRow) {
            const Stroke s = At(n)->down;
            Emit(n, n + m_width, s, 2, 3);
        }
        // A crossing goes once its uses are spent; never one a later step
        // still reads (the crossing above the next one, or a left neighbour).
        if (!m_vertices.empty() && m_vertices.front().uses <= 0 && m_first <= n - m_width) {
            // The uses of crossing k run out in step k + m_width, after the crossing below it has
            // sent its own segments. One removal a step therefore keeps up, and with 4 crossings
            // to a line at most 9 are alive.
            m_vertices.pop_front();
            ++m_first;
        }
    }
    // What is left here is the bottom line, which no later step pushed out.
    m_unspent = 0;
    for (const Vertex& v : m_vertices)
        m_unspent += v.uses != 0 ? 1 : 0;
    m_vertices.clear();
}

} // namespace gridmere
