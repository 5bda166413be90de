// The settings of one offset call from the caller's values: the distance in
// hundredths of a point (at least one in magnitude), the tolerance (a
// quarter point, or half the distance when that is less), the join and end
// kinds the engine knows, and the memory budget; and the flatness of a
// combination of paths.
#pragma once

#include "Required/Skirtline/offset/OffsetParams.h"

#include <cstdint>

namespace skirtline::plugin {

// False for a mode other than 0 and 1, for a distance or miter limit that
// is not finite, and for a distance whose joins the engine cannot carry (twice
// it, or the miter limit times it for miter joins, beyond
// sweep::kMaxSweepLineSpan); params is then untouched.
bool MakeOffsetParams(double distance, int32_t mode, int32_t joinKind, int32_t endKind, double miterLimit,
                      offset::OffsetParams* params);

// Half of the available memory, but no less than 7 MB.
int64_t OffsetBudget(uint64_t available);

// A combination's flatness in points as the planar map takes it: hundredths
// of a point, truncated; 3 points for a value outside 0.2 to 100 (with a
// slack of 1e-8) or not a number.
int32_t CombineFlatness(double flatness);

} // namespace skirtline::plugin
