// Warichu source positions to host characters.
#include "Plug-ins/Filters/Quennet/attributes/WarichuRange.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include <algorithm>

namespace quennet {

namespace {

// Host characters in source units [from, from + count); none when the walk
// meets the story's end (or a run that says it holds nothing) first.
std::optional<int32_t> Count(const StoryCursor& cursor, int32_t from, int32_t count, const FindEncodingRunFn& find)
{
    // For runs of 2 one-byte, 6 two-byte and 5 Shift-JIS units, from 1 and count 9 stop at 10: 1
    // unit gives 1, 6 units give 3, and the last 2 units form one pair, 5 characters in all.
    int32_t characters = 0;
    int32_t position = from;
    const int32_t stop = from + count;
    while (position < stop) {
        const EncodingRun run = find(position);
        // A length of zero or less would leave position where it is and the loop would never end.
        if (run.encoding == -1 || run.length <= 0)
            return std::nullopt;
        // The last run is cut at stop, since it may reach beyond the range.
        const int32_t units = std::min(run.length, stop - position);
        // The sign is tested before the cast, because a negative position would become a huge
        // size_t.
        if (position < 0 || size_t(position) + size_t(units) > cursor.bytes.size())
            return std::nullopt;
        if (run.encoding == -2)
            characters += units / 2;
        else
            characters += CountCharacters(cursor.bytes.data() + position, units, run.encoding);
        position += units;
    }
    return characters;
}

} // namespace

std::optional<HostRange> WarichuHostRange(StoryCursor& cursor, int32_t start, int32_t end,
                                          const FindEncodingRunFn& findEncodingRun)
{
    if (start < cursor.sourcePosition || end < start || !findEncodingRun)
        return std::nullopt;
    const std::optional<int32_t> before = Count(cursor, cursor.sourcePosition, start - cursor.sourcePosition, findEncodingRun);
    if (!before)
        return std::nullopt;
    // end is included, hence the 1: [2, 7] is six units.
    const std::optional<int32_t> length = Count(cursor, start, end - start + 1, findEncodingRun);
    if (!length)
        return std::nullopt;
    const HostRange range{cursor.hostCount + *before, *length};
    // Written only after both counts have succeeded, so a failed call leaves the cursor as it was.
    cursor.sourcePosition = end + 1;
    cursor.hostCount = range.start + range.length;
    return range;
}

} // namespace quennet
