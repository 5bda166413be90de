/*
 * Computes the corner points and constraints of lines, ellipses and polygons from plain
 * coordinates, keeping no state between calls. Both branches of the line constraint share one
 * decision on the drag's direction and differ only in which ends they move. The polygon functions
 * all start from the same unit polygon and its bounding box, so the constraint's proportions agree
 * with the path later fitted to the rectangle. The key stepping changes only the drag record its
 * caller passes in, and expects times in the unit that the tick conversion returns.
 */
#include "Plug-ins/Graphics/Handworks/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace handworks {

namespace {

// The whole number toward zero of an offset is 0.
bool TruncatesToZero(double v) { return std::trunc(v) == 0; }

// A ratio of exactly 2 still counts as diagonal; the excess absorbs rounding.
constexpr double kAxisRatio = 2.00000001;

// The decision shared by both modes on the offset d from the fixed point:
// 0 horizontal, 1 vertical, 2 diagonal moving x, 3 diagonal moving y.
int LineDecision(double dx, double dy)
{
    // Equal offsets fail this test and go to the vertical half, where they end as 3, a diagonal
    // that moves y.
    if (std::fabs(dx) > std::fabs(dy) + kShapeTolerance) {
        // An offset below 1 counts as none, which also keeps zero out of the division. From (10,
        // 6) the ratio is 1.67 and the answer 2; from (10, 4) it is 2.5 and the line turns
        // horizontal.
        if (!TruncatesToZero(dy) && std::fabs(dx / dy) <= kAxisRatio)
            return 2;
        return 0;
    }
    // A drag without any movement ends here as vertical.
    if (TruncatesToZero(dx) || std::fabs(dy / dx) > kAxisRatio)
        return 1;
    return 3;
}

// The polygon's corners about (0, 0), radius 1, first corner at the top.
std::vector<ZelPoint> UnitPolygon(int32_t sides, int32_t inset)
{
    sides = std::clamp(sides, 3, 100);
    inset = std::clamp(inset, 0, 100);
    std::vector<ZelPoint> corners;
    const int32_t n = inset > 0 ? 2 * sides : sides;
    // Inset 0 makes no star at all, 50 puts the inner corners at half the radius, and 100 puts
    // them on the centre.
    const double inner = 1.0 - inset / 100.0;
    for (int32_t i = 0; i < n; ++i) {
        // y grows downwards, so -pi/2 is the top and the corners run clockwise on screen: for four
        // sides top, right, bottom, left.
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / n;
        const double radius = inset > 0 && i % 2 == 1 ? inner : 1.0;
        corners.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return corners;
}

// Needs at least one point; UnitPolygon returns three or more.
ZelRect Bounds(const std::vector<ZelPoint>& points)
{
    ZelRect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const ZelPoint& p : points)
        box = {std::min(double(box.left), double(p.x)), std::min(double(box.top), double(p.y)),
               std::max(double(box.right), double(p.x)), std::max(double(box.bottom), double(p.y))};
    return box;
}

} // namespace

void ConstrainLine(ZelPoint& start, ZelPoint& point, bool centreMode)
{
    if (!centreMode) {
        const double dx = double(point.x) - double(start.x), dy = double(point.y) - double(start.y);
        switch (LineDecision(dx, dy)) {
        case 0: point.y = double(start.y); break;
        case 1: point.x = double(start.x); break;
        // The longer offset is cut to the shorter one and keeps its sign: from (0, 0), a point at
        // (10, 6) becomes (6, 6).
        case 2: point.x = double(start.x) + (dx > kShapeTolerance ? std::fabs(dy) : -std::fabs(dy)); break;
        default: point.y = double(start.y) + (dy > kShapeTolerance ? std::fabs(dx) : -std::fabs(dx)); break;
        }
        return;
    }
    // Taken before either end changes; the offsets below are therefore half the line's extent.
    const ZelPoint c{(double(start.x) + double(point.x)) / 2, (double(start.y) + double(point.y)) / 2};
    const double dx = double(point.x) - double(c.x), dy = double(point.y) - double(c.y);
    switch (LineDecision(dx, dy)) {
    case 0:
        // point takes the right end and start the left whichever way the drag ran, so the two can
        // change places.
        point = {double(c.x) + std::fabs(dx), double(c.y)};
        start = {double(c.x) - std::fabs(dx), double(c.y)};
        break;
    case 1:
        point = {double(c.x), double(c.y) + std::fabs(dy)};
        start = {double(c.x), double(c.y) - std::fabs(dy)};
        break;
    case 2: {
        // Ends (0, 0) and (20, 12) have centre (10, 6) and offsets 10 and 6; s is 6, and the ends
        // become (4, 0) and (16, 12).
        const double s = dx > kShapeTolerance ? std::fabs(dy) : -std::fabs(dy);
        point.x = double(c.x) + s;
        start.x = double(c.x) - s;
        break;
    }
    default: {
        const double s = dy > kShapeTolerance ? std::fabs(dx) : -std::fabs(dx);
        point.y = double(c.y) + s;
        start.y = double(c.y) - s;
        break;
    }
    }
}

