/*
 * Answers questions about a table's geometry from the grid in m_grid, and questions about content
 * from other stores that it looks up through the table's registry on each call, so no store
 * pointer is kept. Requests about single cells go to the cell list, built-in store 2, while text
 * requests run over the registry's content stores in turn. An absent registry or store gives an
 * empty answer such as null, kFalse or an invalid ID. ReadWrite transfers only the grid, and on
 * the first transfer, if it is a read, compares its counts with the row, column and cell lists.
 */
#include "Required/Gridmere/grid/CGridmere.h"

#include "Platform/Public/VOS.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

namespace gridmere {

namespace {

// The stores of the table: the registry's, each with one reference.
InterfacePtr<ITableStoreRegistry> RegistryOf(IZelUnknown* table)
{
    return InterfacePtr<ITableStoreRegistry>(table, ITableStoreRegistry::kDefaultIID);
}

// Reaches an interface that sits on the cell list rather than on the table itself. A missing
// registry, store or interface passes on as null through each InterfacePtr, so callers test only
// the final pointer.
template <class I>
InterfacePtr<I> OnCellList(IZelUnknown* table)
{
    InterfacePtr<ITableStoreRegistry> registry = RegistryOf(table);
    InterfacePtr<ITableSubStore> cells(registry ? registry->QueryBuiltInStore(2) : nullptr);
    return InterfacePtr<I>(cells, I::kDefaultIID);
}

} // namespace

CGridmere::CGridmere(IZelUnknown* boss) : CZelImplementation(boss), m_table(::GetUIDRef(boss)), m_db(::GetDataBase(boss)) {}

GridID CGridmere::GetGridID(const GridAddress& at)
{
    if (!IsValidAddress(at))
        return kInvalidGridID;
    InterfacePtr<ICellGridIDs> ids = OnCellList<ICellGridIDs>(this);
    GridID id = kInvalidGridID;
    if (ids)
        ids->GetCellGridID(id, at);
    return id;
}

GridAddress CGridmere::GetGridAddress(const GridID& id)
{
    InterfacePtr<ITableStoreRegistry> registry = RegistryOf(this);
    InterfacePtr<ITableSubStore> store(registry ? registry->QueryAttributeStoreByClass(kGridIDAllocatorBoss) : nullptr);
    InterfacePtr<IGridIDAllocator> allocator(store, IGridIDAllocator::kDefaultIID);
    GridAddress at = kBadGridAddress;
    // An invalid ID is never passed to the allocator. The caller then gets kBadGridAddress, as it
    // does when the table has no allocator store.
    if (allocator && id != kInvalidGridID)
        allocator->GetGridAddress(at, id);
    return at;
}

bool16 CGridmere::CanMergeCells(const GridArea& area)
{
    // A merged cell that leaves the grid is one the grid's reader refuses.
    if (!m_grid.IsInside(area))
        return kFalse;
    if (area.Rows() == 1 && area.Cols() == 1)
        return kFalse;
    // The top-left must be an anchor, and the area must be more than the cell already there. With
    // a 2x2 merged cell at (0,0), the area of rows 0-1 and columns 0-1 is refused, while the same
    // rows with columns 0-2 go on to the whole-cell test.
    if (!IsAnchor(area.TopLeft()) || GetCellArea(area.TopLeft()) == area)
        return kFalse;
    return IsWholeCellArea(area);
}

std::shared_ptr<ICellContentIterator> CGridmere::NewCellContentIterator()
{
    InterfacePtr<ICellContentStore> contents = OnCellList<ICellContentStore>(this);
    return contents ? contents->NewCellContentIterator() : nullptr;
}

ITableCellContent* CGridmere::QueryCellContent(const GridAddress& at)
{
    InterfacePtr<ICellContentStore> contents = OnCellList<ICellContentStore>(this);
    return contents ? contents->QueryCellContent(at) : nullptr;
}

IZelUnknown* CGridmere::QueryTextCellStore()
{
    InterfacePtr<ITableStoreRegistry> registry = RegistryOf(this);
    return registry ? registry->QueryContentStoreByClass(kTextCellStoryThreadBoss) : nullptr;
}

// Tests only the top row and the left column, by asking for the anchor of each address there. If a
// cell anchored at (0,0) covers two columns, an area that starts at column 1 finds anchor (0,0)
// outside itself and fails. A cell that starts inside and runs out over the bottom or right edge
// does not fail here.
bool16 CGridmere::IsAreaEdgeWhole(const GridArea& area)
{
    if (area.IsEmpty())
        return kFalse;
    for (int32_t c = area.leftCol; c < area.rightCol; ++c)
        if (!area.Contains(GetAnchor({area.topRow, c})))
            return kFalse;
    for (int32_t r = area.topRow; r < area.bottomRow; ++r)
        if (!area.Contains(GetAnchor({r, area.leftCol})))
            return kFalse;
    return kTrue;
}

bool16 CGridmere::AreaHasContent(const GridArea& area)
{
    if (!GetTotalArea().Contains(area))
        return kFalse;
    InterfacePtr<ITableStoreRegistry> registry = RegistryOf(this);
    for (int32_t i = 0; registry && i < registry->GetContentStoreCount(); ++i) {
        InterfacePtr<ITableStoryThread> store(registry->QueryContentStore(i));
        if (store && store->AreaHasText(area))
            return kTrue;
    }
    return kFalse;
}

void CGridmere::ClearCellContents(const GridArea& area, UndoerRequest& undo)
{
    InterfacePtr<ITableStoreRegistry> registry = RegistryOf(this);
    for (int32_t i = 0; registry && i < registry->GetContentStoreCount(); ++i)
        if (InterfacePtr<ITableStoryThread> store{registry->QueryContentStore(i)})
            store->ClearText(area, undo);
}

bool16 CGridmere::IsValidCellArea(const GridAddress& at, const GridSpan& span)
{
    if (span.IsEmpty() || !IsAnchor(at))
        return kFalse;
    const GridArea area(at, span);
    return GetTotalArea().Contains(area) && IsWholeCellArea(area) ? kTrue : kFalse;
}

int32_t CGridmere::ScaleCellContents(const GridArea& area, const double& xFactor, const double& yFactor, int32_t flags)
{
    InterfacePtr<ITableStoreRegistry> registry = RegistryOf(this);
    for (int32_t i = 0; registry && i < registry->GetContentStoreCount(); ++i)
        if (InterfacePtr<ITableStoryThread> store{registry->QueryContentStore(i)})
            if (const int32_t error = store->ScaleText(area, xFactor, yFactor, flags))
                return error;
    return 0;
}

namespace {

// Whether a row or column list on the table holds exactly `count` entries:
// the entry before the count is inside it, the one at the count is not.
bool LineListHolds(IZelUnknown* table, ZelIID list, int32_t count)
{
    InterfacePtr<ITableSubStore> lines(table, list);
    if (!lines)
        return true; // a table without the list has nothing to disagree with
    CellRecordRef unused;
    int32_t run = 0;
    // With a count of 5, entry 4 must report a run of at least 1 and entry 5 a run of 0. With a
    // count of 0 there is no entry before it, so only entry 0 is asked.
    if (count > 0) {
        lines->GetLineAttributes(unused, count - 1, &run);
        if (run < 1)
            return false;
    }
    lines->GetLineAttributes(unused, count, &run);
    return run == 0;
}

} // namespace

bool CGridmere::ListsAgree()
{
    if (!LineListHolds(this, IID_IROWATTRLIST, m_grid.RowCount()) ||
        !LineListHolds(this, IID_ICOLUMNATTRLIST, m_grid.ColumnCount()))
        return false;
    InterfacePtr<IVOSList> cells = OnCellList<IVOSList>(this);
    return !cells || cells->GetLength() == m_grid.RowCount();
}

void CGridmere::ReadWrite(IZelStream* stream, ImplementationID)
{
    // A write counts as a transfer too, so an object that has been written is not checked on later
    // reads.
    const bool first = !m_transferred;
    m_transferred = true;
    m_grid.ReadWrite(stream);
    // The stored table is checked whole when it is first read; the reads of
    // undo and redo put back a state that was whole, one store at a time, so
    // the stores disagree for a moment there.
    if (first && stream->IsReading() && stream->GetStreamState() == kStreamStateGood && !ListsAgree()) {
        // The grid is emptied before the stream fails, so that no row or column counts stay behind
        // that the lists do not back.
        m_grid.Reset(0, 0);
        stream->SetFailed();
    }
}

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CGridmere, kGridmereImpl)

} // namespace gridmere
