// The curve offset. Cuts come in three passes (inflections, cusps of the
// offset where the curvature meets -1/r, quarter turns of the tangent), each
// pass handing the ranges that are not too small to matter to the next. The
// fit of a range tries the table when the corner of the end tangents opens
// by at least a right angle, else a simple estimate, and checks the candidate
// by comparing arc heights of the curvature extremes before it probes the
// middle.
#include "Required/Skirtline/offset/CurveOffset.h"

#include "Required/Skirtline/kernel/sweep/CubicSegment.h"
#include "Required/Skirtline/kernel/sweep/KernelFailure.h"
#include "Required/Skirtline/offset/FitTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skirtline::offset {

using sweep::kernelAssert;

namespace {

constexpr double kTwo30 = 1073741824.0;
constexpr double kTwo16 = 65536.0;
constexpr double kQuarterTurn = 1.5717963267948964; // a quarter turn plus 0.001
constexpr double kTurnsPerRadian = 0.6366197723675814; // 2 / pi

// Fixed point from double, saturating: weights of a very large curve do not
// fit 16.16, and a saturated weight only makes the table's error look
// smaller (the check decides).
int32_t Fixed(double v, double one)
{
    const double f = std::round(v * one);
    if (!(f < 2147483647.0))
        return INT32_MAX;
    if (!(f > -2147483647.0))
        return -INT32_MAX;
    return static_cast<int32_t>(f);
}

struct Fitter {
    CurveContext& context;
    double r;
    double tol;
    double tiny;
    FitStart& fitStart;
    PieceSink& sink;
    bool evolutes;

    void Segment();
    bool LineWithEndControls() const;
    void FitLine();
    void Inflections();
    void Evolute(double a, Vec ea, double b, Vec eb, int32_t depth);
    Vec CentreOfCurvature(double t, double towards);
    PieceInfo Info(double a, double b, bool reversed);
    void Cusps(double a, double b);
    void QuarterTurns(double a, double b);
    void Fit(double a, double b, int side, int32_t depth);
    void Split(double a, double b, int side, int32_t depth);
    // The parameter in a..b where the source tangent is parallel to q.
    double ParallelTangent(double a, double b, Vec q);
};

// Sorts ascending (selection sort: the lists hold a handful of values).
void SortParameters(double* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t m = i;
        for (int32_t j = i + 1; j < n; ++j) {
            if (p[j] < p[m])
                m = j;
        }
        std::swap(p[i], p[m]);
    }
}

// A line whose controls lie on its ends (a LineTo, a polygon's side) leaves
// the three cutting passes nothing to cut, so it goes to the fit as 0..1 at
// once. With B = (P0, P0, P3, P3) the derivative's Bernstein form is
// (0, 3D, 0), D = P3 - P0, and every value below is exact: the cross
// polynomial is zero, so Inflections cuts at 0 alone (a zero polynomial's
// root at its start) and Cusps at nothing (no curvature against -1/r); the
// tangent is 6D / |6D| at both ends, bit for bit, so QuarterTurns probes the
// three directions a quarter, a half and three quarters of a turn round,
// whose parallel-tangent polynomial c1 t (1 - t) has its roots at 0 and 1,
// where B' is zero and the cut is taken, and at 1/2 only when |c1| / 4 is
// below the root tolerance 1e-8, which the half-turn direction alone reaches
// with a chord this long and whose dot product with B' (1/2) then refuses
// it. The ranges left are 0..0 and 1..1, within a few ulps of one end point
// and so tiny, and 0..1, fitted once with the side the fit finds itself.
// The conditions on sizes keep every step of that argument true; a line
// outside them takes the passes.
bool Fitter::LineWithEndControls() const
{
    const BezierPair& c = context.curve();
    if (c.x.b[1] != c.x.b[0] || c.y.b[1] != c.y.b[0] || c.x.b[2] != c.x.b[3] || c.y.b[2] != c.y.b[3])
        return false;
    const double dx = c.x.b[3] - c.x.b[0], dy = c.y.b[3] - c.y.b[0];
    if (!(std::max(std::fabs(dx), std::fabs(dy)) >= 1e-6))
        return false;
    const double most = std::max({std::fabs(c.x.b[0]), std::fabs(c.y.b[0]), std::fabs(c.x.b[3]), std::fabs(c.y.b[3])});
    return tol > 0 && tiny >= most * 0x1p-40;
}

