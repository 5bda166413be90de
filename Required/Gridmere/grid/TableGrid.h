// The structure of a table: row and column counts and the span map, an
// ordered map (row-major) from the anchor of each merged cell to its span.
// Only merged cells are stored: setting a span of (1, 1) erases its key, and
// a position in no stored span is its own anchor. The edits keep the map's
// invariants (spans disjoint, inside the grid, larger than (1, 1)) and, when
// undo is wanted, hand the request a record that restores the grid exactly;
// a record finds the grid again through the table's UIDRef.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/Undoer.h"

#include <map>
#include <utility>

namespace gridmere {

class TableGrid {
public:
    using SpanMap = std::map<GridAddress, GridSpan>;
    using Range = std::pair<int32_t, int32_t>; // {first, count}

    // Spans read from a stream at most; a stream promising more fails.
    static constexpr int32_t kMaxStoredSpans = 1 << 24;

    int32_t RowCount() const { return m_rows; }
    int32_t ColumnCount() const { return m_columns; }
    const SpanMap& Spans() const { return m_spans; }
    bool operator==(const TableGrid& o) const
    {
        return m_rows == o.m_rows && m_columns == o.m_columns && m_spans == o.m_spans;
    }

    // Queries; positions outside the grid answer as plain cells.
    bool16 IsAnchor(const GridAddress& at) const;
    GridSpan GetCellSpan(const GridAddress& at) const;
    GridArea GetCellArea(const GridAddress& at) const { return GridArea(at, GetCellSpan(at)); }
    GridAddress GetAnchor(const GridAddress& at) const;
    bool16 IsWholeCellArea(const GridArea& area) const;

    // The span map's primitives (a saved grid collects what an edit removes
    // or changes, as it was).
    void SetSpan(const GridAddress& anchor, const GridSpan& span);
    void PutSpan(const GridAddress& anchor, const GridSpan& span) { m_spans[anchor] = span; }
    void RemoveSpan(const GridAddress& anchor, TableGrid* saved);
    void ReplaceSpan(const GridAddress& anchor, const GridSpan& span, TableGrid* saved);
    void MoveSpan(const GridAddress& entry, const GridAddress& anchor, const GridSpan& span);
    void RemoveSpansIn(const GridArea& area);
    // Every saved span back: what is anchored inside its area goes, then the
    // span itself is put back.
    void RestoreSavedSpans(const TableGrid& saved);
    // The spans anchored inside the area, copied into `into`.
    void CopySpansIn(const GridArea& area, TableGrid& into) const;

    // Whether an edit's lines or area lie in the grid: an insertion at a
    // line from 0 to the count (after: the line before it), a deletion and
    // an area wholly inside, counts above 0 and sizes within int32. The
    // edits below change nothing (and record nothing) for anything else.
    bool CanInsertRows(int32_t first, int32_t count, bool16 after) const;
    bool CanInsertColumns(int32_t first, int32_t count, bool16 after) const;
    bool CanDeleteRows(int32_t first, int32_t count) const;
    bool CanDeleteColumns(int32_t first, int32_t count) const;
    // Empty areas count when their corners lie in the grid; inverted ones do not.
    bool IsInside(const GridArea& area) const;

    // The edits. `extend` set: a merged cell ending on the insertion line
    // does not grow; `skipCopy` set: new rows copy no merges.
    void InsertRows(int32_t first, int32_t count, bool16 after, bool16 extend, bool16 skipCopy, UndoerRequest& undo,
                    const UIDRef& table);
    void InsertColumns(int32_t first, int32_t count, bool16 after, bool16 extend, bool16 skipCopy, UndoerRequest& undo,
                       const UIDRef& table);
    void DeleteRows(int32_t first, int32_t count, UndoerRequest& undo, const UIDRef& table);
    void DeleteColumns(int32_t first, int32_t count, UndoerRequest& undo, const UIDRef& table);
    void Merge(const GridArea& area, UndoerRequest& undo, const UIDRef& table);
    void Unmerge(const GridAddress& anchor, UndoerRequest& undo, const UIDRef& table);
    void CutSpansAtRow(int32_t row, const Range& columns, UndoerRequest& undo, const UIDRef& table);
    void CutSpansAtColumn(int32_t column, const Range& rows, UndoerRequest& undo, const UIDRef& table);
    void InsertSplitRow(int32_t row, const Range& columns, UndoerRequest& undo, const UIDRef& table);
    void InsertSplitColumn(int32_t column, const Range& rows, UndoerRequest& undo, const UIDRef& table);

    // The undo of a row (column) deletion whose removed spans are in `saved`.
    void RestoreDeletedRows(int32_t first, int32_t count, const TableGrid& saved);
    void RestoreDeletedColumns(int32_t first, int32_t count, const TableGrid& saved);

    // Every value an int32: rows, columns, span count, then per span anchor
    // row, anchor column, span rows, span columns. A stream whose spans lie
    // outside the grid, overlap, or are empty fails, leaving the grid empty;
    // a span of (1, 1) reads as no span.
    void ReadWrite(IZelStream* stream);

    // An empty grid of that size (a saved grid, a test's table).
    void Reset(int32_t rows, int32_t columns)
    {
        m_rows = rows;
        m_columns = columns;
        m_spans.clear();
    }

private:
    template <bool Rows>
    bool CanInsertLines(int32_t first, int32_t count, bool16 after) const;
    template <bool Rows>
    bool CanDeleteLines(int32_t first, int32_t count) const;
    template <bool Rows>
    void InsertLines(int32_t first, int32_t count, bool16 after, bool16 extend, bool16 skipCopy, UndoerRequest& undo,
                     const UIDRef& table);
    template <bool Rows>
    void DeleteLines(int32_t first, int32_t count, UndoerRequest& undo, const UIDRef& table);
    template <bool Rows>
    void CutSpans(int32_t line, const Range& range, TableGrid* saved);
    template <bool Rows>
    void InsertSplitLine(int32_t line, const Range& range, UndoerRequest& undo, const UIDRef& table);
    template <bool Rows>
    void RestoreDeletedLines(int32_t first, int32_t count, const TableGrid& saved);
    bool Valid(std::string* why) const;

    int32_t m_rows = 0;
    int32_t m_columns = 0;
    SpanMap m_spans;
};

} // namespace gridmere
