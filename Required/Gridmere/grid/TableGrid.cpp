// The span map's queries, its primitives and its stream form. The edits and
// their undo records are in TableGridEdits.cpp.
#include "Required/Gridmere/grid/TableGrid.h"

#include <algorithm>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace gridmere {

// Answers questions about merged cells from an ordered map of anchors to spans, changes that map
// in small steps and moves it to or from a stream. Scans for a covering span stop early thanks to
// the map's row-major order, and a position found in no span counts as a cell of its own. Steps
// given a saved grid put the old span there first, and RestoreSavedSpans can later bring it back.
// Reading fills the map, then has Valid check it, and a failure leaves an empty grid.
bool16 TableGrid::IsAnchor(const GridAddress& at) const
{
    if (m_spans.count(at))
        return kTrue;
    // Only spans anchored in rows up to the address's can cover it.
    for (const auto& [anchor, span] : m_spans) {
        if (anchor.row > at.row)
            break;
        if (GridArea(anchor, span).Contains(at))
            return kFalse;
        if (anchor.row == at.row && anchor.col > at.col)
            break;
    }
    return kTrue;
}

// A covered position has no key and answers (1, 1) like a plain cell; go through GetAnchor first
// to get the size of the cell over it.
GridSpan TableGrid::GetCellSpan(const GridAddress& at) const
{
    auto it = m_spans.find(at);
    return it == m_spans.end() ? GridSpan(1, 1) : it->second;
}

GridAddress TableGrid::GetAnchor(const GridAddress& at) const
{
    if (IsAnchor(at))
        return at;
    // The merged cell that covers it is anchored at or above its row.
    for (const auto& [anchor, span] : m_spans) {
        if (anchor.row > at.row)
            break;
        if (GridArea(anchor, span).Contains(at))
            return anchor;
    }
    return {-1, m_columns - 1}; // only a corrupt map gets here
}

// Walks the area row by row, jumping over each cell to its right edge. With a 2 by 2 cell at (0,
// 0), row 0 alone is refused because the cell reaches below it, and an area starting at (0, 1)
// because that is no anchor.
bool16 TableGrid::IsWholeCellArea(const GridArea& area) const
{
    if (!IsAnchor(area.TopLeft()))
        return kFalse;
    GridAddress at = area.TopLeft();
    while (at.row < area.bottomRow && at.col < area.rightCol) {
        GridArea cell;
        if (IsAnchor(at)) {
            cell = GetCellArea(at);
        } else {
            const GridAddress anchor = GetAnchor(at);
            if (!area.Contains(anchor))
                return kFalse;
            cell = GetCellArea(anchor);
        }
        if (!area.Contains(cell))
            return kFalse;
        at.col = cell.rightCol;
        if (at.col >= area.rightCol) {
            at.col = area.leftCol;
            ++at.row;
        }
    }
    return kTrue;
}

void TableGrid::SetSpan(const GridAddress& anchor, const GridSpan& span)
{
    if (span == GridSpan(1, 1))
        m_spans.erase(anchor);
    else
        m_spans[anchor] = span;
}

void TableGrid::RemoveSpan(const GridAddress& anchor, TableGrid* saved)
{
    // PutSpan and not SetSpan: a plain (1, 1) must be kept as an entry, so that restoring it
    // clears whatever the edit put there.
    if (saved)
        saved->PutSpan(anchor, GetCellSpan(anchor));
    m_spans.erase(anchor);
}

void TableGrid::ReplaceSpan(const GridAddress& anchor, const GridSpan& span, TableGrid* saved)
{
    RemoveSpan(anchor, saved);
    SetSpan(anchor, span);
}

// Overwrites what is anchored at the destination. The arguments must not be references into
// m_spans, because the erases end the life of those nodes.
void TableGrid::MoveSpan(const GridAddress& entry, const GridAddress& anchor, const GridSpan& span)
{
    m_spans.erase(entry);
    m_spans.erase(anchor);
    m_spans[anchor] = span;
}

void TableGrid::RemoveSpansIn(const GridArea& area)
{
    if (area.IsEmpty())
        return;
    for (auto it = m_spans.lower_bound(area.TopLeft()); it != m_spans.end() && it->first.row < area.bottomRow;)
        it = area.Contains(it->first) ? m_spans.erase(it) : std::next(it);
}

void TableGrid::CopySpansIn(const GridArea& area, TableGrid& into) const
{
    if (area.IsEmpty())
        return;
    for (auto it = m_spans.lower_bound(area.TopLeft()); it != m_spans.end() && it->first.row < area.bottomRow; ++it)
        if (area.Contains(it->first))
            into.PutSpan(it->first, it->second);
}

