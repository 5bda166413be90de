// The twelve moves of a cell selection. Every scan walks only the rows or
// columns next to the selection, so a move costs what the cells around it
// hold, whatever the table's size.
#include "Required/Gridmere/selection/TableMoves.h"

#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {

namespace {

// Screen directions on the grid. Directional may swap one for another before Step sees it, so Step
// and Extend never ask about text orientation themselves.
enum class Direction { up, down, left, right };

// Goes through the merged cell's own anchor first, so an address covered by a merged cell gives
// the whole merged area. This anchor is a property of the grid, not the selection's anchor in
// MoveContext.
GridArea CellOf(IGridmere* table, const GridAddress& at) { return table->GetCellArea(table->GetAnchor(at)); }

bool Single(IGridmere* table, const MoveContext& context)
{
    return IsSingleCellSelection(table, context) != 0;
}

// A plain step starts from current when one cell is selected, otherwise from the selection's
// anchor cell, so a larger selection collapses to a neighbour of its anchor. Past an edge it wraps
// to the opposite side in the same row or column.
GridArea Step(Direction d, const GridArea& current, IGridmere* table, const GridArea& remembered,
              const MoveContext& context)
{
    const int32_t rows = table->GetRowCount(), columns = table->GetColumnCount();
    // An empty grid must leave here, since the wraps below would produce row or column -1.
    if (rows <= 0 || columns <= 0)
        return kZeroGridArea;
    const bool single = Single(table, context);
    const GridAddress anchor = context.anchor;
    // Single is also true when there is no selection or no anchor, so context.anchor may be
    // kBadGridAddress then; current stands in and the anchor is not looked up.
    const GridArea anchorCell = single ? current : table->GetCellArea(anchor);
    int32_t row = 0, column = 0;
    switch (d) {
    case Direction::up:
        row = (single ? current.topRow : anchor.row) - 1;
        column = single ? current.leftCol : anchor.col;
        if (row < 0)
            row = rows - 1;
        break;
    case Direction::down:
        // bottomRow is exclusive, so it already names the first row below the cell. A merged cell
        // with topRow 2 and bottomRow 5 steps down to row 5, and up to row 1.
        row = single ? current.bottomRow : anchorCell.bottomRow;
        column = single ? current.leftCol : anchor.col;
        if (row >= rows)
            row = 0;
        break;
    case Direction::left:
        column = (single ? current.leftCol : anchor.col) - 1;
        row = single ? current.topRow : anchor.row;
        if (column < 0)
            column = columns - 1;
        break;
    case Direction::right:
        // rightCol is exclusive as well. The anchor's full cell is needed here because anchor.col
        // + 1 could still lie inside a merged anchor cell.
        column = single ? current.rightCol : anchorCell.rightCol;
        row = single ? current.topRow : anchor.row;
        if (column >= columns)
            column = 0;
        break;
    }
    // Only the coordinate across the movement is replaced. Going down from column 3 into a cell
    // merged over columns 1 to 4 makes current.leftCol 1; a remembered leftCol of 3 brings the
    // next step back to column 3.
    if (remembered != kZeroGridArea) {
        if (d == Direction::up || d == Direction::down)
            column = remembered.leftCol;
        else
            row = remembered.topRow;
    }
    return CellOf(table, {row, column});
}

// The far edge of the selection moves one cell; the anchor's cell stays
// (the caller joins the answer with it).
GridArea Extend(Direction d, const GridArea& current, IGridmere* table, const MoveContext& context)
{
    const int32_t rows = table->GetRowCount(), columns = table->GetColumnCount();
    if (rows <= 0 || columns <= 0 || current.IsEmpty())
        return kZeroGridArea;
    const bool single = Single(table, context);
    const GridAddress anchor = context.anchor;
    // The anchor's cell tells which side of the selection is fixed; the opposite side is the one
    // that moves.
    const GridArea anchorCell = context.anchor == kBadGridAddress ? current : table->GetCellArea(anchor);
    const bool vertical = d == Direction::up || d == Direction::down;
    // Row and column of the cell the scan starts from. Along the movement it is the moving edge,
    // across it the side away from the anchor.
    int32_t r0 = current.topRow, c0 = current.leftCol;
    if (vertical) {
        if (d == Direction::up) {
            // The selection reaches below the anchor, so moving up shrinks it from the bottom.
            // With the anchor in row 2 and rows 2 to 4 selected, r0 becomes 4 and the scan tries
            // row 3; joined with the anchor's cell that leaves rows 2 and 3.
            if (!single && anchorCell.bottomRow < current.bottomRow)
                r0 = current.bottomRow - 1;
            // Extending does not wrap as Step does; at the table's edge the answer is no move. The
            // check also keeps the scan's first address inside the grid.
            if (r0 == 0)
                return kZeroGridArea;
        } else {
            r0 = current.bottomRow - 1;
            // The mirror case: the selection reaches above the anchor, so moving down pulls the
            // top edge towards it.
            if (!single && anchorCell.topRow > current.topRow)
                r0 = current.topRow;
            if (r0 + 1 >= rows)
                return kZeroGridArea;
        }
        // With the anchor in the left column the scan starts in the right one, otherwise in the
        // left one. For columns 1 to 3 that is column 3 or column 1, so the strip returned, joined
        // with the anchor's cell, spans the width.
        if (anchor.col == current.leftCol)
            c0 = current.rightCol - 1;
    } else {
        if (d == Direction::left) {
            if (!single && anchorCell.rightCol < current.rightCol)
                c0 = current.rightCol - 1;
            if (c0 == 0)
                return kZeroGridArea;
        } else {
            c0 = current.rightCol - 1;
            if (!single && anchorCell.leftCol > current.leftCol)
                c0 = current.leftCol;
            if (c0 + 1 >= columns)
                return kZeroGridArea;
        }
        if (anchor.row == current.topRow)
            r0 = current.bottomRow - 1;
    }

    // Past the cell at (r0, c0) to the first anchor outside it; a line that
    // runs out at the table's edge is left for the next one across, until
    // the scan comes back to where it started.
    const GridArea start = CellOf(table, {r0, c0});
    // The first address tried is one step past (r0, c0). It may still be inside start when that
    // cell is merged, so the loop goes on until an anchor falls outside.
    const int32_t step = d == Direction::up || d == Direction::left ? -1 : 1;
    int32_t row = r0, column = c0;
    if (vertical)
        row += step;
    else
        column += step;
    GridAddress found;
    for (;;) {
        found = table->GetAnchor({row, column});
        if (!start.Contains(found))
            break;
        if (vertical) {
            row += step;
            // Happens when the start cell is merged up to the table's edge, so nothing lies beyond
            // it in this column. The scan restarts beside r0, one column to the left.
            if (row < 0 || row >= rows) {
                row = r0 + step;
                // With c0 at 2 and rightCol 3 the columns tried are 2, 1 and 0, then the wrap
                // gives 2 again and the scan gives up. c0 always lies within 0 to rightCol - 1, so
                // the walk is sure to meet it.
                if (--column < 0)
                    column = current.rightCol - 1;
                if (column == c0)
                    return kZeroGridArea;
            }
        } else {
            column += step;
            if (column < 0 || column >= columns) {
                column = c0 + step;
                if (--row < 0)
                    row = current.bottomRow - 1;
                if (row == r0)
                    return kZeroGridArea;
            }
        }
    }
    // The anchor found, so a merged cell is taken in whole.
    if (vertical)
        return {found.row, found.col, found.row + 1, current.rightCol};
    // The sideways answer is a strip one column wide, from the found anchor's row down to the
    // selection's bottom edge; the vertical one above is one row high and runs to the right edge.
    return {found.row, found.col, current.bottomRow, found.col + 1};
}

// Chooses between extending, stepping as asked and stepping in a turned direction. Extending
// ignores both cell orientation and the remembered area.
GridArea Directional(Direction own, Direction flagSet, Direction flagClear, const GridArea& current, IGridmere* table,
                     int16_t extend, const GridArea& remembered, const MoveContext& context)
{
    if (!table)
        return kZeroGridArea;
    bool ownDirection = extend != 0;
    // Only the selection's top left cell is asked, and an unset callback counts as vertical, so
    // the direction then stays as asked.
    if (!ownDirection)
        ownDirection = !context.verticalCell || context.verticalCell(current.TopLeft());
    if (ownDirection)
        return extend ? Extend(own, current, table, context) : Step(own, current, table, remembered, context);
    // The turned direction also decides which coordinate Step takes from remembered: an up key
    // turned to left keeps the remembered row, not the column.
    return Step(context.storyFlag ? flagSet : flagClear, current, table, remembered, context);
}

// The row and column a jump keeps.
GridAddress JumpBase(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context)
{
    const bool single = Single(table, context);
    // The same rule as in Step: a single cell counts from current, a larger selection from its
    // anchor. Remembered then replaces both coordinates, and each jump reads just the one it
    // keeps.
    GridAddress at{single ? current.topRow : context.anchor.row, single ? current.leftCol : context.anchor.col};
    if (remembered != kZeroGridArea)
        at = {remembered.topRow, remembered.leftCol};
    return at;
}

GridArea FrameOf(const GridArea& current, IGridmere* table, const MoveContext& context)
{
    // An empty answer must not pass, because FrameBottomArea subtracts one from bottomRow to reach
    // the last row shown.
    GridArea shown = context.frameArea ? context.frameArea(current.topRow) : kZeroGridArea;
    return shown.IsEmpty() ? table->GetTotalArea() : shown;
}

} // namespace

