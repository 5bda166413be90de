/*
 * Inserts tab stops in order of position.
 */
#include "Platform/Public/TabStop.h"

#include <algorithm>

char16_t TabStop::gDefaultAlignChar = u'.';

void TabStopTable::Insert(const TabStop& stop)
{
    // The first stop beyond the position: a new 20 among 10, 20, 30 goes before 30.
    auto at = std::upper_bound(m_stops.begin(), m_stops.end(), stop.position,
                               [](double p, const TabStop& s) { return p < s.position; });
    m_stops.insert(at, stop);
}
