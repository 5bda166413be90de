// The DCT decode filter: a reading Stm whose bytes are the decoded image, row
// after row (width x components bytes each, components interleaved), made on
// demand from a JPEG source Stm. Errors never escape: the failing procedure
// answers -1 (or open null) and the filter stays in error.
#pragma once

#include "Required/Squeezel/codec/DctFilter.h"
#include "Required/Squeezel/codec/JpegSegments.h"
#include "Required/Squeezel/codec/Stm.h"

#include <cstdint>

namespace squeezel {

// Called for each application or comment segment; payload excludes marker and
// length. Nonzero keeps the segment record in the list.
using MarkerProc = int32_t (*)(const uint8_t* payload, int32_t marker, int32_t length);

struct DCTDecodeParams {
    int32_t closeSource = 0;
    void* clientData = nullptr;
    ErrorProc errorProc = nullptr;
    int32_t reserved = 0;
    MarkerProc markerProc = nullptr;
    uint16_t colourTransform = 1; // 0 none, 1 YCbCr, 2 YCCK, 0x3fff by component count
    uint8_t extendedPrecision = 0;
    uint8_t wholeImageBuffering = 0;
};

struct DCTDecodeInfo {
    float qFactor = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t components = 0;
    uint8_t colourTransform = 0;
    uint8_t frameKind = 0;
    uint8_t extendedPrecision = 0;
    uint8_t h[limits::kMaxComponents] = {};
    uint8_t v[limits::kMaxComponents] = {};
    SegmentRecord* segments = nullptr; // owned by the caller (free with the state MemProcs)
    uint16_t app14Version = 0;
    uint16_t app14TextLength = 0;
    char* app14Text = nullptr; // owned by the caller, zero-terminated
    int32_t scanTableCount = 0;
    int32_t scanOffsets[limits::kMaxScanTable] = {};
    uint8_t scanNumbers[limits::kMaxScanTable] = {};
};

// The "!DCTDecodeFilter" table.
extern const StmProcs DCTDecodeFilterProcs;

// Opens a decode filter over source. With info the header is read at once and
// info filled (null when that fails). Null params select the defaults;
// workMem null uses stateMem. Returns null on failure.
Stm* DCTDecodeOpen(
    Stm* source, const DCTDecodeParams* params, DCTDecodeInfo* info, const MemProcs* stateMem, const MemProcs* workMem);

// 0: progress, call again; -1: ready to deliver rows, at the end, or failed.
int32_t DCTDecodeAdvance(Stm* filter);

// QFactor estimated from quantisation table 0 in zig-zag order.
float EstimateQFactor(const uint16_t table[64]);

} // namespace squeezel
