/*
 * Turns pointer positions into hit zones, moves, rotations, scales, skews and cursor ids for a box
 * being dragged. These functions keep no state between calls; what was fixed at the press travels
 * in HandleDrag, and the current point is passed in. A handle drag goes through ComputeTransform,
 * which measures scale and skew in the item's own unrotated, unskewed frame, then HandleMatrix,
 * which applies them in that frame. Both halves must agree on the frame and on scaling before
 * skewing. Angles are in degrees, and y grows downwards.
 */
#include "Plug-ins/Layout/Warpwell/WarpwellGeometry.h"

#include <algorithm>
#include <cmath>

namespace warpwell {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Slightly above 2, so that a drag of exactly 2 to 1 still counts as diagonal: (20, 10) becomes
// (10, 10).
constexpr double kRatioFactor = 2.00000001;
constexpr double kMinScale = 0.035;

double X(const ZelPoint& p) { return double(p.x); }
double Y(const ZelPoint& p) { return double(p.y); }

// The box moved by (dx, dy) pushed inside the area: the shift that does it.
double PushInside(double low, double high, double areaLow, double areaHigh)
{
    if (low < areaLow)
        return areaLow - low;
    // The max lets the low edge win when the box is larger than the area: 10..130 in 0..100 moves
    // by -10, not -30.
    if (high > areaHigh)
        return std::max(areaHigh - high, areaLow - low);
    return 0;
}

} // namespace

// Handles 0 to 3 are the middles of the top, left, bottom and right sides, 4 to 7 the corners
// clockwise from top left. The opposite table, the hit order and the cursors depend on this
// numbering; another number gives the centre.
ZelPoint HandlePoint(const ZelRect& b, int32_t h)
{
    const double l = double(b.left), t = double(b.top), r = double(b.right), bt = double(b.bottom), cx = (l + r) / 2, cy = (t + bt) / 2;
    switch (h) {
    case 0: return {cx, t};
    case 1: return {l, cy};
    case 2: return {cx, bt};
    case 3: return {r, cy};
    case 4: return {l, t};
    case 5: return {r, t};
    case 6: return {r, bt};
    case 7: return {l, bt};
    default: return {cx, cy};
    }
}

ZelPoint OppositePoint(const ZelRect& b, int32_t h)
{
    static constexpr int32_t kOpposite[9] = {2, 3, 0, 1, 6, 7, 4, 5, 8};
    // The range check keeps a handle of -1, as HitTest returns off the handles, from indexing
    // outside the table.
    return HandlePoint(b, h >= 0 && h <= 8 ? kOpposite[h] : kCentreHandle);
}

PressTarget HitTest(const ZelRect& b, const ZelPoint& p, double handleSize, double rotateZone)
{
    if (RectIsEmpty(b))
        return {};
    // Handles come before the inside and rotate zones because their squares overlap both.
    // handleSize is half a square's side. The first match wins, so on a tiny box the side handles
    // beat the corners, and the centre comes last.
    for (int32_t h = 0; h <= kCentreHandle; ++h) {
        const ZelPoint q = HandlePoint(b, h);
        if (std::fabs(X(p) - X(q)) <= handleSize && std::fabs(Y(p) - Y(q)) <= handleSize)
            return {PressZone::kHandle, h};
    }
    if (X(p) >= double(b.left) && X(p) <= double(b.right) && Y(p) >= double(b.top) && Y(p) <= double(b.bottom))
        return {PressZone::kInside, -1};
    if (X(p) >= double(b.left) - rotateZone && X(p) <= double(b.right) + rotateZone && Y(p) >= double(b.top) - rotateZone &&
        Y(p) <= double(b.bottom) + rotateZone)
        return {PressZone::kRotate, -1};
    return {};
}

ZelRect WidenedArea(const ZelRect& a, const ZelRect& b)
{
    // Leaves 5 units of overlap: a box 50 wide widens the area by 45 each side, so a box kept
    // within the result still covers 5 of a. A box of 5 or less adds nothing and must stay wholly
    // within a.
    const double w = std::max(0.0, b.Width() - 5), h = std::max(0.0, b.Height() - 5);
    return {double(a.left) - w, double(a.top) - h, double(a.right) + w, double(a.bottom) + h};
}

