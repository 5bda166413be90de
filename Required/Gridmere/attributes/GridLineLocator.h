// Where the row and column lines of a table lie in its own coordinates, and
// which line, row or column lies at a coordinate. A line is near a
// coordinate within 1.5 points. Rows are found by halving (log(rows) row
// bottoms asked from the row list's running sums); columns are few and
// walked. Built over the table's model and geometry,
// both held without a reference for the locator's short life.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDType.h"
#include "Platform/Public/ZelGeometry.h"

#include <functional>

namespace gridmere {

class IGridmere;
class ITableGeometry;

class GridLineLocator {
public:
    static constexpr double kLineTolerance = 1.5;

    // The table's model and geometry, from one table object.
    explicit GridLineLocator(IGridmere* table);

    double GetRowTop(int32_t row) const;
    double GetRowBottom(int32_t row) const;
    double GetColumnLeft(int32_t column) const;
    double GetColumnRight(int32_t column) const;
    // The row whose bottom line is near y (the last such), else -1.
    int32_t FindRowLine(double y) const;
    // The column whose right line is near x (the first such), else -1.
    int32_t FindColumnLine(double x) const;
    int32_t FindRowLineAt(double y) const { return FindRowLine(y); }
    int32_t FindColumnLineAt(double x) const { return FindColumnLine(x); }
    bool16 IsNearRowLine(double y) const { return FindRowLine(y) != -1; }
    bool16 IsNearColumnLine(double x) const { return FindColumnLine(x) != -1; }
    // The first row whose bottom lies beyond y; the row count when none.
    int32_t FindRowAt(double y) const;
    int32_t FindColumnAt(double x) const;
    // False when the row line near y runs through the cell's rows.
    bool16 IsRowLineFreeAt(const GridAddress& cell, double y) const;
    void GetCellBounds(ZelRect& out, const GridAddress& cell) const;

    static bool IsClose(double edge, double v);

private:
    // The first row whose bottom is past (a test that holds for every row
    // after one it holds for); the row count when none is.
    int32_t FirstRowPast(const std::function<bool(double)>& past) const;

    IGridmere* m_table;
    ITableGeometry* m_geometry;
};

} // namespace gridmere
