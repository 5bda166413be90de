// The host's Bezier flattening: chords within the flatness of the curve,
// their count a power of two that grows with the curve's bend, ends exact.
#include "Platform/Public/BezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

double Distance(const ZelPoint& a, const ZelPoint& b) { return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y)); }

// The largest distance of the curve from its chords, sampled between
// every two flattened points.
double Deviation(const BezierCurve& c, int32_t k)
{
    std::vector<ZelPoint> pts;
    c.Flatten(k, pts);
    const double n = double(pts.size() - 1);
    double worst = 0;
    // Chord j covers the parameters j / n to (j + 1) / n. Comparing both points at the same u can
    // only overstate the distance to the chord, so the result errs on the strict side at each
    // sample.
    for (size_t j = 0; j + 1 < pts.size(); ++j)
        for (int s = 1; s < 8; ++s) {
            // Steps 1 to 7 leave out the chord's ends, where curve and chord meet.
            const double u = s / 8.0;
            const ZelPoint on = c.PointAt((double(j) + u) / n);
            const ZelPoint chord{double(pts[j].x) + (double(pts[j + 1].x) - double(pts[j].x)) * u,
                                 double(pts[j].y) + (double(pts[j + 1].y) - double(pts[j].y)) * u};
            worst = std::max(worst, Distance(on, chord));
        }
    return worst;
}

TEST(BezierCurve, ChordsStayWithinTheFlatness)
{
    // The fixed seed makes the generator repeat its sequence, so a failing curve number can be run
    // again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-400, 400);
    for (int i = 0; i < 200; ++i) {
        const BezierCurve c({coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)});
        const int32_t k = c.StepExponent(kBezierFlatness);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, kBezierMaxStepExponent);
        // No tolerance is added: the bound is an upper limit, and rounding the count up to a power
        // of two usually leaves slack.
        EXPECT_LE(Deviation(c, k), kBezierFlatness) << "curve " << i << ", k " << k;
    }
}

TEST(BezierCurve, StepsGrowWithTheBendAndEndsAreExact)
{
    struct Case {
        const char* what;
        BezierCurve curve;
        int32_t k;
    };
    // For the sharp bend the second differences are (100, -100) and (-100, -100), about 141.4
    // long, so n is about 103 and k is 7, as 64 < 103 <= 128.
    const Case cases[] = {
        {"a straight curve needs one chord", BezierCurve({0, 0}, {10, 0}, {20, 0}, {30, 0}), 0},
        {"a gentle bend", BezierCurve({0, 0}, {10, 1}, {20, 1}, {30, 0}), 4},
        {"a sharp bend", BezierCurve({0, 0}, {0, 100}, {100, 100}, {100, 0}), 7},
        {"a flatness that is not positive asks for the most", BezierCurve({0, 0}, {0, 1}, {1, 1}, {1, 0}), kBezierMaxStepExponent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row expecting the largest exponent runs with flatness 0, which answers it without
        // measuring the curve.
        const double flatness = c.k == kBezierMaxStepExponent ? 0.0 : kBezierFlatness;
        EXPECT_EQ(c.curve.StepExponent(flatness), c.k);
    }
    std::vector<ZelPoint> pts;
    const BezierCurve c({1.25, 2.5}, {3, 9}, {7, -4}, {11.75, 0.125});
    c.Flatten(5, pts);
    ASSERT_EQ(pts.size(), 33u);
    EXPECT_EQ(double(pts.front().x), 1.25);
    EXPECT_EQ(double(pts.back().y), 0.125);
    // The 33 points from before are still in pts, so the count below also shows that they are
    // replaced, not appended to.
    c.Flatten(40, pts);
    EXPECT_EQ(pts.size(), size_t(1) + (size_t(1) << kBezierMaxStepExponent)) << "held to the largest exponent";
}

} // namespace
