// The structural edits of a table as one fixed sequence of calls to every
// party that keeps something per row, column or cell: the attribute stores
// in registry order, the two grid listeners (in order on inserts and merges,
// reversed on deletions), the content stores, the GridIDs, and last the
// observers. Each step that records hands the caller's request its record
// in that order, so undoing runs them back in reverse.
//
// Notices bracket an edit: a first record whose Undo sends the inverse
// notice (after every store is back), and a last one whose Redo sends the
// notice again (after every store is redone).
#include "Required/Gridmere/grid/CGridmere.h"

#include "Platform/Public/ICmdUtils.h"
#include "Required/Gridmere/attributes/AnnounceUndoer.h"
#include "Required/Gridmere/attributes/CellStrokes.h"
#include "Required/Gridmere/attributes/GridLineLocator.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableLayoutInvalidation.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace gridmere {

namespace {

// The smallest width or height CanSplitCell accepts, less the tolerance, so a cell split in the
// middle leaves halves of about 3.0 or more. SplitCell does not check it again.
constexpr double kMinSplitSize = 6.0;

template <class I>
InterfacePtr<I> Of(const UIDRef& table, ZelIID iid = I::kDefaultIID)
{
    return InterfacePtr<I>(table, iid);
}

// ---- notices ----------------------------------------------------------------

enum class Notice { kRowsInserted, kColumnsInserted, kRowsDeleted, kColumnsDeleted, kMerged, kUnmerged };

// Pairs each notice with the one that describes its undoing. The mapping is symmetric, so applying
// it twice gives the first notice again.
Notice Inverse(Notice n)
{
    switch (n) {
    case Notice::kRowsInserted: return Notice::kRowsDeleted;
    case Notice::kColumnsInserted: return Notice::kColumnsDeleted;
    case Notice::kRowsDeleted: return Notice::kRowsInserted;
    case Notice::kColumnsDeleted: return Notice::kColumnsInserted;
    case Notice::kMerged: return Notice::kUnmerged;
    case Notice::kUnmerged: return Notice::kMerged;
    }
    return n;
}

void Send(const UIDRef& table, Notice n, const GridArea& area)
{
    InterfacePtr<ITableObservers> observers = Of<ITableObservers>(table);
    if (!observers)
        return;
    // Ranges carry a first line and a count, not an end: rows 2 to 4 go out as {2, 3}. Merge
    // notices pass the whole area instead.
    const TableRange rows{area.topRow, area.Rows()}, columns{area.leftCol, area.Cols()};
    switch (n) {
    case Notice::kRowsInserted: return observers->RowsInserted(rows);
    case Notice::kColumnsInserted: return observers->ColumnsInserted(columns);
    case Notice::kRowsDeleted: return observers->RowsDeleted(rows);
    case Notice::kColumnsDeleted: return observers->ColumnsDeleted(columns);
    case Notice::kMerged: return observers->CellsMerged(area);
    case Notice::kUnmerged: return observers->CellUnmerged(area);
    }
}

// The first record of an edit sends the inverse notice on undo, the last
// one the notice again on redo.
std::unique_ptr<Undoer> NoticeUndoer(const UIDRef& table, Notice notice, const GridArea& area, bool first)
{
    // Undo runs the records backwards, so the first record is reached last. For an inserted row it
    // then sends kRowsDeleted, at a point where the stores no longer have the row.
    const Notice sent = first ? Inverse(notice) : notice;
    // The lambda captures by value: the record outlives this call and must not refer to the
    // caller's area or table reference.
    return std::make_unique<AnnounceUndoer>([=] { Send(table, sent, area); }, first);
}

// Takes ownership in either case. Without undo the record is simply destroyed on return, so
// callers may build one without asking first.
void Record(UndoerRequest& undo, std::unique_ptr<Undoer> record)
{
    if (undo.IsUndoWanted())
        undo.TakeUndoer(std::move(record));
}

// An edit whose lines, area or address leave the grid, or that names a cell
// that is no anchor, is refused before any store changes: the global error
// code 1 (so the command that asked fails and its step is put back) and an
// empty record. Edits of nothing inside the grid (no lines, an area already
// one cell, a plain cell unmerged) are steps that change nothing, without
// an error.
void Refuse(UndoerRequest& undo)
{
    ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    Record(undo, std::make_unique<NullUndoer>());
}

// Turns a run of lines into an area over the whole table. Rows 2 to 4 of a table with 6 columns
// give (2, 0, 5, 6); the same run of columns in 6 rows gives (0, 2, 6, 5).
GridArea LinesArea(bool rows, int32_t first, int32_t count, int32_t across)
{
    return rows ? GridArea(first, 0, first + count, across) : GridArea(0, first, across, first + count);
}

// The cell store's caches (and, after a deletion of rows, the column edges)
// are dropped after a grid change, and again on its undo and redo.
void ResetCellStore(const UIDRef& table, bool forgetEdges)
{
    InterfacePtr<ITableCellStore> store = Of<ITableCellStore>(table);
    InterfacePtr<IGridmere> grid = Of<IGridmere>(table);
    if (!store)
        return;
    // Both steps read the grid as it is at the time of the call, so the column count is that of
    // the edited, undone or redone table, not one kept from the edit.
    store->InvalidateCaches();
    if (forgetEdges && grid)
        store->ForgetColumnEdges({0, grid->GetColumnCount()});
}

// Undo, Redo and both notice calls do the same thing. A cache is dropped and not put back, so the
// direction does not matter and no old values need keeping.
class CellStoreResetUndoer final : public LeafUndoer {
public:
    CellStoreResetUndoer(const UIDRef& table, bool forgetEdges) : m_table(table), m_forgetEdges(forgetEdges) {}
    void Undo() override { ResetCellStore(m_table, m_forgetEdges); }
    void Redo() override { ResetCellStore(m_table, m_forgetEdges); }
    void UndoNotices() override { Undo(); }
    void RedoNotices() override { Redo(); }

private:
    UIDRef m_table;
    bool m_forgetEdges;
};

// Redo puts the delete-rows state as the edit had it.
class DeleteStateUndoer final : public LeafUndoer {
public:
    DeleteStateUndoer(const UIDRef& table, int32_t state) : m_table(table), m_state(state) {}
    // Nothing to do on undo. DeleteRows records two of these, one before its work with the state
    // in force and one after it with the state it was entered with, so a redo sets the first
    // value, deletes the rows and ends on the second.
    void Undo() override {}
    void Redo() override
    {
        if (InterfacePtr<IGridmere> grid = Of<IGridmere>(m_table))
            static_cast<CGridmere*>(grid.get())->SetDeleteRowsState(m_state);
    }
    void RedoNotices() override { Redo(); } // the state is not stored

private:
    UIDRef m_table;
    int32_t m_state;
};

// ---- the parties ------------------------------------------------------------

template <class F>
void ForEachAttributeStore(const UIDRef& table, F f)
{
    // A table without a registry has no stores to visit, and an index whose store is missing is
    // passed over, so `f` gets a valid pointer each time.
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    for (int32_t i = 0; registry && i < registry->GetAttributeStoreCount(); ++i)
        if (InterfacePtr<ITableSubStore> store{registry->QueryAttributeStore(i)})
            f(store.get());
}

// Index 0 is the listener that InsertLines calls before GridIDs and content are made, index 1 the
// one it calls after them. The cast is unchecked: what the registry returns here must be an
// ITableGridListener.
InterfacePtr<ITableGridListener> Listener(const UIDRef& table, int32_t index)
{
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    InterfacePtr<IZelUnknown> listener(registry ? registry->QueryListener(index) : nullptr);
    return InterfacePtr<ITableGridListener>(static_cast<ITableGridListener*>(listener.forget()));
}

template <class F>
void ForEachListener(const UIDRef& table, bool reversed, F f)
{
    // Calls 0 then 1, or 1 then 0 when reversed. Insertions do not use this loop, because other
    // steps belong between the two listeners.
    for (int32_t k = 0; k < 2; ++k)
        if (InterfacePtr<ITableGridListener> listener = Listener(table, reversed ? 1 - k : k))
            f(listener.get());
}

// The content store of the table's default content class, when the table
// is placed in a story (new cells get content only then).
InterfacePtr<ITableStoryThread> DefaultContentStore(const UIDRef& table, bool placedOnly)
{
    // An empty pointer means there is no content work to do, and callers skip the step. That
    // covers a missing interface, a table without a default cell type and, with placedOnly, a
    // table that no story item owns.
    InterfacePtr<ITableCellStore> cells = Of<ITableCellStore>(table);
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    if (!cells || !registry)
        return {};
    ClassID type = kInvalidClass;
    cells->GetDefaultCellType(type);
    if (type == kInvalidClass)
        return {};
    // Calls that add cells pass true. Removals pass false, so content that exists is taken out
    // even when the table is not placed.
    if (placedOnly) {
        InterfacePtr<ITableStoryLink> link = Of<ITableStoryLink>(table);
        if (!link || link->GetOwnedItem() == kInvalidUID)
            return {};
    }
    return InterfacePtr<ITableStoryThread>(registry->QueryContentStoreByClass(type));
}

InterfacePtr<IGridIDAllocator> Allocator(const UIDRef& table)
{
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    InterfacePtr<ITableSubStore> store(registry ? registry->QueryAttributeStoreByClass(kGridIDAllocatorBoss) : nullptr);
    return InterfacePtr<IGridIDAllocator>(store, IGridIDAllocator::kDefaultIID);
}

// Built-in store 2 is the cell list, seen here through the interface that holds the GridID of each
// cell. The allocator above only hands out and takes back the numbers, so the two have to be
// changed together.
InterfacePtr<ICellGridIDs> CellGridIDs(const UIDRef& table)
{
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    InterfacePtr<ITableSubStore> cells(registry ? registry->QueryBuiltInStore(2) : nullptr);
    return InterfacePtr<ICellGridIDs>(cells, ICellGridIDs::kDefaultIID);
}

// ---- GridIDs ------------------------------------------------------------------

// The GridIDs taken out of an area, given back on Undo and taken out again
// on Redo; it owns them while they are out.
class DeletedGridIDsUndoer final : public LeafUndoer {
public:
    // Built with the ids already out of the cells. From then on an empty m_ids means the cells
    // have them and a filled one means the record has them; Undo and Redo use that to do nothing
    // when called in the wrong state.
    DeletedGridIDsUndoer(const UIDRef& table, const GridArea& area, GridIDRows ids)
        : m_table(table), m_area(area), m_ids(std::move(ids))
    {
    }
    void Undo() override
    {
        InterfacePtr<IGridIDAllocator> allocator = Allocator(m_table);
        InterfacePtr<ICellGridIDs> cells = CellGridIDs(m_table);
        if (!allocator || !cells || m_ids.empty())
            return;
        // The allocator has to claim the ids before the loop below moves the rows out of m_ids.
        allocator->ReuseGridIDs(m_area.TopLeft(), m_ids);
        for (size_t r = 0; r < m_ids.size(); ++r)
            cells->PutCellGridIDs(m_area.topRow + int32_t(r), m_area.leftCol, std::move(m_ids[r]));
        // Rows that were moved from still count as elements. Without the clear, empty() would stay
        // false and Redo would not take the ids out again.
        m_ids.clear();
    }
    void Redo() override
    {
        InterfacePtr<IGridIDAllocator> allocator = Allocator(m_table);
        InterfacePtr<ICellGridIDs> cells = CellGridIDs(m_table);
        if (!allocator || !cells || !m_ids.empty())
            return;
        m_ids = cells->TakeCellGridIDs(m_area);
        allocator->FreeGridIDs(m_ids);
    }

private:
    UIDRef m_table;
    GridArea m_area;
    GridIDRows m_ids;
};

// Frees the GridIDs of the deleted cells of an area.
void TakeOutGridIDs(const UIDRef& table, IGridmere* grid, const GridArea& area, UndoerRequest& undo)
{
    // Must run while the cells are still in place: both branches read the ids through the table,
    // and DeleteLines calls this ahead of the stores and the grid.
    InterfacePtr<IGridIDAllocator> allocator = Allocator(table);
    InterfacePtr<ICellGridIDs> cells = CellGridIDs(table);
    if (!allocator || !cells)
        return;
    // Without undo the numbers are freed but not removed from the cell list, since nobody will
    // need them back.
    if (!undo.IsUndoWanted()) {
        // Covered cells have no GridID of their own: only valid ones are freed.
        for (int32_t r = area.topRow; r < area.bottomRow; ++r)
            for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
                const GridID id = grid->GetGridID({r, c});
                if (id != kInvalidGridID)
                    allocator->FreeGridID(id);
            }
        return;
    }
    // An empty area still hands over a record, so the request gets one from this step whatever the
    // size.
    if (area.IsEmpty())
        return undo.TakeUndoer(std::make_unique<NullUndoer>());
    // The ids leave the cells first and are then freed, while the rows themselves move into the
    // record. Undo can therefore put back the same numbers instead of new ones.
    GridIDRows ids = cells->TakeCellGridIDs(area);
    allocator->FreeGridIDs(ids);
    undo.TakeUndoer(std::make_unique<DeletedGridIDsUndoer>(table, area, std::move(ids)));
}