bool16 IsSingleCellSelection(IGridmere* table, const MoveContext& context)
{
    // These tests come before the lookup below, so callers may pass a null table or a context
    // without an anchor.
    if (!context.present || context.anchor == kBadGridAddress || !table)
        return kTrue;
    const GridArea cell = table->GetCellArea(context.anchor);
    // Sizes are compared, not positions. A merged 2 by 2 anchor cell with a 2 by 2 selection is
    // single; a plain anchor cell with 1 by 3 selected is not.
    return context.selected.Rows() == cell.Rows() && context.selected.Cols() == cell.Cols() ? kTrue : kFalse;
}

GridArea NextCellArea(const GridArea& current, IGridmere* table)
{
    if (!table || table->GetRowCount() <= 0 || table->GetColumnCount() <= 0)
        return kZeroGridArea;
    const GridAddress first = current.TopLeft();
    // A larger selection that begins at an unmerged cell is returned unchanged. One that begins at
    // a merged cell walks on instead, since its size may be just that cell's.
    if (table->GetCellSpan(first) == GridSpan(1, 1) &&
        (current.Rows() > 1 || current.Cols() > 1))
        return current;
    const int32_t rows = table->GetRowCount(), columns = table->GetColumnCount();
    GridAddress at = first;
    // Every row holds an anchor, so the walk ends within a table's length.
    for (int64_t n = int64_t(rows) * columns; n-- > 0;) {
        if (++at.col >= columns) {
            at.col = 0;
            if (++at.row >= rows)
                at.row = 0;
        }
        // Addresses covered by a merged cell are skipped. The area returned is the anchor's single
        // address, even when the cell there is merged.
        if (table->IsAnchor(at))
            return {at.row, at.col, at.row + 1, at.col + 1};
    }
    return kZeroGridArea;
}

