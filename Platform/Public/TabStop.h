// Tab stops of a paragraph (the value of the tab-settings attribute 0x1b05):
// position in points, alignment (0 left, 1 centre, 2 right, 3 on a
// character), the alignment character, a 16-bit field of the stop and its
// leader characters. A table keeps its stops in ascending position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TabStop {
public:
    double position = 0;
    int32_t alignment = 0;
    char16_t alignChar = u'.';
    int16_t field = 0;
    std::u16string leader;

    void SetLeader(std::u16string text) { leader = std::move(text); }
    bool operator==(const TabStop&) const = default;

    // The alignment character new tab stops take; the host's one setting,
    // written by whoever sets a stop's alignment character last.
    static char16_t gDefaultAlignChar;
};

class TabStopTable {
public:
    // Keeps the stops in ascending position; a stop at the position of
    // another goes after it.
    void Insert(const TabStop& stop);
    int32_t Count() const { return int32_t(m_stops.size()); }
    const TabStop& operator[](int32_t i) const { return m_stops[size_t(i)]; }
    const std::vector<TabStop>& Stops() const { return m_stops; }
    bool operator==(const TabStopTable&) const = default;

private:
    std::vector<TabStop> m_stops;
};