// New GridIDs for new cells; undone by taking them out again (the first
// time through the deletion with a record of its own, kept), redone by
// putting the same ones back.
class NewGridIDsUndoer final : public LeafUndoer {
public:
    NewGridIDsUndoer(const UIDRef& table, const GridArea& area) : m_table(table), m_area(area) {}
    void Undo() override
    {
        // From the second undo on, the kept deletion is replayed. The sequence is: Undo deletes
        // and keeps the record, Redo calls its Undo to restore the ids, the next Undo calls its
        // Redo.
        if (m_kept)
            return m_kept->Redo();
        InterfacePtr<IGridmere> grid = Of<IGridmere>(m_table);
        if (!grid)
            return;
        // A request of its own catches the record of the deletion, so that it ends up in m_kept
        // and not in the caller's request.
        SingleUndoerRequest request;
        TakeOutGridIDs(m_table, grid, m_area, request);
        m_kept = request.OrphanUndoer();
    }
    void Redo() override
    {
        // Without an earlier Undo there is nothing to put back, so the call has no effect.
        if (m_kept)
            m_kept->Undo();
    }

private:
    UIDRef m_table;
    GridArea m_area;
    std::unique_ptr<Undoer> m_kept;
};

// The cell list must already have the new lines, since ids are stored at row and column positions.
// InsertLines and SplitAt therefore call this after the attribute stores have inserted theirs.
void GiveGridIDs(const UIDRef& table, const GridArea& area, UndoerRequest& undo)
{
    InterfacePtr<IGridIDAllocator> allocator = Allocator(table);
    InterfacePtr<ICellGridIDs> cells = CellGridIDs(table);
    if (!allocator || !cells || area.IsEmpty())
        return;
    // The record needs just the table and the area; the ids themselves are read when it is first
    // undone.
    Record(undo, std::make_unique<NewGridIDsUndoer>(table, area));
    GridIDRows ids = allocator->NewGridIDs(area);
    for (size_t r = 0; r < ids.size(); ++r)
        cells->PutCellGridIDs(area.topRow + int32_t(r), area.leftCol, std::move(ids[r]));
}