GridArea PreviousCellArea(const GridArea& current, IGridmere* table)
{
    if (!table || table->GetRowCount() <= 0 || table->GetColumnCount() <= 0)
        return kZeroGridArea;
    const GridAddress first = current.TopLeft();
    if (table->GetCellSpan(first) == GridSpan(1, 1) &&
        (current.Rows() > 1 || current.Cols() > 1))
        return current;
    const int32_t rows = table->GetRowCount(), columns = table->GetColumnCount();
    GridAddress at = first;
    for (int64_t n = int64_t(rows) * columns; n-- > 0;) {
        // Reading order backwards: from (1, 0) to the last column of row 0, and from (0, 0) to the
        // table's last address. If that is covered by a merged cell, the walk continues back to
        // its anchor.
        if (--at.col < 0) {
            at.col = columns - 1;
            if (--at.row < 0)
                at.row = rows - 1;
        }
        if (table->IsAnchor(at))
            return {at.row, at.col, at.row + 1, at.col + 1};
    }
    return kZeroGridArea;
}

GridArea MoveAreaUp(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                    const MoveContext& context)
{
    // The two directions after the first are the turns for storyFlag set and clear. Set turns the
    // four moves a quarter counterclockwise, clear a quarter clockwise; the four wrappers must
    // stay consistent or opposite keys stop being opposite.
    return Directional(Direction::up, Direction::left, Direction::right, current, table, extend, remembered, context);
}

