/*
 * Turns a cubic curve into points in two steps: the control points alone fix a power-of-two chord
 * count for a flatness, then the curve is evaluated at that many even parameter steps.
 */
#include "Platform/Public/BezierCurve.h"

#include <algorithm>
#include <cmath>

int32_t BezierCurve::StepExponent(double flatness) const
{
    if (!(flatness > 0))
        return kBezierMaxStepExponent;
    // Wang: n even steps keep a cubic within (3 / 4) M / n^2 of its chords,
    // M the largest second difference of the control points.
    double m = 0;
    for (int i = 0; i < 2; ++i) {
        const double dx = double(m_p[i].x) - 2 * double(m_p[i + 1].x) + double(m_p[i + 2].x);
        const double dy = double(m_p[i].y) - 2 * double(m_p[i + 1].y) + double(m_p[i + 2].y);
        m = std::max(m, std::hypot(dx, dy));
    }
    if (!std::isfinite(m))
        return kBezierMaxStepExponent;
    // Control points (0,0), (10,1), (20,1), (30,0) give m = 1, so at flatness 0.01 n is about 8.66
    // and k becomes 4, for 16 chords.
    const double n = std::sqrt(0.75 * m / flatness);
    int32_t k = 0;
    while (k < kBezierMaxStepExponent && double(int64_t(1) << k) < n)
        ++k;
    return k;
}

ZelPoint BezierCurve::PointAt(double t) const
{
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * m_p[0].x + b1 * m_p[1].x + b2 * m_p[2].x + b3 * m_p[3].x,
            b0 * m_p[0].y + b1 * m_p[1].y + b2 * m_p[2].y + b3 * m_p[3].y};
}

void BezierCurve::Flatten(int32_t k, std::vector<ZelPoint>& points) const
{
    // Clamping comes before the shift, so a request can make at most 65537 points.
    k = std::clamp<int32_t>(k, 0, kBezierMaxStepExponent);
    const int64_t n = int64_t(1) << k;
    points.resize(size_t(n + 1));
    points.front() = m_p[0];
    for (int64_t i = 1; i < n; ++i)
        points[size_t(i)] = PointAt(double(i) / double(n));
    points.back() = m_p[3];
}
