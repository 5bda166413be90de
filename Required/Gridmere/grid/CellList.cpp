// The cell list of a table (class 0xb606): per cell its attribute
// overrides, its GridID and its content object, kept in the records of a
// paged list (CellRowRecord), each covering consecutive rows whose cells
// share their attributes column by column. Row and column edits follow the
// table; every edit hands the request its undo record and tells the cell
// store to drop its caches.
//
// Edits walk the rows of a range record by record; editing walks split
// records at the range's ends so they see only its rows, reading walks do
// not. The paged list offers records with equal attributes to merge again.
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/attributes/TableColorAttrTable.h"
#include "Required/Gridmere/grid/CellRowRecord.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/PoolDeletionUndoer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gridmere {

namespace {

// The cast is unchecked: the list's root names kCellRowRecordBoss as the record class. Callers
// test GetObject() first, because a cursor without a record gives null here.
CellRowRecord* RecordAt(const VOS_SimpleCursor& cursor) { return static_cast<CellRowRecord*>(cursor.GetObject()); }

InterfacePtr<IVOSList> ListOf(IZelUnknown* cellList)
{
    return InterfacePtr<IVOSList>(cellList, IVOSList::kDefaultIID);
}

// Rows [row, row + count) record by record; visit(record, first row in it, rows).
using RecordVisit = std::function<void(CellRowRecord&, int32_t, int32_t)>;

// Leaves the cursor on a record of exactly the rows [start, start + count) of
// the record it names.
void SplitAround(VOS_Cursor& cursor, int32_t start, int32_t count)
{
    // Take a record of 10 rows with start 3 and count 4. The first SplitOff(3) leaves rows 0-2 in
    // it and gives rows 3-9 to middle, and SplitOff(4) then gives rows 7-9 to tail. Middle is left
    // with exactly rows 3-6.
    CellRowRecord* record = RecordAt(cursor);
    const int32_t rows = record->Rows();
    if (start == 0) {
        if (count >= rows)
            return;
        // InsertAfter moves the cursor onto the new record, so it has to step back to the one that
        // holds the wanted rows.
        cursor.InsertAfter(record->SplitOff(count));
        cursor.Previous();
        return;
    }
    CellRowRecord* middle = record->SplitOff(start);
    CellRowRecord* tail = start + count < rows ? middle->SplitOff(count) : nullptr;
    cursor.InsertAfter(middle);
    if (tail) {
        cursor.InsertAfter(tail);
        cursor.Previous();
    }
}

// Works in three stages: the rest of a record entered in its middle, then records that fit whole
// into the remaining count, then the front part of a last, longer one. For three records of 4 rows
// and a walk of 8 rows from row 2, the visits cover 2, 4 and 2 rows. A walk that runs past the end
// of the list stops without a sign, so visitors may see fewer rows than asked for.
void WalkRows(VOS_Cursor& cursor, int32_t row, int32_t count, bool split, const RecordVisit& visit)
{
    if (count <= 0 || !cursor.Position(row) || !cursor.GetObject())
        return;
    if (cursor.GetOffset() > 0) {
        const int32_t offset = cursor.GetOffset();
        const int32_t within = std::min(RecordAt(cursor)->Rows() - offset, count);
        int32_t first = offset;
        if (split && within < RecordAt(cursor)->Rows()) {
            SplitAround(cursor, offset, within);
            // After the split the cursor's record starts at the wanted row, so the visitor gets 0.
            // In a reading walk the record keeps its earlier rows and the visitor must honour the
            // offset.
            first = 0;
        }
        // Measured again because the split may have shortened the record under the cursor.
        const int32_t n = std::min(RecordAt(cursor)->Rows() - first, count);
        visit(*RecordAt(cursor), first, n);
        count -= n;
        if (count > 0)
            cursor.Next();
    }
    while (count > 0 && cursor.GetObject() && RecordAt(cursor)->Rows() <= count) {
        CellRowRecord& record = *RecordAt(cursor);
        const int32_t n = record.Rows();
        visit(record, 0, n);
        count -= n;
        cursor.Next();
    }
    if (count > 0 && cursor.GetObject()) {
        if (split)
            SplitAround(cursor, 0, count);
        visit(*RecordAt(cursor), 0, count);
    }
}

// Visits whole records from row 0 on and never splits, which suits column edits: they touch each
// row, so there are no range ends to separate.
void WalkRecords(VOS_SimpleCursor& cursor, const std::function<void(CellRowRecord&)>& visit)
{
    if (!cursor.Position(0))
        return;
    for (; cursor.GetObject(); cursor.Next())
        visit(*RecordAt(cursor));
}

// A record of an older document that keeps more cells than a section
// holds in its section is written whole whenever its list's page is: an
// edit that writes that page anyway (it changed a record there) gives
// such records of the pages holding rows first and last their rows
// pages in its step, which then hold the rows the list's page no longer
// does (about the same bytes), so the next edits there write less.
void PageRecordsBeside(IVOSList* list, int32_t first, int32_t last)
{
    if (!list)
        return;
    CellRowRecord::MergeBracket bracket; // the lookups' merges are the edit's
    const int32_t rows = list->GetLength();
    VOS_DiskPage* done = nullptr;
    // A row outside the list is skipped below. InsertRows relies on this, since the row it passes
    // after the new ones equals the list's length when rows were added at the end.
    for (const int32_t row : {first, last}) {
        VOS_SimpleCursor cursor(list);
        if (row < 0 || row >= rows || !cursor.Position(row) || !cursor.GetObject())
            continue;
        VOS_DiskPage* leaf = RecordAt(cursor)->GetDiskPage();
        // When both rows lie on the same page, the second pass ends here and the page is handled
        // once.
        if (!leaf || leaf == done)
            continue;
        done = leaf;
        // Back to the page's first record (a page holds a few dozen).
        int32_t start = cursor.GetObjectStart();
        while (cursor.Previous() && cursor.GetObject() && RecordAt(cursor)->GetDiskPage() == leaf)
            start = cursor.GetObjectStart();
        // The backward loop ends one step too far, on another page's record or before the first,
        // so the cursor is put back on the first row noted for this page.
        if (!cursor.Position(start))
            continue;
        for (; cursor.GetObject() && RecordAt(cursor)->GetDiskPage() == leaf; cursor.Next())
            RecordAt(cursor)->TakePagesIfDue();
    }
}

// Holds saved cell attributes as a sequence of row records, top row first, with columns counted
// from the left edge of the saved area. That makes a snapshot independent of where it came from,
// so it can be laid down at another origin.
class CellAreaSnapshot final : public AreaSnapshot {
public:
    CellAreaSnapshot() : m_saved(std::make_unique<VOS_SavedData>(kCellRowRecordBoss, kTableCellListBoss)) {}
    VOS_SavedData& Saved() { return *m_saved; }
    const VOS_SavedData& Saved() const { return *m_saved; }
    void MoveToTable(const UIDRef& source, const UIDRef& target) override
    {
        VOSAllSavedDataXRefContext context(source, target);
        m_saved->TransferTo(context);
    }

private:
    std::unique_ptr<VOS_SavedData> m_saved;
};

// Completes a content object when it is queried. The table and GridID are set only while one of
// them is missing, but the address is set each time, because row and column edits move a cell
// while its ID stays. Without a table model the ID remains invalid, so the next query tries again.
void BindContent(ITableCellContent* content, IGridmere* table, const UIDRef& tableRef, const GridAddress& at)
{
    if (!content)
        return;
    if (content->GetGridID() != kInvalidGridID && content->GetGridmere().GetUID() != kInvalidUID) {
        content->SetGridAddress(at);
        return;
    }
    content->SetGridmere(tableRef);
    content->SetGridID(table ? table->GetGridID(at) : kInvalidGridID);
    content->SetGridAddress(at);
}

// ---- undo records -----------------------------------------------------------------

class CellAttrEditUndoer final : public LeafUndoer {
public:
    // One class serves both directions: `applied` is true for an edit that set attributes and
    // false for one that cleared them. `before` must be saved before the edit runs.
    CellAttrEditUndoer(const UIDRef& list, std::unique_ptr<AreaSnapshot> before, const GridArea& area,
                       const AttributeBossList& attributes, bool applied)
        : m_list(list), m_before(std::move(before)), m_area(area), m_attributes(attributes), m_applied(applied)
    {
    }
    void Undo() override
    {
        InterfacePtr<ITableSubStore> store(m_list, ITableSubStore::kDefaultIID);
        if (!store)
            return;
        // Clearing comes first. An attribute the edit added where none was saved would otherwise
        // survive the restore, and clearing afterwards would remove the values just restored.
        if (m_applied)
            store->ClearCellAttributes(m_area, m_attributes, UndoerRequest::kNotRequired);
        if (m_before)
            store->RestoreArea(m_area.TopLeft(), *m_before);
    }
    void Redo() override
    {
        InterfacePtr<ITableSubStore> store(m_list, ITableSubStore::kDefaultIID);
        if (!store)
            return;
        // Repeats the edit with kNotRequired, so that no further undo record is made while this
        // one is in use.
        if (m_applied)
            store->ApplyCellAttributes(m_area, m_attributes, UndoerRequest::kNotRequired);
        else
            store->ClearCellAttributes(m_area, m_attributes, UndoerRequest::kNotRequired);
    }

private:
    UIDRef m_list;
    std::unique_ptr<AreaSnapshot> m_before;
    GridArea m_area;
    AttributeBossList m_attributes;
    bool m_applied;
};

// Undone by the matching deletion (whose own record is kept), redone by
// undoing that.
class CellInsertUndoer final : public LeafUndoer {
public:
    // Keeps only a position and a count; what the rows or columns held is captured by the
    // deletion's own record on the first undo.
    CellInsertUndoer(bool rows, const UIDRef& list, int32_t at, int32_t count)
        : m_rows(rows), m_list(list), m_at(at), m_count(count)
    {
    }
    void Undo() override
    {
        // Set from the first undo on. Later undo and redo steps alternate on this one record
        // rather than making a new one each time.
        if (m_deletion)
            return m_deletion->Redo();
        InterfacePtr<ITableSubStore> store(m_list, ITableSubStore::kDefaultIID);
        if (!store)
            return;
        // Collects the single record the deletion hands over, and OrphanUndoer then passes its
        // ownership to m_deletion. With kNotRequired there would be no record, and Redo would have
        // nothing to undo.
        SingleUndoerRequest request;
        m_rows ? store->DeleteRows({m_at, m_count}, request) : store->DeleteColumns({m_at, m_count}, request);
        m_deletion = request.OrphanUndoer();
    }
    void Redo() override
    {
        if (m_deletion)
            m_deletion->Undo();
    }

private:
    bool m_rows;
    UIDRef m_list;
    int32_t m_at, m_count;
    std::unique_ptr<Undoer> m_deletion;
};

class CTableCellList;

class CellDeleteUndoer final : public LeafUndoer {
public:
    CellDeleteUndoer(bool rows, const UIDRef& list, const GridArea& band, std::unique_ptr<AreaSnapshot> before)
        : m_rows(rows), m_list(list), m_band(band), m_before(std::move(before))
    {
    }
    // Defined after CTableCellList because it calls InsertRecords and InsertColumnsAt, which are
    // members of that class and not of ITableSubStore.
    void Undo() override;
    void Redo() override
    {
        InterfacePtr<ITableSubStore> store(m_list, ITableSubStore::kDefaultIID);
        if (!store)
            return;
        m_rows ? store->DeleteRows({m_band.topRow, m_band.Rows()}, UndoerRequest::kNotRequired)
               : store->DeleteColumns({m_band.leftCol, m_band.Cols()}, UndoerRequest::kNotRequired);
    }

private:
    bool m_rows;
    UIDRef m_list;
    GridArea m_band;
    std::unique_ptr<AreaSnapshot> m_before;
};

// ---- the cell list ---------------------------------------------------------------

class CTableCellList : public TableSubStoreDefaults<CZelImplementation<ITableSubStore>> {
public:
    explicit CTableCellList(IZelUnknown* boss) : TableSubStoreDefaults(boss), m_db(::GetDataBase(boss)) {}

