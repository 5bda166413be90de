// Ceilings on what a tagged-text file can make the reader do.
#pragma once

#include <cstdint>

namespace taggedtext {

// Table sizes and spans a file may ask for; larger numbers are clamped (the
// host would allocate the whole grid first).
constexpr int32_t kTTMaxTableRows = 10000;
constexpr int32_t kTTMaxTableColumns = 1000;

} // namespace taggedtext
