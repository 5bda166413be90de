// One record of a table's cell list: a run of consecutive table rows whose
// cells share their attributes column by column (one attribute run list
// over the columns for all its rows), with the GridIDs and the content
// objects of its cells row by row. While its no-dirty flag is set, edits
// neither mark it changed nor report its length.
//
// A record of a few cells (kInlineCells) keeps its rows in its own section
// of the list's page. A larger one, once it is in a page of a database,
// keeps them in rows pages of about kPageRows rows each (class 0x104e1, the
// stored pages of `StoredPages.h`), and its section names them with their
// row counts: so a change to some rows or to their cells' contents writes
// back, keeps for undo and reads again the pages holding those rows, and the
// list's page holds its records' runs and page lists, not their rows. Pages
// go whole from record to record as records split and merge; a page cut by
// a split, grown past kMaxPageRows or left thin by a deletion is cut or
// joined with its neighbour. A record read in the one-section form keeps it
// until its rows next change, one read with a single rows page (the form
// that names one page) keeps that page until its rows are cut or joined.
//
// The record is the truth while it holds its pages: each page writes its
// stretch of the record's rows. A page read again by an undo or a redo keeps
// what it read until the record's next use of its rows, which puts it in
// place of its stretch; a record read from its list's page takes its rows
// from its pages at its first use. A record leaving its list's page (the
// page read again, the record moved to another page) gives each page its
// stretch and takes them back at its next use.
#pragma once

#include "Platform/Public/StoredPages.h"
#include "Platform/Public/VOS.h"
#include "Required/Gridmere/attributes/AttributeBossMatrix.h"
#include "Required/Gridmere/attributes/AttributeRunList.h"
#include "Platform/Public/GridTypes.h"

#include <deque>
#include <memory>
#include <vector>

namespace gridmere {

class CellRowRecord;

// What a rows page holds when no record writes it: its rows' GridIDs and
// contents.
struct CellRowsContent {
    int32_t rows = 0;
    std::deque<std::unique_ptr<std::vector<GridID>>> ids;
    std::unique_ptr<AttributeBossMatrix> contents = std::make_unique<AttributeBossMatrix>();
    bool valid = true; // false: the stored page could not be read
};

// A record's rows page (interface 0x104e1).
class ICellRowsPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x104e1};

protected:
    ~ICellRowsPage() = default;
};

// Stored: the count of rows, then per row its GridIDs (their count first)
// and the contents matrix, as in a record's one-section form.
class CellRowsPage final : public host::StoredPage<CellRowsPage, ICellRowsPage, CellRowRecord, CellRowsContent> {
public:
    explicit CellRowsPage(IZelUnknown* boss) : StoredPage(boss) {}
    void ReadWrite(IZelStream* stream, ImplementationID impl);
};


class CellRowRecord final : public VOS_Object {
public:
    // A record of at most this many cells keeps its rows in its own section.
    static constexpr int64_t kInlineCells = 64;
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
    // Rows pages hold at most kMaxPageRows rows: rows past it are cut into
    // pages of at most kPageRows; two neighbours of kPageRows together are
    // joined, and so is a page of fewer than kThinPageRows with a neighbour
    // it fits beside within kMaxPageRows.
    static constexpr int32_t kPageRows = 64;
    static constexpr int32_t kMaxPageRows = 2 * kPageRows;
    static constexpr int32_t kThinPageRows = kPageRows / 4;
    // Whether a record of these rows (of this record's columns) stays within
    // the bounds.
    bool CanHold(int64_t rows) const;

    // A record to be read (the boss creator's).
    CellRowRecord();
    // A record of `rows` rows whose cells have `runs`, without GridIDs or
    // contents; it takes rows pages when it goes into a list's page.
    CellRowRecord(int32_t rows, const AttributeRunList* runs);
    ~CellRowRecord() override;

    int32_t GetLength() const override { return m_rows; }
    VOS_Object* Copy() const override;
    bool16 TryMerge(VOS_Object* next) override;
    void ReadWrite(IZelStream* stream, ImplementationID impl) override;
    void SetDiskPage(VOS_DiskPage* page) override;

    int32_t Rows() const { return m_rows; }
    AttributeRunList& Runs() { return m_runs; }
    const AttributeRunList& Runs() const { return m_runs; }
    AttributeBossMatrix& Contents()
    {
        TakeRows();
        return m_contents;
    }
    // The row's GridIDs (null when it has none).
    std::vector<GridID>* GridIDsOf(int32_t row)
    {
        TakeRows();
        return m_ids[size_t(row)].get();
    }
    std::unique_ptr<std::vector<GridID>>& GridIDSlot(int32_t row)
    {
        TakeRows();
        return m_ids[size_t(row)];
    }

