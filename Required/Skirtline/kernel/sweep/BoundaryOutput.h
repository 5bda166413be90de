// Boundary output: a face written back as a path. One `BeginArea`/`EndArea`
// bracket per face, its outer boundary first and then its holes, each cycle a
// subpath of cubic `CurveTo`s that starts with a `MoveTo`; every piece is cut
// from its input geometry by its parameters, with the exact end points, and
// carries the caller tag of the segment it came from. A walk hands the pieces
// to a callback instead, for callers that analyse boundaries themselves.
#pragma once

#include "Required/Skirtline/kernel/sweep/Faces.h"
#include "Required/Skirtline/kernel/sweep/PathSink.h"
#include "Required/Skirtline/kernel/sweep/SweepEvents.h"

#include <cstdint>

namespace skirtline::sweep {

// One piece of a boundary cycle: a half-edge, walked with its face on the left.
struct BoundaryPosition {
    HalfRef half;
};

// The caller tag of the piece's source segment.
int32_t pieceTag(const BoundaryPosition& position);

// The piece's two ends and their parameters on the input segment.
struct SegmentParameters {
    IntPoint start;
    IntPoint end;
    double startParameter = 0;
    double endParameter = 0;
    const InputSegment* segment = nullptr;
};
SegmentParameters segmentParameters(const BoundaryPosition& position);

// Writes face (its representative). Answers whether anything was written
// besides the area bracket.
bool writeFaceBoundary(Face* face, bool wholeSegments, PathSink& sink, bool skipMostlyTagged);

// Callback answers: 0 go on, 1 stop the whole walk, 2 go to the next cycle.
using BoundaryWalkFn = int (*)(void* user, bool firstInCycle, const BoundaryPosition& position);
// Walks face's cycles piece by piece (zero-length pieces only with allPieces);
// answers 1 when the callback stopped the walk.
int walkFaceBoundary(Face* face, BoundaryWalkFn callback, void* user, bool allPieces);

// Measures what it receives: the length of lines and control polygons, and of
// the pieces whose tag has bit 4 set.
class LengthSink final : public PathSink {
public:
    void BeginArea(const PathRecord&) override {}
    void EndArea(const PathRecord&) override {}
    void MoveTo(IntPoint point, const PathRecord&) override { m_current = point; }
    void LineTo(IntPoint point, const PathRecord& record) override;
    void CurveTo(IntPoint c1, IntPoint c2, IntPoint end, const PathRecord& record) override;
    void ClosePath(const PathRecord&) override {}
    double total() const { return m_total; }
    double tagged() const { return m_tagged; }

private:
    static double Length(IntPoint from, IntPoint to);
    void Add(double length, const PathRecord& record);
    double m_total = 0;
    double m_tagged = 0;
    IntPoint m_current;
};

} // namespace skirtline::sweep
