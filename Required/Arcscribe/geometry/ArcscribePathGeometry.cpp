/*
 * Measures a path by arc length so that text can be placed along it: distances become points and
 * angles, and points become the nearest distances. Setting the points computes segment lengths and
 * orientation at once, while running sums, angles and the chords of curves are built on the first
 * query that needs them and kept until the geometry changes. The text range is a pair of arc
 * lengths, and IsForward tells which way it runs. On a closed path the range may cross the seam
 * where arc length starts again at 0, so range arithmetic there wraps by one total length.
 */
#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"

#include "Platform/Public/BezierCurve.h"
#include "Platform/Public/ZelMatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace arcscribe {

namespace {

ZelPoint Sub(const ZelPoint& a, const ZelPoint& b) { return {double(a.x) - double(b.x), double(a.y) - double(b.y)}; }
ZelPoint Add(const ZelPoint& a, const ZelPoint& b) { return {double(a.x) + double(b.x), double(a.y) + double(b.y)}; }
ZelPoint Mul(const ZelPoint& a, double f) { return {double(a.x) * f, double(a.y) * f}; }
double Dot(const ZelPoint& a, const ZelPoint& b) { return double(a.x) * double(b.x) + double(a.y) * double(b.y); }
double Dist(const ZelPoint& a, const ZelPoint& b) { return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y)); }

// Projection of p onto the chord a-b, held to its ends.
ZelPoint NearestOnChord(const ZelPoint& a, const ZelPoint& b, const ZelPoint& p)
{
    const ZelPoint d = Sub(b, a);
    const double len2 = Dot(d, d);
    // Equal ends give no direction to project on and would divide by zero, so the start stands for
    // the whole chord. Otherwise t is the fraction along a-b: for a (0, 0), b (10, 0) and p (4, 3)
    // it is 40 / 100 = 0.4, giving (4, 0).
    if (len2 < kEpsilon * kEpsilon)
        return a;
    const double t = Dot(Sub(p, a), d) / len2;
    if (t < -kEpsilon)
        return a;
    if (t > 1.00000001)
        return b;
    return Add(a, Mul(d, t));
}

// Whether top, prev and next lie on one line (prev and next two anchors
// around the top one).
bool Collinear(const ZelPoint& t, const ZelPoint& prev, const ZelPoint& next)
{
    if (ZelPointsNearlyEqual(t, prev) && ZelPointsNearlyEqual(t, next))
        return true;
    const ZelPoint u = Sub(t, prev), w = Sub(next, prev);
    const bool wideX = std::fabs(double(w.x)) >= kEpsilon, wideY = std::fabs(double(w.y)) >= kEpsilon;
    // The vectors are parallel when x and y give the same ratio: u (5, 10) against w (10, 20) is
    // 0.5 both times. A w that is vertical or horizontal would divide by zero here and is tested
    // on one coordinate below.
    if (wideX && wideY)
        return std::fabs(double(u.x) / double(w.x) - double(u.y) / double(w.y)) < kEpsilon;
    if (wideY)
        return std::fabs(double(u.x)) < kEpsilon;
    if (wideX)
        return std::fabs(double(u.y)) < kEpsilon;
    // prev and next coincide: any third point is on a line with them.
    return true;
}

} // namespace

ArcscribePathGeometry::ArcscribePathGeometry(IPathGeometry* path) { SetFromPath(path); }

ArcscribePathGeometry::ArcscribePathGeometry(std::vector<ZelPathPoint> points, bool open)
{
    SetFromPoints(std::move(points), open);
}

ArcscribePathGeometry::ArcscribePathGeometry(const ArcscribePathGeometry& o)
    : m_open(o.m_open), m_flip(o.m_flip), m_start(o.m_start), m_end(o.m_end), m_totalLength(o.m_totalLength),
      m_segmentLengths(o.m_segmentLengths), m_points(o.m_points)
{
    // Worked out from the copied points, not taken from o, so m_points and m_open must already be
    // filled.
    m_orientation = ComputeOrientation();
}

