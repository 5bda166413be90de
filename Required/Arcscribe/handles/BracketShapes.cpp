/*
 * Works out handle geometry in the path item's inner coordinates and finds which handle lies under
 * a point. The hit test calls the same builders that hand the shapes to callers, so a changed size
 * or position there moves the clickable area too. Brackets are laid out in pasteboard coordinates
 * and carried back through the inverse of the item's matrix, while hits are measured after the
 * item's and the view's matrices. Nothing is kept between calls: results rest on the range and
 * context passed in. The port flags stand apart and come from character counts alone.
 */
#include "Required/Arcscribe/handles/BracketShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace arcscribe {

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;
// A point tested by the hit-test port covers its own device pixel: a stroke
// of width w is hit within w / 2 of the line, plus half a pixel.
constexpr double kHitLineWidth = 1.0;
// Together with half the line width this gives a reach of 0.5 + 0.5 = 1 device pixel to either
// side of a line.
constexpr double kHitSlack = 0.5;
// Brackets closer than this to the path's start give way to what lies
// beside them (the start bracket cannot be moved before the start anyway).
constexpr double kStartZone = 5.0;

ZelPoint Turn(const ZelPoint& p, double degrees)
{
    const double c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
    return {double(p.x) * c - double(p.y) * s, double(p.x) * s + double(p.y) * c};
}

ZelPoint Add(const ZelPoint& a, const ZelPoint& b) { return {double(a.x) + double(b.x), double(a.y) + double(b.y)}; }

// Makes a scale usable as a divisor: the sign is dropped, so a mirrored view does not turn the
// offsets over, and a scale of practically zero counts as 1.
double SafeScale(double s) { return std::fabs(s) > 1e-12 ? std::fabs(s) : 1.0; }

// The angle by which the matrix shears its y axis away from the
// perpendicular of its x axis, in (-180, 180].
double XSkewAngle(const ZelMatrix& m)
{
    // A plain matrix gives 90 - 0 - 90 = 0. One with its y axis mirrored gives 180 or -180 before
    // the loops, and both end as 180.
    double skew = VectorAngle(ZelPoint{m.c, m.d}) - VectorAngle(ZelPoint{m.a, m.b}) - 90.0;
    while (skew > 180.0)
        skew -= 360.0;
    while (skew <= -180.0)
        skew += 360.0;
    return skew;
}

double DistanceToSegment(const ZelPoint& p, const ZelPoint& a, const ZelPoint& b)
{
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    const double len2 = dx * dx + dy * dy;
    // A segment of no length has no direction to project on, so t stays 0 and the distance is
    // measured to a.
    double t = len2 > 0 ? ((double(p.x) - double(a.x)) * dx + (double(p.y) - double(a.y)) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (double(a.x) + t * dx), double(p.y) - (double(a.y) + t * dy));
}