    void ApplyCellAttributes(const GridArea& area, const AttributeBossList& list, UndoerRequest& undo) override
    {
        if (area.IsEmpty())
            return;
        // SaveArea has to run before the walk, while the area still holds its old attributes.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<CellAttrEditUndoer>(::GetUIDRef(this), SaveArea(area), area, list, true));
        VOS_Cursor cursor(ListOf(this));
        const TableColorAttrTable colors(m_db);
        // The walk splits, so each record seen holds only rows of the area. That is why the
        // visitor ignores its row arguments: a change of the record's runs applies to all its
        // rows.
        WalkRows(cursor, area.topRow, area.Rows(), true, [&](CellRowRecord& record, int32_t, int32_t) {
            // Runs can be shorter than the table is wide. They are extended to the area's right
            // edge first, so the columns to be set exist.
            record.EnsureRuns(area.rightCol);
            colors.ApplyToRuns(record.Runs(), area.leftCol, area.Cols(), list);
            record.Changed();
        });
        CellsChanged(area, list);
    }

    void ClearCellAttributes(const GridArea& area, const AttributeBossList& list, UndoerRequest& undo) override
    {
        if (area.IsEmpty())
            return;
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<CellAttrEditUndoer>(::GetUIDRef(this), SaveArea(area), area, list, false));
        VOS_Cursor cursor(ListOf(this));
        WalkRows(cursor, area.topRow, area.Rows(), true, [&](CellRowRecord& record, int32_t, int32_t) {
            // Columns past the end of the runs have no overrides to clear, so the range is cut
            // instead of the runs being extended. With runs of length 3 and an area of columns
            // 2-5, only column 2 is cleared.
            const int32_t end = std::min(area.rightCol, record.Runs().TotalLength());
            if (end > area.leftCol)
                record.Runs().ClearOverrides(area.leftCol, end - area.leftCol, &list);
            record.Changed();
        });
        CellsChanged(area, list);
    }

