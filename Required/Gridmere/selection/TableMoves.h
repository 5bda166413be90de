// The moves of a cell selection by keyboard: for each of twelve move kinds,
// the area the selection goes to from the current one. Pure functions of
// the table's grid and the selection's anchor; the caller applies the
// result. kZeroGridArea means no move (a step that cannot go on while
// extending, at the table's edge).
//
//   kind 1 next cell, 2 previous cell (reading order, wrapping);
//   3 up, 4 down, 5 left, 6 right (a plain step or an extension);
//   7 / 8 first / last row of the table, 9 / 10 of the frame that shows the
//   current top row, 11 / 12 first / last cell of the row.
#pragma once

#include "Platform/Public/GridTypes.h"

#include <functional>

namespace gridmere {

class IGridmere;

// What the moves read besides the grid.
struct MoveContext {
    // The current table selection: whether there is one, its anchor cell
    // and its area.
    bool present = false;
    GridAddress anchor = kBadGridAddress;
    GridArea selected = kZeroGridArea;
    // Whether the cell at an address composes its text vertically (the
    // text-cell vertical composition attribute is 1); unset: every cell.
    std::function<bool(const GridAddress&)> verticalCell;
    // The story's orientation answer; it turns the plain steps of cells
    // that do not compose vertically.
    bool storyFlag = false;
    // The area of the table that the frame showing a row shows; unset or
    // empty: the whole table.
    std::function<GridArea(int32_t row)> frameArea;
};

enum MoveKind : int32_t {
    kMoveNextCell = 1,
    kMovePreviousCell,
    kMoveUp,
    kMoveDown,
    kMoveLeft,
    kMoveRight,
    kMoveTableTop,
    kMoveTableBottom,
    kMoveFrameTop,
    kMoveFrameBottom,
    kMoveRowStart,
    kMoveRowEnd,
};

// True without a selection, without an anchor, or when the selected area is
// as many rows and columns as the anchor's cell.
bool16 IsSingleCellSelection(IGridmere* table, const MoveContext& context);

GridArea NextCellArea(const GridArea& current, IGridmere* table);
GridArea PreviousCellArea(const GridArea& current, IGridmere* table);
GridArea MoveAreaUp(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                    const MoveContext& context);
GridArea MoveAreaDown(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                      const MoveContext& context);
GridArea MoveAreaLeft(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                      const MoveContext& context);
GridArea MoveAreaRight(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                       const MoveContext& context);
GridArea TableTopArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context);
GridArea TableBottomArea(const GridArea& current, IGridmere* table, const GridArea& remembered,
                         const MoveContext& context);
GridArea FrameTopArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context);
GridArea FrameBottomArea(const GridArea& current, IGridmere* table, const GridArea& remembered,
                         const MoveContext& context);
GridArea RowStartArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context);
GridArea RowEndArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context);

// The move of a kind (1 to 12); any other kind: kZeroGridArea.
GridArea MoveArea(int32_t kind, const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                  const MoveContext& context);

// Vertical kinds 3, 4 and 7 to 10; horizontal 5, 6, 11 and 12.
bool IsVerticalMove(int32_t kind);
bool IsHorizontalMove(int32_t kind);

} // namespace gridmere