void Fitter::Segment()
{
    if (!LineWithEndControls()) {
        Inflections();
        return;
    }
    if (tinyPiece(context, 0, 1, tiny))
        return;
    if (r > 0 || r < 0)
        FitLine();
    else
        Fit(0, 1, 0, 0);
}

// Fit (0, 1, 0, 0) on a line with its controls on its ends, with what it
// would find known: the curvature at the middle is zero (the cross
// polynomial is, and the speed there is 1.5 |D|, far from zero), so a
// non-zero r puts the piece on side 1, not reversed; the two end tangents
// are one (see above), so sinT is zero and the piece is the straight one,
// its tolerance being positive. Info would ask again for the tangents and
// for the start, which is the first control exactly; the end is asked for
// as Info asks, since the power form's sum at 1 need not give the last
// control back to the bit.
void Fitter::FitLine()
{
    const BezierPair& c = context.curve();
    const Vec p0{c.x.b[0], c.y.b[0]}, p3{c.x.b[3], c.y.b[3]};
    const Vec t0 = context.tangentAt(0, 1), t1 = context.tangentAt(1, 0);
    if (!fitStart.set)
        fitStart.point = p0;
    if (nearPoint(c, tol) && within(fitStart.point, p3, tol)) {
        fitStart.set = true;
        return;
    }
    fitStart.set = true;
    fitStart.point = p3;
    const Vec o0 = p0 + r * normalOf(t0), o1 = p3 + r * normalOf(t1);
    PieceInfo info;
    info.sourceStart = p0;
    info.sourceEnd = context.pointAt(1);
    info.tangentStart = t0;
    info.tangentEnd = t1;
    info.offsetStart = o0;
    info.offsetEnd = info.sourceEnd + r * normalOf(t1);
    info.straight = true;
    const Vec f[4] = {o0, o0, o1, o1};
    sink.EmitPiece(f, info);
}

void Fitter::Inflections()
{
    double cuts[8];
    cuts[0] = 0;
    const int32_t n = roots(context.crossPolynomial(), 0, 1, 1e-8, true, cuts + 1);
    cuts[n + 1] = 1;
    for (int32_t i = 0; i <= n; ++i) {
        if (!tinyPiece(context, cuts[i], cuts[i + 1], tiny))
            Cusps(cuts[i], cuts[i + 1]);
    }
}

// The root finder's view of the curvature against its target.
struct CurvatureProblem {
    CurveContext* context;
    bool positive;
    double target;
};

double CurvatureValue(void* user, double t)
{
    auto* p = static_cast<CurvatureProblem*>(user);
    const double k = std::fabs(p->context->curvature(t));
    return (p->positive ? k : -k) - p->target;
}

double CurvatureSlope(void* user, double t)
{
    auto* p = static_cast<CurvatureProblem*>(user);
    CurveContext& c = *p->context;
    const double dx = evaluate(c.dx(), t), dy = evaluate(c.dy(), t);
    const double speed2 = dx * dx + dy * dy;
    const double speed5 = speed2 * speed2 * std::sqrt(speed2);
    // N (t) = cross' |B'|^2 - 3 cross (B' . B''), the numerator of k'.
    const Polynomial dc = derivative(c.crossPolynomial());
    const double ddx = evaluate(derivative(c.dx()), t), ddy = evaluate(derivative(c.dy()), t);
    const double n = evaluate(dc, t) * speed2 - 3 * evaluate(c.crossPolynomial(), t) * (dx * ddx + dy * ddy);
    return speed5 > 0 ? n / speed5 : 0;
}

