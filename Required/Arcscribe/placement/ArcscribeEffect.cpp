/*
 * Builds the matrix that turns or shears a glyph for the path's direction, and moves points given
 * relative to the glyph's origin to their place. A caller gets an effect from the factory, runs
 * GlyphMatrix first and hands the resulting matrix to PlacePoint. An effect holds only its flip
 * and, for Gravity, a centre, both set at construction, so one object can serve a whole run of
 * glyphs.
 */
#include "Required/Arcscribe/placement/ArcscribeEffect.h"

#include "Required/Arcscribe/geometry/ArcscribeOptions.h"

#include <cmath>

namespace arcscribe {

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

double Length(const ZelPoint& v) { return std::hypot(double(v.x), double(v.y)); }

class EffectBase : public ArcscribeEffect {
public:
    explicit EffectBase(bool flip) : m_flip(flip) {}

protected:
    // Takes flip's half turn out of the direction before a shear is worked out from it: 225
    // flipped gives 45.
    double Tilt(double angle) const { return m_flip ? angle - 180 : angle; }
    // Beside the anchor, to the side the text comes from.
    ZelPoint BesideAnchor(const ZelPoint& origin, const ZelPoint& anchor) const
    {
        // k has no sign, so flip alone picks the side. If the origin lies 5 back along the
        // tangent, the result is 5 to the left of the anchor, or 5 to the right when flipped, and
        // level with it whatever the slope.
        const double k = Length({double(origin.x) - double(anchor.x), double(origin.y) - double(anchor.y)});
        return {double(anchor.x) + (m_flip ? k : -k), double(anchor.y)};
    }
    static ZelPoint Plus(const ZelPoint& a, const ZelPoint& b) { return {double(a.x) + double(b.x), double(a.y) + double(b.y)}; }

    bool m_flip;
};

class Rainbow final : public EffectBase {
public:
    using EffectBase::EffectBase;
    void GlyphMatrix(ZelMatrix& m, double angle, const ZelPoint&) const override
    {
        m = ZelMatrix{};
        m.Rotate(angle);
    }
    ZelPoint PlacePoint(const ZelPoint& origin, const ZelPoint& p, const ZelMatrix& m, double, const ZelPoint&) const override
    {
        // p is relative to the origin, so it is transformed first and shifted after; the other
        // order would turn the origin about (0, 0) as well.
        return Plus(m.Transform(p), origin);
    }
};

class Skew final : public EffectBase {
public:
    using EffectBase::EffectBase;
    void GlyphMatrix(ZelMatrix& m, double angle, const ZelPoint&) const override
    {
        const double d = Tilt(angle);
        m = ZelMatrix{};
        // The shear moves x by tan(d) times y, so scaling y by cos(d) beforehand leaves the
        // upright at (sin d, cos d), still of length 1. At an unflipped 45 the rotation then
        // brings it to (0, 1).
        m.Scale(1, std::cos(d * kDegrees));
        m.Skew(d, 0);
        m.Rotate(angle);
    }
    ZelPoint PlacePoint(const ZelPoint& origin, const ZelPoint& p, const ZelMatrix& m, double, const ZelPoint&) const override
    {
        return Plus(m.Transform(p), origin);
    }
};

class Ribbon final : public EffectBase {
public:
    using EffectBase::EffectBase;
    void GlyphMatrix(ZelMatrix& m, double angle, const ZelPoint&) const override
    {
        const double d = Tilt(angle);
        m = ZelMatrix{};
        m.Scale(1, std::cos(d * kDegrees));
        // The shear runs opposite to Skew's, and the turn after it ignores the path's angle, so
        // the baseline stays level.
        m.Skew(-d, 0);
        m.Rotate(m_flip ? 180 : 0);
    }
    ZelPoint PlacePoint(const ZelPoint& origin, const ZelPoint& p, const ZelMatrix& m, double, const ZelPoint& anchor) const override
    {
        return Plus(m.Transform(p), BesideAnchor(origin, anchor));
    }
};

class StairStep final : public EffectBase {
public:
    using EffectBase::EffectBase;
    // The glyph's own turn comes off, whatever the path's direction.
    void GlyphMatrix(ZelMatrix& m, double, const ZelPoint&) const override
    {
        // Has to be read before m is reset. An own turn of 30 gives 330, or 510 (the same as 150)
        // when flipped.
        const double own = m.RotationAngle();
        m = ZelMatrix{};
        m.Rotate(360 - own + (m_flip ? 180 : 0));
    }
    ZelPoint PlacePoint(const ZelPoint& origin, const ZelPoint& p, const ZelMatrix&, double, const ZelPoint& anchor) const override
    {
        return Plus(p, BesideAnchor(origin, anchor));
    }
};

class Gravity final : public EffectBase {
public:
    Gravity(bool flip, const ZelPoint& centre) : EffectBase(flip), m_centre(centre) {}
    void GlyphMatrix(ZelMatrix& m, double angle, const ZelPoint& anchor) const override
    {
        const double g = VectorAngle({double(anchor.x) - double(m_centre.x), double(anchor.y) - double(m_centre.y)});
        // This shear puts the glyph's y axis on the line through the centre and the anchor. On a
        // level path with the centre straight below, g is -90 up to whole turns, so t comes to no
        // shear.
        double t = angle - g - 90;
        // The small margin keeps a rounding error just below 0 from becoming nearly 360.
        if (t < -1e-8)
            t += 360;
        m = ZelMatrix{};
        m.Skew(t, 0);
        m.Rotate(angle);
    }
    ZelPoint PlacePoint(const ZelPoint& origin, const ZelPoint& p, const ZelMatrix& m, double, const ZelPoint&) const override
    {
        return Plus(m.Transform(p), origin);
    }

private:
    ZelPoint m_centre;
};

} // namespace

std::unique_ptr<ArcscribeEffect> MakeArcscribeEffect(int32_t kind, bool, bool flip, const ZelPoint& boundsCentre)
{
    switch (kind) {
    case kEffectRainbow: return std::make_unique<Rainbow>(flip);
    case kEffectSkew: return std::make_unique<Skew>(flip);
    case kEffect3DRibbon: return std::make_unique<Ribbon>(flip);
    case kEffectStairStep: return std::make_unique<StairStep>(flip);
    case kEffectGravity: return std::make_unique<Gravity>(flip, boundsCentre);
    default: return nullptr;
    }
}

} // namespace arcscribe
