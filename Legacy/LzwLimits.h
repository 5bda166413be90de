// Ceilings and code values of the LZW code stream, shared by both directions.
#pragma once

#include <cstdint>

namespace lzw {

constexpr uint16_t kClearCode = 256;
constexpr uint16_t kEndCode = 257;
constexpr uint16_t kFirstFree = 258;
constexpr uint16_t kTableFull = 4094;  // the compressor clears here
constexpr uint32_t kTableSize = 4096;  // entries of either table
constexpr unsigned kMinWidth = 9;
constexpr unsigned kMaxWidth = 12;
constexpr uint32_t kBlockLimit = 65536; // every block stays below 64 KiB
constexpr int kMaxSearchSteps = 1000;   // sibling-tree walk of one byte
constexpr uint32_t kDictionaryBytes = 32768;
constexpr uint32_t kDecodeTableBytes = 16384;

// The width tracker both directions apply to the code sequence.
struct CodeWidth {
    unsigned width = kMinWidth;
    uint32_t next = kFirstFree;

    // Advances past one code. A width above 12 may only carry the end code,
    // which is then read and written at 12 bits.
    void After(uint16_t code)
    {
        if (code == kClearCode) {
            width = kMinWidth;
            next = kFirstFree;
        } else if (++next == (1u << width)) {
            ++width;
        }
    }
};

} // namespace lzw