void Fitter::Cusps(double a, double b)
{
    double cuts[16];
    int32_t n = 0;
    cuts[n++] = a;
    if (evaluate(context.crossPolynomial(), (a + b) / 2) * -r > 0) {
        const double target = -1 / r;
        double marks[8];
        marks[0] = a;
        const int32_t inner = context.curvatureExtrema(a, b, marks + 1);
        marks[inner + 1] = b;
        for (int32_t i = 0; i <= inner; ++i) {
            double k1 = context.curvature(marks[i]);
            double k2 = context.curvature(marks[i + 1]);
            if ((k1 < 0) != (k2 < 0) && k1 != 0 && k2 != 0) {
                if (k2 == kCurvatureLimit)
                    k2 = -kCurvatureLimit;
                else if (k2 == -kCurvatureLimit)
                    k2 = kCurvatureLimit;
                else if (k1 == kCurvatureLimit)
                    k1 = -kCurvatureLimit;
                else if (k1 == -kCurvatureLimit)
                    k1 = kCurvatureLimit;
            }
            if ((k1 < target && target < k2) || (k2 < target && target < k1)) {
                CurvatureProblem problem{&context, (k1 + k2) / 2 > 0, target};
                bool found = true;
                const double t = sweep::findRoot(&CurvatureValue, &CurvatureSlope, &problem, marks[i], marks[i + 1],
                                                 tol * 0.001 / (r * r), 1e-10, &found);
                if (found)
                    cuts[n++] = t;
            }
        }
    }
    cuts[n++] = b;
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (!tinyPiece(context, cuts[i], cuts[i + 1], tiny))
            QuarterTurns(cuts[i], cuts[i + 1]);
    }
}

void Fitter::QuarterTurns(double a, double b)
{
    const Vec t0 = context.tangentAt(a, b), t1 = context.tangentAt(b, a);
    const double angle0 = std::atan2(t0.y, t0.x), angle1 = std::atan2(t1.y, t1.x);
    const double lo = std::min(angle0, angle1), hi = std::max(angle0, angle1);
    const double span = hi - lo;
    double cuts[8];
    int32_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const double passSpan = pass == 0 ? span : 2 * std::numbers::pi - span;
        const double start = pass == 0 ? lo : hi;
        if (passSpan <= kQuarterTurn)
            continue;
        const int32_t directions = static_cast<int32_t>(std::ceil(passSpan * kTurnsPerRadian)) - 1;
        for (int32_t k = 1; k <= directions; ++k) {
            const double angle = start + k * passSpan / (directions + 1);
            const Vec d{std::cos(angle), std::sin(angle)};
            // cross (B' (t), D) in powers of t
            const Polynomial c = addScaled(scale(context.dx(), d.y), context.dy(), -d.x);
            double found[kMaxDegree];
            const int32_t m = roots(c, a, b, 1e-8, true, found);
            kernelAssert(m <= 2, "quarter-turn cut: more than two parallel tangents");
            for (int32_t i = 0; i < m; ++i) {
                const double t = found[i];
                const Vec v{evaluate(context.dx(), t), evaluate(context.dy(), t)};
                if (dot(v, d) > -1e-12) {
                    kernelAssert(n < 7, "quarter-turn cut: too many cuts");
                    cuts[n++] = t;
                }
            }
        }
    }
    SortParameters(cuts, n);
    double previous = a;
    for (int32_t i = 0; i <= n; ++i) {
        const double next = i < n ? cuts[i] : b;
        if (!tinyPiece(context, previous, next, tiny))
            Fit(previous, next, 0, 0);
        previous = next;
    }
}

double Fitter::ParallelTangent(double a, double b, Vec q)
{
    const Polynomial c = addScaled(scale(context.dx(), q.y), context.dy(), -q.x);
    double found[kMaxDegree];
    const int32_t m = roots(c, a, b, 1e-8, true, found);
    kernelAssert(m >= 1, "table fit: no tangent parallel to the sample direction");
    kernelAssert(m <= 2, "table fit: more than two parallel tangents");
    if (m == 1)
        return found[0];
    return b - found[1] > found[0] - a ? found[1] : found[0];
}

void Fitter::Split(double a, double b, int side, int32_t depth)
{
    kernelAssert(depth < kMaxFitDepth, "curve offset: halving too deep");
    const double m = (a + b) / 2;
    Fit(a, m, side, depth + 1);
    Fit(m, b, side, depth + 1);
}

