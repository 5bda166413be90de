#include "Required/Skirtline/plugin/GeometryReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skirtline::plugin {
namespace {

// The control point a segment end contributes.
const ZelPoint& Control(const ZelPathPoint& p, bool right)
{
    if (p.GetAnchorType() == kLinePoint)
        return p.GetAnchorPoint();
    return right ? p.GetRightDirPoint() : p.GetLeftDirPoint();
}

// Walks the points reading uses, in order; visit (point, role) where role 0
// is a move, 1 a line end, 2 and 3 curve controls, 4 a curve end. Path
// brackets come through begin and end.
template <class Visit, class Begin, class End>
void Walk(IPathGeometry& g, Visit&& visit, Begin&& begin, End&& end)
{
    std::vector<ZelPathPoint> points;
    const int32_t paths = g.GetNumPaths();
    for (int32_t i = 0; i < paths; ++i) {
        begin();
        const int32_t segments = g.GetNumSegments(i);
        g.GetSegment(i, 0, points);
        if (points.size() < 2) {
            end(false, g.IsPathOpen(i) != kFalse);
            continue;
        }
        visit(points[0].GetAnchorPoint(), 0);
        for (int32_t j = 0; j < segments; ++j) {
            const int32_t kind = g.GetSegment(i, j, points);
            if (points.size() < 2)
                continue;
            if (kind == kStraightSegment) {
                visit(points[1].GetAnchorPoint(), 1);
            } else if (kind == kCurvedSegment) {
                visit(Control(points[0], true), 2);
                visit(Control(points[1], false), 3);
                visit(points[1].GetAnchorPoint(), 4);
            }
        }
        end(true, g.IsPathOpen(i) != kFalse);
    }
}

HostPoint Convert(const ZelPoint& p)
{
    return {static_cast<int32_t>(std::trunc(double(p.x) * kHostScale)),
            static_cast<int32_t>(std::trunc(double(p.y) * kHostScale))};
}

} // namespace

bool ToEngineUnits(double points, double limit, double* units)
{
    if (!std::isfinite(points))
        return false;
    const double v = points * kHostScale;
    if (!(std::fabs(v) <= limit))
        return false;
    *units = v;
    return true;
}

bool GeometryInRange(IPathGeometry& geometry, double limit, int64_t maxSpan)
{
    bool ok = true;
    double unused;
    // The segment being read: from the last end to the points since. The
    // closing line, from the last end back to the first point, is checked
    // as well: areas are closed whether the path is or not.
    HostPoint first, last, low, high;
    const auto spanFits = [&](HostPoint a, HostPoint b) {
        return std::abs(int64_t{a.x} - b.x) <= maxSpan && std::abs(int64_t{a.y} - b.y) <= maxSpan;
    };
    Walk(
        geometry,
        [&](const ZelPoint& p, int role) {
            ok = ok && ToEngineUnits(p.x, limit, &unused) && ToEngineUnits(p.y, limit, &unused);
            if (!ok)
                return;
            const HostPoint q = Convert(p);
            if (role == 0 || role == 1 || role == 2) {
                low = high = role == 0 ? q : last;
            }
            low = {std::min(low.x, q.x), std::min(low.y, q.y)};
            high = {std::max(high.x, q.x), std::max(high.y, q.y)};
            ok = spanFits(low, high);
            if (role == 0)
                first = q;
            if (role != 2 && role != 3)
                last = q;
        },
        [] {}, [&](bool hadPoints, bool) { ok = ok && (!hadPoints || spanFits(first, last)); });
    return ok;
}

namespace {

// Hands each point to the visitor by its role; answers false, visiting
// nothing, once inRange refuses one.
template <class InRange> bool Read(IPathGeometry& geometry, GeometryVisitor& visitor, InRange&& inRange)
{
    bool ok = true;
    HostPoint c1, c2;
    Walk(
        geometry,
        [&](const ZelPoint& p, int role) {
            ok = ok && inRange(p);
            if (!ok)
                return;
            switch (role) {
            case 0:
                visitor.MoveTo(Convert(p));
                break;
            case 1:
                visitor.LineTo(Convert(p));
                break;
            case 2:
                c1 = Convert(p);
                break;
            case 3:
                c2 = Convert(p);
                break;
            default:
                visitor.CurveTo(c1, c2, Convert(p));
                break;
            }
        },
        [&] {
            if (ok)
                visitor.BeginGeometryPath();
        },
        [&](bool had, bool open) {
            if (ok)
                visitor.EndGeometryPath(had, open);
        });
    return ok;
}

} // namespace

void ReadGeometry(IPathGeometry& geometry, GeometryVisitor& visitor)
{
    Read(geometry, visitor, [](const ZelPoint&) { return true; });
}

bool ReadGeometryInRange(IPathGeometry& geometry, double limit, GeometryVisitor& visitor)
{
    double unused;
    return Read(geometry, visitor, [&](const ZelPoint& p) {
        return ToEngineUnits(p.x, limit, &unused) && ToEngineUnits(p.y, limit, &unused);
    });
}

} // namespace skirtline::plugin