    // Returns the attributes of one cell and, if `uniform` is given, a block from that cell down
    // and to the right that shares them. The block starts at the cell itself, so equal cells above
    // or to the left are not reported.
    void GetCellAttributes(CellRecordRef& out, const GridAddress& at, GridArea* uniform) override
    {
        out = CellRecordRef();
        // The answer for a row the list does not have: a single cell.
        if (uniform)
            *uniform = GridArea(at, GridSpan(1, 1));
        VOS_SimpleCursor cursor(ListOf(this));
        if (!cursor.Position(at.row) || !cursor.GetObject())
            return;
        CellRowRecord& record = *RecordAt(cursor);
        const int32_t runs = record.Runs().TotalLength();
        const bool covered = at.col >= 0 && at.col < runs;
        // The record is held together with the pointer, because the attributes returned belong to
        // its runs.
        out.record = VOSObjectHolder(&record);
        out.attributes = covered ? record.Runs().GetAttributesAt(at.col) : nullptr;
        if (uniform) {
            // For row 7, third row of a record of 5, with 3 columns left in the run, the block is
            // rows 7-9 by 3 columns. Past the end of the runs all remaining columns are alike, and
            // at least one is reported even if the table gives no column count.
            const int32_t shared = covered ? record.Runs().GetRunRemainder(at.col) : std::max(1, ColumnCount() - at.col);
            *uniform = {at.row, at.col, at.row + record.Rows() - cursor.GetOffset(), at.col + shared};
        }
    }

