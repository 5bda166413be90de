// Tolerant comparisons and the geometry of the engine's value types.
#include "Platform/Orvelle/OVTypes.h"

#include <cmath>

namespace orvelle {

namespace {
// The comparison is strict, so a gap of exactly kOVTolerance counts as different, and it does not
// chain: 0 is near 6e-9 and 6e-9 is near 1.2e-8, yet 0 is not near 1.2e-8.
bool Near(double a, double b) { return std::fabs(a - b) < kOVTolerance; }
} // namespace

bool OVPoint::operator==(const OVPoint& other) const { return Near(m_x, other.m_x) && Near(m_y, other.m_y); }

bool OVRect::IsEmpty() const { return Near(m_left, m_right) || Near(m_top, m_bottom); }

bool OVRect::PointIn(const OVPoint& point) const
{
    const double x = point.X(), y = point.Y();
    return m_left - kOVTolerance <= x && x <= m_right + kOVTolerance && m_top - kOVTolerance <= y &&
           y <= m_bottom + kOVTolerance;
}

// Two opposite corners settle it for an inner rectangle whose edges are in order, because both
// axes are checked at each corner.
bool OVRect::RectIn(const OVRect& inner) const { return PointIn(inner.LeftTop()) && PointIn(inner.RightBottom()); }

bool OVRect::operator==(const OVRect& other) const
{
    return Near(m_left, other.m_left) && Near(m_top, other.m_top) && Near(m_right, other.m_right) &&
           Near(m_bottom, other.m_bottom);
}

void OVRect::MoveRel(double dx, double dy)
{
    m_left += dx;
    m_right += dx;
    m_top += dy;
    m_bottom += dy;
}

void OVRect::Inset(double dx, double dy)
{
    m_left += dx;
    m_top += dy;
    m_right -= dx;
    m_bottom -= dy;
}

void OVRect::CenterOn(const OVPoint& centre)
{
    // Both halves are taken before an edge is written, since Width() and Height() read the edges
    // changed below.
    const double halfWidth = Width() / 2, halfHeight = Height() / 2;
    m_left = centre.X() - halfWidth;
    m_right = centre.X() + halfWidth;
    m_top = centre.Y() - halfHeight;
    m_bottom = centre.Y() + halfHeight;
}

OVPoint OVRect::GetPoint(_PointIndex index) const
{
    const double midX = (m_left + m_right) / 2, midY = (m_top + m_bottom) / 2;
    switch (index) {
    case kLeftSide: return {m_left, midY};
    case kTopSide: return {midX, m_top};
    case kRightSide: return {m_right, midY};
    case kBottomSide: return {midX, m_bottom};
    case kLeftTop: return LeftTop();
    case kRightTop: return RightTop();
    case kRightBottom: return RightBottom();
    case kLeftBottom: return LeftBottom();
    }
    // Only a value outside the enumerators gets here; each case above returns.
    return LeftTop();
}

void OVMatrix::Concat(const OVMatrix& t)
{
    // The copy keeps the old coefficients readable while the members are overwritten one by one.
    const OVMatrix m = *this;
    m_a = m.m_a * t.m_a + m.m_b * t.m_c;
    m_b = m.m_a * t.m_b + m.m_b * t.m_d;
    m_c = m.m_c * t.m_a + m.m_d * t.m_c;
    m_d = m.m_c * t.m_b + m.m_d * t.m_d;
    // The old translation goes through t's linear part before t's own is added: (5, 0) followed by
    // a 90 degree rotation becomes (0, 5).
    m_tx = m.m_tx * t.m_a + m.m_ty * t.m_c + t.m_tx;
    m_ty = m.m_tx * t.m_b + m.m_ty * t.m_d + t.m_ty;
}

void OVMatrix::Rotate(double degrees)
{
    const double r = degrees * M_PI / 180.0;
    Concat(OVMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0));
}

OVPoint OVMatrix::Transform(const OVPoint& p) const
{
    return {m_a * p.X() + m_c * p.Y() + m_tx, m_b * p.X() + m_d * p.Y() + m_ty};
}

bool OVMatrix::operator==(const OVMatrix& o) const
{
    return Near(m_a, o.m_a) && Near(m_b, o.m_b) && Near(m_c, o.m_c) && Near(m_d, o.m_d) && Near(m_tx, o.m_tx) &&
           Near(m_ty, o.m_ty);
}

char OVString::GetChar(int32_t position) const
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (position < 0 || position >= Length())
        return 0;
    return m_text[static_cast<size_t>(position)];
}

int32_t OVString::IndexOfString(const OVString& text, int32_t start) const
{
    // A start equal to Length() passes: an empty text is found there, and other text gives -1.
    if (start < 0 || start > Length())
        return -1;
    const size_t at = m_text.find(text.m_text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

} // namespace orvelle
