// One record of a table's cell list: a run of consecutive table rows whose
// cells share their attributes column by column (one attribute run list
// over the columns for all its rows), with the GridIDs and the content
// objects of its cells row by row. While its no-dirty flag is set, edits
// neither mark it changed nor report its length.
#pragma once

#include "Platform/Public/VOS.h"
#include "Required/Gridmere/attributes/AttributeBossMatrix.h"
#include "Required/Gridmere/attributes/AttributeRunList.h"
#include "Platform/Public/GridTypes.h"

#include <deque>
#include <memory>
#include <vector>

namespace gridmere {

class CellRowRecord final : public VOS_Object {
public:
    // Rows of a record read from a stream at most.
    static constexpr int32_t kMaxStoredRows = 1 << 24;
    // Inserted rows are made in records of at most this many.
    static constexpr int32_t kInsertedRecordRows = 64;
    // Records merge (and take inserted rows in) only up to this many rows
    // and cells: a page holds a bounded number of records, so a change to one
    // writes back, and its undo reads again, a bounded number of rows,
    // whatever the size of the table.
    static constexpr int32_t kMaxMergedRows = 512;
    static constexpr int64_t kMaxMergedCells = 16384;
    // Whether a record of these rows (of this record's columns) stays within
    // the bounds.
    bool CanHold(int64_t rows) const;

    CellRowRecord() = default;
    // A record of `rows` rows whose cells have `runs`, without GridIDs or contents.
    CellRowRecord(int32_t rows, const AttributeRunList* runs);

    int32_t GetLength() const override { return m_rows; }
    VOS_Object* Copy() const override;
    bool16 TryMerge(VOS_Object* next) override;
    void ReadWrite(IZelStream* stream, ImplementationID impl) override;
    void SetDiskPage(VOS_DiskPage* page) override;

    int32_t Rows() const { return m_rows; }
    AttributeRunList& Runs() { return m_runs; }
    const AttributeRunList& Runs() const { return m_runs; }
    AttributeBossMatrix& Contents() { return m_contents; }
    // The row's GridIDs (null when it has none).
    std::vector<GridID>* GridIDsOf(int32_t row) { return m_ids[size_t(row)].get(); }
    std::unique_ptr<std::vector<GridID>>& GridIDSlot(int32_t row) { return m_ids[size_t(row)]; }

    // Marks the record changed (unless its no-dirty flag is set).
    void Changed()
    {
        if (!m_noDirty)
            Dirty();
    }
    // Makes the runs cover at least `columns` columns (a run without attributes).
    void EnsureRuns(int32_t columns);
    // Moves rows [row, end) into a new record (one reference), keeping the runs.
    CellRowRecord* SplitOff(int32_t row);
    // count empty rows at row (no GridIDs, no contents).
    void InsertEmptyRows(int32_t row, int32_t count);
    void DeleteRows(int32_t row, int32_t count);
    // Appends count rows of `from` starting at `row` (their GridIDs and contents).
    void AppendRowsFrom(CellRowRecord& from, int32_t row, int32_t count);

private:
    void SetRows(int32_t rows);
    // Moves rows [row, row + count) of `from` (GridIDs and contents) to `at`,
    // one pointer per row; the row counts are the callers'.
    void MoveRowsIn(int32_t at, CellRowRecord& from, int32_t row, int32_t count);
    // Exchanges the rows (GridIDs and contents) with `other`, each record's
    // elements attached to it again; the row counts are the callers'.
    void SwapRows(CellRowRecord& other);

    int32_t m_rows = 0;
    AttributeRunList m_runs;
    // Per row; a deque, as splits and merges take and add rows at both ends.
    std::deque<std::unique_ptr<std::vector<GridID>>> m_ids;
    AttributeBossMatrix m_contents;
    int16_t m_noDirty = 0;
};

} // namespace gridmere