// ---- attribute lists ------------------------------------------------------------

AttributeBossList SizeList(bool rows, const ZelReal& size)
{
    AttributeBossList list;
    // A size of zero or within the tolerance stands for no size given. InsertLines then passes the
    // stores an empty list, and SetLineSize leaves the line alone.
    if (double(size) <= kTableTolerance)
        return list;
    // A row gets its height and its minimum height together: 12.0 sets both to 12.0. A column has
    // just the width.
    if (rows) {
        ApplyNewTableAttr<ITableAttrReal>(list, kRowHeightAttrBoss, size);
        ApplyNewTableAttr<ITableAttrReal>(list, kRowMinRowSizeAttrBoss, size);
    } else {
        ApplyNewTableAttr<ITableAttrReal>(list, kColWidthAttrBoss, size);
    }
    return list;
}

void SetLineSize(const UIDRef& table, bool rows, int32_t line, const ZelReal& size, UndoerRequest& undo)
{
    InterfacePtr<ITableAttributes> attributes = Of<ITableAttributes>(table);
    const AttributeBossList list = SizeList(rows, size);
    if (!attributes || list.CountBosses() == 0)
        return;
    rows ? attributes->ApplyRowAttributes({line, 1}, &list, &undo)
         : attributes->ApplyColumnAttributes({line, 1}, &list, &undo);
}

// Asks for a relayout of `count` whole rows from firstRow, over `columns` columns. A table without
// the invalidation interface is left as it is.
void Relayout(const UIDRef& table, int32_t firstRow, int32_t count, int32_t columns, UndoerRequest& undo)
{
    if (InterfacePtr<ITableLayoutInvalidation> invalidation = Of<ITableLayoutInvalidation>(table))
        invalidation->Invalidate({firstRow, 0, firstRow + count, columns}, kRelayoutRows, undo);
}

// New cells whose anchors lie in `area` take content from `side`.
void ContentForNewAnchors(const UIDRef& table, IGridmere* grid, const GridArea& area, int32_t side, UndoerRequest& undo)
{
    InterfacePtr<ITableStoryThread> content = DefaultContentStore(table, true);
    if (!content)
        return;
    for (int32_t r = area.topRow; r < area.bottomRow; ++r)
        for (int32_t c = area.leftCol; c < area.rightCol;) {
            // A position covered by a merged cell resolves to that cell's area, which may begin
            // above or left of `area`. The anchor test below keeps such a cell from being given
            // content a second time.
            const GridArea cell = grid->GetCellArea(grid->GetAnchor({r, c}));
            if (grid->IsAnchor({r, c}))
                content->CellsAdded(cell, side, undo);
            // Steps past a merged cell in one go: one covering columns 2 to 4 has a rightCol of 5,
            // so the walk goes from 2 to 5. The c + 1 guarantees progress.
            c = std::max(c + 1, cell.rightCol);
        }
}

} // namespace

// ---- the edits ----------------------------------------------------------------

void CGridmere::GridChanged(UndoerRequest& undo, bool forgetEdges)
{
    ::Dirty(this, this, kGridmereImpl, kTrue);
    // Comes straight after a change of m_grid, so that the steps which follow do not read answers
    // worked out for the old grid.
    ResetCellStore(m_table, forgetEdges);
    Record(undo, std::make_unique<CellStoreResetUndoer>(m_table, forgetEdges));
}

