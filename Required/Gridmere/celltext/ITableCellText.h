// ITableCellText (IID 0xb61a) on the table's text cell store: the cells'
// text in the story, added and removed with their contents. Declared in
// its slot order for the commands and the facade; the implementation comes
// with the cells' text.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/WideString.h"

#include <vector>

namespace gridmere {

class ITableCellText : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb61a};
    // Kinds of CellsAdded and CellsRemoved.
    enum Kind : int32_t { kContents = 0, kText = 1, kContentsAndText = 2 };
    // Directions of CellsAdded: where new cells take their text attributes.
    enum Direction : int32_t { kNoNeighbour = 0, kFromLeft = 1, kFromRight = 2, kFromAbove = 3, kFromBelow = 4 };

    virtual void CellsAdded(const GridArea& area, int32_t kind, int32_t direction, UndoerRequest& undo) = 0; // 3
    virtual void CellsRemoved(const GridArea& area, int32_t kind, UndoerRequest& undo) = 0;                 // 4
    virtual bool16 AreaHasText(const GridArea& area) = 0;                                                  // 5
    virtual void ClearText(const GridArea& area, UndoerRequest& undo) = 0;                                 // 6
    virtual void SetTable(UID table) = 0;                                                                  // 7
    // 8: the cells of a new area from consecutive ranges of the story's text,
    // one range per cell in cell order; 0.
    virtual int32_t FillFromText(const GridArea& area, const UIDRef& story, const std::vector<RangeData>& ranges) = 0;
    virtual void MergeCells(const GridArea& area, UndoerRequest& undo) = 0;                                // 9
    // 10: the next stretch of story text of consecutive cells of the area
    // (its start in start, the area's top moved past it); its length.
    virtual int32_t NextTextRun(GridArea& area, int32_t& start) = 0;
    // 11: the cell's text replaced (its final return kept); direct not 0
    // edits the story without a command. The error code.
    virtual int32_t SetCellText(const GridAddress& at, const WideString& text, int32_t direct) = 0;
    virtual void ResetLayout() = 0;                                                                        // 12

protected:
    ~ITableCellText() = default;
};

} // namespace gridmere
