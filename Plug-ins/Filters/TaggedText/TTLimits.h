// Ceilings on what a tagged-text file can make the reader do.
#pragma once

#include <cstdint>

namespace taggedtext {

// Table sizes and spans a file may ask for; larger numbers are clamped (the
// host would allocate the whole grid first).
constexpr int32_t kTTMaxTableRows = 10000;
constexpr int32_t kTTMaxTableColumns = 1000;
// The cells (spans included) all the tables of one file may have together:
// without it each table could take the whole grid above, some 300 MB for
// one cell start of 86 bytes. Past it a table is cut, or not made.
constexpr int64_t kTTMaxCellsPerFile = 1000000;

} // namespace taggedtext
