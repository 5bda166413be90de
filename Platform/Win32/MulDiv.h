// MulDiv: a * b / c through a 64-bit product, rounded to the nearest integer
// with halves away from zero, as the Windows call does; -1 when c is 0 or the
// result does not fit a 32-bit signed integer (so -1 is also a genuine
// result: callers that can meet it check c and the range themselves).
#pragma once

#include <cstdint>

namespace win32 {

[[nodiscard]] int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

} // namespace win32
