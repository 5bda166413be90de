// Ceilings on what a tagged-text file can make the reader do.
#pragma once

#include <cstdint>

namespace taggedtext {

// References followed in a row while style and colour tables resolve (a
// style based on a style based on ...); a longer chain is cut there like a
// cycle, so a file cannot run the resolution out of stack.
constexpr int32_t kTTMaxReferenceDepth = 200;

// Table sizes and spans a file may ask for; larger numbers are clamped (the
// host would allocate the whole grid first).
constexpr int32_t kTTMaxTableRows = 10000;
constexpr int32_t kTTMaxTableColumns = 1000;

// Counts one reference being followed for as long as it lives.
struct TTDepthGuard {
    int32_t& depth;
    explicit TTDepthGuard(int32_t& d) : depth(++d) {}
    ~TTDepthGuard() { --depth; }
    TTDepthGuard(const TTDepthGuard&) = delete;
    TTDepthGuard& operator=(const TTDepthGuard&) = delete;
};

} // namespace taggedtext
