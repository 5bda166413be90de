// The host's real and point values. Points compare with an absolute
// tolerance of 1e-8 per coordinate; != and ZelPointsNearlyEqual are exact
// complements (a NaN coordinate makes points differ).
#pragma once

#include <cmath>

class ZelReal {
public:
    constexpr ZelReal() = default;
    constexpr ZelReal(double value) : m_value(value) {}
    constexpr ZelReal(const ZelReal&) = default;
    constexpr ZelReal& operator=(const ZelReal&) = default;

    constexpr operator double() const { return m_value; }

    friend constexpr ZelReal operator-(ZelReal a, ZelReal b) { return ZelReal(a.m_value - b.m_value); }

private:
    double m_value = 0.0;
};

struct ZelPoint {
    ZelReal x;
    ZelReal y;
};

constexpr double kZelPointTolerance = 1e-8;

inline bool ZelPointsNearlyEqual(const ZelPoint& p, const ZelPoint& q)
{
    return std::fabs(double(p.x - q.x)) < kZelPointTolerance && std::fabs(double(p.y - q.y)) < kZelPointTolerance;
}

inline bool operator!=(const ZelPoint& p, const ZelPoint& q)
{
    return !ZelPointsNearlyEqual(p, q);
}

// A rectangle in points: left, top, right, bottom (y grows downwards).
struct ZelRect {
    ZelReal left;
    ZelReal top;
    ZelReal right;
    ZelReal bottom;
    double Width() const { return double(right) - double(left); }
    double Height() const { return double(bottom) - double(top); }
    bool operator==(const ZelRect& o) const
    {
        return double(left) == double(o.left) && double(top) == double(o.top) && double(right) == double(o.right) &&
               double(bottom) == double(o.bottom);
    }
};