ArcscribePathGeometry& ArcscribePathGeometry::operator=(const ArcscribePathGeometry& o)
{
    if (this != &o) {
        // The copy is complete before this object changes, so an allocation that throws leaves the
        // old geometry in place.
        ArcscribePathGeometry copy(o);
        *this = std::move(copy);
    }
    return *this;
}

void ArcscribePathGeometry::ResetToEmpty()
{
    m_open = true;
    m_flip = false;
    m_orientation = true;
    m_start = m_end = m_totalLength = 0;
    m_segmentLengths.clear();
    m_points.clear();
    m_cacheReady = false;
}

void ArcscribePathGeometry::SetFromPath(IPathGeometry* path)
{
    std::vector<ZelPathPoint> points;
    bool open = true;
    // Only path 0 is read. Null and a geometry without paths both end as an open path with no
    // points.
    if (path && path->GetNumPaths() > 0) {
        path->GetPathPoints(0, points);
        open = path->IsPathOpen(0) != kFalse;
    }
    SetFromPoints(std::move(points), open);
}

// Start, end and flip keep their old values, so after a change of points the range has to be set
// again or carried over with TransferRange.
void ArcscribePathGeometry::SetFromPoints(std::vector<ZelPathPoint> points, bool open)
{
    m_open = open;
    m_points = std::move(points);
    ComputeLengths();
    m_orientation = ComputeOrientation();
}

void ArcscribePathGeometry::WriteToPath(IPathGeometry* path) const
{
    if (!path)
        return;
    path->ClearPaths();
    path->AppendPath(m_points, m_open ? kTrue : kFalse);
}

// Segment i runs from point i to the next, and the last one of a closed path returns to point 0.
// One curve point at either end is enough to make it a Bezier. i must be below the segment count,
// which also rules out an empty path.
bool ArcscribePathGeometry::IsStraight(int32_t i) const
{
    const size_t n = m_points.size();
    return m_points[size_t(i)].GetAnchorType() == kLinePoint && m_points[(size_t(i) + 1) % n].GetAnchorType() == kLinePoint;
}

void ArcscribePathGeometry::ControlPoints(int32_t i, ZelPoint out[4]) const
{
    const ZelPathPoint& a = m_points[size_t(i)];
    const ZelPathPoint& b = m_points[(size_t(i) + 1) % m_points.size()];
    out[0] = a.GetAnchorPoint();
    // A line point lends its anchor as the missing handle, so a segment between a line point and a
    // curve point is shaped by the curve point's handle alone.
    out[1] = a.GetAnchorType() == kLinePoint ? a.GetAnchorPoint() : a.GetRightDirPoint();
    out[2] = b.GetAnchorType() == kLinePoint ? b.GetAnchorPoint() : b.GetLeftDirPoint();
    out[3] = b.GetAnchorPoint();
}

void ArcscribePathGeometry::ComputeLengths()
{
    m_segmentLengths.clear();
    m_totalLength = 0;
    m_cacheReady = false;
    const size_t n = m_points.size();
    // Four points make three segments when open and four when closed; a single point makes none.
    const size_t segments = n < 2 ? 0 : (m_open ? n - 1 : n);
    m_segmentLengths.reserve(segments);
    std::vector<ZelPoint> flat;
    for (size_t i = 0; i < segments; ++i) {
        double length = 0;
        if (IsStraight(int32_t(i))) {
            length = Dist(m_points[i].GetAnchorPoint(), m_points[(i + 1) % n].GetAnchorPoint());
        } else {
            ZelPoint c[4];
            ControlPoints(int32_t(i), c);
            const BezierCurve curve(c[0], c[1], c[2], c[3]);
            // BuildCache flattens with the same exponent, so its chord sums end at the length
            // stored here. Changing the flatness in one place alone would shift positions on
            // curves.
            curve.Flatten(curve.StepExponent(kBezierFlatness), flat);
            for (size_t j = 0; j + 1 < flat.size(); ++j)
                length += Dist(flat[j], flat[j + 1]);
        }
        m_segmentLengths.push_back(length);
        m_totalLength += length;
    }
}

