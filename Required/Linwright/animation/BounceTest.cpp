// The bounce scene: balls stay inside the box over many frames (also a box
// narrower than a big ball), a collision exchanges the velocities along the
// line of centres and keeps the others, coincident centres stay finite, a
// button held when the run starts does not end it, and a frame draws each
// ball as four arcs in its colour through the host's graphics port.
#include "Required/Linwright/animation/Bounce.h"

#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

TEST(Bounce, BallsStayInsideTheBox)
{
    const BounceBox kBoxes[] = {{0, 0, 400, 300}, {0, 0, 100, 300}};
    for (const BounceBox& box : kBoxes) {
        SCOPED_TRACE(box.right);
        BounceScene scene(box);
        for (int frame = 0; frame < 300; ++frame) {
            scene.Frame(nullptr);
            for (const Ball& b : scene.Balls()) {
                ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) && std::isfinite(b.vy));
                ASSERT_GE(b.x, box.left) << "frame " << frame;
                ASSERT_LE(b.x, box.right) << "frame " << frame;
                ASSERT_GE(b.y, box.top) << "frame " << frame;
                ASSERT_LE(b.y, box.bottom) << "frame " << frame;
            }
        }
    }
}

TEST(Bounce, CollisionsExchangeTheNormalVelocities)
{
    struct Case {
        const char* what;
        Ball a, b;
        double avx, avy, bvx, bvy;
    } kCases[] = {
        {"head on along x", {0, 0, 0, 1, 0, 0, 1, 0.5, 6, 1}, {0, 0, 0, 1, 10, 0, -1, -0.3, 6, 1}, -1, 0.5, 1, -0.3},
        {"head on along y (the roles change)", {0, 0, 0, 1, 0, 0, 0.2, 1, 6, 1}, {0, 0, 0, 1, 0, 10, 0.4, -1, 6, 1},
         0.2, -1, 0.4, 1},
        {"a light ball off a resting heavy one", {0, 0, 0, 1, 0, 0, 3, 0, 6, 1}, {0, 0, 0, 1, 10, 0, 0, 0, 6, 2}, -1, 0,
         2, 0},
        {"coincident centres: nothing to exchange", {0, 0, 0, 1, 5, 5, 1, 2, 6, 1}, {0, 0, 0, 1, 5, 5, -3, 4, 6, 1}, 1, 2,
         -3, 4},
    };
    for (Case c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Overlap(c.a, c.b));
        const double before = c.a.m * c.a.vx + c.b.m * c.b.vx;
        Collide(c.a, c.b);
        EXPECT_NEAR(c.a.vx, c.avx, 1e-12);
        EXPECT_NEAR(c.a.vy, c.avy, 1e-12);
        EXPECT_NEAR(c.b.vx, c.bvx, 1e-12);
        EXPECT_NEAR(c.b.vy, c.bvy, 1e-12);
        EXPECT_NEAR(c.a.m * c.a.vx + c.b.m * c.b.vx, before, 1e-12) << "momentum kept";
    }
    Ball far{0, 0, 0, 1, 0, 0, 0, 0, 5, 1}, other{0, 0, 0, 1, 10, 0, 0, 0, 5, 1};
    EXPECT_FALSE(Overlap(far, other)) << "touching is not overlapping";
}

TEST(Bounce, AButtonHeldAtTheStartIsWaitedOut)
{
    // Down for three polls (the press that started it), up for five (the
    // first ends the wait, four frames follow), then down.
    std::vector<bool> script{true, true, true, false, false, false, false, false, true};
    size_t poll = 0;
    auto down = [&] { return poll < script.size() ? bool(script[poll++]) : true; };
    int presented = 0;
    BounceScene scene({0, 0, 400, 300});
    EXPECT_EQ(RunBounce(scene, nullptr, down, [&] { ++presented; }), 4);
    EXPECT_EQ(presented, 4);
    EXPECT_EQ(poll, script.size()) << "it ends at the press";
}

TEST(Bounce, AFrameDrawsEachBallAsFourArcsInItsColour)
{
    BlitwellObject raster = [] {
        BlitwellObject rgb = BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1);
        BlitwellRect r{0, 0, 400, 300};
        BlitwellObject image = BlitwellNewImageAlloc(&r, rgb, 32);
        BlitwellObject port = BlitwellNewRasterPort(image);
        BlitwellObjectRelease(image);
        BlitwellObjectRelease(rgb);
        return port;
    }();
    BlitwellObject recording = BlitwellNewRecordingPort(400, 300);
    {
        host::GraphicsPort port(raster, 400, 300);
        InterfacePtr<IBlitwellPortAccess> access(static_cast<IGraphicsPort*>(&port), IBlitwellPortAccess::kDefaultIID);
        ASSERT_TRUE(access);
        access->SetBlitwellPort(recording);
        // One ball alone, so the calls are its own.
        std::array<Ball, 9> balls{};
        for (Ball& b : balls)
            b = Ball{0, 0, 0, 1, 300, 200, 0, 0, 5, 1};
        balls[0] = Ball{0.2, 0.4, 0.6, 0.5, 100, 100, 0, 0, 10, 1};
        BounceScene scene({0, 0, 400, 300}, balls);
        scene.Frame(&port);
        const std::vector<std::string> lines = blitwell_testing::CallLines(recording);
        const auto curves = std::count_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.rfind("CurveTo", 0) == 0; });
        EXPECT_EQ(curves, 36);
        EXPECT_EQ(lines.front(), "SetColor 1 1 1") << "erased in white first";
        const auto colour = std::find(lines.begin(), lines.end(), "SetColor 0.2 0.6 0.4");
        ASSERT_NE(colour, lines.end()) << "drawn as (c0, c2, c1)";
        EXPECT_EQ(*(colour + 1), "SetOpacity 0.5");
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.rfind("CurveTo", 0) == 0; });
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(*first, "CurveTo 105.523 110 110 105.523 110 100") << "from the bottom through the right";
    }
    BlitwellObjectRelease(recording);
    BlitwellObjectRelease(raster);
}

} // namespace
} // namespace linwright::test
