/*
 * Turns an offset along a straight line of text into a place on the path, and points on the page
 * back into text offsets and hits. Placement runs from ComputeGlyphPlacements through GlyphOrigin,
 * which holds the offset within the text length and finds the tangent, to the shared effect, which
 * supplies the matrix and the points. With spacing, offsets are measured on the offset geometry
 * and points are mapped between it and the range. The free functions at the end work out where the
 * line's top and bottom fall across the path for each align.
 */
#include "Required/Arcscribe/placement/GlyphPlacement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace arcscribe {

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

ZelPoint Dir(double angle) { return {std::cos(angle * kDegrees), std::sin(angle * kDegrees)}; }
ZelPoint Along(const ZelPoint& p, const ZelPoint& dir, double by)
{
    return {double(p.x) + double(dir.x) * by, double(p.y) + double(dir.y) * by};
}

// The projection is clamped to the segment, so beyond an end the distance is to that end point. A
// segment of no length, as from a band with equal top and bottom, is treated as the point a.
double DistanceToSegment(const ZelPoint& p, const ZelPoint& a, const ZelPoint& b)
{
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - double(a.x)) * dx + (double(p.y) - double(a.y)) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (double(a.x) + t * dx), double(p.y) - (double(a.y) + t * dy));
}

} // namespace

// Both geometries are borrowed, so they must outlive this object; the options are a corrected
// copy.
PathPlacement::PathPlacement(const ArcscribeOptions& options, const ArcscribePathGeometry& range,
                             const ArcscribePathGeometry* offset, const ZelPoint& boundsCentre)
    : m_options(options.MakeValid()), m_range(range), m_offset(offset), m_centre(boundsCentre)
{
    // Without an offset geometry the text lies on the range itself.
    if (!m_offset)
        m_options.SetSpacing(0);
    // Needs the options already made valid: the methods below use m_effect without a null check.
    m_effect = MakeArcscribeEffect(m_options.GetEffect(), false, m_options.GetFlip() != 0, m_centre);
}

double PathPlacement::TextLength() const
{
    return m_options.GetSpacing() != 0 ? m_offset->GetTextLength() : m_range.GetTextLength();
}

// An offset within kEpsilon outside an end comes back unchanged, so callers may see a value very
// slightly out of range. With a length of 100, 103 gives 100 and -25 gives 0.
double PathPlacement::ClampOffset(double o) const
{
    const double length = TextLength();
    if (o > length + kEpsilon)
        return length;
    if (o < -kEpsilon)
        return 0;
    return o;
}

GlyphOriginAt PathPlacement::GlyphOrigin(double x, double w, double r) const
{
    const bool wide = std::fabs(w) >= kEpsilon;
    // A glyph with width is looked up by its centre. For x = 98, w = 10 and a length of 100, the
    // centre 103 is held at 100, and the origin is then set 2 back along the tangent.
    const double m = ClampOffset(wide ? x + w / 2 + r : x);
    const int16_t spacing = m_options.GetSpacing();
    GlyphOriginAt at;
    ZelPoint q;
    if (spacing == 0) {
        q = m_range.PointAtOffset(m, &at.angle);
    } else {
        // The direction is the offset geometry's tangent, while the point itself is carried back
        // across to the range.
        const ZelPoint onOffset = m_offset->PointAtOffset(m, &at.angle);
        q = m_range.MapPointAcross(*m_offset, spacing, onOffset);
    }
    const ZelPoint dir = Dir(at.angle);
    // Undoes exactly the step from x to m, held or not. A zero-width glyph past an end is
    // therefore carried on along the tangent: x = -3 lands 3 before the start.
    if (std::fabs(m - x) >= kEpsilon)
        at.origin = Along(q, dir, -(m - x));
    else if (wide)
        at.origin = Along(q, dir, spacing == 0 ? -(w / 2 + r) : -(w / 2));
    else
        at.origin = q;
    at.anchor = wide ? q : at.origin;
    return at;
}

