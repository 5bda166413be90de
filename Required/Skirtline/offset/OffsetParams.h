// The parameter block of one offset call: built by the offset-path service,
// read by the driver, the offsetter and the fit, and given its status by the
// driver.
#pragma once

#include <cstdint>

namespace skirtline::offset {

enum OffsetStatus : int16_t {
    kOffsetOk = 0,
    kOffsetOutOfMemory = 1,
    kOffsetFailed = 2,
    kOffsetModeNotSupported = 3,
};

enum OffsetMode : int16_t {
    kOffsetRegion = 0,  // the source is resolved as a region, its boundary offset
    kOffsetOutline = 1, // each source contour is offset as it is
};

struct OffsetParams {
    double distance = 1;   // signed, in offset units; at least 1 in magnitude
    double tolerance = 25; // allowed deviation from the exact offset
    double miterLimit = 4; // miter length over distance
    double miterCutoff = 0;
    double roundRadius = 1; // equal to distance
    int16_t mode = kOffsetRegion;
    int16_t joinKind = 0; // 0 miter, 1 round, 2 bevel
    int16_t endKind = 0;  // 0, 1 or 2; no effect on the result
    int16_t inverted = 0;
    int16_t anyOpen = 0;
    int16_t status = kOffsetOk;
};

} // namespace skirtline::offset
