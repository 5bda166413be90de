// Marking a range of characters in a line's run list: the runs are split
// at the range's ends so that whole runs cover it, and each covering run
// gets the marked flag. The run list is the shaping half's; any entry with
// start, length and flags members will do (a split copies the entry, so
// font, style and matrix references stay with both halves).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace linwright {

inline constexpr int32_t kRunMarked = 2;

// Run i keeps its first offset characters; a copy inserted after it takes
// the rest. Nothing (false) unless 0 < offset < the run's length.
template <class Run>
bool SplitRun(std::vector<Run>& list, size_t i, int32_t offset)
{
    if (i >= list.size() || offset <= 0 || offset >= list[i].length)
        return false;
    Run rest = list[i];
    rest.start = list[i].start + offset;
    rest.length = list[i].length - offset;
    list[i].length = offset;
    list.insert(list.begin() + std::ptrdiff_t(i) + 1, rest);
    return true;
}

// Makes the characters from offset into run first, length of them, a
// sequence of whole runs; answers the index of the first of them and sets
// count to how many there are (0, and list.size(), when the range is empty
// or starts past the list). A range past the list's end is cut there.
template <class Run>
size_t CoverRange(std::vector<Run>& list, size_t first, int32_t offset, int32_t length, int32_t* count)
{
    *count = 0;
    // Normalise: an offset at or past the run's end starts in a later run.
    while (first < list.size() && offset >= list[first].length) {
        offset -= list[first].length;
        ++first;
    }
    if (first >= list.size() || length <= 0 || offset < 0)
        return list.size();
    if (SplitRun(list, first, offset))
        ++first;
    size_t last = first;
    int32_t left = length;
    while (last < list.size()) {
        if (left <= list[last].length) {
            SplitRun(list, last, left);
            ++*count;
            break;
        }
        left -= list[last].length;
        ++*count;
        ++last;
    }
    return first;
}

// Marks length characters from (start, offset): splits, sets kRunMarked on
// each covering run, and moves (start, offset) to the first character after
// the range (offset 0 of the run after the last covering one). marked, when
// given, receives the number of runs marked.
template <class Run>
void MarkRange(std::vector<Run>& list, int32_t length, size_t* start, int32_t* offset, int32_t* marked)
{
    int32_t count = 0;
    const size_t first = CoverRange(list, *start, *offset, length, &count);
    for (int32_t k = 0; k < count; ++k)
        list[first + size_t(k)].flags |= kRunMarked;
    if (count > 0) {
        *start = first + size_t(count);
        *offset = 0;
    }
    if (marked)
        *marked = count;
}

} // namespace linwright
