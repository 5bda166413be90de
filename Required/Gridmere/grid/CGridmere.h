// The model of a table (implementation 0xb608 of IGridmere): the grid of
// the table and the entry points that reach the table's other stores. The
// grid's undo records reach it again through the table (GridAccess).
#pragma once

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/TableGrid.h"

namespace gridmere {

// Row and column counts come from m_grid alone, and the small inline methods below either ask it
// or build on each other. Methods that take an UndoerRequest leave it to the caller to decide
// whether an undo record is wanted.
class CGridmere : public CZelImplementation<IGridmere> {
public:
    explicit CGridmere(IZelUnknown* boss);

    int32_t GetRowCount() override { return m_grid.RowCount(); }
    int32_t GetColumnCount() override { return m_grid.ColumnCount(); }
    GridSpan GetTotalSpan() override { return {m_grid.RowCount(), m_grid.ColumnCount()}; }
    // Areas are half open: bottom and right lie one past the last line. A table of 3 rows and 4
    // columns gives {0, 0, 3, 4}, whose last cell is (2, 3).
    GridArea GetTotalArea() override { return {0, 0, m_grid.RowCount(), m_grid.ColumnCount()}; }
    bool16 IsAnchor(const GridAddress& at) override { return m_grid.IsAnchor(at); }
    GridSpan GetCellSpan(const GridAddress& at) override { return m_grid.GetCellSpan(at); }
    GridArea GetCellArea(const GridAddress& at) override { return m_grid.GetCellArea(at); }
    GridAddress GetAnchor(const GridAddress& at) override { return m_grid.GetAnchor(at); }
    bool16 IsValidAddress(const GridAddress& at) override { return IsValidRow(at.row) && IsValidColumn(at.col); }
    // An index equal to the count is already outside, so an insertion position after the last row
    // does not pass this test.
    bool16 IsValidRow(int32_t row) override { return row >= 0 && row < m_grid.RowCount(); }
    bool16 IsValidColumn(int32_t column) override { return column >= 0 && column < m_grid.ColumnCount(); }
    bool16 IsWholeCellArea(const GridArea& area) override { return m_grid.IsWholeCellArea(area); }
    GridID GetGridID(const GridAddress& at) override;
    GridAddress GetGridAddress(const GridID& id) override;
    void InsertRows(const GridSpan& rows, bool16 after, const ZelReal& height, int32_t contentMode,
                    UndoerRequest& undo) override;
    void InsertRowsWithoutUndo(const GridSpan& rows, bool16 after, const ZelReal& height, int32_t contentMode) override;
    void InsertColumns(const GridSpan& columns, bool16 after, const ZelReal& width, int32_t contentMode,
                       UndoerRequest& undo) override;
    void DeleteRows(const GridSpan& rows, UndoerRequest& undo) override;
    void DeleteRowsInUndo(const GridSpan& rows, UndoerRequest& undo) override;
    void DeleteColumns(const GridSpan& columns, UndoerRequest& undo) override;
    void MergeCells(const GridArea& area, UndoerRequest& undo) override;
    bool16 CanMergeCells(const GridArea& area) override;
    void UnmergeCell(const GridAddress& anchor, UndoerRequest& undo) override;
    void SplitCell(const GridAddress& anchor, bool16 horizontal, UndoerRequest& undo) override;
    bool16 CanSplitCell(const GridAddress& at, bool16 horizontal) override;
    int32_t GetDeleteRowsState() override { return m_deleteRowsState; }
    int32_t GetInsertRowsState() override { return m_insertRowsState; }
    std::shared_ptr<ICellContentIterator> NewCellContentIterator() override;
    ITableCellContent* QueryCellContent(const GridAddress& at) override;
    IZelUnknown* QueryTextCellStore() override;
    GridmereCellIterator BeginCells(const GridArea& area) override { return GridmereCellIterator::Begin(this, area); }
    GridmereCellIterator BeginAllCells() override { return BeginCells(GetTotalArea()); }
    GridmereCellIterator EndCells(const GridArea& area) override { return GridmereCellIterator::End(this, area); }
    GridmereCellIterator EndAllCells() override { return EndCells(GetTotalArea()); }
    // The iterator's range is the whole table, so stepping on from here is not confined to the
    // cell or to an area the caller has in mind.
    GridmereCellIterator CellAt(const GridAddress& at) override { return GridmereCellIterator(this, GetTotalArea(), at); }
    // Going backwards swaps the ends: the reverse begin wraps the forward end, and the reverse end
    // wraps the forward begin. Both must be made from the same area, or a loop between them has no
    // matching end.
    CellIteratorRange ReverseBeginCells(const GridArea& area) override { return CellIteratorRange(EndCells(area)); }
    CellIteratorRange ReverseBeginAllCells() override { return CellIteratorRange(EndAllCells()); }
    CellIteratorRange ReverseEndCells(const GridArea& area) override { return CellIteratorRange(BeginCells(area)); }
    CellIteratorRange ReverseEndAllCells() override { return CellIteratorRange(BeginAllCells()); }
    CellIteratorRange ReverseCellAt(const GridAddress& at) override { return CellIteratorRange(CellAt(at)); }
    bool16 IsAreaEdgeWhole(const GridArea& area) override;
    std::unique_ptr<CellBlock> CopyCellBlock(const GridArea& area) override;
    bool16 AreaHasContent(const GridArea& area) override;
    void ClearCellContents(const GridArea& area, UndoerRequest& undo) override;
    void PasteCellBlock(const GridAddress& at, int32_t kind, std::unique_ptr<CellBlock> block,
                        UndoerRequest& undo) override;
    bool16 IsValidCellArea(const GridAddress& at, const GridSpan& span) override;
    int32_t ScaleCellContents(const GridArea& area, const double& xFactor, const double& yFactor, int32_t flags) override;