// With shift, the move follows an axis or a 45 degree diagonal. From (0, 0), (30, 10) has ratio 3
// and gives (30, 0); (30, 20) has ratio 1.5 and gives (20, 20), the shorter component setting the
// length. Testing for a short component below one unit first also avoids dividing by zero.
ZelPoint ConstrainMovePoint(const ZelPoint& press, const ZelPoint& point, bool shift, const ZelRect& bounds,
                            const ZelRect& allowed)
{
    ZelPoint p = point;
    const double dx = X(point) - X(press), dy = Y(point) - Y(press);
    if (shift) {
        if (std::fabs(dx) > std::fabs(dy) + kTolerance) {
            if (std::trunc(dy) == 0 || std::fabs(dx / dy) > kRatioFactor)
                p = {X(point), Y(press)};
            else
                p = {X(press) + (dx <= kTolerance ? -std::fabs(dy) : std::fabs(dy)), Y(point)};
        } else {
            if (std::trunc(dx) == 0 || std::fabs(dy / dx) > kRatioFactor)
                p = {X(press), Y(point)};
            else
                p = {X(point), Y(press) + (dy <= kTolerance ? -std::fabs(dx) : std::fabs(dx))};
        }
    }
    // Limiting comes after the shift rule, so the allowed area wins even if the point then leaves
    // the axis or diagonal. bounds is the box before the move.
    const double mx = X(p) - X(press), my = Y(p) - Y(press);
    const double sx = PushInside(double(bounds.left) + mx, double(bounds.right) + mx, double(allowed.left), double(allowed.right));
    const double sy = PushInside(double(bounds.top) + my, double(bounds.bottom) + my, double(allowed.top), double(allowed.bottom));
    return {X(p) + sx, Y(p) + sy};
}

double PointAngle(const ZelPoint& point, const ZelPoint& centre)
{
    const double dx = X(point) - X(centre), dy = Y(point) - Y(centre);
    if (dx == 0 && dy == 0)
        return 0;
    // Negated so that angles grow anticlockwise with y downwards. The result lies in (-180, 180];
    // -180 is folded to 180 so that straight left has one value.
    const double a = -std::atan2(dy, dx) * 180.0 / kPi;
    return a <= -180.0 ? a + 360.0 : a;
}

// Picks the turn of angle closest to near, so a drag crossing straight left doesn't jump: -170
// near 175 becomes 190.
double UnwrapAngle(double angle, double near)
{
    if (!std::isfinite(angle) || !std::isfinite(near))
        return angle;
    return angle - 360.0 * std::round((angle - near) / 360.0);
}

double SnapRotation(double start, double angle, bool shift)
{
    if (!shift)
        return angle;
    // Whole degrees decide the step: 67 past the start leaves remainder 22 and gives 45, while 68
    // leaves 23 and gives 90.
    const double diff = std::trunc(angle - start);
    if (!std::isfinite(diff))
        return start;
    const auto d = static_cast<int64_t>(diff);
    const int64_t q = d / 45, r = d % 45;
    int64_t step = r >= 23 ? (q + 1) * 45 : q * 45;
    if (step > 360)
        step = 0;
    return start + double(step);
}

// Bisects between an accepted and a refused angle until they are about a degree apart.
// lastAccepted is taken as accepted without a test. With 0 accepted, 8 wanted and refusal above 5,
// it tries 4, 6 and 5, then 5.5, and returns 5.
double FitRotation(double wanted, double lastAccepted, const std::function<bool(double)>& refused)
{
    if (!refused(wanted))
        return wanted;
    double ok = lastAccepted, bad = wanted;
    while (std::fabs(bad - ok) > 1.00000001) {
        const double mid = (ok + bad) / 2;
        if (refused(mid))
            bad = mid;
        else
            ok = mid;
    }
    // The last middle, or when that is refused too the accepted end of the
    // interval, which is as near the limit.
    const double mid = (ok + bad) / 2;
    return refused(mid) ? ok : mid;
}

ZelMatrix RotationAbout(const ZelPoint& c, double r)
{
    ZelMatrix m;
    m.Translate(-X(c), -Y(c));
    // r has the opposite sign to the angle Rotate takes.
    m.Rotate(-r);
    m.Translate(X(c), Y(c));
    return m;
}

double ItemRotation(const ZelMatrix& m) { return m.RotationAngle(); }

double ItemXSkew(const ZelMatrix& m)
{
    ZelMatrix q = m;
    // The rotation must come out first; what then remains in c and d is the slant of the y axis.
    q.Rotate(-ItemRotation(m));
    if (std::fabs(q.d) < 1e-300)
        return 0;
    return std::atan2(q.c, q.d) * 180.0 / kPi;
}