// Finds the anchor with the smallest y, and the smallest x among equals. The outline cannot bend
// inward at such an extreme point, so the directions to its two neighbours settle the winding.
// Handles are ignored. Open paths and paths without points count as true.
bool ArcscribePathGeometry::ComputeOrientation() const
{
    const size_t n = m_points.size();
    if (m_open || n == 0)
        return true;
    size_t top = 0;
    for (size_t i = 1; i < n; ++i) {
        const ZelPoint& c = m_points[top].GetAnchorPoint();
        const ZelPoint& p = m_points[i].GetAnchorPoint();
        const double dy = double(p.y) - double(c.y);
        if (dy < -kEpsilon || (std::fabs(dy) < kEpsilon && double(p.x) < double(c.x) - kEpsilon))
            top = i;
    }
    const ZelPoint& t = m_points[top].GetAnchorPoint();
    const ZelPoint& prev = m_points[(top + n - 1) % n].GetAnchorPoint();
    size_t next = (top + 1) % n;
    size_t steps = 0;
    // A neighbour in line with the top anchor shows no turn, so next moves on to one that does. If
    // all anchors lie on one line, as two points do, the step count ends the loop with true.
    while (Collinear(t, prev, m_points[next].GetAnchorPoint())) {
        if (++steps > n)
            return true;
        next = (next + 1) % n;
    }
    return VectorAngle(Sub(prev, t)) - VectorAngle(Sub(m_points[next].GetAnchorPoint(), t)) > kEpsilon;
}

// Flip and a false orientation each add half a turn, and together they cancel: 270 with one of
// them is 450, brought back to 90, and with both is 630, brought back to 270. One subtraction is
// enough for input below 360. Negative input is not lifted, so the result can be negative.
double ArcscribePathGeometry::Normalize(double angle) const
{
    if (m_flip)
        angle += 180;
    if (!m_orientation)
        angle += 180;
    if (angle >= 360 - kEpsilon)
        angle -= 360;
    return angle;
}

// Corrects by one path length only, so s must lie within one turn of the path. A value equal to
// the total length is kept and does not become 0.
double ArcscribePathGeometry::Wrap(double s) const
{
    if (s > m_totalLength + kEpsilon)
        return s - m_totalLength;
    if (s < -kEpsilon)
        return s + m_totalLength;
    return s;
}

// Const queries fill the cache on first use, so code that changes points or segment lengths must
// clear m_cacheReady or they go on using old chords. Each sum includes its own segment: lengths
// 10, 5 and 10 give 10, 15 and 25, the ascending form that the search in PointAtLength needs.
void ArcscribePathGeometry::BuildCache() const
{
    if (m_cacheReady)
        return;
    const size_t segments = m_segmentLengths.size();
    m_segmentSums.resize(segments);
    m_segmentAngles.assign(segments, 0.0);
    m_chords.assign(segments, Chords{});
    double sum = 0;
    const size_t n = m_points.size();
    for (size_t i = 0; i < segments; ++i) {
        sum += m_segmentLengths[i];
        m_segmentSums[i] = sum;
        // A straight segment leaves its Chords entry empty, so readers test IsStraight before they
        // touch the chords.
        if (IsStraight(int32_t(i))) {
            m_segmentAngles[i] = VectorAngle(Sub(m_points[(i + 1) % n].GetAnchorPoint(), m_points[i].GetAnchorPoint()));
            continue;
        }
        ZelPoint c[4];
        ControlPoints(int32_t(i), c);
        const BezierCurve curve(c[0], c[1], c[2], c[3]);
        Chords& chords = m_chords[i];
        curve.Flatten(curve.StepExponent(kBezierFlatness), chords.points);
        chords.sums.resize(chords.points.size() - 1);
        chords.angles.resize(chords.points.size() - 1);
        double run = 0;
        for (size_t j = 0; j + 1 < chords.points.size(); ++j) {
            run += Dist(chords.points[j], chords.points[j + 1]);
            chords.sums[j] = run;
            chords.angles[j] = VectorAngle(Sub(chords.points[j + 1], chords.points[j]));
        }
    }
    m_cacheReady = true;
}