    void ReadWrite(IZelStream* stream, ImplementationID);

    // Hands out the grid for direct change and marks nothing as changed. GridAccess below adds
    // that mark; other users of this method must see to it themselves.
    TableGrid& Grid() { return m_grid; }
    void SetDeleteRowsState(int32_t state) { m_deleteRowsState = state; }
    const UIDRef& TableRef() const { return m_table; }

private:
    // The axis is a template argument, fixed at compile time, so callers that hold it as a runtime
    // value must branch between the two instances.
    template <bool Rows>
    void InsertLines(int32_t first, int32_t count, bool16 after, const ZelReal& size, int32_t contentMode,
                     UndoerRequest& undo);
    template <bool Rows>
    void DeleteLines(int32_t first, int32_t count, UndoerRequest& undo);
    template <bool Rows>
    void CollapseCovered(const GridArea& area, UndoerRequest& undo);
    template <bool Rows>
    void SplitAt(const GridArea& cell, double position, UndoerRequest& undo);
    void GridChanged(UndoerRequest& undo, bool forgetEdges);
    // Whether the row and column lists hold the grid's rows and columns and
    // the cell list its rows (a list the table lacks agrees).
    bool ListsAgree();

    TableGrid m_grid;
    // Names the table by database and UID, taken once in the constructor, so it can be handed to
    // objects that outlive this instance and find the table again.
    UIDRef m_table;
    IDataBase* m_db;
    // Kept in memory only: ReadWrite passes neither this nor the insert state, so both are 0 in
    // each new instance.
    int32_t m_deleteRowsState = 0;
    int32_t m_insertRowsState = 0;
    bool m_transferred = false; // read or written once: the first read checks the lists
};

// The grid of a table for the length of one step, marked changed when the
// step is over. Empty when the table cannot be instantiated.
class GridAccess {
public:
    // Instantiates the model from the reference and holds it until the destructor, so an undo
    // record needs to keep only the UIDRef between steps.
    explicit GridAccess(const UIDRef& table) : m_model(table, IGridmere::kDefaultIID) {}
    ~GridAccess();
    // Not copyable, so one access stands for one step and marks the table once.
    GridAccess(const GridAccess&) = delete;
    GridAccess& operator=(const GridAccess&) = delete;

    explicit operator bool() const { return m_model.get() != nullptr; }
    // Neither this nor operator* tests the model, so the bool conversion must be checked first.
    // Both are const yet return a changeable grid.
    TableGrid* operator->() const { return &Model()->Grid(); }
    TableGrid& operator*() const { return Model()->Grid(); }

private:
    // The cast is unchecked and relies on the table's IGridmere being implemented by CGridmere.
    // Another implementation under that interface would break each use of the grid here.
    CGridmere* Model() const { return static_cast<CGridmere*>(m_model.get()); }
    InterfacePtr<IGridmere> m_model;
};

// Marks the model changed for each access that found one, even if the grid was only read through
// it. Because it runs at the end of the scope, the mark comes after the step's last change; code
// that only reads should therefore not go through this class.
inline GridAccess::~GridAccess()
{
    if (m_model)
        ::Dirty(m_model, m_model, kGridmereImpl, kTrue);
}

} // namespace gridmere
