// Named ceilings of the codec: every loop driven by stream or caller input is
// bounded by one of these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace squeezel::limits {

inline constexpr int kMaxComponents = 4; // T.81 allows 255; the filters take 1 to 4
inline constexpr int kMaxSamplingFactor = 4;
inline constexpr int kMaxBlocksPerMcu = 10; // baseline ceiling, T.81 B.2.3
inline constexpr int kTableSlots = 4; // quantisation and Huffman slots
inline constexpr int kMaxDcSymbols = 12;
inline constexpr int kMaxAcSymbols = 162;
inline constexpr int kMaxAcSymbolsProgressive = 176;
inline constexpr int kMaxHuffmanSymbols = 256;
inline constexpr int kMaxScanTable = 32; // APP14 scan table entries
inline constexpr int kMaxApp14Text = 32767;
inline constexpr int kMaxCommentLength = 65533;
inline constexpr int kMaxWorkBlocks = 48; // work memory blocks held by one filter
// Largest coefficient store a decode filter may allocate: bounds the memory a
// small crafted header can demand.
inline constexpr size_t kMaxCoefficientBytes = size_t{1} << 31;

} // namespace squeezel::limits