    void InsertRows(const LineRange& range, bool16 after, const AttributeBossList*, UndoerRequest& undo) override
    {
        if (range.second <= 0)
            return;
        // Inserting after row 4 means position 5, and inserting before it means position 4. The
        // attribute list passed in is not used: new rows take their runs from the neighbour on the
        // side `after` names.
        const int32_t at = range.first + (after ? 1 : 0);
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<CellInsertUndoer>(true, ::GetUIDRef(this), at, range.second));
        InsertRecords(at, range.second, true, after);
        PageRecordsBeside(ListOf(this), at, at + range.second);
        CachesChanged();
    }

    void InsertColumns(const LineRange& range, bool16 after, const AttributeBossList*, UndoerRequest& undo) override
    {
        InterfacePtr<IVOSList> list = ListOf(this);
        if (range.second <= 0 || !list || list->GetLength() == 0) {
            // Without records there are no cells to widen, yet a request that wants undo still
            // receives a record, one that does nothing.
            if (undo.IsUndoWanted())
                undo.TakeUndoer(std::make_unique<NullUndoer>());
            return;
        }
        const int32_t at = range.first + (after ? 1 : 0);
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<CellInsertUndoer>(false, ::GetUIDRef(this), at, range.second));
        InsertColumnsAt(at, range.second, after ? AttributeRunList::kInheritFromBefore : AttributeRunList::kInheritFromAfter);
    }

    void DeleteRows(const LineRange& range, UndoerRequest& undo) override
    {
        if (range.second <= 0)
            return;
        if (undo.IsUndoWanted()) {
            const GridArea band(range.first, 0, range.first + range.second, ColumnCount());
            // The saved band spans all columns but holds attribute runs only, as SaveArea copies
            // neither GridIDs nor contents. It is taken before the first row goes.
            undo.TakeUndoer(std::make_unique<CellDeleteUndoer>(true, ::GetUIDRef(this), band, SaveArea(band)));
        }
        VOS_Cursor cursor(ListOf(this));
        if (!cursor.Position(range.first) || !cursor.GetObject())
            return;
        int32_t left = range.second;
        // Take three records of 4 rows and 7 rows deleted from row 2. This step removes 2 rows
        // from the first record, the loop removes the second whole, and the last step takes 1 row
        // off the front of the third.
        if (cursor.GetOffset() > 0) {
            const int32_t n = std::min(left, RecordAt(cursor)->Rows() - cursor.GetOffset());
            RecordAt(cursor)->DeleteRows(cursor.GetOffset(), n);
            left -= n;
            cursor.Next();
        }
        while (left > 0 && cursor.GetObject() && RecordAt(cursor)->Rows() <= left) {
            left -= RecordAt(cursor)->Rows();
            // The record's own rows pages are given up while the cursor still reaches it. Removal
            // leaves the cursor on the following record, so the loop has no Next().
            RecordAt(cursor)->DeleteRowsPages();
            cursor.RemoveObjects(1);
        }
        if (left > 0 && cursor.GetObject())
            RecordAt(cursor)->DeleteRows(0, left);
        // The rows have closed up, so both sides of the cut meet at range.first and one row is
        // enough.
        PageRecordsBeside(ListOf(this), range.first, range.first);
        CachesChanged();
    }

    void DeleteColumns(const LineRange& range, UndoerRequest& undo) override
    {
        InterfacePtr<IVOSList> list = ListOf(this);
        if (range.second <= 0 || !list || list->GetLength() == 0) {
            if (undo.IsUndoWanted())
                undo.TakeUndoer(std::make_unique<NullUndoer>());
            return;
        }
        if (undo.IsUndoWanted()) {
            const GridArea band(0, range.first, list->GetLength(), range.first + range.second);
            undo.TakeUndoer(std::make_unique<CellDeleteUndoer>(false, ::GetUIDRef(this), band, SaveArea(band)));
        }
        const int32_t at = range.first, count = range.second;
        VOS_SimpleCursor cursor(list);
        WalkRecords(cursor, [&](CellRowRecord& record) {
            // A row's ID vector may be missing or shorter than the table is wide, so the erased
            // range is cut to its length. With 5 IDs and 4 columns deleted from column 3, IDs 3
            // and 4 go. The sum is formed in 64 bits so that it cannot overflow.
            for (int32_t r = 0; r < record.Rows(); ++r)
                if (std::vector<GridID>* ids = record.GridIDsOf(r); ids && size_t(at) < ids->size())
                    ids->erase(ids->begin() + at, ids->begin() + std::min<int64_t>(int64_t(at) + count, int64_t(ids->size())));
            record.Contents().DeleteColumns(at, count);
            const int32_t runs = record.Runs().TotalLength();
            if (runs > at)
                record.Runs().Delete(at, std::min(at + count, runs) - at);
            // Two marks are needed: Changed() goes with edits of the runs, RowsChanged() with
            // edits of the IDs and contents of single rows. This edit touches both.
            record.Changed();
            record.RowsChanged();
        });
        CachesChanged();
    }

    std::unique_ptr<AreaSnapshot> SaveArea(const GridArea& area) override
    {
        if (area.IsEmpty())
            return nullptr;
        auto snapshot = std::make_unique<CellAreaSnapshot>();
        VOS_Cursor cursor(ListOf(this));
        // A reading walk, so saving leaves the list's records as they are. Each visit yields one
        // piece with just the rows seen, even if the record has more.
        WalkRows(cursor, area.topRow, area.Rows(), false, [&](CellRowRecord& record, int32_t, int32_t rows) {
            auto* piece = new CellRowRecord(rows, nullptr);
            const int32_t runs = record.Runs().TotalLength();
            // Extract makes the piece's column 0 the area's left column. If the runs end before
            // the area, the piece stays empty but is still added, because RestoreArea finds the
            // next piece's row by adding up the row counts.
            if (runs > area.leftCol)
                piece->Runs() = *record.Runs().Extract(area.leftCol, std::min(area.Cols(), runs - area.leftCol));
            snapshot->Saved().AddPrefix(piece);
        });
        return snapshot;
    }

    std::unique_ptr<AreaSnapshot> ClearArea(const GridArea& area, bool16 save) override
    {
        // Saved before anything is cleared. Without `save`, or for an empty area, the caller gets
        // null and must not expect something to restore.
        std::unique_ptr<AreaSnapshot> snapshot = save ? SaveArea(area) : nullptr;
        if (area.IsEmpty())
            return snapshot;
        VOS_Cursor cursor(ListOf(this));
        WalkRows(cursor, area.topRow, area.Rows(), true, [&](CellRowRecord& record, int32_t, int32_t) {
            const int32_t end = std::min(area.rightCol, record.Runs().TotalLength());
            if (end > area.leftCol)
                record.Runs().ClearAllOverrides(area.leftCol, end - area.leftCol);
            record.Changed();
        });
        PageRecordsBeside(ListOf(this), area.topRow, area.bottomRow - 1);
        CachesChanged();
        return snapshot;
    }

    // Lays the saved runs over the area at `origin`, which need not be where they were saved.
    // Pieces of 2 and 3 rows at row 10 go to rows 10-11 and 12-14. Nothing is cleared first, so
    // callers that need an exact state remove later overrides beforehand, as the undo records do.
    void RestoreArea(const GridAddress& origin, const AreaSnapshot& snapshot) override
    {
        const auto* saved = dynamic_cast<const CellAreaSnapshot*>(&snapshot);
        // A snapshot made by another kind of store is ignored.
        if (!saved)
            return;
        VOS_Cursor cursor(ListOf(this));
        int32_t row = origin.row;
        for (int32_t i = 0; i < saved->Saved().Count(); ++i) {
            const auto& piece = static_cast<const CellRowRecord&>(*saved->Saved().GetNth(i));
            WalkRows(cursor, row, piece.Rows(), true, [&](CellRowRecord& record, int32_t, int32_t) {
                record.EnsureRuns(origin.col + piece.Runs().TotalLength());
                record.Runs().ApplyRunList(origin.col, piece.Runs());
                record.Changed();
            });
            row += piece.Rows();
        }
        PageRecordsBeside(ListOf(this), origin.row, row - 1);
        CachesChanged();
    }

    ImplementationID GetImplementationID() override { return kTableCellListImpl; }

    void SetTable(UID table) override
    {
        if (table != m_table) {
            m_table = table;
            ZelUnknownDirty();
        }
        // Passed on even if the UID is unchanged here, because the content store keeps and stores
        // its own copy, which may differ.
        if (InterfacePtr<ICellContentStore> contents{this, ICellContentStore::kDefaultIID})
            contents->SetTable(table);
    }

    void DeleteStorage() override { DeleteStorageByCommand(Pages()); }
    void DeleteStorage(UndoerRequest& undo) override { DeleteStorageNow(m_db, Pages(), undo); }

    // Only the table's UID is stored with this object; the records are kept in the list's pages.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_table); }

    // Rows [at, at + count) as new records (at most 64 rows each), their
    // runs copied from the neighbour (or none).
    void InsertRecords(int32_t at, int32_t count, bool copyNeighbour, bool16 after)
    {
        InterfacePtr<IVOSList> list = ListOf(this);
        if (!list)
            return;
        const int32_t total = list->GetLength();
        at = std::clamp(at, 0, total);
        AttributeRunList runs;
        if (copyNeighbour && total > 0) {
            // Rows added after a row copy the row above the gap, and rows added before one copy
            // the row that will follow them. At the end of the list the last row stands in.
            const int32_t source = after ? std::max(at - 1, 0) : std::min(at, total - 1);
            VOS_SimpleCursor neighbour(list);
            // A copy, not a reference: the record may be split below, before the runs are used.
            if (neighbour.Position(source) && neighbour.GetObject())
                runs = RecordAt(neighbour)->Runs();
        }
        VOS_Cursor cursor(list);
        cursor.Position(at);
        if (cursor.GetObject() && cursor.GetOffset() > 0) {
            // Rows given the runs of the record they fall in would be merged
            // back into it with both its halves: they go into it at once, so
            // the insertion costs the rows inserted, not the record's size
            // (while the record stays within its bounds).
            if (copyNeighbour && runs.IsEqual(RecordAt(cursor)->Runs()) &&
                RecordAt(cursor)->CanHold(int64_t(RecordAt(cursor)->Rows()) + count)) {
                RecordAt(cursor)->InsertEmptyRows(cursor.GetOffset(), count);
                return;
            }
            // The cursor now stands on the second half, so the InsertBefore below puts the new
            // rows between the two halves.
            cursor.InsertAfter(RecordAt(cursor)->SplitOff(cursor.GetOffset())); // the rows from the cursor on
        }
        bool first = true;
        auto add = [&](int32_t rows) {
            auto* record = new CellRowRecord(rows, &runs);
            // The first record goes before the cursor's and the others follow it, which keeps them
            // together ahead of the rows pushed down. They carry equal runs, so their order among
            // themselves does not matter.
            first ? cursor.InsertBefore(record) : cursor.InsertAfter(record);
            first = false;
        };
        // The remainder goes first as a smaller record: 150 rows become one record of 22 and two
        // of 64, and 128 rows give no remainder.
        if (const int32_t head = count % CellRowRecord::kInsertedRecordRows)
            add(head);
        for (int32_t i = 0; i < count / CellRowRecord::kInsertedRecordRows; ++i)
            add(CellRowRecord::kInsertedRecordRows);
    }

    // Used for both new columns and the undo of a deletion, which passes kNoInherit so that the
    // columns come back without overrides and the restore fills them.
    void InsertColumnsAt(int32_t at, int32_t count, AttributeRunList::InheritMode mode)
    {
        VOS_SimpleCursor cursor(ListOf(this));
        WalkRecords(cursor, [&](CellRowRecord& record) {
            // A vector that ends before the position needs no gap, since a missing entry reads as
            // an invalid ID. One that ends exactly there is extended.
            for (int32_t r = 0; r < record.Rows(); ++r)
                if (std::vector<GridID>* ids = record.GridIDsOf(r); ids && size_t(at) <= ids->size())
                    ids->insert(ids->begin() + at, size_t(count), kInvalidGridID);
            record.Contents().InsertColumns(at, count);
            if (mode == AttributeRunList::kNoInherit) {
                // Runs that end before the position stay short, since columns beyond them carry no
                // overrides anyway.
                if (record.Runs().TotalLength() >= at)
                    record.Runs().Insert(at, count, nullptr, mode);
            } else {
                // Inheriting needs an attribute run next to the position, so short runs are first
                // extended up to it.
                record.EnsureRuns(at);
                record.Runs().Insert(at, count, nullptr, mode);
            }
            record.Changed();
            record.RowsChanged();
        });
        CachesChanged();
    }

