// The offsetter. A contour's pieces are emitted as they are fitted; the
// first one moves the next sink, every later one is tested against the end
// of the last: a gap wider than the tolerance gets a join, a piece too small
// to matter is dropped but may mark a turn that the next emission reports as
// a join. A closed contour ends with a join back to its first piece.
#include "Required/Skirtline/offset/Offsetter.h"

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <algorithm>
#include <cmath>

namespace skirtline::offset {

using sweep::IntPoint;
using sweep::kernelRaise;
using sweep::PathRecord;

namespace {

// A zero vector stays zero instead of dividing by a zero length, so callers get a null direction
// where there is none.
Vec Unit(Vec v)
{
    const double l = length(v);
    return l > 0 ? (1 / l) * v : Vec{};
}

} // namespace

// Controls may lie exactly on the start, as in the cubics LineTo builds, so the first differing
// point gives the direction. All four points equal give the zero vector.
Vec startTangent(const Vec q[4])
{
    for (int i = 1; i < 4; ++i) {
        if (q[i].x != q[0].x || q[i].y != q[0].y)
            return Unit(q[i] - q[0]);
    }
    return {};
}

Vec endTangent(const Vec q[4])
{
    for (int i = 2; i >= 0; --i) {
        if (q[i].x != q[3].x || q[i].y != q[3].y)
            return Unit(q[3] - q[i]);
    }
    return {};
}

// The tiny limit is a hundredth of the scaled tolerance: tolerance 25 at scale 1 gives 0.25. The
// inner max keeps the upper bound of the clamp from falling below 0, which std::clamp requires.
Offsetter::Offsetter(sweep::PathSink* next, double distance, double tolerance, bool regionFlag, int16_t joinKind,
                     double miterLimit, double miterCutoff, double roundRadius, double scale)
    : m_next(next), m_radius(scale * distance), m_tolerance(scale * tolerance), m_regionFlag(regionFlag),
      m_joinKind(joinKind), m_miterLimit(miterLimit), m_miterCutoff(std::clamp(miterCutoff, 0.0, std::max(0.0, miterLimit))),
      m_roundRadius(roundRadius * scale), m_tiny(scale * tolerance * 0.01), m_scale(scale)
{
}

// The caller's own flags are cleared, so the next sink sees just the bits built here from the tag.
PathRecord Offsetter::Record() const
{
    PathRecord r = m_tag.user;
    r.flags = 0;
    if (m_tag.reversed)
        r.flags |= uint32_t{kTagReversed} | uint32_t{sweep::kRecordSpecial};
    if (m_tag.join)
        r.flags |= kTagJoin;
    if (m_tag.closing)
        r.flags |= kTagClosing;
    if (m_tag.joinPiece)
        r.flags |= kTagJoinPiece;
    return r;
}

IntPoint Offsetter::Round(Vec v) const
{
    // Dividing by the scale returns to the caller's units. Halves go up, so -2.5 becomes -2.
    const double x = std::floor(v.x / m_scale + 0.5), y = std::floor(v.y / m_scale + 0.5);
    constexpr double kLimit = sweep::kMaxSweepCoordinate;
    // Written as a negated range test so that NaN fails it too. It must come before the casts,
    // which are undefined for values an int32_t can't hold.
    if (!(x >= -kLimit && x <= kLimit && y >= -kLimit && y <= kLimit))
        kernelRaise(sweep::kKernelOutOfRange, "offset point out of range");
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

void Offsetter::Line(Vec to)
{
    m_next->LineTo(Round(to), Record());
}

void Offsetter::BeginPath(const PathRecord& record)
{
    m_tag.user = record;
    m_next->BeginPath(Record());
}

void Offsetter::EndPath(const PathRecord& record)
{
    m_tag.user = record;
    m_next->EndPath(Record());
}

void Offsetter::BeginArea(const PathRecord& record)
{
    m_tag.user = record;
    m_next->BeginArea(Record());
}

void Offsetter::EndArea(const PathRecord& record)
{
    m_tag.user = record;
    m_next->EndArea(Record());
}

// Sends nothing on: the start of the offset isn't known until the first piece is fitted, so
// EmitPiece makes the move. Here the state of the previous contour is cleared, and b[0] of the
// segment becomes the current source point in scaled units.
void Offsetter::MoveTo(IntPoint point, const PathRecord& record)
{
    if (m_radius == 0)
        kernelRaise(sweep::kKernelPathOrder, "Offset radius can't be 0.");
    m_inContour = true;
    m_started = m_pendingTurn = false;
    m_lastInfo = m_firstInfo = PieceInfo{};
    m_fitStart = FitStart{};
    m_tag = Tag{record};
    m_segment.x.b[0] = point.x * m_scale;
    m_segment.y.b[0] = point.y * m_scale;
}

void Offsetter::OffsetCurrentSegment(Vec end)
{
    // Returning here leaves b[0] at the old point, so the next segment starts there and a run of
    // tiny steps adds up instead of opening a gap in the source.
    if (nearPoint(m_segment, m_tiny))
        return;
    m_curve.bind(&m_segment);
    offsetSegment(m_curve, m_radius, m_tolerance, m_fitStart, *this, m_regionFlag);
    // Moved on after the fit, because m_curve is bound to this same segment and the fit works from
    // it.
    m_segment.x.b[0] = end.x;
    m_segment.y.b[0] = end.y;
}

void Offsetter::LineTo(IntPoint point, const PathRecord& record)
{
    m_tag.user = record;
    const Vec p0{m_segment.x.b[0], m_segment.y.b[0]}, p3{point.x * m_scale, point.y * m_scale};
    // Controls placed exactly on the ends mark a line that the fit handles without its cutting
    // passes.
    m_segment.x.b[1] = p0.x;
    m_segment.y.b[1] = p0.y;
    m_segment.x.b[2] = m_segment.x.b[3] = p3.x;
    m_segment.y.b[2] = m_segment.y.b[3] = p3.y;
    OffsetCurrentSegment(p3);
}

void Offsetter::CurveTo(IntPoint c1, IntPoint c2, IntPoint end, const PathRecord& record)
{
    m_tag.user = record;
    const Vec p3{end.x * m_scale, end.y * m_scale};
    m_segment.x.b[1] = c1.x * m_scale;
    m_segment.y.b[1] = c1.y * m_scale;
    m_segment.x.b[2] = c2.x * m_scale;
    m_segment.y.b[2] = c2.y * m_scale;
    m_segment.x.b[3] = p3.x;
    m_segment.y.b[3] = p3.y;
    OffsetCurrentSegment(p3);
}

// No source segment is added here. The caller must already have drawn back to the start point, or
// the last side gets no offset and a join spans the opening.
void Offsetter::ClosePath(const PathRecord& record)
{
    m_tag.user = record;
    if (m_started && (m_last.x != m_first.x || m_last.y != m_first.y)) {
        Connect(m_first, m_firstTangent, m_firstReversed, m_firstInfo);
        m_pendingTurn = false;
    }
    m_inContour = false;
    m_tag.reversed = m_firstReversed;
    // Compares the last emitted direction with the first, since Connect's answer is not stored
    // above. A pending turn counts only if no closing join has reported it.
    m_tag.closing = m_firstReversed != m_lastReversed || m_pendingTurn;
    m_tag.join = m_tag.joinPiece = false;
    // A contour that produced nothing has no figure to close downstream.
    if (m_started)
        m_next->ClosePath(Record());
}

void Offsetter::Spoke(Vec to)
{
    m_tag.joinPiece = true;
    m_tag.reversed = true;
    m_tag.join = true;
    m_tag.closing = false;
    Line(to);
}

bool Offsetter::Connect(Vec s, Vec ts, bool reversed, const PieceInfo& next)
{
    if (!m_regionFlag || (!m_lastInfo.evolute && !next.evolute))
        return Join(m_last, m_lastTangent, m_lastReversed, s, ts, reversed, m_pendingTurn);
    // An evolute line ends on a normal of the source short of the offset: go
    // back to the source point, out to the offset there, join the offsets
    // as forward pieces at that point, and out again to an evolute.
    if (distance(m_lastInfo.sourceEnd, next.sourceStart) > m_tolerance) {
        Spoke(s);
        return reversed;
    }
    const Vec vertex = m_lastInfo.sourceEnd;
    if (m_lastInfo.evolute) {
        Spoke(vertex);
        Spoke(m_lastInfo.offsetEnd);
    }
    // Offsets that already meet, as where the source runs on smoothly, need no join. At tolerance
    // 25 a gap up to 0.25 passes as meeting.
    if (distance(m_lastInfo.offsetEnd, next.offsetStart) > m_tolerance * 0.01)
        Join(m_lastInfo.offsetEnd, m_lastInfo.tangentEnd, false, next.offsetStart, next.tangentStart, false,
             m_pendingTurn);
    if (next.evolute) {
        Spoke(vertex);
        Spoke(s);
    } else if (distance(next.offsetStart, s) > 0) {
        Spoke(s);
    }
    return reversed;
}

void Offsetter::EmitPiece(const Vec q[4], const PieceInfo& info)
{
    const bool reversed = info.reversed;
    const Vec e = q[3];
    // The offset's own tangents are the source's (against them where the
    // offset runs reversed): a piece fitted as a line has only its chord.
    const Vec te = reversed ? -info.tangentEnd : info.tangentEnd;
    const Vec ts = reversed ? -info.tangentStart : info.tangentStart;
    // Taken before a join can move m_last, so the test for small pieces below measures from the
    // end before that join.
    const double dE = distance(m_last, e);
    double threshold = m_tiny;
    if (m_started) {
        const Vec s = q[0];
        // A smaller gap is closed silently, because the next call carries no start point. At
        // radius 100 and tolerance 25, a 10 degree corner leaves a gap of about 17.4 and gets no
        // join.
        if (distance(s, m_last) > m_tolerance) {
            m_lastReversed = Connect(s, ts, reversed, info);
            m_pendingTurn = false;
            m_last = s;
            m_lastTangent = ts;
            // The contour now stands at the start of this piece. The remaining fields follow
            // below, whether the piece is dropped or emitted.
            m_lastInfo.evolute = info.evolute;
        }
        threshold = m_tolerance;
        // A piece too small to matter: it may only turn the direction.
        BezierPair pair;
        for (int i = 0; i < 4; ++i) {
            pair.x.b[i] = q[i].x;
            pair.y.b[i] = q[i].y;
        }
        if (dE <= threshold && nearPoint(pair, threshold)) {
            if (!m_pendingTurn) {
                const double c = std::fabs(cross(m_lastTangent, te));
                // The cross product is the sine of the turn, and times the radius it estimates how
                // far the offset shifts. At radius 1000 and tolerance 25, a sine of 0.03 gives
                // 30.3 and marks a turn, though it is under 0.1.
                m_pendingTurn = c > 0.1 || std::fabs(c * m_radius) * 1.01 + dE >= m_tolerance;
            }
            // Without a marked turn the old tangent stays, so later small pieces are measured
            // against it and slight turns add up. m_last stays put in both cases, as nothing was
            // sent on.
            if (m_pendingTurn) {
                m_lastTangent = te;
                m_lastReversed = reversed;
            }
            // The contour now ends where this piece ends, on the source.
            m_lastInfo.sourceEnd = info.sourceEnd;
            m_lastInfo.tangentEnd = info.tangentEnd;
            m_lastInfo.offsetEnd = info.offsetEnd;
            return;
        }
    }
    m_tag.joinPiece = false;
    m_tag.closing = false;
    // m_lastReversed may still hold the previous contour's value on a first piece, hence the test
    // of m_started. After an inner join it is true, so a forward piece that follows is flagged as
    // a change of direction.
    m_tag.join = (m_started && reversed != m_lastReversed) || m_pendingTurn;
    m_tag.reversed = reversed;
    if (!m_started)
        m_next->MoveTo(Round(q[0]), Record());
    if (info.straight)
        m_next->LineTo(Round(q[3]), Record());
    else
        m_next->CurveTo(Round(q[1]), Round(q[2]), Round(q[3]), Record());
    m_last = e;
    m_lastTangent = te;
    m_lastReversed = reversed;
    m_lastInfo = info;
    m_pendingTurn = false;
    if (!m_started) {
        m_first = q[0];
        m_firstTangent = ts;
        m_firstReversed = reversed;
        m_firstInfo = info;
        m_started = true;
    }
}

bool Offsetter::Join(Vec p, Vec t0, bool s0, Vec q, Vec t1, bool s1, bool pending)
{
    // EmitPiece turned the tangents of reversed pieces around; this turns them back to the
    // source's direction, which the angle below needs.
    if (s0)
        t0 = -t0;
    if (s1)
        t1 = -t1;
    const double cosA = std::clamp(dot(t0, t1), -1.0, 1.0);
    double sinA = cross(t0, t1);
    double rho = m_radius;
    // Rounding noise on a straight run or an exact half turn must not pick a side. With 0 the
    // corner counts as outer, so a half turn goes round beyond the end.
    if (std::fabs(sinA) < 2e-13)
        sinA = 0;
    // At radius 100, turning from (1, 0) to (0, -1) gives a sine of -1 and a product of -100:
    // inner. Turning to (0, 1) gives +100: outer.
    const bool inner = m_radius * sinA < 0;
    if (inner) {
        // Flipping the tangents and the radius together keeps p - rho * normalOf(t0) on the source
        // vertex, while the join now runs against the contour.
        t0 = -t0;
        t1 = -t1;
        rho = -m_radius;
    }
    const bool joinFlag = pending || inner != s0;
    ConstructJoin(sinA, cosA, p, t0, q, t1, rho, joinFlag, inner);
    return inner;
}

void Offsetter::ConstructJoin(double sinA, double cosA, Vec p, Vec t0, Vec q, Vec t1, double rho, bool joinFlag,
                              bool inner)
{
    m_tag.joinPiece = true;
    m_tag.reversed = inner;
    m_tag.join = joinFlag;
    m_tag.closing = false;
    if (inner && m_regionFlag) {
        // Back through the source vertex, where the bands of the two pieces
        // meet; their overlap goes when the result is resolved as a region.
        Line(0.5 * ((p - rho * normalOf(t0)) + (q - rho * normalOf(t1))));
        Line(q);
        return;
    }
    const int16_t kind = inner ? int16_t{kJoinRound} : m_joinKind;
    switch (kind) {
    case kJoinBevel:
        Line(q);
        break;
    case kJoinMiter: {
        m_tag.join = true;
        // Sine and cosine of half the turn. The miter is 1 / d radii long, so it is clipped when
        // that exceeds the limit. At limit 4 a right angle gives 0.707 * 4 = 2.83 and keeps its
        // tip with f = |rho|; 170 degrees gives 0.35 and is clipped. With a finite limit, d = 0 is
        // clipped too, so it never divides.
        const double c = std::sqrt((1 - cosA) / 2), d = std::sqrt((1 + cosA) / 2);
        double f;
        const bool clipped = d * m_miterLimit < 1;
        f = clipped ? 0 : std::fabs(rho) * c / d;
        if (f <= m_tiny)
            f = 0;
        const Vec m1 = p + f * t0;
        Line(m1);
        if (clipped) {
            const Vec m2 = q - f * t1;
            if (distance(m1, m2) > m_tolerance * 0.01)
                Line(m2);
        }
        Line(q);
        break;
    }
    default: {
        // Each end gives its own estimate of the source vertex; the mean spreads small fitting
        // errors over both.
        const Vec centre = 0.5 * ((p - rho * normalOf(t0)) + (q - rho * normalOf(t1)));
        Arc(sinA, cosA, p, t0, q, t1, centre, rho);
        break;
    }
    }
}

void Offsetter::Arc(double sinA, double cosA, Vec p, Vec t0, Vec q, Vec t1, Vec centre, double rho)
{
    // Up to a quarter turn one cubic is tried. k and g are the cosines of a half and a quarter of
    // the turn, and h is the sine of the quarter. A right angle at radius 100 has an estimated
    // error of about 0.055 and handles of 55.2.
    if (cosA >= -1e-15) {
        const double k = std::sqrt((cosA + 1) / 2);
        const double g = std::sqrt((k + 1) / 2);
        const double h = sinA / (4 * g * k);
        const double h2 = h * h;
        const double e = std::fabs(h2 * h2 * h2 * rho * 0.148148148148 / (g * g));
        if (e <= m_tolerance) {
            const double m = std::fabs(rho * h * 1.333333333333 / g);
            m_next->CurveTo(Round(p + m * t0), Round(q - m * t1), Round(q), Record());
            return;
        }
    }
    // Near a half turn the two tangents cancel out, so the middle direction comes from the
    // perpendicular of their difference, and the sign of rho picks its side. For (1, 0) to (-1, 0)
    // with rho 100, d becomes (0, 1) and the middle lies 100 beyond the centre along x.
    Vec d = cosA >= -0.7 ? 0.5 * (t0 + t1) : Vec{(t0.y - t1.y) / 2, (t1.x - t0.x) / 2};
    if (cosA < -0.7 && rho > 0)
        d = -d;
    d = Unit(d);
    const Vec middle = centre + rho * Vec{d.y, -d.x};
    const double k = std::sqrt((cosA + 1) / 2);
    const double s = cosA > 0 ? sinA / (2 * k) : std::sqrt(std::max(0.0, 1 - k * k));
    // Each split halves the turn, so a half turn becomes two quarters that can each be one cubic.
    // The bound on s ends the recursion whatever the tolerance.
    if (std::fabs(s) >= 0.001) {
        Arc(s, k, p, t0, middle, d, centre, rho);
        Arc(s, k, middle, d, q, t1, centre, rho);
    }
}

} // namespace skirtline::offset