void Fitter::Fit(double a, double b, int side, int32_t depth)
{
    const CurvePiece source = pieceOf(context, a, b);
    const Vec p0 = source.start(), p3 = source.end();
    const Vec t0 = context.tangentAt(a, b), t1 = context.tangentAt(b, a);
    const double sinT = cross(t1, t0);
    const double chordLength = distance(p3, p0);
    const Vec o0 = p0 + r * normalOf(t0), o1 = p3 + r * normalOf(t1);

    if (side == 0) {
        const double k = context.curvature((a + b) / 2);
        side = (r > 0 && k >= -1 / r) || (r <= 0 && k <= -1 / r) ? 1 : -1;
    }
    if (!fitStart.set)
        fitStart.point = p0;
    if (nearPoint(source.sub, tol) && within(fitStart.point, p3, tol)) {
        fitStart.set = true;
        return;
    }
    fitStart.set = true;
    fitStart.point = p3;
    const bool reversed = side < 0;
    if (reversed && evolutes) {
        Evolute(a, CentreOfCurvature(a, b), b, CentreOfCurvature(b, a), 0);
        return;
    }

    // A piece that turns little is a line: judged by the longer of its chord
    // and the offset's, since an offset far from a gentle curve bends as
    // much over a longer chord.
    const double bendChord = std::max(chordLength, distance(o0, o1));
    if (!(std::fabs(sinT) >= 0.757451 || std::fabs(sinT * bendChord * 0.275) >= tol)) {
        const Vec f[4] = {o0, o0, o1, o1};
        PieceInfo info = Info(a, b, reversed);
        info.straight = sinT == 0;
        sink.EmitPiece(f, info);
        return;
    }

    // The corner X of the offset's end tangents, and its legs.
    const double g = o0.x * t0.y - o0.y * t0.x;
    const double h = o1.x * t1.y - o1.y * t1.x;
    const Vec x{(g * t1.x - t0.x * h) / sinT, (g * t1.y - t0.y * h) / sinT};
    const Vec j = o0 - x, l = o1 - x;
    Vec c1, c2;
    bool haveControls = false;
    if (dot(j, l) <= 0) {
        double v[3], w[3];
        const double jl = cross(j, l);
        for (int k = 0; k < 3; ++k) {
            const Vec q = (kSampleWeights[k][0] / kTwo30) * j + (kSampleWeights[k][1] / kTwo30) * l;
            const double t = ParallelTangent(a, b, q);
            const Vec s = context.pointAt(t);
            w[k] = jl / length(q);
            v[k] = cross(q, s - x) / jl + side * r / w[k];
        }
        if (v[0] <= 0 && v[1] <= 0 && v[2] <= 0) {
            for (double& value : v)
                value = -value;
        }
        if (std::all_of(v, v + 3, [](double value) { return value >= 0 && value <= 1; })) {
            int32_t l0, l1;
            const int32_t error = tableFit(Fixed(v[0], kTwo30), Fixed(v[1], kTwo30), Fixed(v[2], kTwo30),
                                           Fixed(std::fabs(w[0]), kTwo16), Fixed(std::fabs(w[1]), kTwo16),
                                           Fixed(std::fabs(w[2]), kTwo16), Fixed(tol / 4, kTwo16), &l0, &l1);
            if (error >= Fixed(tol, kTwo16)) {
                Split(a, b, side, depth);
                return;
            }
            c1 = x + (l0 / kTwo30) * j;
            c2 = x + (l1 / kTwo30) * l;
            haveControls = true;
        }
    }
    if (!haveControls) {
        const double d = distance(o0, o1);
        if (d >= 3 * tol) {
            Split(a, b, side, depth);
            return;
        }
        const double hd = side * d / 3;
        c1 = o0 + hd * t0;
        c2 = o1 - hd * t1;
    }

    BezierPair candidate = cubicOf(o0, c1, c2, o1);
    CurveContext fitted;
    fitted.bind(&candidate);
    if (!checkCandidate(pieceOf(fitted, 0, 1), source, r, tol)) {
        Split(a, b, side, depth);
        return;
    }
    const Vec f[4] = {o0, c1, c2, o1};
    sink.EmitPiece(f, Info(a, b, reversed));
}

PieceInfo Fitter::Info(double a, double b, bool reversed)
{
    PieceInfo info;
    info.reversed = reversed;
    info.sourceStart = context.pointAt(a);
    info.sourceEnd = context.pointAt(b);
    info.tangentStart = context.tangentAt(a, b);
    info.tangentEnd = context.tangentAt(b, a);
    info.offsetStart = info.sourceStart + r * normalOf(info.tangentStart);
    info.offsetEnd = info.sourceEnd + r * normalOf(info.tangentEnd);
    return info;
}

Vec Fitter::CentreOfCurvature(double t, double towards)
{
    const Vec tangent = context.tangentAt(t, towards); // along the travel either way
    const double k = context.curvature(t);
    return context.pointAt(t) - (1 / k) * normalOf(tangent);
}