private:
    // Asks the table model, since records need not have runs for all columns. Gives 0 when the
    // table cannot be instantiated.
    int32_t ColumnCount()
    {
        InterfacePtr<IGridmere> table(m_db, m_table, IGridmere::kDefaultIID);
        return table ? table->GetColumnCount() : 0;
    }
    // The list's pages and its records' rows pages.
    UIDList Pages()
    {
        UIDList pages(m_db);
        InterfacePtr<IVOSList> list = ListOf(this);
        if (!list)
            return pages;
        list->CollectPageUIDs(pages);
        VOS_SimpleCursor cursor(list);
        WalkRecords(cursor, [&](CellRowRecord& record) {
            for (UID page : record.RowsPages())
                pages.Append(page);
        });
        return pages;
    }
    // The end of an edit: the records it changed are offered to merge (in
    // the edit's step), and the cell store drops its caches.
    void CachesChanged()
    {
        Join();
        if (InterfacePtr<ITableCellStore> store{m_db, m_table, ITableCellStore::kDefaultIID})
            store->InvalidateCaches();
    }
    void Join()
    {
        CellRowRecord::MergeBracket bracket;
        if (InterfacePtr<IVOSList> list = ListOf(this))
            list->MergeNeighbours();
    }
    // The cell store drops its caches; a change of a cell's left stroke, or of
    // the right stroke of the table's last column, changes the widest column
    // edges.
    void CellsChanged(const GridArea& area, const AttributeBossList& list)
    {
        // Runs before the merge, while the records at the area's ends can still be found as the
        // edit left them.
        PageRecordsBeside(ListOf(this), area.topRow, area.bottomRow - 1);
        Join();
        InterfacePtr<ITableCellStore> store(m_db, m_table, ITableCellStore::kDefaultIID);
        if (!store)
            return;
        store->InvalidateCaches();
        const bool left = list.ContainsClass(kCellLeftStrokeWeightAttrBoss) || list.ContainsClass(kCellLeftStrokeColorAttrBoss);
        // The right edge is exclusive, so in a table of 5 columns an area ending at column 4 has
        // rightCol 5 and passes this test.
        const bool right = area.rightCol == ColumnCount() && (list.ContainsClass(kCellRightStrokeWeightAttrBoss) ||
                                                              list.ContainsClass(kCellRightStrokeColorAttrBoss));
        if (left || right)
            store->ForgetColumnEdges({area.leftCol, area.Cols()});
    }

    UID m_table = kInvalidUID;
    IDataBase* m_db;
};

