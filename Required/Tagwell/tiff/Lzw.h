// LZW of TIFF 6.0 §13, with the early code-width change: codes of 9 to 12
// bits, most significant bit first, Clear 256 and End of Information 257.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

inline constexpr uint16_t kLzwClear = 256;
inline constexpr uint16_t kLzwEnd = 257;
inline constexpr uint32_t kLzwTableSize = 4096;

// Each string of the table already stands in the strip's output: an entry
// keeps where (offset) and how long, so expanding a code is one copy, and its
// first eight bytes (byte i at bits 8i), so that a short string is written
// without reading output that was itself just written.
struct LzwDecodeState {
    struct Entry {
        uint32_t offset;
        uint32_t length;
        uint64_t head;
    } table[kLzwTableSize];
};

// The dictionary as lookups from (string, next byte) to the longer string's
// code: the children of the roots directly, the others by open addressing.
// A clear only moves the epoch and empties the second table.
struct LzwEncodeState {
    // The child of root r with byte c at r * 256 + c, as (epoch << 12) | code,
    // valid while its epoch is the table's (1 to 2^20 - 1).
    uint32_t rootChild[256 * 256];
    uint32_t epoch;
    // Children of longer strings: (code << 20) | (c << 12) | child; 0 empty.
    uint32_t children[8192];
};

LzwDecodeState* LzwNewDecodeState();
void LzwFreeDecodeState(LzwDecodeState* state);
LzwEncodeState* LzwNewEncodeState();
void LzwFreeEncodeState(LzwEncodeState* state);

// Decodes one strip into at most `capacity` bytes; *produced receives the
// bytes written. A string that would pass the capacity is cut there. Missing
// Clear, a code beyond the next free one, or a full table answer 0x4031.
[[nodiscard]] uint16_t LzwDecodeStrip(const uint8_t* input, uint32_t count, LzwDecodeState& state, uint64_t capacity,
                                      uint8_t* output, uint64_t* produced);
// Encodes `count` bytes into at most `capacity` bytes (LzwWorstCase(count)
// always suffices); 0x4030 when the output does not fit.
[[nodiscard]] uint16_t LzwEncodeStrip(LzwEncodeState& state, uint64_t count, const uint8_t* input, uint8_t* output,
                                      uint64_t capacity, uint64_t* length);
uint64_t LzwWorstCase(uint64_t count);
// Empties the dictionary: only the roots are left.
void LzwInitTable(LzwEncodeState& state);
uint16_t LzwCodeMask(unsigned n);

} // namespace tagwell::tiff