// The evolute between a and b as lines, halved until the middle lies within
// half the tolerance of the chord (at least four lines a range: the evolute
// may have a cusp inside).
void Fitter::Evolute(double a, Vec ea, double b, Vec eb, int32_t depth)
{
    const double m = (a + b) / 2;
    const Vec em = CentreOfCurvature(m, b);
    const Vec chordMiddle = 0.5 * (ea + eb);
    if (depth >= 16 || (depth >= 2 && distance(em, chordMiddle) <= tol / 2)) {
        const Vec q[4] = {ea, ea, eb, eb};
        PieceInfo info = Info(a, b, true);
        info.straight = info.evolute = true;
        sink.EmitPiece(q, info);
        return;
    }
    Evolute(a, ea, m, em, depth + 1);
    Evolute(m, em, b, eb, depth + 1);
}

bool CircleCheck(const CurvePiece& q, Vec m, double r, double tol, int32_t depth)
{
    kernelAssert(depth < kMaxFitDepth, "curve offset check: halving too deep");
    double most, least;
    q.context->radii(q.t0, q.t1, &most, &least);
    const double c = chord(q);
    const double ar = std::fabs(r);
    if (std::fabs(sag(ar, c) - sag(least, c)) <= tol && std::fabs(sag(ar, c) - sag(most, c)) <= tol)
        return true;
    CurvePiece first, second;
    splitPieceAtFraction(q, 0.5, &first, &second);
    if (std::fabs(distance(first.end(), m) - ar) > tol)
        return false;
    return CircleCheck(first, m, r, tol, depth + 1) && CircleCheck(second, m, r, tol, depth + 1);
}

bool Check(const CurvePiece& f, const CurvePiece& p, double r, double tol, int32_t depth)
{
    kernelAssert(depth < kMaxFitDepth, "curve offset check: halving too deep");
    Vec m;
    if (nearPoint(p.sub, tol / 10, &m))
        return CircleCheck(f, m, r, tol, depth);
    if (nearPoint(f.sub, tol / 10, &m))
        return CircleCheck(p, m, r, tol, depth);

    double pm, pl, fm, fl;
    p.context->radii(p.t0, p.t1, &pm, &pl);
    f.context->radii(f.t0, f.t1, &fm, &fl);
    const double d = chord(f);
    double a1 = sag(pl + r, d), a2 = sag(pm + r, d);
    double b1 = sag(fl, d), b2 = sag(fm, d);
    if (a1 + a2 < 0) {
        const double t = a1;
        a1 = -a2;
        a2 = -t;
    }
    if (b1 + b2 < 0) {
        const double t = b1;
        b1 = -b2;
        b2 = -t;
    }
    if (b2 - a1 <= tol && a2 - b1 <= tol)
        return true;

    // Probe the middle of the source against the candidate.
    const double mid = (p.t0 + p.t1) / 2;
    const Vec tangent = p.context->tangentAt(mid, 1);
    CurvePiece p1, p2;
    splitPieceAt(p, mid, &p1, &p2);
    const Vec s = p.context->pointAt(mid);
    // dot (F (u) - S, T) in powers of u
    Polynomial probe = addScaled(scale(f.context->x(), tangent.x), f.context->y(), tangent.y);
    probe.c[0] -= dot(s, tangent);
    bool found = false;
    const double u = root(probe, f.t0, f.t1, 1e-8, &found);
    if (!found)
        return true;
    CurvePiece f1, f2;
    splitPieceAt(f, u, &f1, &f2);
    if (std::fabs(distance(f.context->pointAt(u), s) - std::fabs(r)) > tol)
        return false;
    return Check(f1, p1, r, tol, depth + 1) && Check(f2, p2, r, tol, depth + 1);
}

} // namespace

double sag(double R, double c)
{
    const double h = c / 2;
    const double e = std::fabs(h / R);
    if (e >= 1)
        return h;
    if (e >= 0.01)
        return R * (1 - std::sqrt(1 - e * e));
    return R * e * e * (e * e * 0.125 + 0.5);
}

bool checkCandidate(const CurvePiece& F, const CurvePiece& P, double r, double tol)
{
    return Check(F, P, r, tol, 0);
}

void offsetSegment(CurveContext& context, double r, double tol, FitStart& fitStart, PieceSink& sink, bool evolutes)
{
    Fitter fitter{context, r, tol, tol / 100, fitStart, sink, evolutes};
    fitter.Segment();
}

} // namespace skirtline::offset