// Places the whole cluster from one path lookup at the centre of its total width, so its glyphs
// share a matrix and follow a straight tangent instead of bending with the path. Results are
// appended and out is not cleared; empty widths add nothing.
void PathPlacement::ComputeGlyphPlacements(const ZelMatrix& t, std::span<const double> widths, double r, double s,
                                           GlyphPlacements& out) const
{
    if (widths.empty())
        return;
    const double x = t.tx, y = t.ty;
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    const GlyphOriginAt at = GlyphOrigin(x, total, r);
    const ArcscribeEffect* effect = m_effect.get();
    // Starts from t because StairStep reads the glyph's own turn from it.
    ZelMatrix m0 = t;
    effect->GlyphMatrix(m0, at.angle, at.anchor);
    // The points have x = 0 because t.tx has already been spent as the offset along the path; only
    // the height across it remains.
    const ZelPoint p1 = effect->PlacePoint(at.origin, ZelPoint{0, y + s}, m0, at.angle, at.anchor);
    const ZelPoint p2 = effect->PlacePoint(at.origin, ZelPoint{0, s}, m0, at.angle, at.anchor);
    const ZelPoint dir = Dir(at.angle);
    double before = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        out.matrices.push_back(m0);
        // Uses the widths before this glyph, so widths of 12, 0, 0 put the glyphs at 0, 12 and 12.
        out.baselines.push_back(Along(p1, dir, before));
        out.anchors.push_back(Along(p2, dir, before));
        before += widths[i];
    }
}

ZelMatrix PathPlacement::GlyphMatrixAt(double x) const
{
    const GlyphOriginAt at = GlyphOrigin(x, 0, 0);
    ZelMatrix m;
    m_effect->GlyphMatrix(m, at.angle, at.anchor);
    return m;
}

double PathPlacement::NearestOffset(const ZelPoint& p) const
{
    const int16_t spacing = m_options.GetSpacing();
    if (spacing == 0)
        return m_range.NearestOffset(p);
    const ZelPoint q = m_range.NearestPoint(p);
    // The answer must be an offset on the geometry that TextLength measures, so the nearest point
    // on the range is mapped across before it is measured.
    return m_offset->NearestOffset(m_offset->MapPointAcross(m_range, spacing, q));
}

bool PathPlacement::HitTestText(const ZelPoint& p, double tolerance, double top, double bottom, double* distance) const
{
    double d = 0;
    const ZelPoint q = m_range.NearestPoint(p, &d);
    // Written before the range test, so the distance is filled in even when the result is false.
    if (distance)
        *distance = d;
    const double s = m_range.NearestPosition(q);
    if (!m_range.IsInRange(s))
        return false;
    double high = 0, low = 0;
    AlignOffsets(m_options.GetAlign(), top, bottom, &high, &low);
    double angle = 0;
    const ZelPoint base = m_range.PointAtLength(s, &angle);
    const double c = std::cos(angle * kDegrees), sn = std::sin(angle * kDegrees);
    // Steps y along the normal, the tangent turned by 90 degrees; on a level path positive y goes
    // down the page.
    auto turned = [&](double y) { return ZelPoint{double(base.x) - sn * y, double(base.y) + c * y}; };
    return DistanceToSegment(p, turned(high), turned(low)) <= tolerance + kEpsilon;
}

// Every align gives a band bottom - top tall, and only its place across the path changes. For top
// -8 and bottom 2, ascender gives 10 and 0, descender 0 and -10, baseline 2 and -8, and the rest 5
// and -5. Either pointer may be null.
void AlignOffsets(int32_t align, double top, double bottom, double* first, double* second)
{
    double high = 0, low = 0;
    switch (align) {
    case kAlignAscender: high = bottom - top, low = 0; break;
    case kAlignDescender: high = 0, low = top - bottom; break;
    case kAlignBaseline: high = bottom, low = top; break;
    default: high = (bottom - top) / 2, low = (top - bottom) / 2; break;
    }
    if (first)
        *first = high;
    if (second)
        *second = low;
}

// Agrees with AlignOffsets: for top -8 and bottom 2, ascender shifts the baseline by 8, so the
// line covers 0 to 10. offsets must have six readable entries, and an unknown align falls back to
// the first, as baseline does.
double AlignShift(int32_t align, double top, double bottom, const double offsets[6], bool japaneseInterface)
{
    switch (align) {
    case kAlignAscender: return -top;
    case kAlignDescender: return -bottom;
    case kAlignCenter: return japaneseInterface ? offsets[1] : -(top + bottom) / 2;
    case kAlignBaseline: return offsets[0];
    case kAlignEmBoxTop: return offsets[3];
    case kAlignEmBoxBottom: return offsets[2];
    case kAlignICFBoxTop: return offsets[5];
    case kAlignICFBoxBottom: return offsets[4];
    default: return offsets[0];
    }
}

} // namespace arcscribe
