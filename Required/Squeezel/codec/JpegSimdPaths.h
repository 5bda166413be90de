// The processor paths of the codec's hot stages: the plain path, which every
// processor runs, and the vector paths this build carries (one source built
// for several instruction sets), chosen at run time by the processor's
// features. Every path gives the same bytes.
// Trap: the choice is process-wide and read when a filter opens; forcing a
// path is for tests and benchmarks, between filter operations.
#pragma once

#include <cstdint>
#include <vector>

namespace squeezel::simd {

struct Path {
    const char* name; // "plain", or the instruction set ("SSE4", "AVX2", "AVX3")
    int64_t target; // 0 for the plain path
};

// The plain path first, then each vector path this processor runs.
std::vector<Path> AvailablePaths();

// Filters opened from now on use path; null returns to the best path.
void ForcePath(const Path* path);

// The path that filters opened now use.
Path ActivePath();

// True while the plain path is forced (read by the kernel selection).
bool PlainForced();

} // namespace squeezel::simd
