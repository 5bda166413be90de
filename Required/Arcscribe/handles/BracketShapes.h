// The three handles of text on a selected path: a start and an end bracket
// (a line across the text band with a small box beside it, the box holding
// an arrow when the text is threaded and a red plus when it does not fit)
// and a centre bracket (a short line along the path with a tick).
//
// Sizes are device pixels: the box is 8 x 8 pixels at every zoom, so the
// shapes are scaled by the inverse of the view's scale before they are
// placed. Box, arrow and plus stay upright on the screen (turned only with
// the path item's own rotation); the bracket line and the centre bracket
// follow the path's direction. Every point answered is in the path item's
// inner coordinates.
#pragma once

#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"
#include "Platform/Public/ZelMatrix.h"

#include <optional>

namespace arcscribe {

// Bracket kinds.
constexpr int32_t kEndBracket = 0;
constexpr int32_t kStartBracket = 1;

// Port state flags of the text frame on the path.
constexpr int32_t kPortTextBefore = 1; // the story's text starts in an earlier frame
constexpr int32_t kPortTextAfter = 2;  // the story's text goes on in a later frame
constexpr int32_t kPortOverset = 4;    // the text does not fit

// Handle codes of a hit.
constexpr int32_t kHitStartBracket = 0;
constexpr int32_t kHitEndBracket = 1;
constexpr int32_t kHitCenterBracket = 2;
constexpr int32_t kHitStartBox = 10; // in port
constexpr int32_t kHitEndBox = 11;   // out port

// What placing a handle needs besides the range's geometry: the path item's
// inner-to-pasteboard matrix, the view's pasteboard-to-device matrix and the
// two ends across the path of the text band (AlignOffsets).
struct BracketContext {
    ZelMatrix item;
    ZelMatrix view;
    double first = 0;
    double second = 0;
};

struct BracketShapes {
    ZelPoint line[2]{};
    ZelPoint box[4]{};   // m, o, t, u
    ZelPoint arrow[3]{};
    ZelPoint plus[4]{};  // two segments: plus[0]-plus[1], plus[2]-plus[3]
};

struct CenterShape {
    ZelPoint line[2]{};
    ZelPoint tick[2]{};
};

BracketShapes BuildBracketShapes(const ArcscribePathGeometry& range, int32_t kind, const BracketContext& context);
CenterShape BuildCenterShape(const ArcscribePathGeometry& range, const BracketContext& context);
// The centre of a box: the midpoint of m and t.
ZelPoint BoxCenter(const BracketShapes& shapes);

// The port state flags from the frame that holds the path's text: where its
// text starts and how many characters it holds, the story's length, whether
// it is the last frame of its story and the story's first overset
// character (-1: none).
int32_t PortFlags(int32_t frameStart, int32_t frameSpan, int32_t storyLength, bool lastFrame, int32_t firstOverset);

// The handle under p (inner coordinates), tested in device pixels with a
// line width of 1 in this order: the centre bracket (2); the start
// bracket's line (0), which gives way when the end bracket's line is hit
// too and the range starts within the first 5 points of the path (within
// the last 5 of a flipped range); the start box (10), the end box (11); the
// end bracket's line (1). Nothing when no handle is hit.
std::optional<int32_t> HitTestHandles(const ArcscribePathGeometry& range, const BracketContext& context, const ZelPoint& p);

} // namespace arcscribe