// The saved grid must not be this one. If a 3 by 1 cell at (0, 0) was cut into a plain cell and a
// 2 by 1 cell at (1, 0), restoring erases (1, 0) and gives (0, 0) its 3 rows again. A saved (1, 1)
// just erases the key.
void TableGrid::RestoreSavedSpans(const TableGrid& saved)
{
    for (const auto& [anchor, span] : saved.m_spans) {
        const GridArea area(anchor, span);
        for (auto it = m_spans.lower_bound(area.TopLeft()); it != m_spans.end() && it->first.row < area.bottomRow;)
            it = area.Contains(it->first) && it->first != anchor ? m_spans.erase(it) : std::next(it);
        ReplaceSpan(anchor, span, nullptr);
    }
}

bool TableGrid::Valid(std::string* why) const
{
    if (m_rows < 0 || m_columns < 0)
        return *why = "negative size", false;
    // Swept by rows: the spans still open at a span's top row must not meet
    // its columns. Open spans are disjoint, so the neighbours tell.
    using Open = std::pair<int32_t, std::pair<int32_t, int32_t>>; // bottom, {left, right}
    std::priority_queue<Open, std::vector<Open>, std::greater<>> byBottom;
    std::set<std::pair<int32_t, int32_t>> columns; // {left, right} of the open spans
    for (const auto& [anchor, span] : m_spans) {
        // Checked before the area is computed: a stream may hold any int32,
        // and anchor + span of those overflows.
        if (span.rows < 1 || span.cols < 1 || span == GridSpan(1, 1))
            return *why = "empty or plain span", false;
        if (anchor.row < 0 || anchor.col < 0 || int64_t(anchor.row) + span.rows > m_rows ||
            int64_t(anchor.col) + span.cols > m_columns)
            return *why = "span outside the grid", false;
        const GridArea area(anchor, span);
        // Bottoms are exclusive, so a span ending at row 3 is closed before one starting at row 3
        // is tested.
        while (!byBottom.empty() && byBottom.top().first <= anchor.row) {
            columns.erase(byBottom.top().second);
            byBottom.pop();
        }
        // The nearest open span starting at or right of this one collides if it starts before our
        // right edge. The second test takes the left neighbour: with {2, 5} open, a span from
        // column 4 collides, as 5 > 4.
        auto next = columns.lower_bound({area.leftCol, area.leftCol});
        if (next != columns.end() && next->first < area.rightCol)
            return *why = "overlapping spans", false;
        if (next != columns.begin() && std::prev(next)->second > area.leftCol)
            return *why = "overlapping spans", false;
        columns.insert({area.leftCol, area.rightCol});
        byBottom.push({area.bottomRow, {area.leftCol, area.rightCol}});
    }
    return true;
}

void TableGrid::ReadWrite(IZelStream* s)
{
    int32_t rows = m_rows, columns = m_columns, count = int32_t(m_spans.size());
    s->XferInt32(rows);
    s->XferInt32(columns);
    s->XferInt32(count);
    if (s->IsWriting()) {
        for (const auto& [anchor, span] : m_spans) {
            int32_t v[4] = {anchor.row, anchor.col, span.rows, span.cols};
            for (int32_t& x : v)
                s->XferInt32(x);
        }
        return;
    }
    Reset(0, 0);
    // The count is believed only if the stream still holds 16 bytes, four int32 values, for each
    // span: 3 spans need 48 bytes left.
    if (s->GetStreamState() != kStreamStateGood || count < 0 || count > kMaxStoredSpans ||
        int64_t(count) * 16 > s->Size() - s->Tell())
        return s->SetFailed();
    m_rows = rows;
    m_columns = columns;
    for (int32_t i = 0; i < count; ++i) {
        GridAddress anchor(kBadCoord, kBadCoord);
        GridSpan span(1, 1);
        s->XferInt32(anchor.row);
        s->XferInt32(anchor.col);
        s->XferInt32(span.rows);
        s->XferInt32(span.cols);
        if (span == GridSpan(1, 1))
            continue; // a plain cell stored as a span is no span
        // A repeated anchor has to be caught here, since the map would keep just the last span and
        // Valid could not tell.
        if (m_spans.count(anchor)) {
            s->SetFailed();
            break;
        }
        m_spans[anchor] = span;
    }
    std::string why;
    if (s->GetStreamState() != kStreamStateGood || !Valid(&why)) {
        Reset(0, 0);
        s->SetFailed();
    }
}

} // namespace gridmere
