// Ceilings of the composite-font file reader: what a file may ask the
// reader to hold or walk. Anything beyond is a damaged file
// (kCompositeFontEndOfDataError), never an allocation.
#pragma once

#include <cstdint>

namespace mosaicor {

inline constexpr int64_t kMaxFontFileBytes = int64_t(16) << 20; // a whole file, read at once
inline constexpr int32_t kMaxFontFileTables = 256;              // directory entries
inline constexpr int32_t kMaxResourceComponents = 256;          // "%%+ Font" lines
inline constexpr int32_t kMaxRangeLines = 65536;                // entries of one bfrange or bfchar block
inline constexpr int32_t kMaxResourceLines = 1 << 20;           // lines of the resource body
inline constexpr size_t kMaxResourceLine = 99;                  // characters of one line; longer ones continue

} // namespace mosaicor
