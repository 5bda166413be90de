// One record of a table's cell list: a run of consecutive table rows whose
// cells share their attributes column by column (one attribute run list
// over the columns for all its rows), with the GridIDs and the content
// objects of its cells row by row. While its no-dirty flag is set, edits
// neither mark it changed nor report its length.
//
// A record of a few cells (kInlineCells) keeps its rows in its own section
// of the list's page. A larger one, once it is in a page of a database,
// keeps them on a UID of its own (a rows page, class 0x104e1, the stored
// pages of `StoredPages.h`), and its section names that page: so a change to
// a record's rows or to its cells' contents writes back, keeps for undo and
// reads again the one rows page, and the list's page holds its records'
// runs and row counts, not their rows. A record read in the one-section form
// keeps it until its rows next change.
//
// The record is the truth while it holds its page: the page writes the
// record's rows. A page read again by an undo or a redo keeps what it read
// until the record's next use of its rows; a record read from its list's
// page takes its rows from its page at its first use. A record leaving its
// list's page (the page read again, the record moved to another page) gives
// the rows page what it holds and takes it back at its next use.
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
    // Whether a record of these rows (of this record's columns) stays within
    // the bounds.
    bool CanHold(int64_t rows) const;

    // A record to be read (the boss creator's).
    CellRowRecord();
    // A record of `rows` rows whose cells have `runs`, without GridIDs or
    // contents; it takes a rows page when it goes into a list's page.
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
    // Marks its rows changed (GridIDs, contents): its rows page, or its own
    // section while it has none. A record grown past kInlineCells takes a
    // rows page here, one shrunk to it goes back to the one section.
    void RowsChanged();
    // The rows page named in its section (kInvalidUID: none).
    UID RowsPage() const { return m_pageUID; }
    // Its rows page deleted (the record leaves the list for good): its rows
    // are back in its section.
    void DeleteRowsPage();

    // The rows page's side: an attached page holding nothing of its own
    // writes the record's rows as they are now.
    void WritePage(CellRowsPage* page, IZelStream* s);
    void PageRead(CellRowsPage* page);

    // A record that keeps (or would keep) a rows page merges only inside a
    // merge bracket, which the cell list opens at the end of its edits to
    // offer the records they changed: a merge at a later lookup, after the
    // edit's step, would change a rows page outside any step, which the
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
    void SetRows(int32_t rows);
    // The rows in memory: a record read (or given back) in the paged form
    // takes them from its page, as it does when its page was read again.
    void TakeRows()
    {
        if (!m_held || m_readAgain)
            TakeRowsFromPage();
    }
    void TakeRowsFromPage();
    void EmptyRows();
    // Whether a record of `rows` of its rows keeps them in a rows page.
    bool WantsPage(int64_t rows) const;
    IDataBase* DataBase() const;
    CellRowsPage* PageObject();
    // A new rows page for the rows; `markSection`: the record's section is
    // marked changed (it names the page now).
    bool NewPage(bool markSection);
    // The page object let go; `giveRows`: it takes the record's rows along.
    void LetPage(bool giveRows);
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

    UID m_pageUID = kInvalidUID;
    CellRowsPage* m_page = nullptr; // one reference, attached
    bool m_held = true;             // m_ids and m_contents hold the rows
    bool m_readAgain = false;       // the page was read again since the rows were taken
    bool m_made = false;            // made here, not read: it takes a page when it goes into one
    bool m_splicing = false;        // the page's first read is no news

    static inline int s_mergeBrackets = 0; // the module's, not a thread's: the plug-in runs on the host's thread
};

} // namespace gridmere
