// Host geometry into the engine's integer paths: every coordinate times 100,
// truncated toward zero. Both services read paths the same way: a path
// starts with a move to the anchor of its first segment's start, each
// straight segment is a line to its end's anchor, each curved one a cubic
// whose controls are the start's right and the end's left direction points
// (the anchor itself for a plain point), other kinds add nothing.
//
// Outside input is checked before anything is converted: a point that is not
// finite, or whose hundredfold lies beyond the caller's limit, refuses the
// whole geometry.
#pragma once

#include "Platform/Public/IPathGeometry.h"

#include <cstdint>

namespace skirtline::plugin {

inline constexpr double kHostScale = 100.0;

struct HostPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class GeometryVisitor {
public:
    // Before each path of the geometry, in order.
    virtual void BeginGeometryPath() = 0;
    virtual void MoveTo(HostPoint p) = 0;
    virtual void LineTo(HostPoint p) = 0;
    virtual void CurveTo(HostPoint c1, HostPoint c2, HostPoint end) = 0;
    // After it; hadPoints is false for a path that delivered no point (no
    // move was made for it).
    virtual void EndGeometryPath(bool hadPoints, bool open) = 0;

protected:
    ~GeometryVisitor() = default;
};

// Whether every coordinate of a point that reading would use is finite and
// its hundredfold within +-limit, and every segment as read (its ends and
// controls) spans at most maxSpan units along x and along y.
bool GeometryInRange(IPathGeometry& geometry, double limit, int64_t maxSpan = INT64_MAX);

// Reads the geometry into the visitor (check it first).
void ReadGeometry(IPathGeometry& geometry, GeometryVisitor& visitor);

// Reads the geometry into the visitor in one pass, checking each point as
// GeometryInRange does (no span limit) before it is converted. Answers false
// when one is refused: the visitor then holds the part before it, which the
// caller drops.
bool ReadGeometryInRange(IPathGeometry& geometry, double limit, GeometryVisitor& visitor);

// A value in points in the engine's units, when finite and within +-limit
// there.
bool ToEngineUnits(double points, double limit, double* units);

} // namespace skirtline::plugin