// Even-odd containment of p in the polygon.
bool Contains(const ZelPoint* poly, int n, const ZelPoint& p)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The first condition holds only when the edge's ends lie on different sides of p's
        // height, so yj - yi is never zero in the division.
        if ((yi > double(p.y)) != (yj > double(p.y)) && double(p.x) < (xj - xi) * (double(p.y) - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// p is already in device pixels, whereas the shapes passed to Stroke and Fill are in inner
// coordinates and are transformed here.
struct DeviceTest {
    ZelMatrix toDevice;
    ZelPoint p;
    bool Stroke(const ZelPoint& a, const ZelPoint& b) const
    {
        return DistanceToSegment(p, toDevice.Transform(a), toDevice.Transform(b)) <= kHitLineWidth / 2 + kHitSlack;
    }
    bool Fill(const ZelPoint (&box)[4]) const
    {
        ZelPoint d[4];
        for (int i = 0; i < 4; ++i)
            d[i] = toDevice.Transform(box[i]);
        if (Contains(d, 4, p))
            return true;
        // The outline belongs to the box.
        for (int i = 0; i < 4; ++i)
            if (DistanceToSegment(p, d[i], d[(i + 1) % 4]) <= kHitLineWidth / 2 + kHitSlack)
                return true;
        return false;
    }
};

} // namespace

BracketShapes BuildBracketShapes(const ArcscribePathGeometry& range, int32_t kind, const BracketContext& context)
{
    double start = 0, end = 0;
    range.GetStartEnd(&start, &end);
    double a = 0;
    // The path's direction at that point comes back in a, in degrees as Turn expects; it turns the
    // bracket line but not the box.
    const ZelPoint at = range.PointAtLength(kind == kEndBracket ? end : start, &a);

    const double s = kind == kEndBracket ? 1.0 : -1.0;
    // Offsets are turned and added in pasteboard units, hence the division by the view's scale:
    // with an unscaled item at 200 % the box's 8 becomes 4 units. The item's own scale is
    // multiplied in because the inverse matrix in place divides it out again.
    const double sy = context.item.YScale() / SafeScale(context.view.YScale());
    const double sx = context.item.XScale() / SafeScale(context.view.XScale());
    auto scaled = [&](double x, double y) { return ZelPoint{x * sx, y * sy}; };

    BracketShapes out;
    out.box[0] = scaled(0, -4);
    out.box[1] = scaled(8 * s, -4);
    out.box[2] = scaled(8 * s, 4);
    out.box[3] = scaled(0, 4);
    if (kind == kEndBracket) {
        out.arrow[0] = scaled(3, -2);
        out.arrow[1] = scaled(3, 2);
        out.arrow[2] = scaled(5, 0);
    } else {
        out.arrow[0] = scaled(-5, -2);
        out.arrow[1] = scaled(-5, 2);
        out.arrow[2] = scaled(-3, 0);
    }
    out.plus[0] = scaled(2, 0);
    out.plus[1] = scaled(6, 0);
    out.plus[2] = scaled(4, -2);
    out.plus[3] = scaled(4, 2);

    // The line across the band follows the path; in pasteboard coordinates
    // its midpoint is where the box sits.
    const ZelPoint line[2] = {context.item.Transform(Add(Turn(ZelPoint{0, context.first}, a), at)),
                              context.item.Transform(Add(Turn(ZelPoint{0, context.second}, a), at))};
    // With a band from 2.4 below to 9.6 above a level path at y = 40, the ends are 42.4 and 30.4
    // and the middle is 36.4.
    const ZelPoint middle{(double(line[0].x) + double(line[1].x)) / 2, (double(line[0].y) + double(line[1].y)) / 2};
    const double upright = context.item.RotationAngle() - XSkewAngle(context.item);
    const ZelMatrix back = context.item.Inverse();
    // The turn must come before the shift to the middle, since Turn rotates about the origin.
    auto place = [&](ZelPoint& p) { p = back.Transform(Add(Turn(p, upright), middle)); };
    for (ZelPoint& p : out.box)
        place(p);
    for (ZelPoint& p : out.arrow)
        place(p);
    for (ZelPoint& p : out.plus)
        place(p);
    out.line[0] = back.Transform(line[0]);
    out.line[1] = back.Transform(line[1]);
    return out;
}

CenterShape BuildCenterShape(const ArcscribePathGeometry& range, const BracketContext& context)
{
    double a = 0;
    const ZelPoint at = range.PointAtLength(range.GetMiddle(), &a);
    // Only the view's scale counts here because these points are placed directly in inner
    // coordinates. At 200 % the line reaches 5 units to either side of the middle.
    const double sx = 1.0 / SafeScale(context.view.XScale()), sy = 1.0 / SafeScale(context.view.YScale());
    auto place = [&](double x, double y) { return Add(Turn(ZelPoint{x * sx, y * sy}, a), at); };
    CenterShape out;
    out.line[0] = place(-10, 0);
    out.line[1] = place(10, 0);
    out.tick[0] = place(0, 0);
    out.tick[1] = place(0, -10);
    return out;
}

ZelPoint BoxCenter(const BracketShapes& shapes)
{
    // Corners 0 and 2 are opposite, so their midpoint is the centre however the box is turned.
    return {(double(shapes.box[0].x) + double(shapes.box[2].x)) / 2, (double(shapes.box[0].y) + double(shapes.box[2].y)) / 2};
}

int32_t PortFlags(int32_t frameStart, int32_t frameSpan, int32_t storyLength, bool lastFrame, int32_t firstOverset)
{
    // The tests return at the first match, so one flag at most is answered and text from an
    // earlier frame outranks overset. A start of -1, a frame holding nothing yet, passes both
    // position tests and can only give overset.
    if (frameStart > 0)
        return kPortTextBefore;
    // The frame's last character lies before the story's closing return.
    if (frameStart >= 0 && frameStart + frameSpan - 1 < storyLength - 1 && !lastFrame)
        return kPortTextAfter;
    if (lastFrame && firstOverset >= 0)
        return kPortOverset;
    return 0;
}

std::optional<int32_t> HitTestHandles(const ArcscribePathGeometry& range, const BracketContext& context, const ZelPoint& p)
{
    // Inner coordinates to device pixels: the item's matrix, then the view's.
    const ZelMatrix toDevice = context.item * context.view;
    // The point goes through the same matrix as the shapes, which keeps the reach in pixels the
    // same at every zoom.
    const DeviceTest hit{toDevice, toDevice.Transform(p)};

    const CenterShape centre = BuildCenterShape(range, context);
    if (hit.Stroke(centre.line[0], centre.line[1]) || hit.Stroke(centre.tick[0], centre.tick[1]))
        return kHitCenterBracket;

    const BracketShapes first = BuildBracketShapes(range, kStartBracket, context);
    const BracketShapes last = BuildBracketShapes(range, kEndBracket, context);
    const bool endLine = hit.Stroke(last.line[0], last.line[1]);
    if (hit.Stroke(first.line[0], first.line[1])) {
        const double start = range.GetStart();
        // The epsilon keeps a start of exactly 5 outside the zone. On a flipped path 200 long the
        // limit is 195, so a start at 196 is near and one at 194 is not.
        const bool nearStart = range.GetFlip() ? start > range.GetTotalLength() - kStartZone + kEpsilon
                                               : start < kStartZone - kEpsilon;
        if (!endLine || !nearStart)
            return kHitStartBracket;
    }
    // A start line that gave way also arrives here, so a box under the point still wins over the
    // end bracket's line.
    if (hit.Fill(first.box))
        return kHitStartBox;
    if (hit.Fill(last.box))
        return kHitEndBox;
    // Tested last because the end box has one edge on this line: where they coincide the box is
    // answered, and the line only where it runs on past the box.
    if (endLine)
        return kHitEndBracket;
    return std::nullopt;
}

} // namespace arcscribe
