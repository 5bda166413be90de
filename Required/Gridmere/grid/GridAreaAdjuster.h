// Keeps a remembered area valid while rows or columns are inserted or
// deleted around it. Deleting all of an area's rows leaves it its height
// where the table still has the rows, so a selection does not vanish.
#pragma once

#include "Platform/Public/GridTypes.h"

#include <utility>

namespace gridmere {

class IGridmere;

class GridAreaAdjuster {
public:
    // The table is held without a reference; it gives the row and column
    // counts after a deletion.
    GridAreaAdjuster(const GridArea& area, IGridmere* table) : m_table(table), m_area(area) {}

    const GridArea& GetArea() const { return m_area; }
    // Each {at, count}; true when the area changed.
    bool16 InsertRows(const std::pair<int32_t, int32_t>& lines);
    bool16 InsertColumns(const std::pair<int32_t, int32_t>& lines);
    bool16 DeleteRows(const std::pair<int32_t, int32_t>& lines);
    bool16 DeleteColumns(const std::pair<int32_t, int32_t>& lines);

private:
    IGridmere* m_table;
    GridArea m_area;
};

} // namespace gridmere