template <bool Rows>
void CGridmere::InsertLines(int32_t first, int32_t count, bool16 after, const ZelReal& size, int32_t contentMode,
                            UndoerRequest& undo)
{
    // Asking for no lines is a step without effect, so it leaves an empty record and no error; the
    // range check comes afterwards.
    if (count == 0)
        return Record(undo, std::make_unique<NullUndoer>());
    if (!(Rows ? m_grid.CanInsertRows(first, count, after) : m_grid.CanInsertColumns(first, count, after)))
        return Refuse(undo);
    const int32_t at = after ? first + 1 : first;
    const Notice notice = Rows ? Notice::kRowsInserted : Notice::kColumnsInserted;
    const auto across = [&] { return Rows ? m_grid.ColumnCount() : m_grid.RowCount(); };
    Record(undo, NoticeUndoer(m_table, notice, LinesArea(Rows, at, count, across()), true));

    // The grid grows before any store does, so stores and listeners that look at it already find
    // the new lines.
    Rows ? m_grid.InsertRows(first, count, after, kTrue, kFalse, undo, m_table)
         : m_grid.InsertColumns(first, count, after, kTrue, kFalse, undo, m_table);
    GridChanged(undo, false);

    const AttributeBossList list = SizeList(Rows, size);
    // The size goes along with the insertion, so the new lines have it from the start and need no
    // second attribute edit.
    ForEachAttributeStore(m_table, [&](ITableSubStore* store) {
        Rows ? store->InsertRows({first, count}, after, &list, undo)
             : store->InsertColumns({first, count}, after, &list, undo);
    });
    const GridArea added = LinesArea(Rows, at, count, across());
    if (InterfacePtr<ITableGridListener> frames = Listener(m_table, 0))
        Rows ? frames->RowsInserted({at, count}, undo) : frames->ColumnsInserted({at, count}, undo);
    GiveGridIDs(m_table, added, undo);
    // Content is made after the GridIDs and before the layout listener, so that listener meets
    // cells that are complete.
    if (InterfacePtr<ITableStoryThread> content = DefaultContentStore(m_table, true)) {
        // The code for where new content comes from: 0 in mode 1, otherwise 3 or 4 for rows and 1
        // or 2 for columns, after or before the line named.
        const int32_t side = contentMode == 1 ? 0 : Rows ? (after ? 3 : 4) : (after ? 1 : 2);
        content->CellsAdded(added, side, undo);
    }
    if (InterfacePtr<ITableGridListener> layout = Listener(m_table, 1))
        Rows ? layout->RowsInserted({at, count}, undo) : layout->ColumnsInserted({at, count}, undo);

    const int32_t lines = Rows ? m_grid.RowCount() : m_grid.ColumnCount();
    // True when an old line follows the new ones. Two rows before row 3 of 6 give at = 3 and lines
    // = 8, and 5 < 8 copies the top strokes; two rows after row 5 give at = 6, and the bottom
    // strokes are copied.
    const bool beforeExisting = !after && at + count < lines;
    const int32_t side = Rows ? (beforeExisting ? StrokeEdgeSync::kCopyTop : StrokeEdgeSync::kCopyBottom)
                              : (beforeExisting ? StrokeEdgeSync::kCopyLeft : StrokeEdgeSync::kCopyRight);
    // Runs once the attributes of the new lines are in place, since it copies strokes between them
    // and their neighbours.
    StrokeEdgeSync(this, undo).CopySides(added, side);

    // Observers hear of the edit when grid, stores and strokes agree. The closing record comes
    // last for the same reason, so a redo announces the lines at the same point.
    Send(m_table, notice, added);
    Record(undo, NoticeUndoer(m_table, notice, added, false));
}

void CGridmere::InsertRows(const GridSpan& rows, bool16 after, const ZelReal& height, int32_t contentMode,
                           UndoerRequest& undo)
{
    // The state is nonzero while rows are being inserted. A value already set by an outer call,
    // such as the 2 from InsertRowsWithoutUndo, is kept, and what was there on entry is put back
    // at the end.
    const int32_t state = m_insertRowsState;
    if (m_insertRowsState == 0)
        m_insertRowsState = 1;
    // The GridSpan serves as a pair here: `rows` is the first line and `cols` the number of lines,
    // not a height and a width.
    InsertLines<true>(rows.rows, rows.cols, after, height, contentMode, undo);
    m_insertRowsState = state;
}

void CGridmere::InsertRowsWithoutUndo(const GridSpan& rows, bool16 after, const ZelReal& height, int32_t contentMode)
{
    m_insertRowsState = 2;
    InsertRows(rows, after, height, contentMode, UndoerRequest::kNotRequired);
    m_insertRowsState = 0;
}

void CGridmere::InsertColumns(const GridSpan& columns, bool16 after, const ZelReal& width, int32_t contentMode,
                              UndoerRequest& undo)
{
    InsertLines<false>(columns.rows, columns.cols, after, width, contentMode, undo);
}

template <bool Rows>
void CGridmere::DeleteLines(int32_t first, int32_t count, UndoerRequest& undo)
{
    const Notice notice = Rows ? Notice::kRowsDeleted : Notice::kColumnsDeleted;
    const auto across = [&] { return Rows ? m_grid.ColumnCount() : m_grid.RowCount(); };
    // Taken before anything is removed. The same area then describes the deleted lines to the
    // contents, the GridIDs and both notices.
    const GridArea gone = LinesArea(Rows, first, count, across());
    Record(undo, NoticeUndoer(m_table, notice, gone, true));

    // Contents, GridIDs, listeners and stores go before the grid, so each can still ask the old
    // grid about the cells that are leaving. That is the opposite of an insertion, where the grid
    // comes first.
    if (InterfacePtr<ITableStoryThread> content = DefaultContentStore(m_table, false))
        content->CellsRemoved(gone, undo);
    TakeOutGridIDs(m_table, this, gone, undo);
    ForEachListener(m_table, true, [&](ITableGridListener* listener) {
        Rows ? listener->RowsDeleted({first, count}, undo) : listener->ColumnsDeleted({first, count}, undo);
    });
    ForEachAttributeStore(m_table, [&](ITableSubStore* store) {
        Rows ? store->DeleteRows({first, count}, undo) : store->DeleteColumns({first, count}, undo);
    });
    // Last of the removals. After this line `first` names the line that followed the deleted ones,
    // and the checks below rely on that.
    Rows ? m_grid.DeleteRows(first, count, undo, m_table) : m_grid.DeleteColumns(first, count, undo, m_table);
    // Deleting rows also forgets the column edges, because a column's widest stroke may have been
    // in one of those rows. Deleting columns does not ask for it.
    GridChanged(undo, Rows);

    // Cells of the line now at `first` that lost their content get it from
    // the line before (from the other direction when they span the table).
    const int32_t lines = Rows ? m_grid.RowCount() : m_grid.ColumnCount();
    // When the deletion reached the end of the table, no line has moved up to `first` and there is
    // nothing to fill.
    if (first < lines)
        if (InterfacePtr<ITableStoryThread> content = DefaultContentStore(m_table, true)) {
            const GridArea line = LinesArea(Rows, first, 1, across());
            for (int32_t i = 0; i < across();) {
                const GridAddress at = Rows ? GridAddress{first, i} : GridAddress{i, first};
                const GridArea cell = GetCellArea(GetAnchor(at));
                InterfacePtr<ITableCellContent> has(QueryCellContent(GetAnchor(at)));
                // Limited to cells anchored in this line: a merged cell that begins further up
                // keeps its own anchor and is not filled from here.
                if (!has && line.Contains(GetAnchor(at))) {
                    const bool spansAll = Rows ? cell.Rows() == lines : cell.Cols() == lines;
                    content->CellsAdded(cell, Rows ? (spansAll ? 1 : 3) : (spansAll ? 3 : 1), undo);
                }
                // Jumps over the rest of a merged cell, so it is looked at once: a cell over
                // columns 1 to 3 takes i from 1 to 4.
                i = std::max(i + 1, Rows ? cell.rightCol : cell.bottomRow);
            }
        }

    Send(m_table, notice, gone);
    Record(undo, NoticeUndoer(m_table, notice, gone, false));
    // Strokes need matching only where the deletion brought two lines together. At the table's
    // start, or when the last lines went, there is no such pair.
    if (first > 0 && first < lines)
        StrokeEdgeSync(this, undo)
            .SyncBorders(LinesArea(Rows, first, 1, across()), Rows ? StrokeEdgeSync::kTop : StrokeEdgeSync::kLeft);
}

