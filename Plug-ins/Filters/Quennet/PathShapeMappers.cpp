// The six path shapes: each builds its path from its element and runs the
// pass-3 steps in its own order.
#include "Plug-ins/Filters/Quennet/PageItemMappers.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"

#include <algorithm>
#include <cmath>

namespace quennet {

namespace {

// Turns page shapes into lists of path points and runs the attribute steps for each shape. A path
// comes either from points stored on the element, moved through Place, or from the box that
// GetBounds gives. Bezier and irregular polygons also go the other way: when the base class has no
// bounds, GetBounds builds the path and measures it. Each BuildPath answers false when a
// coordinate is not finite. The attribute steps are inherited calls whose order differs by shape,
// so the sequences are not interchangeable.
constexpr double kPi = 3.14159265358979323846;
// The direction points of a quarter ellipse: 4/3 (sqrt 2 - 1).
constexpr double kKappa = 0.5522847498307936;
// Polygons of more corners than this are bad input.
constexpr int32_t kMaxSides = 1000;

bool Finite(const ZelPoint& p) { return std::isfinite(double(p.x)) && std::isfinite(double(p.y)); }

// True for an empty list as well, so the mappers that read stored points test for emptiness
// separately.
bool AllFinite(const std::vector<ZelPathPoint>& points)
{
    return std::all_of(points.begin(), points.end(), [](const ZelPathPoint& p) {
        return Finite(p.GetAnchorPoint()) && Finite(p.GetLeftDirPoint()) && Finite(p.GetRightDirPoint());
    });
}

// Takes the points in the order the source stores them, left, anchor, right, while the
// ZelPathPoint constructor wants the anchor first.
ZelPathPoint Curve(const ZelPoint& left, const ZelPoint& anchor, const ZelPoint& right)
{
    return ZelPathPoint(anchor, left, right, kCornerPoint);
}

// Direction points count too, so the box can be larger than the drawn curve. An empty list answers
// false and leaves both corners unwritten.
bool BoxOf(const std::vector<ZelPathPoint>& points, ZelPoint& topLeft, ZelPoint& bottomRight)
{
    if (points.empty())
        return false;
    // Starts from the first anchor and not from zero, or a shape lying away from the origin would
    // get a box stretched to reach it.
    double l = points[0].GetAnchorPoint().x, t = points[0].GetAnchorPoint().y, r = l, b = t;
    for (const ZelPathPoint& p : points)
        for (const ZelPoint& q : {p.GetAnchorPoint(), p.GetLeftDirPoint(), p.GetRightDirPoint()}) {
            l = std::min(l, double(q.x)), r = std::max(r, double(q.x));
            t = std::min(t, double(q.y)), b = std::max(b, double(q.y));
        }
    topLeft = {l, t};
    bottomRight = {r, b};
    return true;
}

} // namespace

// Four smooth points, clockwise from the top with y growing downwards. For a box 200 wide and 100
// high at the origin, kx is about 55.2, so the top point is (100, 0) with directions at (44.8, 0)
// and (155.2, 0).
std::vector<ZelPathPoint> EllipsePoints(const ZelRect& r)
{
    const double cx = (double(r.left) + double(r.right)) / 2, cy = (double(r.top) + double(r.bottom)) / 2;
    const double kx = (double(r.right) - double(r.left)) / 2 * kKappa, ky = (double(r.bottom) - double(r.top)) / 2 * kKappa;
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    return {ZelPathPoint({cx, t}, {cx - kx, t}, {cx + kx, t}, kSmoothPoint),
            ZelPathPoint({rr, cy}, {rr, cy - ky}, {rr, cy + ky}, kSmoothPoint),
            ZelPathPoint({cx, b}, {cx + kx, b}, {cx - kx, b}, kSmoothPoint),
            ZelPathPoint({l, cy}, {l, cy + ky}, {l, cy - ky}, kSmoothPoint)};
}

// Lays the corners on a unit circle, measures the box they really fill, then stretches that box
// onto r. Without the measuring step a triangle would not reach the bottom of its rectangle.
std::vector<ZelPathPoint> PolygonPoints(const ZelRect& r, int32_t sides, int32_t insetPercent)
{
    sides = std::clamp(sides, 3, kMaxSides);
    insetPercent = std::clamp(insetPercent, 0, 100);
    const bool star = insetPercent > 0;
    // A star alternates outer and inner corners, so five sides with an inset of 40 make ten
    // corners, the odd ones at radius 0.6.
    const int32_t corners = star ? 2 * sides : sides;
    const double inner = 1.0 - insetPercent / 100.0;
    std::vector<ZelPoint> unit;
    for (int32_t k = 0; k < corners; ++k) {
        // The first corner lies at minus 90 degrees, which is the top because y grows downwards.
        const double a = -kPi / 2 + 2 * kPi * k / corners;
        const double radius = star && (k % 2) ? inner : 1.0;
        unit.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    double l = unit[0].x, t = unit[0].y, rr = l, b = t;
    for (const ZelPoint& p : unit) {
        l = std::min(l, double(p.x)), rr = std::max(rr, double(p.x));
        t = std::min(t, double(p.y)), b = std::max(b, double(p.y));
    }
    // A triangle spans about 1.732 by 1.5 on the unit circle. In a 100 by 100 rectangle it scales
    // by about 57.7 and 66.7 and lands on (50, 0), (100, 100) and (0, 100). The tests keep a zero
    // extent from being a divisor.
    const double sx = rr > l ? (double(r.right) - double(r.left)) / (rr - l) : 0;
    const double sy = b > t ? (double(r.bottom) - double(r.top)) / (b - t) : 0;
    std::vector<ZelPathPoint> points;
    for (const ZelPoint& p : unit)
        points.emplace_back(ZelPoint{double(r.left) + (double(p.x) - l) * sx, double(r.top) + (double(p.y) - t) * sy});
    return points;
}

// ---- Bezier ----------------------------------------------------------------------

bool BezierMapper::BuildPath(std::vector<ZelPathPoint>& points, bool& closed)
{
    points.clear();
    // A missing list, or one of another type, fails both casts and leaves the path empty, which
    // the last line turns into false.
    const orvelle::Value* list = Peek("GetPathPointList");
    if (const auto* vertices = dynamic_cast<const orvelle::ValueVertexList*>(list)) {
        // Three vertices per point (left direction, anchor, right
        // direction); an incomplete last triple is left out.
        for (int32_t i = 0; i + 2 < vertices->Count(); i += 3)
            points.push_back(Curve(Place(*vertices->Nth(i)), Place(*vertices->Nth(i + 1)), Place(*vertices->Nth(i + 2))));
    } else if (const auto* pathPoints = dynamic_cast<const orvelle::ValuePathPointList*>(list)) {
        // A point per entry.
        for (const orvelle::OVPathPoint& p : pathPoints->Items())
            points.push_back(Curve(Place(p.GetLeftDirectionPoint()), Place(p.GetAnchorPoint()), Place(p.GetRightDirectionPoint())));
    }
    // Set even when the path turns out unusable, so callers must go by the result and not by this
    // flag.
    closed = ReadBool("GetIsClosed");
    return !points.empty() && AllFinite(points);
}

// Prefers the bounds of the base class and measures the path only when there are none. BuildPath
// must therefore not call GetBounds, or the two would call each other without end.
bool BezierMapper::GetBounds(ZelPoint& topLeft, ZelPoint& bottomRight)
{
    if (DrawingObjectMapper::GetBounds(topLeft, bottomRight))
        return true;
    std::vector<ZelPathPoint> points;
    bool closed = false;
    BuildPath(points, closed);
    return BoxOf(points, topLeft, bottomRight);
}

// A step that throws Exception ends the sequence, but the steps before it stay applied and the
// caller sees nothing. Here the non-printing step comes before the flip, unlike in the other
// shapes.
void BezierMapper::ApplyGraphicAttributes()
{
    try {
        ApplyRotation();
        ApplySkew();
        ApplyScale();
        ApplyNonPrinting();
        ApplyFlip();
        ReportMaskedElements();
        ApplyLock();
    } catch (const Exception&) {
    }
}

// ---- ellipse ---------------------------------------------------------------------

bool EllipseMapper::BuildPath(std::vector<ZelPathPoint>& points, bool& closed)
{
    // The corners are preset so that they have defined values whatever GetBounds answers; left
    // unwritten, they give an ellipse of no size at the origin.
    ZelPoint topLeft{0, 0}, bottomRight{0, 0};
    GetBounds(topLeft, bottomRight);
    points = EllipsePoints(ZelRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    closed = true;
    return AllFinite(points);
}

// Nothing is caught here: an exception from a step reaches the caller, and the later steps, with
// the lock as the last, do not run.
void EllipseMapper::ApplyGraphicAttributes()
{
    ApplyRotation();
    ApplySkew();
    ApplyScale();
    ApplyFlip();
    ReportMaskedElements();
    ApplyNonPrinting();
    ApplyLock();
}

// ---- irregular polygon -----------------------------------------------------------

bool IrregularPolyMapper::BuildPath(std::vector<ZelPathPoint>& points, bool& closed)
{
    points.clear();
    // The cast of a missing or differently typed list gives null, so the path stays empty and the
    // result is false.
    if (const auto* vertices = dynamic_cast<const orvelle::ValueVertexList*>(Peek("GetVertexList")))
        for (const orvelle::OVPoint& v : vertices->Items())
            points.emplace_back(Place(v));
    closed = ReadBool("GetIsClosedPolygon");
    return !points.empty() && AllFinite(points);
}

// Same fallback as for Bezier paths, with the same condition that BuildPath stays independent of
// GetBounds.
bool IrregularPolyMapper::GetBounds(ZelPoint& topLeft, ZelPoint& bottomRight)
{
    if (DrawingObjectMapper::GetBounds(topLeft, bottomRight))
        return true;
    std::vector<ZelPathPoint> points;
    bool closed = false;
    BuildPath(points, closed);
    return BoxOf(points, topLeft, bottomRight);
}

void IrregularPolyMapper::ApplyGraphicAttributes()
{
    ApplyRotation();
    ApplySkew();
    ApplyScale();
    ApplyFlip();
    ApplyNonPrinting();
    ReportMaskedElements();
    ApplyLock();
}

// ---- line ------------------------------------------------------------------------

bool LineMapper::BuildPath(std::vector<ZelPathPoint>& points, bool& closed)
{
    const auto* start = dynamic_cast<const orvelle::ValuePoint*>(Peek("GetptStart"));
    const auto* end = dynamic_cast<const orvelle::ValuePoint*>(Peek("GetptEnd"));
    ZelPoint a{0, 0}, b{0, 0};
    // Both ends are needed; with only one, that one is ignored too. The fallback draws the
    // diagonal of the bounds, for example from (10, 20) to (110, 70).
    if (start && end) {
        a = Place(start->GetPoint());
        b = Place(end->GetPoint());
    } else {
        GetBounds(a, b);
    }
    points = {ZelPathPoint(a), ZelPathPoint(b)};
    closed = false;
    return AllFinite(points);
}

// The one sequence here that does not report masked elements. Exception is swallowed as for Bezier
// paths.
void LineMapper::ApplyGraphicAttributes()
{
    try {
        ApplyRotation();
        ApplySkew();
        ApplyScale();
        ApplyFlip();
        ApplyNonPrinting();
        ApplyLock();
    } catch (const Exception&) {
    }
}

// ---- rectangle -------------------------------------------------------------------

bool RectangleMapper::BuildPath(std::vector<ZelPathPoint>& points, bool& closed)
{
    ZelPoint tl{0, 0}, br{0, 0};
    GetBounds(tl, br);
    // Corners run top left, top right, bottom right, bottom left. Swapping two neighbours would
    // make the outline cross itself.
    points = {ZelPathPoint(tl), ZelPathPoint(ZelPoint{br.x, tl.y}), ZelPathPoint(br), ZelPathPoint(ZelPoint{tl.x, br.y})};
    closed = true;
    return AllFinite(points);
}

void RectangleMapper::ApplyGraphicAttributes()
{
    try {
        // The matrix step precedes rotation, skew and scale; only rectangles and regular polygons
        // have it.
        ApplyTransformationMatrix();
        ApplyRotation();
        ApplySkew();
        ApplyScale();
        ApplyFlip();
        ReportMaskedElements();
        ApplyNonPrinting();
        ApplyLock();
    } catch (const Exception&) {
    }
}

// ---- regular polygon -------------------------------------------------------------

int32_t RegularPolyMapper::GetSides() const { return ReadInt("GetNumberOfSides", 6); }

// Turns a fraction into whole percent, cutting off the rest: 0.379 gives 37. The clamp precedes
// the cast because converting a double outside the int32_t range is undefined. PolygonPoints later
// narrows the value to 0 to 100, so a negative inset gives a plain polygon.
int32_t RegularPolyMapper::GetInsetPercent() const
{
    const double inset = ReadReal("GetStarInset", 0) * 100;
    return std::isfinite(inset) ? static_cast<int32_t>(std::clamp(std::trunc(inset), -1e6, 1e6)) : 0;
}

bool RegularPolyMapper::BuildPath(std::vector<ZelPathPoint>& points, bool& closed)
{
    ZelPoint tl{0, 0}, br{0, 0};
    GetBounds(tl, br);
    points = PolygonPoints(ZelRect{tl.x, tl.y, br.x, br.y}, GetSides(), GetInsetPercent());
    closed = true;
    return AllFinite(points);
}

// Runs the rectangle's steps in the same order, but lets exceptions through to the caller.
void RegularPolyMapper::ApplyGraphicAttributes()
{
    ApplyTransformationMatrix();
    ApplyRotation();
    ApplySkew();
    ApplyScale();
    ApplyFlip();
    ReportMaskedElements();
    ApplyNonPrinting();
    ApplyLock();
}

} // namespace quennet
