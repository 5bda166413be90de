#include "Required/Skirtline/plugin/OffsetSettings.h"

#include "Required/Skirtline/kernel/sweep/ExactMath.h"
#include "Required/Skirtline/plugin/GeometryReader.h"

#include <algorithm>
#include <cmath>

namespace skirtline::plugin {

bool MakeOffsetParams(double distance, int32_t mode, int32_t joinKind, int32_t endKind, double miterLimit,
                      offset::OffsetParams* params)
{
    if (mode != offset::kOffsetRegion && mode != offset::kOffsetOutline)
        return false;
    double d;
    if (!ToEngineUnits(distance, sweep::kMaxSweepCoordinate, &d) || !std::isfinite(miterLimit))
        return false;
    if (std::fabs(d) < 1)
        d = d >= 0 ? 1 : -1;
    offset::OffsetParams p;
    p.distance = d;
    p.tolerance = std::fabs(d) / 2 < 25 ? std::fabs(d) / 2 : 25;
    p.miterLimit = miterLimit;
    p.miterCutoff = 0;
    p.roundRadius = d;
    p.mode = static_cast<int16_t>(mode);
    p.joinKind = joinKind == 0 || joinKind == 2 ? static_cast<int16_t>(joinKind) : int16_t{1};
    // The straight pieces of joins and ends: a bevel or a straight inner
    // corner spans up to twice the distance along x or y, a miter's leg up
    // to the miter limit times it. Each must stay a line the sweep can step.
    const double reach = std::fabs(d) * std::max(2.0, p.joinKind == 0 ? miterLimit : 0.0);
    if (!(reach <= sweep::kMaxSweepLineSpan))
        return false;
    p.endKind = endKind == 1 || endKind == 2 ? static_cast<int16_t>(endKind) : int16_t{0};
    p.inverted = 0;
    p.anyOpen = 0;
    p.status = offset::kOffsetOk;
    *params = p;
    return true;
}

int64_t OffsetBudget(uint64_t available)
{
    constexpr uint64_t kMinimum = 7340032; // 7 MB
    const uint64_t half = std::max<uint64_t>(available / 2, kMinimum);
    return static_cast<int64_t>(std::min<uint64_t>(half, INT64_MAX));
}

int32_t CombineFlatness(double flatness)
{
    constexpr double kDefault = 3;
    if (!(flatness >= 0.19999999 && flatness <= 100.00000001))
        flatness = kDefault;
    return static_cast<int32_t>(std::trunc(flatness * kHostScale));
}

} // namespace skirtline::plugin
