// The DCT encode filter: a writing Stm that takes the image row by row
// (width x components bytes, components interleaved) and writes a JPEG stream
// to a target Stm. Errors never escape: the failing procedure answers -1 (or
// open null) and the filter stays in error.
#pragma once

#include "Required/Squeezel/codec/DctFilter.h"
#include "Required/Squeezel/codec/JpegSegments.h"
#include "Required/Squeezel/codec/Stm.h"

#include <cstdint>

namespace squeezel {

struct DCTEncodeParams {
    int32_t closeTarget = 0;
    void* clientData = nullptr;
    ErrorProc errorProc = nullptr;
    int32_t reserved = 0;
    float qFactor = 1.0f; // 1.0 = the base tables; smaller is finer
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t components = 0; // 1 to 4
    uint8_t colourTransform = 0; // 0 none, 1 YCbCr, 2 YCCK
    uint8_t mode = 0; // 0 baseline, 1 baseline or extended, 2 progressive
    uint8_t extendedPrecision = 0;
    uint8_t h[limits::kMaxComponents] = {}; // first 0: every factor 1
    uint8_t v[limits::kMaxComponents] = {};
    const SegmentRecord* segments = nullptr; // written after SOI; stay the caller's
    uint16_t app14 = 0;
    int16_t app14TextLength = 0;
    const char* app14Text = nullptr;
    const char* comment = nullptr;
    uint16_t commentLength = 0;
    uint16_t progressiveScript = 1; // 1 to 4
    uint16_t wholeImageBuffering = 0;
    uint16_t optimisationPasses = 0;
    uint16_t writeJfif = 0;
    uint16_t jfifUnits = 0;
    uint16_t xDensity = 0;
    uint16_t yDensity = 0;
    int32_t noRestartMarkers = 0;
};

// The "!DCTEncodeFilter" table.
extern const StmProcs DCTEncodeFilterProcs;

// Opens an encode filter over target; the headers are written (or, with a
// statistics pass, deferred). workMem null uses stateMem. Null on failure.
Stm* DCTEncodeOpen(Stm* target, const DCTEncodeParams* params, const MemProcs* stateMem, const MemProcs* workMem);

} // namespace squeezel
