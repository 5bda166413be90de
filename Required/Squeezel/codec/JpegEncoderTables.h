// Constant tables of the encode filter (quantisation in natural order, caps
// in zig-zag order, prepared Huffman tables, progressive scan scripts).
#pragma once

#include <cstdint>

namespace squeezel::encode {

extern const uint8_t kL0[64]; // luminance, normal set
extern const uint8_t kL1[64]; // luminance, large-image set
extern const uint8_t kC0[64]; // chrominance, normal, no subsampling
extern const uint8_t kC1[64]; // chrominance, large, no subsampling
extern const uint8_t kC2[64]; // chrominance, normal, subsampled
extern const uint8_t kC3[64]; // chrominance, large, subsampled
extern const uint8_t kLuminanceCap[64];
extern const uint8_t kChrominanceCap[64];

struct PreparedTable {
    uint8_t counts[16]; // codes of lengths 1 to 16
    const uint8_t* symbols;
    int symbolCount;
};

extern const PreparedTable kPreparedDc[8];
extern const PreparedTable kPreparedAc[10];

struct ScanEntry {
    uint8_t first; // first component
    uint8_t count; // components in the scan
    uint8_t ss, se, ah, al;
    bool marked; // offset recorded in the APP14 scan table
    uint8_t acTable;
};

struct ScanScript {
    const ScanEntry* entries;
    int count;
    int acTables;
};

// Script 1 to 4 for 1, 3 or 4 components; entries null when none exists.
ScanScript ProgressiveScript(int script, int components);

} // namespace squeezel::encode