// Keeps a scale from collapsing to zero while still letting the box flip. With origin 100 and
// extent 200, c = 104 gives 0.02, raised to 0.035 with c moved to 107; c = 92 gives -0.04 and
// stands. A press level with the reference has no extent to divide by and gives 1.
double ClampScaleRatio(double& c, double origin, double extent)
{
    if (!(std::fabs(extent) >= kTolerance))
        return 1;
    double r = (c - origin) / extent;
    if (r >= -kMinScale - kTolerance && r <= kMinScale + kTolerance) {
        r = r >= -kTolerance ? kMinScale : -kMinScale;
        c = origin + extent * r;
    }
    return r;
}

// Takes the item's rotation, then its skew, off about the reference, the same steps ScaleMatrix
// and SkewMatrix start with. Several items have no common frame, so their point stays as it is.
ZelPoint ToItemSpace(const HandleDrag& d, const ZelPoint& p)
{
    if (!d.singleItem)
        return p;
    ZelMatrix m;
    m.Translate(-X(d.reference), -Y(d.reference));
    m.Rotate(-ItemRotation(d.item));
    m.Skew(-ItemXSkew(d.item), 0);
    m.Translate(X(d.reference), Y(d.reference));
    return m.Transform(p);
}

namespace {

void ComputeScale(const HandleDrag& d, ZelPoint p, const ZelPoint& s, HandleResult& r)
{
    double x = X(p), y = Y(p);
    if (IsLeftOrRightHandle(d.handle)) {
        r.xScale = ClampScaleRatio(x, X(d.reference), X(s) - X(d.reference));
        r.yScale = 1;
    } else if (IsTopOrBottomHandle(d.handle)) {
        r.xScale = 1;
        r.yScale = ClampScaleRatio(y, Y(d.reference), Y(s) - Y(d.reference));
    } else {
        r.xScale = ClampScaleRatio(x, X(d.reference), X(s) - X(d.reference));
        r.yScale = ClampScaleRatio(y, Y(d.reference), Y(s) - Y(d.reference));
    }
}

void ComputeSkew(const HandleDrag& d, const ZelPoint& p, const ZelPoint& s, HandleResult& r)
{
    // b is where the pressed point lands after scaling alone. For a bottom handle pressed at (50,
    // 100), reference (50, 0), dragged to (80, 120), b is (50, 120); the slide of 30 over h = 120
    // gives about 14 degrees.
    ZelPoint b = p;
    if (IsTopOrBottomHandle(d.handle))
        b.x = s.x;
    else
        b.y = s.y;
    r.skewAxis = VectorAngle(ZelPoint{X(p) - X(b), Y(p) - Y(b)});
    ZelMatrix m;
    m.Translate(-X(d.reference), -Y(d.reference));
    m.Rotate(-r.skewAxis);
    // The skew that carries the edge's point b, at distance h from the
    // reference's edge, along the axis to p; none for a press on the
    // reference's line.
    const ZelPoint mp = m.Transform(p), mb = m.Transform(b);
    const double h = Y(mb);
    r.skewAngle = std::fabs(h) < kTolerance ? 0 : std::atan((X(mp) - X(mb)) / h) * 180.0 / kPi;
}

} // namespace

HandleResult ComputeTransform(const HandleDrag& d, const ZelPoint& point, bool shift)
{
    HandleResult r;
    ZelPoint p = ToItemSpace(d, point);
    const ZelPoint s = ToItemSpace(d, d.press);
    if (IsSideHandle(d.handle)) {
        ComputeScale(d, p, s, r);
        if (d.skewMode) {
            // Shift makes a pure skew: the point is held to the pressed edge's line and the scale
            // just computed is dropped. Without shift, one drag both scales and skews.
            if (shift) {
                if (IsLeftOrRightHandle(d.handle))
                    p.x = s.x;
                else
                    p.y = s.y;
                r.xScale = r.yScale = 1;
            }
            ComputeSkew(d, p, s, r);
        }
    } else if (shift) {
        // Proportional scaling: the drag g is projected on the line e from reference to press. For
        // e = (30, 40) and g = (6, 8), k = (10 + 50) / 50 = 1.2; a drag at right angles to e gives
        // 1.
        const ZelPoint e{X(s) - X(d.reference), Y(s) - Y(d.reference)}, g{X(p) - X(s), Y(p) - Y(s)};
        const double le = std::hypot(X(e), Y(e)), lg = std::hypot(X(g), Y(g));
        if (le >= kTolerance) {
            const double k = (lg * std::cos((VectorAngle(e) - VectorAngle(g)) * kPi / 180.0) + le) / le;
            r.xScale = r.yScale = k;
        }
    } else {
        ComputeScale(d, p, s, r);
    }
    return r;
}