void CellDeleteUndoer::Undo()
{
    InterfacePtr<ITableSubStore> store(m_list, ITableSubStore::kDefaultIID);
    if (!store)
        return;
    // Relies on m_list naming an object whose sub-store is a CTableCellList, which holds because
    // that class makes these records with its own UIDRef.
    auto* cells = static_cast<CTableCellList*>(store.get());
    if (m_rows) {
        // The rows come back without the neighbour's runs. RestoreArea only lays saved values on
        // top, so inherited overrides the deleted rows never had would remain.
        cells->InsertRecords(m_band.topRow, m_band.Rows(), false, kFalse);
    } else {
        InterfacePtr<IVOSList> list = ListOf(store);
        if (list && list->GetLength() > 0)
            cells->InsertColumnsAt(m_band.leftCol, m_band.Cols(), AttributeRunList::kNoInherit);
    }
    if (m_before)
        store->RestoreArea(m_band.TopLeft(), *m_before);
}

// ---- GridIDs of cells ----------------------------------------------------------------

class CCellGridIDs : public CZelImplementation<ICellGridIDs> {
public:
    explicit CCellGridIDs(IZelUnknown* boss) : CZelImplementation(boss) {}

    void GetCellGridID(GridID& out, const GridAddress& at) override
    {
        // Set first, so a missing row, a row without IDs and a column past the stored ones all
        // read as invalid.
        out = kInvalidGridID;
        VOS_SimpleCursor cursor(ListOf(this));
        if (!cursor.Position(at.row) || !cursor.GetObject())
            return;
        const std::vector<GridID>* ids = RecordAt(cursor)->GridIDsOf(cursor.GetOffset());
        if (ids && at.col >= 0 && size_t(at.col) < ids->size())
            out = (*ids)[size_t(at.col)];
    }

