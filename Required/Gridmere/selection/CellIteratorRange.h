// The reverse-iterator value of a table's cells and the front view. The
// value holds the forward iterator it was built on (its base) and a current
// position; it denotes the cell before its base in row-major order, so the
// reverse range of an area runs from the value built on the area's end to
// the one built on its beginning, and its first cell is the area's last
// anchor:
//
//     CellIteratorRange r = table->ReverseBeginCells(area), e = table->ReverseEndCells(area);
//     if (FirstCellsDiffer(r, e)) last = r.GetLastCell();  // else the area holds no cell
#pragma once

#include "Platform/Public/CellIterator.h"
#include "Platform/Public/IDType.h"

class IZelUnknown;

namespace gridmere {

class IGridmere;
using GridmereCellIterator = CellIterator<IGridmere>;

class CellIteratorRange {
public:
    CellIteratorRange() = default;
    explicit CellIteratorRange(const GridmereCellIterator& base) : m_base(base), m_current(base) {}

    // The cell the value denotes (the current position set back to the base,
    // then one cell back); the same cell every time.
    const GridAddress& GetLastCell();
    const GridmereCellIterator& Base() const { return m_base; }

private:
    GridmereCellIterator m_base;
    GridmereCellIterator m_current;
};

// True when the bases differ: applied to a reverse range's two ends, whether
// it holds a cell.
bool16 FirstCellsDiffer(const CellIteratorRange& a, const CellIteratorRange& b);

// The host's front view with one reference, null when it has none.
IZelUnknown* QueryFrontView();

} // namespace gridmere
