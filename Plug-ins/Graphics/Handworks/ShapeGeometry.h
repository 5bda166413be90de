// The geometry of the drawing tools: the line's and the polygon's shift
// constraints, the ellipse and polygon paths inside a dragged rectangle,
// and the polygon tracker's arrow keys. Plain functions, so that every rule
// is tested without a view.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ZelGeometry.h"

#include <cstdint>
#include <vector>

namespace handworks {

constexpr double kShapeTolerance = 1e-8;

// A shift-drag of a line: horizontal, vertical or 45 degrees. Outside
// centre mode only point moves; in centre mode start is the mirror of
// point about their centre and both ends move about it.
void ConstrainLine(ZelPoint& start, ZelPoint& point, bool centreMode);

// The rectangle spanned by two points, normalised.
ZelRect SpannedRect(const ZelPoint& a, const ZelPoint& b);

// The ellipse inscribed in the rectangle: one closed path of four smooth
// points (top, right, bottom, left).
std::vector<ZelPathPoint> EllipsePath(const ZelRect& r);

// The polygon of sides corners (a star of 2 * sides corners when inset > 0,
// the inner corners inset percent of the way to the centre), its first
// corner at the top, fitted to the rectangle (its bounding box fills it).
std::vector<ZelPathPoint> PolygonPath(const ZelRect& r, int32_t sides, int32_t inset);

// Width over height of that polygon's bounding box before it is fitted.
double PolygonAspect(int32_t sides, int32_t inset);

// A shift-drag of a polygon: the dragged box takes the regular polygon's
// proportions and stays inside the box dragged.
void ConstrainPolygon(const ZelPoint& start, ZelPoint& point, int32_t sides, int32_t inset);

// The polygon tracker's arrow keys during a drag: read when the mouse
// rests or more than 6 sixtieths passed since the last reading. Answers
// whether the shape is to be drawn again (moved, or any arrow down).
struct ArrowKeys {
    bool up = false, down = false, left = false, right = false;
};
struct PolygonDrag {
    int32_t sides = 6;
    int32_t inset = 0;
    uint32_t keyTime = 0; // sixtieths of a second
};
// Sixtieths of a second from a millisecond tick count.
uint32_t TicksToSixtieths(uint32_t milliseconds);
bool StepPolygonKeys(PolygonDrag& drag, const ArrowKeys& keys, uint32_t now, bool moved);

} // namespace handworks