void CGridmere::DeleteRows(const GridSpan& rows, UndoerRequest& undo)
{
    // Works like the state in InsertRows: 0 becomes 1 for the duration, and a nonzero value from
    // an outer call stays.
    const int32_t entered = m_deleteRowsState;
    if (m_deleteRowsState == 0)
        m_deleteRowsState = 1;
    if (rows.cols == 0) {
        Record(undo, std::make_unique<NullUndoer>());
    } else if (!m_grid.CanDeleteRows(rows.rows, rows.cols)) {
        Refuse(undo);
    } else {
        // Stands ahead of the deletion's own records, so that a redo has the state set before the
        // first of them runs.
        Record(undo, std::make_unique<DeleteStateUndoer>(m_table, m_deleteRowsState));
        DeleteLines<true>(rows.rows, rows.cols, undo);
    }
    m_deleteRowsState = entered;
    // Handed over on all three paths, even after an empty or refused edit, so a redo ends on the
    // state this call was entered with.
    if (undo.IsUndoWanted())
        undo.TakeUndoer(std::make_unique<DeleteStateUndoer>(m_table, entered));
}

void CGridmere::DeleteRowsInUndo(const GridSpan& rows, UndoerRequest& undo)
{
    m_deleteRowsState = 2;
    DeleteRows(rows, undo);
}

void CGridmere::DeleteColumns(const GridSpan& columns, UndoerRequest& undo)
{
    if (columns.cols == 0)
        return Record(undo, std::make_unique<NullUndoer>());
    if (!m_grid.CanDeleteColumns(columns.rows, columns.cols))
        return Refuse(undo);
    DeleteLines<false>(columns.rows, columns.cols, undo);
}

void CGridmere::MergeCells(const GridArea& area, UndoerRequest& undo)
{
    if (!m_grid.IsInside(area))
        return Refuse(undo);
    // Reached with the area known to be inside the grid, so a merge that is not possible here
    // counts as a step without effect and sets no error.
    if (area.IsEmpty() || !CanMergeCells(area))
        return Record(undo, std::make_unique<NullUndoer>());
    Record(undo, NoticeUndoer(m_table, Notice::kMerged, area, true));
    // Stores and listeners are told while the cells are still separate. m_grid.Merge comes further
    // down, after the contents have been joined as well.
    ForEachAttributeStore(m_table, [&](ITableSubStore* store) { store->CellsMerged(area, undo); });
    ForEachListener(m_table, false, [&](ITableGridListener* listener) { listener->CellsMerged(area, undo); });

    InterfacePtr<ITableCellStore> cells = Of<ITableCellStore>(m_table);
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(m_table);
    ClassID anchorType = kInvalidClass;
    // The contents are joined by the store of the anchor's own cell type, which may differ from
    // the table's default type used for the removals below.
    if (cells)
        cells->GetCellType(anchorType, area.TopLeft());
    if (InterfacePtr<ITableStoryThread> anchor{registry ? registry->QueryContentStoreByClass(anchorType) : nullptr})
        anchor->MergeCells(area, undo);
    if (InterfacePtr<ITableStoryThread> content = DefaultContentStore(m_table, false)) {
        // The covered cells are removed in two parts that leave out the anchor. For the area (2,
        // 1, 5, 4) these are (2, 2, 3, 4), the rest of the top row, and (3, 1, 5, 4), the rows
        // below it.
        if (area.Cols() > 1)
            content->CellsRemoved({area.topRow, area.leftCol + 1, area.topRow + 1, area.rightCol}, undo);
        if (area.Rows() > 1)
            content->CellsRemoved({area.topRow + 1, area.leftCol, area.bottomRow, area.rightCol}, undo);
    }
    m_grid.Merge(area, undo, m_table);
    GridChanged(undo, false);
    Send(m_table, Notice::kMerged, area);
    Record(undo, NoticeUndoer(m_table, Notice::kMerged, area, false));
    // Comes after the merge has been announced, because the lines that go are deletions with
    // records and notices of their own. Rows go first; the cell's area is then read again for the
    // columns, since it may have become shorter.
    CollapseCovered<true>(area, undo);
    CollapseCovered<false>(GetCellArea(area.TopLeft()), undo);
}

