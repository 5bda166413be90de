// IGridmere (IID 0xb606): the model of a table. Rows, columns and merged
// cells (spans), the queries over them and the cell iterators; the GridIDs
// and contents of cells come from the table's other stores. Queries outside
// the grid answer as plain cells (an anchor of span (1, 1)).
//
// The structural edits (insert and delete rows and columns, merge, unmerge,
// split) and the paste of a block of cells move every store of the table
// with the grid, hand the caller's request one undo record per step, and
// tell the listeners and observers. An edit whose lines, area or address
// leave the grid (or names a covered cell as an anchor) changes nothing: it
// sets the global error code 1 and hands the request one NullUndoer.
#pragma once

#include "Platform/Public/CellIterator.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/grid/CellBlock.h"
#include "Required/Gridmere/selection/CellIteratorRange.h"

#include <memory>

namespace gridmere {

class ITableCellContent;
class ICellContentIterator;

class IGridmere : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb606};

    virtual int32_t GetRowCount() = 0;                                      // 3
    virtual int32_t GetColumnCount() = 0;                                   // 4
    virtual GridSpan GetTotalSpan() = 0;                                    // 5
    virtual GridArea GetTotalArea() = 0;                                    // 6
    virtual bool16 IsAnchor(const GridAddress& at) = 0;                     // 7
    // 8: the stored span of an anchor of a merged cell, else (1, 1) (for a
    // covered position too: callers pass anchors).
    virtual GridSpan GetCellSpan(const GridAddress& at) = 0;
    virtual GridArea GetCellArea(const GridAddress& at) = 0;                // 9
    virtual GridAddress GetAnchor(const GridAddress& at) = 0;               // 10
    virtual bool16 IsValidAddress(const GridAddress& at) = 0;               // 11
    virtual bool16 IsValidRow(int32_t row) = 0;                             // 12
    virtual bool16 IsValidColumn(int32_t column) = 0;                       // 13
    virtual bool16 IsWholeCellArea(const GridArea& area) = 0;               // 14
    virtual GridID GetGridID(const GridAddress& at) = 0;                    // 15
    virtual GridAddress GetGridAddress(const GridID& id) = 0;               // 16
    // 17: rows (first, count) before or after `first`; a height above 1e-8
    // is the new rows' height and minimum; content mode 1 leaves the new
    // cells empty, any other has them take their neighbours' content.
    virtual void InsertRows(const GridSpan& rows, bool16 after, const ZelReal& height, int32_t contentMode,
                            UndoerRequest& undo) = 0;
    // 18: slot 17 in insert-rows state 2, without undo.
    virtual void InsertRowsWithoutUndo(const GridSpan& rows, bool16 after, const ZelReal& height,
                                       int32_t contentMode) = 0;
    virtual void InsertColumns(const GridSpan& columns, bool16 after, const ZelReal& width, int32_t contentMode,
                               UndoerRequest& undo) = 0;                    // 19
    virtual void DeleteRows(const GridSpan& rows, UndoerRequest& undo) = 0; // 20
    // 21: slot 20 in delete-rows state 2 (the undo of a table's creation);
    // the state stays 2.
    virtual void DeleteRowsInUndo(const GridSpan& rows, UndoerRequest& undo) = 0;
    virtual void DeleteColumns(const GridSpan& columns, UndoerRequest& undo) = 0; // 22
    // 23: then covered rows and columns are removed; an area that cannot be
    // merged changes nothing (a NullUndoer).
    virtual void MergeCells(const GridArea& area, UndoerRequest& undo) = 0;
    virtual bool16 CanMergeCells(const GridArea& area) = 0;                 // 24
    virtual void UnmergeCell(const GridAddress& anchor, UndoerRequest& undo) = 0; // 25
    virtual void SplitCell(const GridAddress& anchor, bool16 horizontal, UndoerRequest& undo) = 0; // 26
    virtual bool16 CanSplitCell(const GridAddress& at, bool16 horizontal) = 0; // 27
    virtual int32_t GetDeleteRowsState() = 0;                               // 28
    virtual int32_t GetInsertRowsState() = 0;                               // 29
    // 30: an accessor for the contents of many cells; null when the table
    // has no cell list.
    virtual std::shared_ptr<ICellContentIterator> NewCellContentIterator() = 0;
    virtual ITableCellContent* QueryCellContent(const GridAddress& at) = 0; // 31: one reference or null
    virtual IZelUnknown* QueryTextCellStore() = 0;                          // 32: the text cells' content store
    virtual GridmereCellIterator BeginCells(const GridArea& area) = 0;      // 33
    virtual GridmereCellIterator BeginAllCells() = 0;                       // 34
    virtual GridmereCellIterator EndCells(const GridArea& area) = 0;        // 35
    virtual GridmereCellIterator EndAllCells() = 0;                         // 36
    virtual GridmereCellIterator CellAt(const GridAddress& at) = 0;         // 37
    virtual CellIteratorRange ReverseBeginCells(const GridArea& area) = 0;  // 38
    virtual CellIteratorRange ReverseBeginAllCells() = 0;                   // 39
    virtual CellIteratorRange ReverseEndCells(const GridArea& area) = 0;    // 40
    virtual CellIteratorRange ReverseEndAllCells() = 0;                     // 41
    virtual CellIteratorRange ReverseCellAt(const GridAddress& at) = 0;     // 42
    virtual bool16 IsAreaEdgeWhole(const GridArea& area) = 0;               // 43
    // 44: a new block of the area's cells (the caller's).
    virtual std::unique_ptr<CellBlock> CopyCellBlock(const GridArea& area) = 0;
    virtual bool16 AreaHasContent(const GridArea& area) = 0;                // 45
    virtual void ClearCellContents(const GridArea& area, UndoerRequest& undo) = 0; // 46
    // 47: the block put at `at` (kind 63: with the table-level attributes and
    // every store; 56: the cells' attributes and contents only); consumed. A
    // block that does not fit the grid there, or would cut a merged cell,
    // is refused as the edits are (global error 1, a NullUndoer).
    virtual void PasteCellBlock(const GridAddress& at, int32_t kind, std::unique_ptr<CellBlock> block,
                                UndoerRequest& undo) = 0;
    virtual bool16 IsValidCellArea(const GridAddress& at, const GridSpan& span) = 0; // 48
    // 49: the first non-zero result of the content stores' scaling, else 0.
    virtual int32_t ScaleCellContents(const GridArea& area, const double& xFactor, const double& yFactor,
                                      int32_t flags) = 0;

protected:
    ~IGridmere() = default;
};

} // namespace gridmere
