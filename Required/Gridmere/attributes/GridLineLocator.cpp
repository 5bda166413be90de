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

int32_t GridLineLocator::FindRowLine(double y) const
{
    int32_t found = -1;
    double bottom = 0;
    for (int32_t i = 0; i < m_table->GetRowCount(); ++i) {
        bottom += double(m_geometry->GetRowsHeight(i, 1));
        if (IsClose(bottom, y))
            found = i;
    }
    return found;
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
    double bottom = 0;
    const int32_t rows = m_table->GetRowCount();
    for (int32_t i = 0; i < rows; ++i) {
        bottom += double(m_geometry->GetRowsHeight(i, 1));
        if (bottom > y + kTableTolerance)
            return i;
    }
    return rows;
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