    // Marks the record's own section changed (unless its no-dirty flag is
    // set): its runs.
    void Changed()
    {
        if (!m_noDirty)
            Dirty();
    }
    // Marks rows [row, row + count) changed (GridIDs, contents): the rows
    // pages holding them, or its own section while it has none; count -1:
    // every row. A record grown past kInlineCells takes rows pages here, one
    // shrunk to it goes back to the one section.
    void RowsChanged(int32_t row = 0, int32_t count = -1);
    // A record of more than kInlineCells that keeps its rows in its section
    // (read so from a document saved before rows pages) takes its rows
    // pages; the caller knows its section is written in this step anyway.
    void TakePagesIfDue();
    // The rows pages named in its section, in row order (none: its rows are
    // in its section).
    std::vector<UID> RowsPages() const;
    // The row count of each.
    std::vector<int32_t> RowsPageRows() const;
    // Its rows pages deleted (the record leaves the list for good): its rows
    // are back in its section.
    void DeleteRowsPages();

    // The rows page's side: an attached page holding nothing of its own
    // writes its stretch of the record's rows as they are now.
    void WritePage(CellRowsPage* page, IZelStream* s);
    void PageRead(CellRowsPage* page);

    // A record that keeps (or would keep) rows pages merges only inside a
    // merge bracket, which the cell list opens at the end of its edits to
    // offer the records they changed: a merge at a later lookup, after the
    // edit's step, would change rows pages outside any step, which the
    // step's undo would then not put back beside the list's page.
    class MergeBracket {
    public:
        MergeBracket() { ++s_mergeBrackets; }
        ~MergeBracket() { --s_mergeBrackets; }
        MergeBracket(const MergeBracket&) = delete;
        MergeBracket& operator=(const MergeBracket&) = delete;
    };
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
    // One rows page of the record: its UID (invalid: rows that no page holds
    // yet, which the record's next settling puts in a page or a neighbour's),
    // its rows, and its object (one reference, attached) while the record
    // holds it.
    struct PageEntry {
        UID uid = kInvalidUID;
        int32_t rows = 0;
        CellRowsPage* object = nullptr;
    };

    void SetRows(int32_t rows);
    // The rows in memory: a record read (or given back) in the paged form
    // takes them from its pages, as it does when a page was read again.
    void TakeRows()
    {
        if (!m_held || m_readAgain)
            TakeRowsFromPages();
    }
    void TakeRowsFromPages();
    // Rows [start, start + rows) without GridIDs or contents.
    void EmptyStretch(int32_t start, int32_t rows);
    // Whether a record of `rows` of its rows keeps them in rows pages.
    bool WantsPage(int64_t rows) const;
    IDataBase* DataBase() const;
    // The object of page i (null: none can be had).
    CellRowsPage* PageObject(size_t i);
    // A new page for entry i's rows, marked changed; false: none made.
    bool NewPage(size_t i);
    // Entry i's object let go, keeping what it holds.
    void LetPage(size_t i);
    // Every page's object let go, each taking its stretch along when `give`.
    void LetPages(bool give);
    // Entry i's page deleted from the database, its object let go.
    void DropPage(size_t i);
    void MarkPage(size_t i);
    // The entry holding row (the last one for the end), and its first row.
    size_t EntryAt(int32_t row, int32_t* start) const;
    // A page boundary at row: a page across it keeps the rows before, the
    // rows from row on become an entry of their own (no page yet).
    size_t CutAt(int32_t row);
    // After a change of rows: the pages follow the rule (thin rows joined,
    // long pages cut, entries without a page given one), or go when the
    // record no longer wants them; `markSection`: a change of its list of
    // pages marks its section.
    void Settle(bool markSection = true);
    // Moves rows [row, row + count) of `from` (GridIDs, contents and the
    // pages that hold only those rows) to `at`, one pointer per row; the row
    // counts are the callers'.
    void MoveRowsIn(int32_t at, CellRowRecord& from, int32_t row, int32_t count);
    // Exchanges the rows (GridIDs, contents, pages) with `other`, each
    // record's elements attached to it again; the row counts are the callers'.
    void SwapRows(CellRowRecord& other);
    void AttachPages();

    int32_t m_rows = 0;
    AttributeRunList m_runs;
    // Per row; a deque, as splits and merges take and add rows at both ends.
    std::deque<std::unique_ptr<std::vector<GridID>>> m_ids;
    AttributeBossMatrix m_contents;
    int16_t m_noDirty = 0;

    std::vector<PageEntry> m_pages; // in row order, their rows adding up to m_rows
    bool m_held = true;             // m_ids and m_contents hold the rows
    bool m_readAgain = false;       // a page was read again since the rows were taken
    bool m_made = false;            // made here, not read: it settles its pages when it goes into one
    bool m_splicing = false;        // a page's first read is no news

    static inline int s_mergeBrackets = 0; // the module's, not a thread's: the plug-in runs on the host's thread
};

} // namespace gridmere