const ArcscribePathGeometry::Chords& ArcscribePathGeometry::ChordsOf(int32_t segment) const
{
    BuildCache();
    return m_chords[size_t(segment)];
}

double ArcscribePathGeometry::GetTextLength() const
{
    if (m_open)
        return std::fabs(m_end - m_start);
    // A negative difference means that the range crosses the seam: forward from 80 to 30 on a path
    // of 100 is -50 + 100 = 50. Equal ends give 0 and not a whole turn.
    double l = IsForward() ? m_end - m_start : m_start - m_end;
    if (l < -kEpsilon)
        l += m_totalLength;
    return l;
}

double ArcscribePathGeometry::GetMiddle() const
{
    const double l = GetTextLength();
    if (m_open)
        return m_flip ? m_start - l / 2 : m_start + l / 2;
    if (IsForward()) {
        // For a range from 80 to 30 on a path of 100 the middle is 80 + 25 = 105, which wraps to
        // 5.
        double m = m_start + l / 2;
        if (m >= m_totalLength - kEpsilon)
            m -= m_totalLength;
        return m;
    }
    double m = m_start - l / 2;
    if (m < -kEpsilon)
        m += m_totalLength;
    return m;
}

// A null pointer leaves its end as it is, so one end can be moved alone. Nothing is wrapped or
// clamped here.
void ArcscribePathGeometry::SetStartEnd(const double* start, const double* end)
{
    if (start)
        m_start = *start;
    if (end)
        m_end = *end;
}

void ArcscribePathGeometry::GetStartEnd(double* start, double* end) const
{
    if (start)
        *start = m_start;
    if (end)
        *end = m_end;
}

ZelPoint ArcscribePathGeometry::PointAtLength(double s, double* angle) const
{
    BuildCache();
    // Takes the first segment whose sum reaches s, so a joint belongs to the segment that ends
    // there and has its angle. With sums 10 and 15, s = 10 is in segment 0, and s = 12 is in
    // segment 1 at 2 / 5 of its length. The epsilon lets a rounding excess at the path's end still
    // find the last segment.
    const auto seg = std::lower_bound(m_segmentSums.begin(), m_segmentSums.end(), s - kEpsilon);
    // The origin returned here cannot be told from a real point, so s has to stay within the path.
    if (seg == m_segmentSums.end()) {
        if (angle)
            *angle = 0;
        return {0, 0};
    }
    const auto i = int32_t(seg - m_segmentSums.begin());
    const double local = s - (i > 0 ? m_segmentSums[size_t(i) - 1] : 0.0);
    const size_t n = m_points.size();
    ZelPoint a, b, point;
    double raw = 0;
    if (IsStraight(i)) {
        raw = m_segmentAngles[size_t(i)];
        a = m_points[size_t(i)].GetAnchorPoint();
        b = m_points[(size_t(i) + 1) % n].GetAnchorPoint();
        const double length = m_segmentLengths[size_t(i)];
        point = length > 0 ? Add(a, Mul(Sub(b, a), local / length)) : a;
    } else {
        const Chords& c = ChordsOf(i);
        auto chord = std::lower_bound(c.sums.begin(), c.sums.end(), local - kEpsilon);
        if (chord == c.sums.end())
            chord = c.sums.end() - 1; // stored lengths a hair longer than the chords
        const size_t j = size_t(chord - c.sums.begin());
        raw = c.angles[j];
        a = c.points[j];
        b = c.points[j + 1];
        const double before = j > 0 ? c.sums[j - 1] : 0.0;
        const double length = c.sums[j] - before;
        // The cap at 1 stops a position past the last chord at the curve's end instead of running
        // beyond it.
        point = length > 0 ? Add(a, Mul(Sub(b, a), std::min(1.0, (local - before) / length))) : a;
    }
    if (angle)
        *angle = Normalize(raw);
    return point;
}