ZelMatrix ScaleMatrix(const HandleDrag& d, double sx, double sy)
{
    const double rx = X(d.reference), ry = Y(d.reference);
    if (!d.singleItem) {
        ZelMatrix m;
        m.Translate(-rx, -ry);
        m.Scale(sx, sy);
        m.Translate(rx, ry);
        return m;
    }
    const double rho = ItemRotation(d.item), kappa = ItemXSkew(d.item);
    ZelMatrix n = d.item;
    n.Translate(-rx, -ry);
    n.Rotate(-rho);
    n.Skew(-kappa, 0);
    n.Scale(sx, sy);
    n.Skew(kappa, 0);
    n.Rotate(rho);
    n.Translate(rx, ry);
    // Removing the item's own matrix leaves just the change, so item times the result equals n.
    // This needs an invertible item matrix.
    return d.item.Inverse() * n;
}

ZelMatrix SkewMatrix(const HandleDrag& d, double axis, double angle)
{
    const double rx = X(d.reference), ry = Y(d.reference);
    if (!d.singleItem) {
        ZelMatrix m;
        m.Translate(-rx, -ry);
        m.Rotate(-axis);
        m.Skew(angle, 0);
        m.Rotate(axis);
        m.Translate(rx, ry);
        return m;
    }
    const double rho = ItemRotation(d.item), kappa = ItemXSkew(d.item);
    ZelMatrix n = d.item;
    n.Translate(-rx, -ry);
    n.Rotate(-rho);
    n.Skew(-kappa, 0);
    // The skew axis was measured in the item's frame, so its rotation nests inside the item's, and
    // the steps are undone in reverse order.
    n.Rotate(-axis);
    n.Skew(angle, 0);
    n.Rotate(axis);
    n.Skew(kappa, 0);
    n.Rotate(rho);
    n.Translate(rx, ry);
    return d.item.Inverse() * n;
}

ZelMatrix HandleMatrix(const HandleDrag& d, const HandleResult& r)
{
    ZelMatrix m;
    // Scale goes before skew because ComputeSkew measures from the already scaled edge. Untouched
    // parts are skipped, so a drag without effect yields the starting matrix unchanged.
    if (r.xScale != 1 || r.yScale != 1)
        m = m * ScaleMatrix(d, r.xScale, r.yScale);
    if (r.skewAngle != 0)
        m = m * SkewMatrix(d, r.skewAxis, r.skewAngle);
    return m;
}

int32_t RotateCursorForAngle(const ZelPoint& point, const ZelPoint& centre)
{
    const double dx = X(point) - X(centre), dy = Y(point) - Y(centre);
    double a = 0;
    if (std::fabs(dx) >= kTolerance) {
        // Unlike PointAngle, this angle grows clockwise and is brought to 0..360. The vertical
        // case is split off above because dx divides here.
        a = std::atan(dy / dx) * 180.0 / kPi;
        if (dx <= kTolerance)
            a += 180;
        else if (a < -kTolerance)
            a += 360;
    } else if (dy > kTolerance) {
        a = 90;
    } else if (dy < -kTolerance) {
        a = 270;
    }
    struct Band {
        double from;
        int32_t cursor;
    };
    // Bands are 45 degrees wide and must stay in descending order, since the first lower limit
    // reached wins. An offset of (10, -10) gives 315 and cursor 135; below 22.5 the loop falls
    // through to 132, as from 337.5 up.
    static constexpr Band kBands[] = {{337.5, 132}, {292.5, 135}, {247.5, 134}, {202.5, 133},
                                      {157.5, 131}, {112.5, 128}, {67.5, 129},  {22.5, 130}};
    for (const Band& b : kBands)
        if (a >= b.from - kTolerance)
            return b.cursor;
    return 132;
}

int32_t HandleCursor(int32_t h)
{
    switch (h) {
    case 0:
    case 2: return 277;
    case 1:
    case 3: return 278;
    case 4:
    case 6: return 280;
    case 5:
    case 7: return 279;
    case 8: return kMoveCursor;
    default: return kNothingCursor;
    }
}

// Maps a cursor both ways between the host's and the plug-in's ids. *plugin is written only when a
// swap happens, so the caller's earlier value survives otherwise; null is accepted.
int32_t SkewCursorSwap(int32_t cursor, bool skewMode, bool* plugin)
{
    bool ignored = false;
    if (!plugin)
        plugin = &ignored;
    struct Pair {
        int32_t host, own;
    };
    static constexpr Pair kPairs[] = {{277, 137}, {278, 136}, {279, 139}, {280, 138}};
    for (const Pair& p : kPairs) {
        if (skewMode && cursor == p.host) {
            *plugin = true;
            return p.own;
        }
        if (!skewMode && cursor == p.own) {
            *plugin = false;
            return p.host;
        }
    }
    return cursor;
}

} // namespace warpwell
