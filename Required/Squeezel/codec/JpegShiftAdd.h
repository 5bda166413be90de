// Shift-add multipliers shared by the forward and inverse DCT: each
// approximates a constant product with shifts and additions (all shifts
// arithmetic).
#pragma once

#include <cstdint>

namespace squeezel {

// 0.70703 v
inline int32_t ShiftAddA(int32_t v) { return (v + (v >> 2) + ((v + (v >> 2) + (v >> 4)) >> 3)) >> 1; }
// 0.38269 v
inline int32_t ShiftAddB(int32_t v) { return ((v - (v >> 2)) >> 1) + ((v - (v >> 6)) >> 7); }
// 0.54114 v
inline int32_t ShiftAddC(int32_t v) { return (v + (v >> 4) + ((v + ((v + (v >> 4)) >> 2)) >> 6)) >> 1; }
// 0.30664 v
inline int32_t ShiftAddD(int32_t v) { return (v >> 2) + (v >> 4) - ((v - (v >> 2)) >> 7); }

} // namespace squeezel
