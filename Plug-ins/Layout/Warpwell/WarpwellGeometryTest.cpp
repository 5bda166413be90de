// The free-transform arithmetic on its own: presses, moves, rotations,
// scales and skews, the matrices for a rotated item, and the cursors.
#include "Plug-ins/Layout/Warpwell/WarpwellGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace warpwell {
namespace {

void ExpectPoint(const ZelPoint& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(double(p.x), x, tolerance);
    EXPECT_NEAR(double(p.y), y, tolerance);
}

void ExpectMatrix(const ZelMatrix& m, const ZelMatrix& n)
{
    EXPECT_NEAR(m.a, n.a, 1e-9);
    EXPECT_NEAR(m.b, n.b, 1e-9);
    EXPECT_NEAR(m.c, n.c, 1e-9);
    EXPECT_NEAR(m.d, n.d, 1e-9);
    EXPECT_NEAR(m.tx, n.tx, 1e-9);
    EXPECT_NEAR(m.ty, n.ty, 1e-9);
}

TEST(WarpwellGeometryTest, APressFindsItsHandleTheInsideOrTheRotationZone)
{
    const ZelRect b{100, 100, 200, 160};
    struct Case {
        ZelPoint p;
        PressZone zone;
        int32_t handle;
    };
    const Case cases[] = {
        {{150, 100}, PressZone::kHandle, 0}, {{100, 130}, PressZone::kHandle, 1}, {{150, 161}, PressZone::kHandle, 2},
        {{202, 130}, PressZone::kHandle, 3}, {{100, 100}, PressZone::kHandle, 4}, {{200, 100}, PressZone::kHandle, 5},
        {{200, 160}, PressZone::kHandle, 6}, {{100, 160}, PressZone::kHandle, 7}, {{150, 130}, PressZone::kHandle, 8},
        {{120, 120}, PressZone::kInside, -1}, {{90, 120}, PressZone::kRotate, -1}, {{150, 175}, PressZone::kRotate, -1},
        {{60, 120}, PressZone::kNone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        const PressTarget t = HitTest(b, c.p, 3, 16);
        EXPECT_EQ(t.zone, c.zone);
        EXPECT_EQ(t.handle, c.handle);
    }
    EXPECT_EQ(HitTest(ZelRect{5, 5, 5, 5}, {5, 5}, 3, 16).zone, PressZone::kNone) << "empty bounds";
    for (int32_t h = 0; h < 8; ++h) {
        const ZelPoint p = HandlePoint(b, h), o = OppositePoint(b, h);
        ExpectPoint(ZelPoint{(double(p.x) + double(o.x)) / 2, (double(p.y) + double(o.y)) / 2}, 150, 130);
    }
}

TEST(WarpwellGeometryTest, ShiftMovesAreHorizontalVerticalOrDiagonalAndStayOverTheArea)
{
    const ZelRect bounds{100, 100, 200, 150};
    const ZelRect area = WidenedArea(ZelRect{0, 0, 600, 800}, bounds);
    ExpectPoint(ZelPoint{area.left, area.top}, -95, -45);
    struct Case {
        ZelPoint offset;
        ZelPoint moved;
    };
    const Case cases[] = {
        {{10, 6}, {6, 6}},      // ratio 1.67: 45 degrees of the smaller offset
        {{10, 4}, {10, 0}},     // ratio 2.5: horizontal
        {{10, 0.5}, {10, 0}},   // |dy| under 1: horizontal
        {{-10, 6}, {-6, 6}},
        {{6, -10}, {6, -6}},
        {{0.5, -10}, {0, -10}}, // vertical
        {{4, 10}, {0, 10}},
    };
    const ZelPoint press{150, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        const ZelPoint p = ConstrainMovePoint(press, {150 + double(c.offset.x), 120 + double(c.offset.y)}, true, bounds, area);
        ExpectPoint(p, 150 + double(c.moved.x), 120 + double(c.moved.y));
    }
    // Without Shift the point is free; far off the area, 5 units of the
    // bounds stay over it.
    ExpectPoint(ConstrainMovePoint(press, {163, 127}, false, bounds, area), 163, 127);
    const ZelPoint far = ConstrainMovePoint(press, {2000, -900}, false, bounds, area);
    ExpectPoint(far, 150 + (595 - 100), 120 + (-45 - 100)); // the right edge on the area's, the top on its top
}

TEST(WarpwellGeometryTest, ShiftRotationsSnapToFortyFiveDegrees)
{
    struct Case {
        double change, snapped;
    };
    const Case cases[] = {{30, 45}, {20, 0}, {-30, 0}, {-50, -45}, {22.9, 0}, {23, 45}, {90.5, 90}, {-68, -45}, {-69, -45}, {-91, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        EXPECT_DOUBLE_EQ(SnapRotation(-10, -10 + c.change, true), -10 + c.snapped);
        EXPECT_DOUBLE_EQ(SnapRotation(-10, -10 + c.change, false), -10 + c.change);
    }
    // Counter-clockwise on the page: a point above the centre is at 90,
    // below at -90; a drag on round the centre keeps turning.
    EXPECT_DOUBLE_EQ(PointAngle({0, -10}, {0, 0}), 90);
    EXPECT_DOUBLE_EQ(PointAngle({0, 10}, {0, 0}), -90);
    EXPECT_DOUBLE_EQ(PointAngle({-10, 0}, {0, 0}), 180);
    EXPECT_DOUBLE_EQ(UnwrapAngle(-170, 175), 190);
    EXPECT_DOUBLE_EQ(UnwrapAngle(-20, 10), -20);
    EXPECT_DOUBLE_EQ(SnapRotation(0, UnwrapAngle(PointAngle({10, 3.64}, {0, 0}), 0), true), 0) << "-20 snaps to 0";
    const ZelPoint turned = RotationAbout({10, 10}, 90).Transform({20, 10});
    ExpectPoint(turned, 10, 0);
}

TEST(WarpwellGeometryTest, ARefusedRotationStopsWithinADegreeOfTheLimit)
{
    for (const double limit : {37.3, 5.5, 0.4}) {
        SCOPED_TRACE(limit);
        int asked = 0;
        const auto refused = [&](double a) {
            ++asked;
            return a > limit + 1e-12;
        };
        const double a = FitRotation(170, 0, refused);
        EXPECT_LE(a, limit);
        EXPECT_GE(a, limit - 1.00000001);
        EXPECT_LT(asked, 20) << "bisection, not a search";
    }
    EXPECT_DOUBLE_EQ(FitRotation(30, 0, [](double) { return false; }), 30);
    // Refused everywhere beyond the last angle: nothing changes.
    EXPECT_DOUBLE_EQ(FitRotation(30, 12, [](double a) { return a > 12; }), 12);
    // Negative rotations bisect the same way.
    const double down = FitRotation(-90, -2, [](double a) { return a < -20.25; });
    EXPECT_GE(down, -20.25);
    EXPECT_LE(down, -19.25);
}

TEST(WarpwellGeometryTest, ScalesKeepThreePercentFromZeroAndFlipPastTheReference)
{
    struct Case {
        double c, origin, extent;
        double ratio, moved;
    };
    const Case cases[] = {
        {300, 100, 100, 2, 300},        // twice as far
        {101, 100, 100, 0.035, 103.5},  // held at 3.5 percent
        {100, 100, 100, 0.035, 103.5},  // on the reference
        {99, 100, 100, -0.035, 96.5},   // just past it: flipped and held
        {50, 100, 100, -0.5, 50},       // a flip
        {170, 100, 1e-9, 1, 170},       // a press on the reference line: unscaled
        {170, 100, 0, 1, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << " " << c.origin << " " << c.extent);
        double x = c.c;
        EXPECT_NEAR(ClampScaleRatio(x, c.origin, c.extent), c.ratio, 1e-9);
        EXPECT_NEAR(x, c.moved, 1e-9);
        EXPECT_TRUE(std::isfinite(x));
    }

    // A handle drag over several items: right handle dragged past the left
    // edge flips; a press on the reference point's line scales nothing.
    const ZelRect b{100, 100, 200, 150};
    HandleDrag d;
    d.handle = 3;
    d.reference = OppositePoint(b, 3);
    d.press = HandlePoint(b, 3);
    HandleResult r = ComputeTransform(d, {50, 125}, false);
    EXPECT_NEAR(r.xScale, -0.5, 1e-9);
    EXPECT_EQ(r.yScale, 1);
    ExpectPoint(HandleMatrix(d, r).Transform({200, 140}), 50, 140);
    d.press = {100, 125}; // on the reference line
    r = ComputeTransform(d, {180, 125}, false);
    EXPECT_EQ(r.xScale, 1);
    EXPECT_EQ(HandleMatrix(d, r), ZelMatrix()) << "no scale, no NaN";
    EXPECT_STREQ(HandleStepName(r), "Scale");

    // A corner with Shift scales both ways alike, by the drag along the
    // diagonal; Alt's reference (the centre) halves the extent.
    d.handle = 6;
    d.reference = OppositePoint(b, 6);
    d.press = HandlePoint(b, 6);
    r = ComputeTransform(d, {300, 200}, true);
    EXPECT_NEAR(r.xScale, r.yScale, 1e-12);
    EXPECT_NEAR(r.xScale, (std::hypot(100, 50) * std::cos((VectorAngle({100, 50}) - VectorAngle({100, 50})) * M_PI / 180) +
                           std::hypot(100, 50)) / std::hypot(100, 50), 1e-9);
    d.reference = {150, 125};
    r = ComputeTransform(d, {250, 150}, false);
    EXPECT_NEAR(r.xScale, 2, 1e-9);
    EXPECT_NEAR(r.yScale, 1, 1e-9);
}

TEST(WarpwellGeometryTest, SideHandlesSkewWithCommandAndShiftPinsTheEdge)
{
    const ZelRect b{100, 100, 200, 150};
    HandleDrag d;
    d.handle = 0; // top middle: skews along x
    d.reference = OppositePoint(b, 0); // (150, 150)
    d.press = HandlePoint(b, 0);       // (150, 100)
    d.skewMode = true;
    HandleResult r = ComputeTransform(d, {200, 100}, true);
    EXPECT_EQ(r.xScale, 1);
    EXPECT_EQ(r.yScale, 1);
    EXPECT_NEAR(r.skewAxis, 0, 1e-9);
    EXPECT_NEAR(std::fabs(r.skewAngle), 45, 1e-9);
    EXPECT_STREQ(HandleStepName(r), "Skew");
    // The skew keeps the reference's edge and carries the handle's along.
    const ZelMatrix m = HandleMatrix(d, r);
    ExpectPoint(m.Transform({100, 150}), 100, 150);
    ExpectPoint(m.Transform({150, 100}), 200, 100);
    // Shift pins the point to the edge: a drag off it still only skews.
    r = ComputeTransform(d, {200, 80}, true);
    EXPECT_EQ(r.yScale, 1);
    EXPECT_NEAR(std::fabs(r.skewAngle), 45, 1e-9);
    // Without Command the side handle scales.
    d.skewMode = false;
    r = ComputeTransform(d, {200, 50}, false);
    EXPECT_EQ(r.skewAngle, 0);
    EXPECT_NEAR(r.yScale, 2, 1e-9);
}

// A rotated (and skewed) item scales and skews along its own axes: the
// matrix is M^-1 x N with N = M, then the transform in the item's axes
// about the reference, built here step by step.
TEST(WarpwellGeometryTest, ARotatedItemScalesAndSkewsAlongItsOwnAxes)
{
    for (const double kappa : {0.0, 20.0}) {
        SCOPED_TRACE(kappa);
        ZelMatrix item;
        item.Skew(kappa, 0);
        item.Rotate(30);
        item.Translate(100, 80);
        EXPECT_NEAR(ItemRotation(item), 30, 1e-9);
        EXPECT_NEAR(ItemXSkew(item), kappa, 1e-9);
        HandleDrag d;
        d.singleItem = true;
        d.item = item;
        d.reference = {120, 90};

        ZelMatrix n = item;
        n.Translate(-120, -90);
        n.Rotate(-30);
        n.Skew(-kappa, 0);
        n.Scale(2, 0.5);
        n.Skew(kappa, 0);
        n.Rotate(30);
        n.Translate(120, 90);
        ExpectMatrix(ScaleMatrix(d, 2, 0.5), item.Inverse() * n);

        ZelMatrix k = item;
        k.Translate(-120, -90);
        k.Rotate(-30);
        k.Skew(-kappa, 0);
        k.Rotate(-15);
        k.Skew(25, 0);
        k.Rotate(15);
        k.Skew(kappa, 0);
        k.Rotate(30);
        k.Translate(120, 90);
        ExpectMatrix(SkewMatrix(d, 15, 25), item.Inverse() * k);

        // Along the item's own x axis a point goes twice as far from the
        // reference; along its y axis half as far.
        const ZelPoint ux = {120 + std::cos(30 * M_PI / 180) * 10, 90 + std::sin(30 * M_PI / 180) * 10};
        ExpectPoint(ScaleMatrix(d, 2, 0.5).Transform(ux), 120 + std::cos(30 * M_PI / 180) * 20,
                    90 + std::sin(30 * M_PI / 180) * 20, 1e-6);
        ExpectPoint(ScaleMatrix(d, 2, 0.5).Transform(d.reference), 120, 90);
    }
    // For several items the axes are the page's.
    HandleDrag several;
    several.reference = {10, 10};
    ExpectPoint(ScaleMatrix(several, 3, 2).Transform({20, 20}), 40, 30);
    ExpectPoint(ToItemSpace(several, {20, 20}), 20, 20);
}

TEST(WarpwellGeometryTest, CursorsShowWhatAPressWouldDo)
{
    struct Case {
        ZelPoint p;
        int32_t cursor;
    };
    const Case cases[] = {
        {{0, 10}, 129},  // straight below: 90
        {{0, -10}, 134}, // straight above: 270
        {{0, 0}, 132},   // the centre: 0
        {{10, 0}, 132}, {{10, 10}, 130}, {{-10, 10}, 128}, {{-10, 0}, 131}, {{-10, -10}, 133}, {{10, -10}, 135},
        {{10, -3}, 132}, // 343 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(RotateCursorForAngle(c.p, {0, 0}), c.cursor);
    }
    const int32_t handles[] = {277, 278, 277, 278, 280, 279, 280, 279, 276, 271};
    for (int32_t h = 0; h <= 9; ++h)
        EXPECT_EQ(HandleCursor(h), handles[h]);
    bool plugin = false;
    EXPECT_EQ(SkewCursorSwap(277, true, &plugin), 137);
    EXPECT_TRUE(plugin);
    EXPECT_EQ(SkewCursorSwap(137, false, &plugin), 277);
    EXPECT_FALSE(plugin);
    EXPECT_EQ(SkewCursorSwap(278, true, &plugin), 136);
    EXPECT_EQ(SkewCursorSwap(280, true, &plugin), 138);
    EXPECT_EQ(SkewCursorSwap(139, false, &plugin), 279);
    EXPECT_EQ(SkewCursorSwap(276, true, &plugin), 276) << "other cursors stay";
}

} // namespace
} // namespace warpwell
