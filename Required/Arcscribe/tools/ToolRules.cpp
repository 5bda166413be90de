// The trackers' rules on a path's positions.
#include "Required/Arcscribe/tools/ArcscribeTools.h"

#include <cmath>

namespace arcscribe {

// Settles the numbers a tracker may use on a path: the extent for new text, an end point held to
// its partner, and the result of a centre drag. The functions keep no state, and the first two
// treat positions within kEpsilon of each other as equal.
std::optional<std::pair<double, double>> CreationExtent(const ArcscribePathGeometry& path, double start, double end,
                                                        bool dragged)
{
    if (!dragged)
        end = start;
    else if (path.IsOpen() && end < start - kEpsilon)
        return std::nullopt;
    if (std::fabs(start - end) >= kEpsilon)
        return std::make_pair(start, end);
    const double length = path.GetTotalLength();
    if (path.IsOpen())
        return std::make_pair(0.0, length);
    // A click on a closed path yields an end one unit from the start, wrapped at the seam. With
    // length 200, an oriented path turns start 50 into end 49 and start 0 into 199.
    if (path.GetOrientation())
        return std::make_pair(start, std::fabs(start) < kEpsilon ? length - 1 : start - 1);
    if (std::fabs(start + 1 - length) < kEpsilon)
        return std::make_pair(start, 0.0);
    if (std::fabs(start - length) < kEpsilon)
        return std::make_pair(start, 1.0);
    return std::make_pair(start, start + 1);
}

double LimitEndPoint(bool open, bool flip, bool draggingStart, double position, double start, double end)
{
    if (!open)
        return position;
    // Unflipped the start lies before the end; flipped after it.
    const bool startFirst = !flip;
    if (draggingStart) {
        if (startFirst ? position > end + kEpsilon : position < end - kEpsilon)
            return end;
    } else {
        if (startFirst ? position < start - kEpsilon : position > start + kEpsilon)
            return start;
    }
    return position;
}

CentreDragResult CentreDragOptions(int32_t candidate, bool flipAtPress, bool flipNow)
{
    // Candidates 1 and 2 trade places when the flip has changed since the press.
    const bool changed = flipAtPress != flipNow;
    switch (candidate) {
    case 1:
        return {changed ? 2 : 1, flipNow};
    case 2:
        return {changed ? 1 : 2, flipNow};
    default:
        return {3, flipNow};
    }
}

} // namespace arcscribe