// Rows (columns) of the merged area in which no cell is an anchor hold
// nothing of their own: they go, and the line before takes their size
// (rows: only when every row concerned has a fixed height, capped at the
// row's maximum).
template <bool Rows>
void CGridmere::CollapseCovered(const GridArea& area, UndoerRequest& undo)
{
    const int32_t from = Rows ? area.topRow : area.leftCol;
    int32_t end = Rows ? area.bottomRow : area.rightCol;
    // Looks across the whole table, not just the merged area: one anchor elsewhere in the line is
    // enough to keep it.
    const auto covered = [&](int32_t line) {
        const int32_t across = Rows ? m_grid.ColumnCount() : m_grid.RowCount();
        for (int32_t i = 0; i < across; ++i)
            if (m_grid.IsAnchor(Rows ? GridAddress{line, i} : GridAddress{i, line}))
                return false;
        return true;
    };
    InterfacePtr<ITableGeometry> geometry = Of<ITableGeometry>(m_table);
    InterfacePtr<ITableCellStore> cells = Of<ITableCellStore>(m_table);
    const auto removeRun = [&](int32_t s, int32_t k) {
        // Needs a line before the run to take over its size, and the geometry to measure it.
        if (s <= 0 || k <= 0 || !geometry)
            return;
        bool fixed = true;
        // Checks the row that stays as well as the k rows that go. If one of them grows by itself,
        // its height is left to the layout and no fixed height is set below.
        if (Rows)
            for (int32_t r = s - 1; r < s + k && cells; ++r) {
                InterfacePtr<ITableAttrInt32> grow(
                    static_cast<ITableAttrInt32*>(cells->QueryRowAttribute(r, kRowAutoGrowAttrBoss, ITableAttrInt32::kDefaultIID)));
                if (grow && grow->GetValue() != 0)
                    fixed = false;
            }
        // Measured over the kept line and the run together, and before the deletion, because
        // afterwards the lines can no longer be asked. A column of 40 with two covered ones of 30
        // gives 100.
        const double sum = Rows ? double(geometry->GetRowsHeight(s - 1, k + 1)) : double(geometry->GetColumnsWidth(s - 1, k + 1));
        Rows ? DeleteRows({s, k}, undo) : DeleteColumns({s, k}, undo);
        if (!Rows)
            return SetLineSize(m_table, false, s - 1, sum, undo);
        // The rows are already gone here; just the new height is left out.
        if (!fixed)
            return;
        const double max = double(geometry->GetRowsMaxSize(s - 1, 1));
        // The maximum wins where the sum exceeds it: heights adding up to 30 under a maximum of 24
        // give 24, under a maximum of 50 they give 30.
        SetLineSize(m_table, true, s - 1, max > sum + kTableTolerance ? sum : max, undo);
    };
    // Starts at the second line, since the first one holds the merged cell's anchor.
    for (int32_t line = from + 1; line < end;) {
        if (!covered(line)) {
            ++line;
            continue;
        }
        // Neighbouring covered lines go in one deletion, so the line before them gets their total
        // size once.
        int32_t k = 1;
        while (line + k < end && covered(line + k))
            ++k;
        removeRun(line, k);
        end -= k;
    }
}

void CGridmere::UnmergeCell(const GridAddress& anchor, UndoerRequest& undo)
{
    if (!IsValidAddress(anchor) || !IsAnchor(anchor))
        return Refuse(undo);
    if (GetCellSpan(anchor) == GridSpan(1, 1))
        return Record(undo, std::make_unique<NullUndoer>());
    // Kept before the grid changes: afterwards the anchor's area is a single cell, and the
    // contents, stores and notices below need the full one.
    const GridArea a = GetCellArea(anchor);
    Record(undo, NoticeUndoer(m_table, Notice::kUnmerged, a, true));
    m_grid.Unmerge(anchor, undo, m_table);
    GridChanged(undo, false);
    if (InterfacePtr<ITableStoryThread> content = DefaultContentStore(m_table, true)) {
        // The same two parts that a merge empties. Cells to the right in the anchor's row are
        // filled with side 1, the rows below with side 3.
        if (a.Cols() > 1)
            content->CellsAdded({a.topRow, a.leftCol + 1, a.topRow + 1, a.rightCol}, 1, undo);
        if (a.Rows() > 1)
            content->CellsAdded({a.topRow + 1, a.leftCol, a.bottomRow, a.rightCol}, 3, undo);
    }
    // The grid is already unmerged at this point and the new cells have their content, the reverse
    // of the order in MergeCells.
    ForEachAttributeStore(m_table, [&](ITableSubStore* store) { store->CellUnmerged(a, undo); });
    ForEachListener(m_table, false, [&](ITableGridListener* listener) { listener->CellUnmerged(a, undo); });
    Send(m_table, Notice::kUnmerged, a);
    Record(undo, NoticeUndoer(m_table, Notice::kUnmerged, a, false));
}

// Covered cells and addresses outside the grid cannot be split. The width counts for a vertical
// split, the height for a horizontal one, and the latter also asks about the row line at the
// cell's middle.
bool16 CGridmere::CanSplitCell(const GridAddress& at, bool16 horizontal)
{
    if (!IsValidAddress(at) || !IsAnchor(at))
        return kFalse;
    const GridLineLocator lines(this);
    ZelRect r;
    lines.GetCellBounds(r, at);
    if (!horizontal)
        return r.Width() >= kMinSplitSize - kTableTolerance ? kTrue : kFalse;
    if (r.Height() < kMinSplitSize - kTableTolerance)
        return kFalse;
    return lines.IsRowLineFreeAt(at, double(r.top) + r.Height() * 0.5) ? kFalse : kTrue;
}

void CGridmere::SplitCell(const GridAddress& anchor, bool16 horizontal, UndoerRequest& undo)
{
    if (!IsValidAddress(anchor) || !IsAnchor(anchor))
        return Refuse(undo);
    const GridArea a = GetCellArea(anchor);
    const GridLineLocator lines(this);
    ZelRect r;
    lines.GetCellBounds(r, anchor);
    // The cut goes through the middle of the cell's bounds: a top of 10 and a height of 20 give
    // the position 20.
    horizontal ? SplitAt<true>(a, double(r.top) + r.Height() * 0.5, undo)
               : SplitAt<false>(a, double(r.left) + r.Width() * 0.5, undo);
}

