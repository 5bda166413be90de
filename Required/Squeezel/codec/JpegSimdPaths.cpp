// Path choice over the vector library's run-time dispatch: a forced vector
// path narrows the targets it may pick; the plain path bypasses it.
#include "Required/Squeezel/codec/JpegSimdPaths.h"

#include <hwy/targets.h>

#include <atomic>

namespace squeezel::simd {

namespace {

std::atomic<bool> g_plainForced{false};

bool IsVectorTarget(int64_t target) { return target != HWY_SCALAR && target != HWY_EMU128; }

} // namespace

std::vector<Path> AvailablePaths()
{
    std::vector<Path> paths{{"plain", 0}};
    for (int64_t target : hwy::SupportedAndGeneratedTargets())
        if (IsVectorTarget(target))
            paths.insert(paths.begin() + 1, Path{hwy::TargetName(target), target});
    return paths;
}

void ForcePath(const Path* path)
{
    g_plainForced = path && path->target == 0;
    hwy::SetSupportedTargetsForTest(path && path->target != 0 ? path->target : 0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

Path ActivePath()
{
    if (g_plainForced)
        return {"plain", 0};
    int64_t best = 0;
    for (int64_t target : hwy::SupportedAndGeneratedTargets())
        if (IsVectorTarget(target) && (best == 0 || target < best))
            best = target; // lower bits are the stronger targets
    return best ? Path{hwy::TargetName(best), best} : Path{"plain", 0};
}

bool PlainForced() { return g_plainForced; }

} // namespace squeezel::simd
