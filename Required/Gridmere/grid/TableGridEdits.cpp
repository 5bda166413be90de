// The edits of the span map and their undo records. Every edit is written
// once for rows; columns run the same code with the two axes exchanged
// (Rows false: "major" is the column axis).
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/TableGrid.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace gridmere {

namespace {

// Changes the span map when lines are inserted or deleted, cells merged or unmerged and spans cut,
// and supplies the records that take the changes back. Row and column methods share templates in
// which small helpers choose the axis. Line edits and merges first check their range; with undo
// wanted, a record goes to the request before the map changes. A record later finds the grid
// through the table's UIDRef and works on it without making further records. Insertion is undone
// by deletion, while deletion and cutting need the spans they saved.
template <bool Rows>
int32_t Major(const GridAddress& a)
{
    return Rows ? a.row : a.col;
}
template <bool Rows>
int32_t Minor(const GridAddress& a)
{
    return Rows ? a.col : a.row;
}
// Turns axis positions back into an address: At<false>(2, 5) is column 2 of row 5, so
// GridAddress(5, 2).
template <bool Rows>
GridAddress At(int32_t major, int32_t minor)
{
    return Rows ? GridAddress(major, minor) : GridAddress(minor, major);
}
template <bool Rows>
int32_t Major(const GridSpan& s)
{
    return Rows ? s.rows : s.cols;
}
template <bool Rows>
int32_t Minor(const GridSpan& s)
{
    return Rows ? s.cols : s.rows;
}
template <bool Rows>
GridSpan Extent(int32_t major, int32_t minor)
{
    return Rows ? GridSpan(major, minor) : GridSpan(minor, major);
}

// ---- records ------------------------------------------------------------------

template <bool Rows>
class LinesInsertedUndoer final : public LeafUndoer {
public:
    LinesInsertedUndoer(const UIDRef& table, int32_t first, int32_t count, bool16 after, bool16 extend, bool16 skipCopy)
        : m_table(table), m_first(first), m_count(count), m_after(after), m_extend(extend), m_skipCopy(skipCopy)
    {
    }
    void Undo() override
    {
        if (GridAccess grid{m_table}) {
            // With after set the new lines went in below m_first, so that is where they are
            // deleted. Cells that grew lose m_count lines again and merges copied into the new
            // lines go with them, so no spans had to be saved.
            const int32_t at = m_first + (m_after ? 1 : 0);
            Rows ? grid->DeleteRows(at, m_count, UndoerRequest::kNotRequired, m_table)
                 : grid->DeleteColumns(at, m_count, UndoerRequest::kNotRequired, m_table);
        }
    }
    void Redo() override
    {
        if (GridAccess grid{m_table})
            Rows ? grid->InsertRows(m_first, m_count, m_after, m_extend, m_skipCopy, UndoerRequest::kNotRequired, m_table)
                 : grid->InsertColumns(m_first, m_count, m_after, m_extend, m_skipCopy, UndoerRequest::kNotRequired,
                                       m_table);
    }

private:
    UIDRef m_table;
    int32_t m_first, m_count;
    bool16 m_after, m_extend, m_skipCopy;
};

template <bool Rows>
class LinesDeletedUndoer final : public LeafUndoer {
public:
    LinesDeletedUndoer(const UIDRef& table, int32_t first, int32_t count, int32_t rows, int32_t columns)
        : m_table(table), m_first(first), m_count(count)
    {
        m_saved.Reset(rows, columns);
    }
    TableGrid& Saved() { return m_saved; }
    void Undo() override
    {
        if (GridAccess grid{m_table})
            Rows ? grid->RestoreDeletedRows(m_first, m_count, m_saved)
                 : grid->RestoreDeletedColumns(m_first, m_count, m_saved);
    }
    void Redo() override
    {
        if (GridAccess grid{m_table})
            Rows ? grid->DeleteRows(m_first, m_count, UndoerRequest::kNotRequired, m_table)
                 : grid->DeleteColumns(m_first, m_count, UndoerRequest::kNotRequired, m_table);
    }

private:
    UIDRef m_table;
    int32_t m_first, m_count;
    TableGrid m_saved;
};

class CellsMergedUndoer final : public LeafUndoer {
public:
    CellsMergedUndoer(const UIDRef& table, const GridArea& area) : m_table(table), m_area(area) {}
    // Spans inside the area, anchored relative to its top-left, clipped to it.
    TableGrid::SpanMap& Inside() { return m_inside; }
    void Undo() override
    {
        if (GridAccess grid{m_table}) {
            // The merged cell is anchored in the area and goes here; a cell with no entry in
            // m_inside was plain and needs nothing more.
            grid->RemoveSpansIn(m_area);
            for (const auto& [rel, span] : m_inside)
                grid->SetSpan({m_area.topRow + rel.row, m_area.leftCol + rel.col}, span);
        }
    }
    void Redo() override
    {
        if (GridAccess grid{m_table})
            grid->Merge(m_area, UndoerRequest::kNotRequired, m_table);
    }

private:
    UIDRef m_table;
    GridArea m_area;
    TableGrid::SpanMap m_inside;
};

class CellUnmergedUndoer final : public LeafUndoer {
public:
    CellUnmergedUndoer(const UIDRef& table, const GridAddress& anchor, const GridSpan& span)
        : m_table(table), m_anchor(anchor), m_span(span)
    {
    }
    void Undo() override
    {
        if (GridAccess grid{m_table})
            grid->SetSpan(m_anchor, m_span);
    }
    void Redo() override
    {
        if (GridAccess grid{m_table})
            grid->Unmerge(m_anchor, UndoerRequest::kNotRequired, m_table);
    }

private:
    UIDRef m_table;
    GridAddress m_anchor;
    GridSpan m_span;
};

// Undo puts back the cells as they stood before the cut; RestoreSavedSpans clears the pieces lying
// inside them on the way.
class SpansCutUndoer final : public LeafUndoer {
public:
    SpansCutUndoer(const UIDRef& table, int32_t rows, int32_t columns) : m_table(table)
    {
        m_saved.Reset(rows, columns);
        m_redo.Reset(rows, columns);
    }
    TableGrid& Saved() { return m_saved; }
    void Undo() override
    {
        if (GridAccess grid{m_table}) {
            m_redo.Reset(m_redo.RowCount(), m_redo.ColumnCount());
            for (const auto& [anchor, span] : m_saved.Spans())
                grid->CopySpansIn(GridArea(anchor, span), m_redo);
            grid->RestoreSavedSpans(m_saved);
        }
    }
    void Redo() override
    {
        if (GridAccess grid{m_table})
            grid->RestoreSavedSpans(m_redo);
    }

private:
    UIDRef m_table;
    TableGrid m_saved;
    TableGrid m_redo;
};

} // namespace

// ---- ranges ----------------------------------------------------------------------

template <bool Rows>
bool TableGrid::CanInsertLines(int32_t f, int32_t n, bool16 after) const
{
    // 64-bit, so neither f + 1 nor lines + n can overflow. With 5 lines, f may be 0 to 5, or 0 to
    // 4 with after; an empty grid takes f = 0 without after and nothing with it.
    const int64_t lines = Rows ? m_rows : m_columns;
    const int64_t i = int64_t(f) + (after ? 1 : 0);
    return n > 0 && f >= 0 && i <= lines && lines + n <= std::numeric_limits<int32_t>::max();
}

template <bool Rows>
bool TableGrid::CanDeleteLines(int32_t f, int32_t n) const
{
    return n > 0 && f >= 0 && int64_t(f) + n <= (Rows ? m_rows : m_columns);
}

bool TableGrid::IsInside(const GridArea& area) const
{
    return area.topRow >= 0 && area.leftCol >= 0 && area.topRow <= area.bottomRow && area.leftCol <= area.rightCol &&
           area.bottomRow <= m_rows && area.rightCol <= m_columns;
}

// The templates are defined in this file, so code elsewhere goes through these plain methods,
// which also cause the instantiations.
bool TableGrid::CanInsertRows(int32_t first, int32_t count, bool16 after) const
{
    return CanInsertLines<true>(first, count, after);
}
bool TableGrid::CanInsertColumns(int32_t first, int32_t count, bool16 after) const
{
    return CanInsertLines<false>(first, count, after);
}
bool TableGrid::CanDeleteRows(int32_t first, int32_t count) const { return CanDeleteLines<true>(first, count); }
bool TableGrid::CanDeleteColumns(int32_t first, int32_t count) const { return CanDeleteLines<false>(first, count); }

// ---- insertion ------------------------------------------------------------------

template <bool Rows>
void TableGrid::InsertLines(int32_t f, int32_t n, bool16 after, bool16 extend, bool16 skipCopy, UndoerRequest& undo,
                            const UIDRef& table)
{
    int32_t& majorCount = Rows ? m_rows : m_columns;
    if (!CanInsertLines<Rows>(f, n, after))
        return;
    const int32_t minorCount = Rows ? m_columns : m_rows;
    const int32_t i = after ? f + 1 : f;
    // The line whose merges the new ones copy, numbered as after the insertion. It is worked out
    // before majorCount, a reference to the member, grows. Inserting 2 rows at row 3 of 10 gives
    // 5, the old row 3 pushed down; at row 10 it gives 9, the last row.
    const int32_t reference = after ? f : f < majorCount ? f + n : majorCount > 0 ? majorCount - 1 : f;
    if (undo.IsUndoWanted())
        undo.TakeUndoer(std::make_unique<LinesInsertedUndoer<Rows>>(table, f, n, after, extend, skipCopy));
    majorCount += n;

    // From the last key to the first, so a moved key never meets one not yet visited.
    const std::vector<std::pair<GridAddress, GridSpan>> spans(m_spans.rbegin(), m_spans.rend());
    for (const auto& [anchor, span] : spans) {
        const int32_t r = Major<Rows>(anchor), h = Major<Rows>(span);
        if (r < i) {
            // A cell in rows 2 and 3 has r + h = 4. One row inserted at i = 4 makes it 3 rows high
            // without extend and leaves it at 2 with extend. A cell that crosses the line grows
            // either way.
            if (extend ? r + h > i : r + h >= i)
                m_spans[anchor] = Extent<Rows>(h + n, Minor<Rows>(span));
        } else {
            MoveSpan(anchor, At<Rows>(r + n, Minor<Rows>(anchor)), span);
        }
    }

    // The two are equal just when an empty grid gets its first lines, and then there is nothing to
    // copy.
    if (skipCopy || reference == i)
        return;
    std::vector<std::pair<int32_t, int32_t>> notes; // {minor position, width}
    for (int32_t c = 0; c < minorCount;) {
        const GridAddress anchor = GetAnchor(At<Rows>(reference, c));
        const GridSpan span = GetCellSpan(anchor);
        const int32_t ar = Major<Rows>(anchor);
        // A copy made under a cell that grew into the new lines would overlap it.
        if (ar < i + n && ar + Major<Rows>(span) > i) {
            ++c; // this cell already reaches into the new lines
            continue;
        }
        const int32_t width = std::max(1, Minor<Rows>(span));
        // Just the width is copied: a 2 by 3 cell at column 1 gives each new line a 1 by 3 cell of
        // its own there, and plain cells need no entry.
        if (width > 1)
            notes.emplace_back(c, width);
        c += width;
    }
    for (int32_t line = i; line < i + n; ++line)
        for (const auto& [c, width] : notes)
            SetSpan(At<Rows>(line, c), Extent<Rows>(1, width));
}

void TableGrid::InsertRows(int32_t first, int32_t count, bool16 after, bool16 extend, bool16 skipCopy,
                           UndoerRequest& undo, const UIDRef& table)
{
    InsertLines<true>(first, count, after, extend, skipCopy, undo, table);
}

void TableGrid::InsertColumns(int32_t first, int32_t count, bool16 after, bool16 extend, bool16 skipCopy,
                              UndoerRequest& undo, const UIDRef& table)
{
    InsertLines<false>(first, count, after, extend, skipCopy, undo, table);
}

// ---- deletion -------------------------------------------------------------------

template <bool Rows>
void TableGrid::DeleteLines(int32_t f, int32_t n, UndoerRequest& undo, const UIDRef& table)
{
    int32_t& majorCount = Rows ? m_rows : m_columns;
    if (!CanDeleteLines<Rows>(f, n))
        return; // nothing outside the grid is deleted, and nothing is clamped to it
    TableGrid* saved = nullptr;
    if (undo.IsUndoWanted()) {
        auto record = std::make_unique<LinesDeletedUndoer<Rows>>(table, f, n, m_rows, m_columns);
        // The record changes owner but not its place in memory, so saved goes on pointing into it;
        // the request must keep it until the edit is done.
        saved = &record->Saved();
        undo.TakeUndoer(std::move(record));
    }
    // A copy, because the loop erases and adds keys. From first to last, a moved key lands on a
    // place already visited.
    const std::vector<std::pair<GridAddress, GridSpan>> spans(m_spans.begin(), m_spans.end());
    for (const auto& [anchor, span] : spans) {
        const int32_t r = Major<Rows>(anchor), c = Minor<Rows>(anchor);
        const int32_t h = Major<Rows>(span), w = Minor<Rows>(span), b = r + h;
        if (b <= f)
            continue;
        if (r >= f && r < f + n) {
            if (b <= f + n)
                RemoveSpan(anchor, saved);
            else { // the part below the band survives, anchored on the band's first line
                RemoveSpan(anchor, saved);
                // A cell in rows 3 to 6 with rows 2 to 4 deleted (f = 2, n = 3, b = 7) keeps 7 - 3
                // - 2 = 2 rows and is now anchored at row 2.
                SetSpan(At<Rows>(f, c), Extent<Rows>(b - n - f, w));
            }
        } else if (r >= f + n) {
            MoveSpan(anchor, At<Rows>(r - n, c), span);
        } else { // enters the band from above
            // Saved only if the cell ends within the band: what is left then ends on line f, and
            // the undo's insertion, run with extend, does not grow it. A cell reaching past the
            // band still crosses line f and grows back by itself.
            if (saved && b <= f + n)
                saved->PutSpan(anchor, span);
            SetSpan(anchor, Extent<Rows>(h - std::min(b - f, n), w));
        }
    }
    majorCount -= n;
}

void TableGrid::DeleteRows(int32_t first, int32_t count, UndoerRequest& undo, const UIDRef& table)
{
    DeleteLines<true>(first, count, undo, table);
}

void TableGrid::DeleteColumns(int32_t first, int32_t count, UndoerRequest& undo, const UIDRef& table)
{
    DeleteLines<false>(first, count, undo, table);
}

template <bool Rows>
void TableGrid::RestoreDeletedLines(int32_t f, int32_t n, const TableGrid& saved)
{
    // With extend and skipCopy set, the insertion just opens the gap: cells ending on line f stay
    // as they are and no merges are copied. No record is made, so an empty UIDRef will do.
    InsertLines<Rows>(f, n, kFalse, kTrue, kTrue, UndoerRequest::kNotRequired, UIDRef());
    // For a cell of rows 3 to 6 that lost rows 2 to 4, the insertion moved the rest from row 2 to
    // row 5; it is erased there and the saved span returns at row 3 with 4 rows.
    for (const auto& [anchor, span] : saved.m_spans)
        if (f + n < Major<Rows>(anchor) + Major<Rows>(span))
            m_spans.erase(At<Rows>(f + n, Minor<Rows>(anchor))); // the lower part the deletion re-anchored
    RestoreSavedSpans(saved);
}

void TableGrid::RestoreDeletedRows(int32_t first, int32_t count, const TableGrid& saved)
{
    RestoreDeletedLines<true>(first, count, saved);
}

void TableGrid::RestoreDeletedColumns(int32_t first, int32_t count, const TableGrid& saved)
{
    RestoreDeletedLines<false>(first, count, saved);
}

// ---- merging ------------------------------------------------------------------------

void TableGrid::Merge(const GridArea& area, UndoerRequest& undo, const UIDRef& table)
{
    // The area has to consist of whole cells, which IsWholeCellArea tells: below, just the spans
    // anchored inside it are removed, and one reaching in from outside would stay.
    if (area.IsEmpty() || !IsInside(area))
        return;
    const GridSpan merged = area.Span();
    auto existing = m_spans.find(area.TopLeft());
    if ((existing != m_spans.end() && existing->second == merged) || (merged == GridSpan(1, 1) && existing == m_spans.end()))
        return; // already that cell
    if (undo.IsUndoWanted()) {
        auto record = std::make_unique<CellsMergedUndoer>(table, area);
        for (auto it = m_spans.lower_bound(area.TopLeft()); it != m_spans.end() && it->first.row < area.bottomRow; ++it) {
            if (!area.Contains(it->first))
                continue;
            // Keys are relative to the area's corner: in an area from (2, 1), a cell at (3, 2)
            // gets {1, 1}. This must run before RemoveSpansIn erases what is read here.
            const GridArea clipped = GridArea(it->first, it->second) & area;
            if (clipped.Span() != GridSpan(1, 1))
                record->Inside()[{it->first.row - area.topRow, it->first.col - area.leftCol}] = clipped.Span();
        }
        undo.TakeUndoer(std::move(record));
    }
    RemoveSpansIn(area);
    SetSpan(area.TopLeft(), merged);
}

void TableGrid::Unmerge(const GridAddress& anchor, UndoerRequest& undo, const UIDRef& table)
{
    // Must come before the removal, after which GetCellSpan would answer (1, 1). An address
    // without a span still makes a record, whose undo changes nothing.
    if (undo.IsUndoWanted())
        undo.TakeUndoer(std::make_unique<CellUnmergedUndoer>(table, anchor, GetCellSpan(anchor)));
    RemoveSpan(anchor, nullptr);
}

// ---- cutting and splitting ---------------------------------------------------------------

template <bool Rows>
void TableGrid::CutSpans(int32_t a, const Range& range, TableGrid* saved)
{
    // Steps along line a and cuts the cells lying across it. A 3 by 2 cell at (1, 0) cut at row 2
    // becomes 1 by 2 at (1, 0) and 2 by 2 at (2, 0); d then jumps to column 2, past both.
    for (int32_t d = range.first; d < range.first + range.second;) {
        const GridAddress at = At<Rows>(a, d);
        if (IsAnchor(at)) {
            ++d;
            continue;
        }
        const GridAddress anchor = GetAnchor(at);
        const GridSpan span = GetCellSpan(anchor);
        const int32_t t = Major<Rows>(anchor), l = Minor<Rows>(anchor);
        const int32_t b = t + Major<Rows>(span), width = Minor<Rows>(span);
        // If the cell starts on line a itself and d met it beside its anchor, a - t is 0 and both
        // writes go to the same key; the second gives back the full span, so their order matters.
        ReplaceSpan(anchor, Extent<Rows>(a - t, width), saved);   // the part before the line
        SetSpan(At<Rows>(a, l), Extent<Rows>(b - a, width));      // the part after it, a cell of its own
        d = l + width;
    }
}

void TableGrid::CutSpansAtRow(int32_t row, const Range& columns, UndoerRequest& undo, const UIDRef& table)
{
    TableGrid* saved = nullptr;
    if (undo.IsUndoWanted()) {
        auto record = std::make_unique<SpansCutUndoer>(table, m_rows, m_columns);
        saved = &record->Saved();
        undo.TakeUndoer(std::move(record));
    }
    CutSpans<true>(row, columns, saved);
}

void TableGrid::CutSpansAtColumn(int32_t column, const Range& rows, UndoerRequest& undo, const UIDRef& table)
{
    TableGrid* saved = nullptr;
    if (undo.IsUndoWanted()) {
        auto record = std::make_unique<SpansCutUndoer>(table, m_rows, m_columns);
        saved = &record->Saved();
        undo.TakeUndoer(std::move(record));
    }
    CutSpans<false>(column, rows, saved);
}

template <bool Rows>
void TableGrid::InsertSplitLine(int32_t a, const Range& range, UndoerRequest& undo, const UIDRef& table)
{
    // The new line is a + 1, and merged cells covering line a grow over it because extend is
    // clear. The two records must be undone last first: the spans, then the line.
    InsertLines<Rows>(a, 1, kTrue, kFalse, kFalse, undo, table);
    TableGrid* saved = nullptr;
    if (undo.IsUndoWanted()) {
        auto record = std::make_unique<SpansCutUndoer>(table, m_rows, m_columns);
        saved = &record->Saved();
        undo.TakeUndoer(std::move(record));
    }
    // The plain cells beside the split cell cover the new line too.
    const GridArea band = Rows ? GridArea(a, 0, a + 2, m_columns) : GridArea(0, a, m_rows, a + 2);
    for (auto it = CellIterator<TableGrid>::Begin(this, band), end = CellIterator<TableGrid>::End(this, band); it != end;
         ++it) {
        const int32_t m = Minor<Rows>(*it);
        // Cells in the split range keep a line each; merged cells outside it have already grown
        // with the insertion.
        if (m >= range.first && m < range.first + range.second)
            continue;
        if (GetCellSpan(*it) != GridSpan(1, 1))
            continue;
        // PutSpan keeps the (1, 1), where SetSpan would erase it; on undo this entry turns the
        // two-line cell back into a plain one.
        if (saved)
            saved->PutSpan(*it, GridSpan(1, 1));
        SetSpan(*it, Extent<Rows>(2, 1));
    }
    // Merged cells in the range grew over the new line and are cut at it: a 1 by 3 cell on line a
    // went to 2 by 3 and ends as two 1 by 3 cells.
    CutSpans<Rows>(a + 1, range, saved);
}

void TableGrid::InsertSplitRow(int32_t row, const Range& columns, UndoerRequest& undo, const UIDRef& table)
{
    InsertSplitLine<true>(row, columns, undo, table);
}

void TableGrid::InsertSplitColumn(int32_t column, const Range& rows, UndoerRequest& undo, const UIDRef& table)
{
    InsertSplitLine<false>(column, rows, undo, table);
}

} // namespace gridmere