// Splits the cell at a position across rows (Rows: a horizontal split) or
// columns: along the line there, or by a new line inside the row (column)
// the position falls in.
template <bool Rows>
void CGridmere::SplitAt(const GridArea& cell, double position, UndoerRequest& undo)
{
    const GridLineLocator lines(this);
    const int32_t line = Rows ? lines.FindRowLine(position) : lines.FindColumnLine(position);
    const TableGrid::Range across = Rows ? TableGrid::Range{cell.leftCol, cell.Cols()} : TableGrid::Range{cell.topRow, cell.Rows()};
    // The strip where the split creates new cells: one line deep and as wide as the cell that is
    // split. Other cells crossing that line are not given content.
    const auto newAnchors = [&](int32_t at) {
        return Rows ? GridArea(at, cell.leftCol, at + 1, cell.rightCol) : GridArea(cell.topRow, at, cell.bottomRow, at + 1);
    };
    const int32_t first = Rows ? cell.topRow : cell.leftCol;
    const int32_t last = Rows ? cell.bottomRow : cell.rightCol;
    if (line >= first && line + 1 < last) {
        Rows ? m_grid.CutSpansAtRow(line + 1, across, undo, m_table)
             : m_grid.CutSpansAtColumn(line + 1, across, undo, m_table);
        GridChanged(undo, false);
        ContentForNewAnchors(m_table, this, newAnchors(line + 1), Rows ? 3 : 1, undo);
        // Cutting along a row line touches the rows on both sides of it, hence 2 rows from `line`;
        // for a column line every row of the cell is laid out again.
        Rows ? Relayout(m_table, line, 2, m_grid.ColumnCount(), undo)
             : Relayout(m_table, cell.topRow, cell.Rows(), m_grid.ColumnCount(), undo);
        return;
    }
    // No line can be used, so the row or column under the position is divided and a new one added
    // after it.
    const int32_t at = Rows ? lines.FindRowAt(position) : lines.FindColumnAt(position);
    const double start = Rows ? lines.GetRowTop(at) : lines.GetColumnLeft(at);
    const double end = Rows ? lines.GetRowBottom(at) : lines.GetColumnRight(at);
    // Both parts are measured before the insertion, while the locator still matches the grid. A
    // row from 10 to 30 cut at 16 leaves 6 above and 14 below.
    const double lower = end - position, upper = position - start;
    const Notice notice = Rows ? Notice::kRowsInserted : Notice::kColumnsInserted;
    const auto acrossCount = [&] { return Rows ? m_grid.ColumnCount() : m_grid.RowCount(); };
    Record(undo, NoticeUndoer(m_table, notice, LinesArea(Rows, at + 1, 1, acrossCount()), true));
    Rows ? m_grid.InsertSplitRow(at, across, undo, m_table) : m_grid.InsertSplitColumn(at, across, undo, m_table);
    GridChanged(undo, false);

    // The insertion's steps for one line after `at`, its content aside.
    const AttributeBossList list = SizeList(Rows, lower);
    // The new line comes after `at` and gets the lower part's size at once; the old line keeps its
    // full size until the end of this method.
    ForEachAttributeStore(m_table, [&](ITableSubStore* store) {
        Rows ? store->InsertRows({at, 1}, kTrue, &list, undo) : store->InsertColumns({at, 1}, kTrue, &list, undo);
    });
    const GridArea added = LinesArea(Rows, at + 1, 1, acrossCount());
    if (InterfacePtr<ITableGridListener> frames = Listener(m_table, 0))
        Rows ? frames->RowsInserted({at + 1, 1}, undo) : frames->ColumnsInserted({at + 1, 1}, undo);
    GiveGridIDs(m_table, added, undo);
    if (InterfacePtr<ITableGridListener> layout = Listener(m_table, 1))
        Rows ? layout->RowsInserted({at + 1, 1}, undo) : layout->ColumnsInserted({at + 1, 1}, undo);
    StrokeEdgeSync(this, undo).CopySides(added, Rows ? StrokeEdgeSync::kCopyBottom : StrokeEdgeSync::kCopyRight);
    // Unlike in InsertLines, content comes after the layout listener and goes to the split cell's
    // new part instead of the whole line.
    ContentForNewAnchors(m_table, this, newAnchors(at + 1), Rows ? 3 : 1, undo);

    Send(m_table, notice, added);
    Record(undo, NoticeUndoer(m_table, notice, added, false));
    // The old line shrinks to the upper part and the new one gets the lower part, so the two
    // together keep the size of the line before. These attribute edits carry their own undo
    // records, after the closing notice record.
    SetLineSize(m_table, Rows, at, upper, undo);
    SetLineSize(m_table, Rows, at + 1, lower, undo);
}

// ---- blocks of cells -------------------------------------------------------------

namespace {

// The table-level attributes as an entry of a block.
class TableAttrEntry final : public AreaSnapshot {
public:
    // Reads the attributes when the entry is built, so TakeOut has to make it before it clears the
    // table.
    explicit TableAttrEntry(IZelUnknown* table) { m_snapshot.Capture(table); }
    void MoveToTable(const UIDRef& source, const UIDRef& target) override
    {
        // The snapshot depends on the database and not on the table, so just the two databases are
        // passed on.
        m_snapshot.MoveToDatabase(source.GetDataBase(), target.GetDataBase());
    }
    void ApplyTo(IZelUnknown* table) const { m_snapshot.ApplyTo(table); }

private:
    TableAttrSnapshot m_snapshot;
};

// A block of the area's size holding its merged cells, clipped and relative.
std::unique_ptr<CellBlock> EmptyBlock(const UIDRef& table, const TableGrid& grid, const GridArea& area)
{
    auto block = std::make_unique<CellBlock>(area.Span(), table);
    for (const auto& [anchor, span] : grid.Spans()) {
        // A merged cell that sticks out is cut at the area's border. One at (1,1) over 3 by 3
        // cells and an area from (2,2) on leave (2,2) to (3,3), stored as a 2 by 2 cell at (0,0).
        const GridArea clipped = GridArea(anchor, span) & area;
        if (clipped.IsEmpty() || clipped.Span() == GridSpan(1, 1))
            continue;
        block->AddSpan({clipped.topRow - area.topRow, clipped.leftCol - area.leftCol}, clipped.Span());
    }
    return block;
}

// The attribute stores a paste of the kind concerns: every one for a whole
// block, the cell list for cell attributes, none otherwise.
template <class F>
void ForEachPastedStore(const UIDRef& table, int32_t kind, F f)
{
    if (kind == kPasteWholeBlock)
        return ForEachAttributeStore(table, f);
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    if (kind == kPasteCellAttributes && registry)
        if (InterfacePtr<ITableSubStore> cells{registry->QueryBuiltInStore(2)})
            f(cells.get());
}

// Visits the stores of all content classes, not just the default one, since the cells of an area
// may be of different types.
template <class F>
void ForEachContentStore(const UIDRef& table, F f)
{
    InterfacePtr<ITableStoreRegistry> registry = Of<ITableStoreRegistry>(table);
    for (int32_t i = 0; registry && i < registry->GetContentStoreCount(); ++i)
        if (InterfacePtr<ITableStoryThread> store{registry->QueryContentStore(i)})
            f(store.get());
}

// Takes out what `area` holds: contents, the kind's attribute stores and,
// for a whole block, the table-level attributes (the table then uses its
// document's defaults). With `keep`, what was there comes back as a block.
std::unique_ptr<CellBlock> TakeOut(const UIDRef& table, const TableGrid& grid, const GridArea& area, int32_t kind,
                                   bool keep)
{
    // Without `keep` the block is null, but the calls below still run: cutting and clearing is
    // their main effect, and the returned parts are dropped.
    std::unique_ptr<CellBlock> block = keep ? EmptyBlock(table, grid, area) : nullptr;
    ForEachContentStore(table, [&](ITableStoryThread* store) {
        std::unique_ptr<CellContentBlock> cut = store->CreateCutBlock(area, keep ? kTrue : kFalse);
        // Each part is filed under its store's implementation ID, which PasteCellBlock uses to
        // give it back to the same store.
        if (block)
            block->Add(int32_t(store->GetImplementationID().Get()), std::move(cut));
    });
    ForEachPastedStore(table, kind, [&](ITableSubStore* store) {
        std::unique_ptr<AreaSnapshot> cleared = store->ClearArea(area, keep ? kTrue : kFalse);
        if (block)
            block->Add(int32_t(store->GetImplementationID().Get()), std::move(cleared));
    });
    if (kind != kPasteWholeBlock)
        return block;
    InterfacePtr<IZelUnknown> model(table, IID_IZELUNKNOWN);
    // Has to be captured before the clearing below, or the undo of a paste would bring back an
    // empty set of table attributes.
    if (block)
        block->Add(int32_t(kGridmereImpl.Get()), std::make_unique<TableAttrEntry>(model));
    if (InterfacePtr<ITableAttributes> attributes = Of<ITableAttributes>(table)) {
        attributes->ClearAllTableAttributes();
        Utils<ITableUtils> utils;
        if (utils)
            attributes->SetDefaultsUID(utils->GetDefaultsUID(table.GetDataBase()));
    }
    return block;
}

// A paste undone and redone by swapping what the area holds with the block
// it keeps.
class PasteUndoer final : public LeafUndoer {
public:
    // The block first holds what the paste replaced. Every swap turns it round, so after an undo
    // it holds the pasted cells and after a redo the earlier ones again.
    PasteUndoer(const UIDRef& table, const GridAddress& at, int32_t kind, std::unique_ptr<CellBlock> block)
        : m_table(table), m_at(at), m_kind(kind), m_block(std::move(block))
    {
    }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }

private:
    void Swap()
    {
        InterfacePtr<IGridmere> grid = Of<IGridmere>(m_table);
        if (!grid || !m_block)
            return;
        // The block's own size gives the area, so the content taken out and the content put in
        // cover the same cells.
        const GridArea area(m_at, m_block->Size());
        // Takes out the present content before m_block is moved into the paste; the result
        // replaces m_block afterwards.
        std::unique_ptr<CellBlock> now = TakeOut(m_table, static_cast<CGridmere*>(grid.get())->Grid(), area, m_kind, true);
        // No undo is asked for, because this record is itself the undo; the paste would otherwise
        // add records while one is running.
        grid->PasteCellBlock(m_at, m_kind, std::move(m_block), UndoerRequest::kNotRequired);
        m_block = std::move(now);
    }

