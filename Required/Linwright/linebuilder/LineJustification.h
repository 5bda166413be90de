// Fitting one text run of a chosen line to the line's width: the slack goes
// to the left, centre or right, to the flush spaces, or is spread over word
// spaces, letter gaps and glyph scaling within the paragraph's ranges (the
// solver of justify/). The result tells the line how far the word-spacing
// range was exceeded, or that letter spacing would leave its limits (the
// caller then tries another break).
#pragma once

#include "Required/Linwright/justify/JustificationValues.h"
#include "Required/Linwright/linebuilder/ShapedRun.h"

#include <cstdint>

namespace linwright {

enum PlaceMode : int32_t {
    kPlaceLeft = 0,
    kPlaceCentre = 1,
    kPlaceRight = 2,
    kPlaceJustify = 3,
};

enum PlaceResultCode : int32_t {
    kPlacedWithinRanges = 0,
    // 1 to 4: how far the word-spacing range was exceeded (1 least).
    kPlacedExceededMost = 4,
    kPlaceLetterLimits = 5, // letter spacing outside the paragraph's limits: break elsewhere
};

struct JustifySettings {
    JustificationValues ranges;          // the paragraph's six capacities
    // The paragraph's letter spacing (0x214 slot 4): a line's letter
    // adjustment must stay between its minimum and maximum.
    struct {
        double minimum = 0, desired = 0, maximum = 0;
    } letterSpacing;
    int32_t noWordSpaceAlignment = kPlaceLeft; // lines without word spaces
    double letterUnit = 0;               // the run's letter-spacing unit per gap (its em)
    bool allowLetterSpacing = true;
    bool retrying = false;               // the second attempt skips the letter check
    double startAdjustment = 0, endAdjustment = 0; // edge adjustments (no provider: 0)
};

struct PlaceOutcome {
    int32_t result = kPlacedWithinRanges;
    double offset = 0; // added to the run's start
    double scale = 1;  // the run's glyph scale
};

// The exceeded-range result from the word-spacing share o and the
// paragraph's word range t in o's direction. Ratios are of magnitudes:
// shrink shares are negative, and a signed t / o would call every
// shrinking line the worst.
int32_t ExceededResult(double o, double t);

// Fits run (measured) to width; its records move in place.
PlaceOutcome JustifyRun(ShapedRun& run, double width, int32_t mode, const JustifySettings& settings);

// The line builder's answer to its caller: false for a result of 5 (try
// another break); otherwise true, the result (capped at 4) kept in bits
// 12 to 14 of flags as the larger of the old and the new.
bool MergePlaceResult(int32_t result, int32_t* flags);

} // namespace linwright