    // Overwrites IDs from `column` on and leaves the others in the row alone. A row outside the
    // list or a negative column is ignored.
    void PutCellGridIDs(int32_t row, int32_t column, std::vector<GridID> ids) override
    {
        VOS_SimpleCursor cursor(ListOf(this));
        if (column < 0 || !cursor.Position(row) || !cursor.GetObject())
            return;
        CellRowRecord& record = *RecordAt(cursor);
        const bool inSection = record.RowsPages().empty();
        auto& slot = record.GridIDSlot(cursor.GetOffset());
        if (slot) {
            // Grows the row when needed but never shortens it. With 3 IDs stored, 4 new ones at
            // column 2 make it 6 long, and columns 0 and 1 keep theirs.
            if (slot->size() < size_t(column) + ids.size())
                slot->resize(size_t(column) + ids.size(), kInvalidGridID); // never lose an ID
            std::copy(ids.begin(), ids.end(), slot->begin() + column);
        } else {
            // A new row has to start at column 0, so the gap is filled with invalid IDs: 3 IDs at
            // column 2 give a row of 5.
            ids.insert(ids.begin(), size_t(column), kInvalidGridID);
            slot = std::make_unique<std::vector<GridID>>(std::move(ids));
        }
        record.RowsChanged(cursor.GetOffset(), 1);
        if (inSection) // its list's page is written
            PageRecordsBeside(ListOf(this), row, row);
    }

    // Moves the IDs out of the area and leaves invalid ones behind, so an ID is not held in two
    // places. The result has one entry per row reached, top to bottom, including rows that had no
    // IDs.
    GridIDRows TakeCellGridIDs(const GridArea& area) override
    {
        GridIDRows taken;
        bool inSection = false;
        VOS_Cursor cursor(ListOf(this));
        WalkRows(cursor, area.topRow, area.Rows(), false, [&](CellRowRecord& record, int32_t first, int32_t rows) {
            inSection = inSection || record.RowsPages().empty();
            for (int32_t r = first; r < first + rows; ++r) {
                auto& slot = record.GridIDSlot(r);
                std::vector<GridID>& row = taken.emplace_back();
                if (!slot) {
                    row.assign(size_t(area.Cols()), kInvalidGridID);
                    continue;
                }
                // When the area covers all IDs the row has, the vector is moved out whole. The row
                // returned can then be shorter than the area: 3 stored IDs and an area of 5
                // columns give 3 entries, so callers must go by its size.
                if (area.leftCol == 0 && size_t(area.rightCol) >= slot->size()) {
                    row = std::move(*slot);
                    slot.reset();
                    continue;
                }
                for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
                    if (size_t(c) < slot->size()) {
                        row.push_back((*slot)[size_t(c)]);
                        (*slot)[size_t(c)] = kInvalidGridID;
                    } else {
                        row.push_back(kInvalidGridID);
                    }
                }
            }
            record.RowsChanged(first, rows);
        });
        if (inSection && area.Rows() > 0) // a list's page is written
            PageRecordsBeside(ListOf(this), area.topRow, area.bottomRow - 1);
        return taken;
    }
};

// ---- contents of cells ---------------------------------------------------------------

class CellContentIterator final : public ICellContentIterator {
public:
    // Meant for scans: it keeps the record found last, so queries for rows in the same record need
    // no new search of the list.
    CellContentIterator(IZelUnknown* cellList, const UIDRef& table)
        : m_list(ListOf(cellList)), m_table(table), m_model(table, IGridmere::kDefaultIID)
    {
    }
    ITableCellContent* QueryCellContent(const GridAddress& at) override
    {
        // The kept record is used only while it covers the row and still has the length noted for
        // it. A different length shows that its rows were split, added to or removed since.
        if (!m_record || at.row < m_first || at.row >= m_first + m_rows || m_record->GetLength() != m_rows) {
            VOS_SimpleCursor cursor(m_list);
            // Dropped before the search, so a failed search leaves no old record to be used by the
            // next query.
            m_record.reset();
            if (!cursor.Position(at.row) || !cursor.GetObject())
                return nullptr;
            m_record = VOSObjectHolder(cursor.GetObject());
            m_first = cursor.GetObjectStart();
            m_rows = m_record->GetLength();
        }
        auto* record = static_cast<CellRowRecord*>(m_record.get());
        // The record counts its rows from 0, so the table's row is reduced by the record's first
        // row.
        InterfacePtr<IZelUnknown> element(record->Contents().GetElement(at.row - m_first, at.col));
        auto* content = static_cast<ITableCellContent*>(QueryInterfaceOrNil(element, ITableCellContent::kDefaultIID));
        BindContent(content, m_model, m_table, at);
        return content;
    }

private:
    InterfacePtr<IVOSList> m_list;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
    VOSObjectHolder m_record;
    int32_t m_first = 0;
    int32_t m_rows = 0;
};

class CCellContentStore : public CZelImplementation<ICellContentStore> {
public:
    explicit CCellContentStore(IZelUnknown* boss) : CZelImplementation(boss) {}