    UIDRef m_table;
    GridAddress m_at;
    int32_t m_kind;
    std::unique_ptr<CellBlock> m_block;
};

} // namespace

std::unique_ptr<CellBlock> CGridmere::CopyCellBlock(const GridArea& area)
{
    // An area reaching past the table is clipped, so the block may be smaller than what was asked
    // for, and its positions are relative to the clipped corner.
    const GridArea inside = area & GetTotalArea();
    std::unique_ptr<CellBlock> block = EmptyBlock(m_table, m_grid, inside);
    // Stored whatever the later use will be. The kind of paste is known only to PasteCellBlock,
    // which removes this entry unless the whole block is wanted.
    block->Add(int32_t(kGridmereImpl.Get()), std::make_unique<TableAttrEntry>(this));
    ForEachAttributeStore(m_table, [&](ITableSubStore* store) {
        block->Add(int32_t(store->GetImplementationID().Get()), store->SaveArea(inside));
    });
    ForEachContentStore(m_table, [&](ITableStoryThread* store) {
        block->Add(int32_t(store->GetImplementationID().Get()), store->CreateCopyBlock(inside));
    });
    return block;
}

void CGridmere::PasteCellBlock(const GridAddress& at, int32_t kind, std::unique_ptr<CellBlock> block,
                               UndoerRequest& undo)
{
    // A missing block gives an empty target, which the check below refuses together with targets
    // outside the grid.
    const GridArea target = block ? GridArea(at, block->Size()) : GridArea();
    // A block that leaves the grid or cuts a merged cell would break the
    // grid: nothing is pasted.
    if (!block || target.IsEmpty() || !GetTotalArea().Contains(target) || !IsWholeCellArea(target))
        return Refuse(undo);
    // Only a whole block applies the table's attributes. Moved into this
    // database unused, they would leave a copy of the source's defaults
    // behind, one more object in the document per paste.
    if (kind != kPasteWholeBlock)
        block->Remove(int32_t(kGridmereImpl.Get()));
    block->MoveToTable(block->Source(), m_table);
    std::optional<EdgeWatch> watch;
    // Must be set up before the old cells are taken out, as the question at the end is whether the
    // paste changed the edges.
    watch.emplace(this, target);

    // Takes out the old cells in any case; with undo wanted they come back as a block, which the
    // record on the next line owns.
    std::unique_ptr<CellBlock> before = TakeOut(m_table, m_grid, target, kind, undo.IsUndoWanted());
    Record(undo, std::make_unique<PasteUndoer>(m_table, at, kind, std::move(before)));
    GridChanged(undo, true);

    // The table's attributes go in before the stores are restored, so values the cells inherit are
    // already the pasted ones.
    if (kind == kPasteWholeBlock)
        if (const auto* attributes = dynamic_cast<const TableAttrEntry*>(block->Find(int32_t(kGridmereImpl.Get()))))
            attributes->ApplyTo(this);
    // The old merged cells are cleared before the block's own are set. The target was checked to
    // cut through none, so nothing outside it changes.
    m_grid.RemoveSpansIn(target);
    for (const auto& [relative, span] : block->Spans())
        m_grid.SetSpan({at.row + relative.row, at.col + relative.col}, span);
    ::Dirty(this, this, kGridmereImpl, kTrue);
    // A second reset, since table attributes and merged cells have changed after the one in
    // GridChanged.
    ResetCellStore(m_table, true);
    // A store for which the block has no part gets nothing back and stays as TakeOut left it.
    ForEachPastedStore(m_table, kind, [&](ITableSubStore* store) {
        if (const AreaSnapshot* saved = block->Find(int32_t(store->GetImplementationID().Get())))
            store->RestoreArea(at, *saved);
    });
    ForEachContentStore(m_table, [&](ITableStoryThread* store) {
        if (auto* content = dynamic_cast<CellContentBlock*>(block->Find(int32_t(store->GetImplementationID().Get()))))
            store->Visit(target, *content);
    });
    // Comes after attributes and contents, when the pasted cells and their neighbours have their
    // final strokes to be matched along the target's border.
    StrokeEdgeSync(this, undo).SyncBorders(target, StrokeEdgeSync::kAll);
    // A change of the watched edges lays out the whole table again. Otherwise the pasted rows are
    // enough: a block of 2 rows at row 3 asks for 2 rows from 3.
    const bool all = watch->Watching() && watch->Changed();
    Relayout(m_table, all ? 0 : target.topRow, all ? m_grid.RowCount() : target.Rows(), m_grid.ColumnCount(), undo);
}

} // namespace gridmere