// Offsets count in the text's direction, so backward text subtracts them: from start 20 on a path
// of 100, offset 30 is -10, wrapped to 90.
double ArcscribePathGeometry::PositionAtOffset(double o) const
{
    return Wrap(IsForward() ? m_start + o : m_start - o);
}

double ArcscribePathGeometry::OffsetFromStart(double s) const
{
    // On an open path a position before the start gives a negative offset.
    if (m_open)
        return m_flip ? m_start - s : s - m_start;
    // Undoes PositionAtOffset: with start 20 and s 90 on a path of 100, -70 wraps to 30.
    if (!IsForward())
        return Wrap(m_start - s);
    // Forward: s - start, brought into [0, totalLength). The start itself is
    // offset 0, not a whole turn.
    double o = s - m_start + m_totalLength;
    if (o >= m_totalLength - kEpsilon)
        o -= m_totalLength;
    return o;
}

ZelPoint ArcscribePathGeometry::PointAtOffset(double o, double* angle) const
{
    return PointAtLength(PositionAtOffset(o), angle);
}

bool16 ArcscribePathGeometry::IsInRange(double s) const
{
    if (s > m_totalLength + kEpsilon)
        return kFalse;
    const bool forward = IsForward();
    bool inside;
    // An ordinary range needs s between both ends, while one across the seam needs s beyond either
    // of them: forward from 80 to 30 takes 90 and 10 but not 50. An open path has no seam, so it
    // always uses the first form.
    if (forward && (m_open || m_start <= m_end + kEpsilon))
        inside = m_start - kEpsilon <= s && s <= m_end + kEpsilon;
    else if (!forward && (m_open || m_end <= m_start + kEpsilon))
        inside = m_end - kEpsilon <= s && s <= m_start + kEpsilon;
    else if (forward)
        inside = s >= m_start - kEpsilon || s <= m_end + kEpsilon;
    else
        inside = s <= m_start + kEpsilon || s >= m_end - kEpsilon;
    return inside ? kTrue : kFalse;
}

ArcscribePathGeometry::Hit ArcscribePathGeometry::Nearest(const ZelPoint& p) const
{
    BuildCache();
    Hit best;
    const size_t n = m_points.size();
    double before = 0;
    for (size_t i = 0; i < m_segmentLengths.size(); ++i) {
        Hit h;
        if (IsStraight(int32_t(i))) {
            h.chordStart = m_points[i].GetAnchorPoint();
            h.chordEnd = m_points[(i + 1) % n].GetAnchorPoint();
            h.point = NearestOnChord(h.chordStart, h.chordEnd, p);
            h.distance = Dist(h.point, p);
            h.position = before + Dist(h.chordStart, h.point);
        } else {
            const Chords& c = m_chords[i];
            double bestChord = 0;
            for (size_t j = 0; j + 1 < c.points.size(); ++j) {
                const ZelPoint q = NearestOnChord(c.points[j], c.points[j + 1], p);
                const double d = Dist(q, p);
                // The first chord is taken whatever its distance, which gives bestChord its
                // starting value.
                if (j == 0 || d < bestChord) {
                    bestChord = d;
                    h.point = q;
                    h.distance = d;
                    h.chordStart = c.points[j];
                    h.chordEnd = c.points[j + 1];
                    h.position = before + (j > 0 ? c.sums[j - 1] : 0.0) + Dist(c.points[j], q);
                }
            }
        }
        h.found = true;
        // A later segment must be closer by more than epsilon, so a tie stays with the earlier
        // one. At the first anchor of a closed path this gives position 0 and not the total
        // length.
        if (!best.found || h.distance < best.distance - kEpsilon)
            best = h;
        before += m_segmentLengths[i];
    }
    return best;
}

