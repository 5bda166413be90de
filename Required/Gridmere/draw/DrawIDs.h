// The IDs of the table's drawing: the frame's drawer and outline, the cell
// adornments and the table's adornment list.
#pragma once

#include "Platform/Public/IDType.h"

namespace gridmere {

constexpr ImplementationID kTableFrameDrawerImpl{0xb62e};    // ITableFrameDrawer on the table frame
constexpr ImplementationID kTableFrameOutlineImpl{0x10451};  // IOutline 0x1f17 on the table frame
constexpr ImplementationID kCellDiagonalLinesImpl{0x1043a};  // ICellAdornment on the diagonal-line class
constexpr ImplementationID kTableAdornmentListImpl{0x1043b}; // ITableAdornmentList on the table
constexpr ImplementationID kCellOversetMarkImpl{0x1043c};    // ICellAdornment on the overset-mark class
constexpr ImplementationID kDiagonalLineOutlineImpl{0x1044f}; // IOutline 0x1f17 on the diagonal-line class: no colour

} // namespace gridmere
