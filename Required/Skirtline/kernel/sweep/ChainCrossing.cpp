// Chain crossings. An overlap that started at or below the current event is
// followed through consecutive collinear segments to where the chains part
// (or to a block end, which is an event of its own anyway).
#include "Required/Skirtline/kernel/sweep/ChainCrossing.h"

#include <algorithm>

namespace skirtline::sweep {
namespace {

struct Search {
    const IntPoint* a;
    const IntPoint* b;
    SweepPosition p;
    SweepPosition found;
    bool overlapEnd = false;
    // A pair of segments known to meet nowhere above p, or -1.
    int skipA = -1, skipB = -1;

    bool Ranges(int a0, int a1, int b0, int b1)
    {
        const IntPoint as = a[a0], ae = a[a1 + 1], bs = b[b0], be = b[b1 + 1];
        // y runs upward on both chains.
        if (ae.y < bs.y || be.y < as.y)
            return false;
        if (std::max(as.x, ae.x) < std::min(bs.x, be.x) || std::max(bs.x, be.x) < std::min(as.x, ae.x))
            return false;
        // Nothing of either range lies above p.
        if (comparePointToPosition(ae, p) <= 0 || comparePointToPosition(be, p) <= 0)
            return false;
        if (a0 == a1 && b0 == b1)
            return Segments(a0, b0);
        if (a1 - a0 >= b1 - b0) {
            const int am = a0 + (a1 - a0) / 2;
            return Ranges(a0, am, b0, b1) || Ranges(am + 1, a1, b0, b1);
        }
        const int bm = b0 + (b1 - b0) / 2;
        return Ranges(a0, a1, b0, bm) || Ranges(a0, a1, bm + 1, b1);
    }

    bool Segments(int i, int j)
    {
        if (i == skipA && j == skipB)
            return false;
        const SegmentMeeting m = intersectSegments(a[i], a[i + 1], b[j], b[j + 1]);
        if (m.kind == SegmentMeeting::kPoint) {
            if (comparePositions(m.point, p) > 0) {
                found = m.point;
                return true;
            }
            return false;
        }
        if (m.kind == SegmentMeeting::kOverlap) {
            if (comparePointToPosition(m.overlapStart, p) > 0) {
                found = SweepPosition::at(m.overlapStart);
                return true;
            }
            if (comparePointToPosition(m.overlapEnd, p) > 0) {
                found = SweepPosition::at(m.overlapEnd);
                overlapEnd = true;
                return true;
            }
        }
        return false;
    }
};

} // namespace

bool findCrossing(MonotoneChain& left, MonotoneChain& right, const SweepPosition& p, SweepPosition* meeting,
                  bool throughP)
{
    // Chains are monotone in x: apart along x as whole pieces, no parts of
    // them meet (the search's first box test, on the whole pieces).
    if (left.pieceHighX() < right.pieceLowX() || right.pieceHighX() < left.pieceLowX())
        return false;
    const int i0 = left.segmentAt(p);
    const int j0 = right.segmentAt(p);
    if (i0 < 0 || j0 < 0)
        return false;
    Search s{left.points, right.points, p, {}, false};
    // Two lines through p that are not parallel meet at p only.
    if (throughP && cross(left.segmentVector(i0), right.segmentVector(j0)) != 0) {
        // On their last segments both (two lines crossing at p, mostly),
        // that pair is all there is to search.
        if (i0 == left.pointCount - 2 && j0 == right.pointCount - 2)
            return false;
        s.skipA = i0;
        s.skipB = j0;
    }
    if (!s.Ranges(i0, left.pointCount - 2, j0, right.pointCount - 2))
        return false;
    SweepPosition at = s.found;
    if (s.overlapEnd) {
        // Follow the common stretch while both chains go on in one direction.
        for (;;) {
            const IntPoint e = at.integer();
            if (e == left.lastPoint() || e == right.lastPoint())
                break;
            const int i = left.segmentAt(at);
            const int j = right.segmentAt(at);
            if (i < 0 || j < 0)
                break;
            const IntPoint u = left.points[i + 1] - e;
            const IntPoint v = right.points[j + 1] - e;
            // e is a vertex of at least one chain; the other may pass through
            // it inside a segment, whose remaining part points the same way.
            const IntPoint du = left.points[i] == e ? u : left.points[i + 1] - left.points[i];
            const IntPoint dv = right.points[j] == e ? v : right.points[j + 1] - right.points[j];
            if (cross(du, dv) != 0)
                break;
            const IntPoint nl = left.points[i + 1], nr = right.points[j + 1];
            at = SweepPosition::at(comparePointsLex(nl, nr) <= 0 ? nl : nr);
        }
    }
    *meeting = at;
    return true;
}

} // namespace skirtline::sweep
