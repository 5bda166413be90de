// Cubic Bezier curves as the host flattens them: a step exponent k chosen
// for a flatness (the largest distance allowed between the curve and its
// chords), then 2^k + 1 points at even parameter steps. Callers that sum
// chords (arc lengths) or walk them (positions along a path) all flatten
// through here, so their answers agree with one another.
#pragma once

#include "Platform/Public/ZelGeometry.h"

#include <cstdint>
#include <vector>

// The flatness the path code measures curves at.
constexpr double kBezierFlatness = 0.01;
// The largest step exponent: 2^16 chords, for curves far larger than a page
// (a flatness of 0.01 needs k = 12 for control points 10^5 points apart).
constexpr int32_t kBezierMaxStepExponent = 16;

class BezierCurve {
public:
    BezierCurve(const ZelPoint& p0, const ZelPoint& p1, const ZelPoint& p2, const ZelPoint& p3) : m_p{p0, p1, p2, p3} {}

    // The smallest k, 0 to kBezierMaxStepExponent, whose 2^k even chords lie
    // within flatness of the curve (Wang's bound on the second differences of
    // the control points). A flatness that is not positive answers the largest.
    int32_t StepExponent(double flatness = kBezierFlatness) const;
    // The 2^k + 1 points at t = i / 2^k, the first and last the end anchors
    // exactly; k is held to 0..kBezierMaxStepExponent. points is replaced.
    void Flatten(int32_t k, std::vector<ZelPoint>& points) const;
    ZelPoint PointAt(double t) const;

    const ZelPoint& operator[](int i) const { return m_p[i]; }

private:
    ZelPoint m_p[4];
};