ZelRect SpannedRect(const ZelPoint& a, const ZelPoint& b)
{
    return {std::min(double(a.x), double(b.x)), std::min(double(a.y), double(b.y)), std::max(double(a.x), double(b.x)),
            std::max(double(a.y), double(b.y))};
}

std::vector<ZelPathPoint> EllipsePath(const ZelRect& r)
{
    // Four cubic quarters; the direction lines' length is kappa times the radius.
    constexpr double kKappa = 0.5522847498307936;
    const double cx = (double(r.left) + double(r.right)) / 2, cy = (double(r.top) + double(r.bottom)) / 2;
    const double rx = r.Width() / 2, ry = r.Height() / 2;
    const double kx = kKappa * rx, ky = kKappa * ry;
    // left is the handle toward the previous point and right the one toward the next, in clockwise
    // order; swapping them would twist each quarter.
    auto smooth = [](ZelPoint a, ZelPoint left, ZelPoint right) { return ZelPathPoint(a, left, right, kSmoothPoint); };
    return {
        smooth({cx, cy - ry}, {cx - kx, cy - ry}, {cx + kx, cy - ry}),
        smooth({cx + rx, cy}, {cx + rx, cy - ky}, {cx + rx, cy + ky}),
        smooth({cx, cy + ry}, {cx + kx, cy + ry}, {cx - kx, cy + ry}),
        smooth({cx - rx, cy}, {cx - rx, cy + ky}, {cx - rx, cy - ky}),
    };
}

// A hexagon is about 1.732 wide and 2 high, which gives 0.866.
double PolygonAspect(int32_t sides, int32_t inset)
{
    const ZelRect box = Bounds(UnitPolygon(sides, inset));
    return box.Width() / box.Height();
}

std::vector<ZelPathPoint> PolygonPath(const ZelRect& r, int32_t sides, int32_t inset)
{
    const std::vector<ZelPoint> unit = UnitPolygon(sides, inset);
    const ZelRect box = Bounds(unit);
    std::vector<ZelPathPoint> path;
    path.reserve(unit.size());
    for (const ZelPoint& p : unit) {
        // Brings the corner to 0..1 within the polygon's own box, then stretches it over the
        // rectangle. The divisors are not zero, as three or more corners on a circle have width
        // and height.
        const double x = double(r.left) + (double(p.x) - double(box.left)) / box.Width() * r.Width();
        const double y = double(r.top) + (double(p.y) - double(box.top)) / box.Height() * r.Height();
        path.emplace_back(ZelPoint{x, y});
    }
    return path;
}

void ConstrainPolygon(const ZelPoint& start, ZelPoint& point, int32_t sides, int32_t inset)
{
    const double a = PolygonAspect(sides, inset);
    const double w = std::fabs(double(point.x) - double(start.x)), h = std::fabs(double(point.y) - double(start.y));
    // Reduces whichever side is too long. For a hexagon (0.866) a 100 by 200 drag keeps its width
    // and gets height 115.5, while 200 by 100 gets width 86.6. With no height the quotient is
    // infinite or NaN, so the second branch runs and the width becomes 0.
    if ((w / h) / a <= 1.00000001)
        point.y = double(start.y) + (double(point.y) - double(start.y) > kShapeTolerance ? w / a : -w / a);
    else
        point.x = double(start.x) + (double(point.x) - double(start.x) > kShapeTolerance ? h * a : -h * a);
}

uint32_t TicksToSixtieths(uint32_t milliseconds)
{
    // The fraction is dropped and the factor lies just under 0.06, so 1000 milliseconds give 59.
    return static_cast<uint32_t>(static_cast<double>(milliseconds) * 0.05999988000024);
}

bool StepPolygonKeys(PolygonDrag& drag, const ArrowKeys& keys, uint32_t now, bool moved)
{
    // The unsigned difference: the tick count wraps, and a reading a wrap
    // later must not look like one in the past.
    if (moved && now - drag.keyTime <= 6)
        return moved;
    // An arrow held at a limit changes no value but still asks for a redraw.
    if (keys.up || keys.down || double(keys.left) || double(keys.right))
        moved = true;
    if (keys.down && drag.sides > 3)
        --drag.sides;
    if (keys.up && drag.sides < 100)
        ++drag.sides;
    // The bound matters for an inset that is no multiple of 5: 3 goes to 0, not to -2.
    if (double(keys.left) && drag.inset > 0)
        drag.inset = std::max(0, drag.inset - 5);
    if (double(keys.right) && drag.inset < 100)
        drag.inset = std::min(100, drag.inset + 5);
    // Noted even when no arrow was down, so the pause counts from the last reading, not from the
    // last change.
    drag.keyTime = now;
    return moved;
}

} // namespace handworks