    void CreateCellContent(ClassID cls, const GridAddress& at) override
    {
        VOS_SimpleCursor cursor(ListOf(this));
        if (!cursor.Position(at.row) || !cursor.GetObject())
            return;
        CellRowRecord& record = *RecordAt(cursor);
        // If no object of the class can be created, the cell keeps what it had and the row is not
        // marked changed.
        if (IZelUnknown* content = CreateObject(cls, IID_IZELUNKNOWN)) {
            // Asked before the edit, to know how the record kept its rows when the change reached
            // it.
            const bool inSection = record.RowsPages().empty();
            record.Contents().SetElement(cursor.GetOffset(), at.col, content, &record);
            record.RowsChanged(cursor.GetOffset(), 1);
            if (inSection) // its list's page is written
                PageRecordsBeside(ListOf(this), at.row, at.row);
        }
    }
    void RemoveCellContent(const GridAddress& at) override
    {
        VOS_SimpleCursor cursor(ListOf(this));
        if (!cursor.Position(at.row) || !cursor.GetObject())
            return;
        CellRowRecord& record = *RecordAt(cursor);
        const bool inSection = record.RowsPages().empty();
        record.Contents().RemoveElement(cursor.GetOffset(), at.col);
        record.RowsChanged(cursor.GetOffset(), 1);
        if (inSection) // its list's page is written
            PageRecordsBeside(ListOf(this), at.row, at.row);
    }
    // Searches the list anew on each call, unlike the iterator. Null means the row does not exist,
    // or the cell has no element with this interface.
    ITableCellContent* QueryCellContent(const GridAddress& at) override
    {
        VOS_SimpleCursor cursor(ListOf(this));
        if (!cursor.Position(at.row) || !cursor.GetObject())
            return nullptr;
        InterfacePtr<IZelUnknown> element(RecordAt(cursor)->Contents().GetElement(cursor.GetOffset(), at.col));
        auto* content = static_cast<ITableCellContent*>(QueryInterfaceOrNil(element, ITableCellContent::kDefaultIID));
        // The model is needed for the GridID of a content object that has none yet; without it
        // BindContent leaves the ID invalid.
        InterfacePtr<IGridmere> table(Table(), IGridmere::kDefaultIID);
        BindContent(content, table, Table(), at);
        return content;
    }
    std::shared_ptr<ICellContentIterator> NewCellContentIterator() override
    {
        return std::make_shared<CellContentIterator>(Boss(), Table());
    }
    void SetTable(UID table) override
    {
        // An unchanged UID leaves the object unmarked, so a repeated call does not make the
        // document dirty.
        if (table == m_table)
            return;
        m_table = table;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_table); }

private:
    UIDRef Table() { return UIDRef(::GetDataBase(this), m_table); }
    UID m_table = kInvalidUID;
};

// The table's own content store: its cell list's.
class CTableContentStore : public CZelImplementation<ICellContentStore> {
public:
    explicit CTableContentStore(IZelUnknown* boss) : CZelImplementation(boss) {}
    void CreateCellContent(ClassID cls, const GridAddress& at) override
    {
        if (InterfacePtr<ICellContentStore> s = Cells())
            s->CreateCellContent(cls, at);
    }
    void RemoveCellContent(const GridAddress& at) override
    {
        if (InterfacePtr<ICellContentStore> s = Cells())
            s->RemoveCellContent(at);
    }
    ITableCellContent* QueryCellContent(const GridAddress& at) override
    {
        InterfacePtr<ICellContentStore> s = Cells();
        return s ? s->QueryCellContent(at) : nullptr;
    }
    std::shared_ptr<ICellContentIterator> NewCellContentIterator() override
    {
        InterfacePtr<ICellContentStore> s = Cells();
        return s ? s->NewCellContentIterator() : nullptr;
    }
    // Nothing to keep: this store finds the cell list through the registry on each call, and the
    // list's own content store holds the table's UID.
    void SetTable(UID) override {}

private:
    InterfacePtr<ICellContentStore> Cells()
    {
        InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<ITableSubStore> cells(registry ? registry->QueryBuiltInStore(2) : nullptr);
        return InterfacePtr<ICellContentStore>(cells, ICellContentStore::kDefaultIID);
    }
};

// The root of the list's pages.
class CCellListRoot : public CZelImplementation<IVOSListRoot> {
public:
    explicit CCellListRoot(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Creates the root page on first use, so even a lookup can change the object. GetStoredRootUID
    // is the way to ask without creating one.
    UID GetRootUID() override
    {
        if (m_root == kInvalidUID)
            SetRootUID(CreateRoot());
        return m_root;
    }
    // Returns the root that was replaced and does not delete its page, so what happens to that
    // page is up to the caller.
    UID SetRootUID(UID root) override
    {
        const UID previous = m_root;
        if (root != m_root) {
            m_root = root;
            ZelUnknownDirty();
        }
        return previous;
    }
    UID CreateRoot() override
    {
        IDataBase* db = ::GetDataBase(this);
        const UID root = db ? db->NewUID(kVOSPageBoss) : kInvalidUID;
        // The page learns which list it belongs to. Without a database the UID stays invalid, no
        // page is found, and GetRootUID tries again on its next call. The new root is returned but
        // not stored here.
        if (InterfacePtr<IVOSDiskPage> page{db, root, IVOSDiskPage::kDefaultIID})
            page->SetListUID(::GetUID(this));
        return root;
    }
    ClassID GetRecordClass() override { return kCellRowRecordBoss; }
    UID GetStoredRootUID() override { return m_root; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_root); }

private:
    UID m_root = kInvalidUID;
};

} // namespace

// The three persistent classes are those with a ReadWrite, each storing a single UID. The other
// two keep no state: one works on the records and the other passes calls on.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableCellList, kTableCellListImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellGridIDs, kCellGridIDsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CCellContentStore, kCellContentStoreImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableContentStore, kTableContentStoreImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CCellListRoot, kCellListRootImpl)

} // namespace gridmere