ZelPoint ArcscribePathGeometry::NearestPoint(const ZelPoint& p, double* distance, double* sideAngle) const
{
    const Hit h = Nearest(p);
    // Without segments there is no hit, and the origin stands in for the nearest point in both
    // results.
    if (distance)
        *distance = h.found ? h.distance : Dist(p, ZelPoint{0, 0});
    // The angle at the chord's start from the chord's direction to p, turned by Normalize. As a
    // difference of two angles it can be negative.
    if (sideAngle)
        *sideAngle = h.found ? Normalize(VectorAngle(Sub(p, h.chordStart)) - VectorAngle(Sub(h.chordEnd, h.chordStart))) : 0;
    return h.found ? h.point : ZelPoint{0, 0};
}

double ArcscribePathGeometry::NearestPosition(const ZelPoint& p, double* sideAngle) const
{
    const Hit h = Nearest(p);
    if (sideAngle)
        *sideAngle = h.found ? Normalize(VectorAngle(Sub(p, h.chordStart)) - VectorAngle(Sub(h.chordEnd, h.chordStart))) : 0;
    return h.found ? h.position : 0;
}

// p goes in as the point to test and comes out moved onto the path, so a caller that still needs
// the original keeps a copy. The angle already includes the turns of Normalize, hence the separate
// tests: on an unflipped closed path a raw 90 stays 90 with orientation true and becomes 270 with
// false, and both return 1.
int32_t ArcscribePathGeometry::SideOf(ZelPoint& p) const
{
    double a = 0;
    const ZelPoint q = NearestPoint(p, nullptr, &a);
    p = q;
    if (!m_open && m_orientation)
        return (a < -kEpsilon || a >= 179.99999999) ? 0 : 1;
    if (!m_open)
        return (a >= -kEpsilon && a < 180 - kEpsilon) ? 0 : 1;
    return (a >= 180 - kEpsilon && a < 360 - kEpsilon) ? 0 : 1;
}

void ArcscribePathGeometry::CenterRange(double length, const ZelPoint& p, double* outStart, double* outEnd) const
{
    const double c = NearestPosition(p);
    const double total = m_totalLength;
    const double l = length > total + kEpsilon ? total : length;
    const double h = l / 2;
    double start, end;
    const bool forward = IsForward();
    if (m_open) {
        // lo and hi are the lower and the upper arc length of the range.
        double lo = c - h, hi = c + h;
        // A range that overhangs an end slides back and keeps its length: on a path of 100, length
        // 40 around 10 becomes 0 to 40, and around 95 becomes 60 to 100. Since l is at most the
        // total, the second shift cannot push lo below 0.
        if (lo < -kEpsilon) {
            lo = 0;
            hi = l;
        }
        if (hi > total + kEpsilon) {
            hi = total;
            lo = total - l;
        }
        start = forward ? lo : hi;
        end = forward ? hi : lo;
    } else {
        // Unlike Wrap, this turns the total length itself into 0, so both names of the seam
        // compare as equal below.
        auto wrap = [total](double s) {
            if (s >= total - kEpsilon)
                return s - total;
            if (s < -kEpsilon)
                return s + total;
            return s;
        };
        start = wrap(forward ? c - h : c + h);
        end = wrap(forward ? c + h : c - h);
        // Text as long as the path brings both ends to one place, which GetTextLength would read
        // as 0. Moving the start 0.1 past the end keeps nearly the whole turn: with both at 80 on
        // a path of 100, forward text runs from 80.1 to 80, a length of 99.9.
        if (std::fabs(start - end) < kEpsilon) {
            if (std::fabs(end) < kEpsilon) {
                start = forward ? 0.1 : l - 0.1;
                end = forward ? l - 0.1 : 0.1;
            } else {
                start = wrap(forward ? end + 0.1 : end - 0.1);
            }
        }
    }
    if (outStart)
        *outStart = start;
    if (outEnd)
        *outEnd = end;
}

