/*
 * Shifts, grows or shrinks a remembered half-open area when rows or columns are inserted or
 * deleted. The four public methods pick the axis and hand its first and end line to Insert or
 * Delete, which change m_area in place. Deletions read the table's line count, so they must be
 * called once the table has already lost the lines.
 */
#include "Required/Gridmere/grid/GridAreaAdjuster.h"

#include "Required/Gridmere/grid/IGridmere.h"

#include <algorithm>

namespace gridmere {

namespace {

bool16 Insert(int32_t& first, int32_t& end, int32_t at, int32_t count)
{
    // An insertion right at the end line still grows the area: 2-4 with 2 lines at 4 becomes 2-6,
    // while at 2 it moves to 4-6.
    if (end < at)
        return kFalse;
    end += count;
    if (first >= at)
        first += count;
    return kTrue;
}

// first and end of the area on the edited axis; lines the count left.
bool16 Delete(int32_t& first, int32_t& end, int32_t at, int32_t count, int32_t lines)
{
    const int32_t oldFirst = first, oldEnd = end;
    if (const int32_t d = std::min(first - at, count); d >= 1)
        first -= d;
    if (const int32_t d = std::min(end - at, count); d > 0)
        end -= d;
    if (first >= lines) {
        const bool collapsed = first == end;
        first = std::max(lines - 1, 0);
        if (collapsed)
            end = first;
    }
    if (end > lines)
        end = lines;
    const bool changed = first != oldFirst || end != oldEnd;
    // 2-4 with both lines deleted collapses to 2-2 and gets its 2 lines back, as far as `lines`
    // allows.
    if (changed && first == end && oldFirst != oldEnd)
        end = std::min(first + (oldEnd - oldFirst), lines);
    return first != oldFirst || end != oldEnd ? kTrue : kFalse;
}

} // namespace

bool16 GridAreaAdjuster::InsertRows(const std::pair<int32_t, int32_t>& lines)
{
    return Insert(m_area.topRow, m_area.bottomRow, lines.first, lines.second);
}

bool16 GridAreaAdjuster::InsertColumns(const std::pair<int32_t, int32_t>& lines)
{
    return Insert(m_area.leftCol, m_area.rightCol, lines.first, lines.second);
}

bool16 GridAreaAdjuster::DeleteRows(const std::pair<int32_t, int32_t>& lines)
{
    return Delete(m_area.topRow, m_area.bottomRow, lines.first, lines.second, m_table->GetTotalArea().bottomRow);
}

bool16 GridAreaAdjuster::DeleteColumns(const std::pair<int32_t, int32_t>& lines)
{
    return Delete(m_area.leftCol, m_area.rightCol, lines.first, lines.second, m_table->GetTotalArea().rightCol);
}

} // namespace gridmere