GridArea MoveAreaDown(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                      const MoveContext& context)
{
    return Directional(Direction::down, Direction::right, Direction::left, current, table, extend, remembered, context);
}

GridArea MoveAreaLeft(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                      const MoveContext& context)
{
    return Directional(Direction::left, Direction::down, Direction::up, current, table, extend, remembered, context);
}

GridArea MoveAreaRight(const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                       const MoveContext& context)
{
    return Directional(Direction::right, Direction::up, Direction::down, current, table, extend, remembered, context);
}

GridArea TableTopArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context)
{
    if (!table || table->GetRowCount() <= 0)
        return kZeroGridArea;
    return CellOf(table, {0, JumpBase(current, table, remembered, context).col});
}

GridArea TableBottomArea(const GridArea& current, IGridmere* table, const GridArea& remembered,
                         const MoveContext& context)
{
    if (!table || table->GetRowCount() <= 0)
        return kZeroGridArea;
    // If a merged cell covers the last row, CellOf returns all of it, so the answer can begin
    // above that row.
    return CellOf(table, {table->GetRowCount() - 1, JumpBase(current, table, remembered, context).col});
}

GridArea FrameTopArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context)
{
    if (!table || table->GetRowCount() <= 0)
        return kZeroGridArea;
    // The frame is looked up by current.topRow, even when the column comes from the anchor or from
    // remembered.
    return CellOf(table, {FrameOf(current, table, context).topRow, JumpBase(current, table, remembered, context).col});
}

GridArea FrameBottomArea(const GridArea& current, IGridmere* table, const GridArea& remembered,
                         const MoveContext& context)
{
    if (!table || table->GetRowCount() <= 0)
        return kZeroGridArea;
    return CellOf(table,
                  {FrameOf(current, table, context).bottomRow - 1, JumpBase(current, table, remembered, context).col});
}

GridArea RowStartArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context)
{
    if (!table || table->GetColumnCount() <= 0)
        return kZeroGridArea;
    return CellOf(table, {JumpBase(current, table, remembered, context).row, 0});
}

GridArea RowEndArea(const GridArea& current, IGridmere* table, const GridArea& remembered, const MoveContext& context)
{
    if (!table || table->GetColumnCount() <= 0)
        return kZeroGridArea;
    return CellOf(table, {JumpBase(current, table, remembered, context).row, table->GetColumnCount() - 1});
}

GridArea MoveArea(int32_t kind, const GridArea& current, IGridmere* table, int16_t extend, const GridArea& remembered,
                  const MoveContext& context)
{
    // Next and previous use only current and the table. The jumps get no extend flag, so their
    // answer is the same target cell whether or not the caller is extending.
    switch (kind) {
    case kMoveNextCell: return NextCellArea(current, table);
    case kMovePreviousCell: return PreviousCellArea(current, table);
    case kMoveUp: return MoveAreaUp(current, table, extend, remembered, context);
    case kMoveDown: return MoveAreaDown(current, table, extend, remembered, context);
    case kMoveLeft: return MoveAreaLeft(current, table, extend, remembered, context);
    case kMoveRight: return MoveAreaRight(current, table, extend, remembered, context);
    case kMoveTableTop: return TableTopArea(current, table, remembered, context);
    case kMoveTableBottom: return TableBottomArea(current, table, remembered, context);
    case kMoveFrameTop: return FrameTopArea(current, table, remembered, context);
    case kMoveFrameBottom: return FrameBottomArea(current, table, remembered, context);
    case kMoveRowStart: return RowStartArea(current, table, remembered, context);
    case kMoveRowEnd: return RowEndArea(current, table, remembered, context);
    default: return kZeroGridArea;
    }
}

bool IsVerticalMove(int32_t kind)
{
    // The range test relies on the table and frame jumps being consecutive in MoveKind. The kind
    // is judged as requested, before Directional may turn it.
    return kind == kMoveUp || kind == kMoveDown || (kind >= kMoveTableTop && kind <= kMoveFrameBottom);
}

bool IsHorizontalMove(int32_t kind)
{
    // Next and previous cell belong to neither group, so a false here does not imply a vertical
    // move.
    return kind == kMoveLeft || kind == kMoveRight || kind == kMoveRowStart || kind == kMoveRowEnd;
}

} // namespace gridmere