// This is the moved path and source the one it came from. The first source chord that holds p
// gives a normal, p is pushed along it by d, and the nearest point on this path is the answer.
ZelPoint ArcscribePathGeometry::MapPointAcross(const ArcscribePathGeometry& source, double d, const ZelPoint& p) const
{
    source.BuildCache();
    const size_t n = source.m_points.size();
    auto contains = [&p](const ZelPoint& a, const ZelPoint& b) {
        if (ZelPointsNearlyEqual(p, a) || ZelPointsNearlyEqual(p, b))
            return true;
        const ZelPoint w = Sub(b, a), u = Sub(p, a);
        const double len = std::hypot(double(w.x), double(w.y));
        if (len < kEpsilon)
            return false;
        // The cross product over the length is p's distance from the chord's line, and along is
        // its fraction from a to b.
        const double across = (double(u.x) * double(w.y) - double(u.y) * double(w.x)) / len;
        const double along = Dot(u, w) / (len * len);
        return std::fabs(across) < kEpsilon && along >= -kEpsilon && along <= 1.00000001;
    };
    bool found = false;
    ZelPoint a, b;
    for (size_t i = 0; i < source.m_segmentLengths.size() && !found; ++i) {
        if (source.IsStraight(int32_t(i))) {
            a = source.m_points[i].GetAnchorPoint();
            b = source.m_points[(i + 1) % n].GetAnchorPoint();
            found = contains(a, b);
            continue;
        }
        const Chords& c = source.m_chords[i];
        for (size_t j = 0; j + 1 < c.points.size() && !found; ++j) {
            a = c.points[j];
            b = c.points[j + 1];
            found = contains(a, b);
        }
    }
    // With no chord under p there is no normal to follow, so the same arc length on this path is
    // used.
    if (!found)
        return PointAtLength(source.NearestPosition(p));
    const ZelPoint u = Sub(b, a);
    const double len = std::hypot(double(u.x), double(u.y));
    // A quarter turn of the chord, its side chosen by the source's orientation and flip. It is as
    // long as the chord, so d is divided by len below: (10, 0) gives (0, 10) or (0, -10).
    const ZelPoint normal = (source.m_orientation != source.m_flip) ? ZelPoint{-double(u.y), double(u.x)}
                                                                     : ZelPoint{double(u.y), -double(u.x)};
    return NearestPoint(Add(p, Mul(normal, d / len)));
}

void ArcscribePathGeometry::TransferRange(const ArcscribePathGeometry& source, double d)
{
    const double s1 = NearestPosition(MapPointAcross(source, d, source.PointAtLength(source.m_start)));
    const double s2 = NearestPosition(MapPointAcross(source, d, source.PointAtLength(source.m_end)));
    // Both ends landed in different places, so they are taken as they are. The rest handles ends
    // that fell together, for example at a corner.
    if (std::fabs(s1 - s2) >= kEpsilon) {
        m_start = s1;
        m_end = s2;
        return;
    }
    const double total = m_totalLength;
    const bool forward = IsForward();
    if (m_open) {
        const double sourceLength = source.GetTextLength();
        if (sourceLength < kEpsilon) {
            m_start = m_end = s1;
            return;
        }
        // Rebuilds the range from s1 with the source's length, held to this path and slid inside
        // it: forward from 90 with length 30 on a path of 100 becomes 70 to 100.
        const double l = std::min(sourceLength, total);
        double lo = forward ? s1 : s1 - l, hi = forward ? s1 + l : s1;
        if (hi > total) {
            hi = total;
            lo = total - l;
        }
        if (lo < 0) {
            lo = 0;
            hi = l;
        }
        m_start = forward ? lo : hi;
        m_end = forward ? hi : lo;
        return;
    }
    auto wrap = [total](double s) {
        if (s >= total - kEpsilon)
            return s - total;
        if (s < -kEpsilon)
            return s + total;
        return s;
    };
    // On a closed path the end is set 0.1 after the start in the text's direction, so the range is
    // short but not empty.
    m_start = wrap(s1);
    m_end = wrap(forward ? m_start + 0.1 : m_start - 0.1);
}

