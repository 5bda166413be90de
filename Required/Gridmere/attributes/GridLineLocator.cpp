#include "Required/Gridmere/attributes/GridLineLocator.h"

#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableGeometry.h"

namespace gridmere {

GridLineLocator::GridLineLocator(IGridmere* table) : m_table(table), m_geometry(nullptr)
{
    InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
    m_geometry = geometry; // the same table object: it outlives the locator
}

bool GridLineLocator::IsClose(double edge, double v)
{
    const double d = edge > v + kTableTolerance ? edge - v : v - edge;
    return kLineTolerance - kTableTolerance > d;
}

double GridLineLocator::GetRowTop(int32_t row) const { return row == 0 ? 0.0 : double(m_geometry->GetRowsHeight(0, row)); }
double GridLineLocator::GetRowBottom(int32_t row) const { return m_geometry->GetRowsHeight(0, row + 1); }
double GridLineLocator::GetColumnLeft(int32_t column) const
{
    return column == 0 ? 0.0 : double(m_geometry->GetColumnsWidth(0, column));
}
double GridLineLocator::GetColumnRight(int32_t column) const { return m_geometry->GetColumnsWidth(0, column + 1); }

// Row bottoms never decrease down the table (a row's height is a distance,
// never negative), and each comes from the row list's running sums as the
// same double a walk adding the rows one by one gives. So the rows are
// searched by halves, log(rows) bottoms asked, for the answer of that walk.
int32_t GridLineLocator::FirstRowPast(const std::function<bool(double)>& past) const
{
    int32_t lo = 0, hi = m_table->GetRowCount(); // rows before lo are not past, rows from hi are
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (past(GetRowBottom(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int32_t GridLineLocator::FindRowLine(double y) const
{
    // Past the lines near y: below y beyond the tolerance and not near it.
    // The last row before that is the last near y, or none is.
    const int32_t past = FirstRowPast([y](double bottom) { return bottom > y + kTableTolerance && !IsClose(bottom, y); });
    return past > 0 && IsClose(GetRowBottom(past - 1), y) ? past - 1 : -1;
}

int32_t GridLineLocator::FindColumnLine(double x) const
{
    double right = 0;
    for (int32_t i = 0; i < m_table->GetColumnCount(); ++i) {
        right += double(m_geometry->GetColumnsWidth(i, 1));
        if (IsClose(right, x))
            return i;
        if (right > x + kTableTolerance)
            return -1;
    }
    return -1;
}

int32_t GridLineLocator::FindRowAt(double y) const
{
    return FirstRowPast([y](double bottom) { return bottom > y + kTableTolerance; });
}

int32_t GridLineLocator::FindColumnAt(double x) const
{
    double right = 0;
    const int32_t columns = m_table->GetColumnCount();
    for (int32_t i = 0; i < columns; ++i) {
        right += double(m_geometry->GetColumnsWidth(i, 1));
        if (right > x + kTableTolerance)
            return i;
    }
    return columns;
}

bool16 GridLineLocator::IsRowLineFreeAt(const GridAddress& cell, double y) const
{
    const int32_t r = FindRowLine(y);
    if (r == -1)
        return kFalse;
    const GridArea area = m_table->GetCellArea(cell);
    return area.topRow <= r && r + 1 < area.bottomRow ? kFalse : kTrue;
}

void GridLineLocator::GetCellBounds(ZelRect& out, const GridAddress& cell) const { out = m_geometry->GetCellBounds(cell); }

} // namespace gridmere