void ArcscribePathGeometry::ReadWrite(IZelStream* s)
{
    // Reading and writing share one sequence of transfers, so their order is the stored format.
    // The flags pass through locals and reach the fields only after a good read, but lengths and
    // range go straight into theirs, so every failure has to end in ResetToEmpty.
    bool16 open = m_open ? kTrue : kFalse, flip = m_flip ? kTrue : kFalse, orientation = m_orientation ? kTrue : kFalse;
    s->XferBool16(open);
    s->XferReal(m_totalLength);
    s->XferBool16(flip);
    s->XferBool16(orientation);
    s->XferReal(m_start);
    s->XferReal(m_end);
    const bool reading = s->IsReading() != kFalse;
    // Checks a count against the bytes left before memory is reserved for it. Dividing avoids an
    // overflow in count * each: with 100 bytes left and 8 for each, at most 12 pass.
    auto holds = [s](int32_t count, int64_t each) {
        const int64_t left = s->Size() - s->Tell();
        return count >= 0 && left >= 0 && count <= left / each;
    };
    int32_t points = static_cast<int32_t>(m_points.size());
    s->XferInt32(points);
    if (reading) {
        m_points.clear();
        m_segmentLengths.clear();
        if (s->GetStreamState() != kStreamStateGood || !holds(points, ZelPathPoint::kStoredSize)) {
            s->SetFailed();
            ResetToEmpty();
            return;
        }
        m_points.reserve(size_t(points));
        m_points.resize(size_t(points));
    }
    for (ZelPathPoint& p : m_points)
        p.ReadWrite(s);
    int32_t lengths = static_cast<int32_t>(m_segmentLengths.size());
    s->XferInt32(lengths);
    if (reading) {
        const size_t n = size_t(points);
        // The same rule as in ComputeLengths. Segment indexes are used to reach into m_points, so
        // a count that does not fit the points is refused.
        const int32_t expected = n < 2 ? 0 : int32_t(open != kFalse ? n - 1 : n);
        if (s->GetStreamState() != kStreamStateGood || lengths != expected || !holds(lengths, 8)) {
            s->SetFailed();
            ResetToEmpty();
            return;
        }
        m_segmentLengths.reserve(size_t(lengths));
        m_segmentLengths.resize(size_t(lengths));
    }
    for (double& l : m_segmentLengths)
        s->XferReal(l);
    if (reading) {
        if (s->GetStreamState() != kStreamStateGood) {
            ResetToEmpty();
            return;
        }
        m_open = open != kFalse;
        m_flip = flip != kFalse;
        m_orientation = orientation != kFalse;
        // The stored lengths are kept and not measured again; only the cache is built anew from
        // them and the points.
        m_cacheReady = false;
    }
}

// Lengths and range ends match within epsilon, and points by their own comparison. The cache is
// left out because it derives from these fields, so a queried geometry still equals an unqueried
// one.
bool ArcscribePathGeometry::operator==(const ArcscribePathGeometry& o) const
{
    auto near = [](double a, double b) { return std::fabs(a - b) < kEpsilon; };
    if (m_open != o.m_open || m_flip != o.m_flip || m_orientation != o.m_orientation || !near(m_start, o.m_start) ||
        !near(m_end, o.m_end) || !near(m_totalLength, o.m_totalLength) ||
        m_segmentLengths.size() != o.m_segmentLengths.size() || m_points != o.m_points)
        return false;
    for (size_t i = 0; i < m_segmentLengths.size(); ++i)
        if (!near(m_segmentLengths[i], o.m_segmentLengths[i]))
            return false;
    return true;
}

} // namespace arcscribe
