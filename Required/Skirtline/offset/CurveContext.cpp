// The curve context. Curvature is limited to +-1e10, so a cusp or a point of
// zero speed reads as a very tight turn with a sign, never as a division by
// zero; the sign of a saturated value is taken a little way into the range.
#include "Required/Skirtline/offset/CurveContext.h"

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace skirtline::offset {

using sweep::kernelAssert;

// The plain root of the squares: offset coordinates are far from where the
// squares overflow or underflow, and hypot's care for that range took a
// twentieth of a large offset.
double length(Vec a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

double distance(Vec a, Vec b)
{
    return length(a - b);
}

void CurveContext::bind(const BezierPair* curve)
{
    m_curve = curve;
    m_first.x = derivative(curve->x);
    m_first.y = derivative(curve->y);
    m_second.x = derivative(m_first.x);
    m_second.y = derivative(m_first.y);
    m_x = toPolynomial(curve->x);
    m_y = toPolynomial(curve->y);
    m_dx = toPolynomial(m_first.x);
    m_dy = toPolynomial(m_first.y);
    m_flags = 0;
}

Vec CurveContext::pointAt(double t) const
{
    return {evaluate(m_x, t), evaluate(m_y, t)};
}

Vec CurveContext::tangentAt(double a, double b) const
{
    Vec d{evaluate(m_dx, a), evaluate(m_dy, a)};
    double l = length(d);
    if (l >= 1e-10)
        return (1 / l) * d;
    d = {evaluate(m_second.x, a), evaluate(m_second.y, a)};
    if (a > b)
        d = -d;
    l = length(d);
    if (l >= 2e-10)
        return (1 / l) * d;
    d = {m_curve->x.b[3] - m_curve->x.b[0], m_curve->y.b[3] - m_curve->y.b[0]};
    l = length(d);
    kernelAssert(l > 2e-10, "no tangent: the segment is a point");
    return (1 / l) * d;
}

const Polynomial& CurveContext::crossPolynomial()
{
    if (!(m_flags & kCrossValid)) {
        const Vec d0{m_first.x.b[0], m_first.y.b[0]};
        const Vec d1{m_first.x.b[1], m_first.y.b[1]};
        const Vec d2{m_first.x.b[2], m_first.y.b[2]};
        BezierCoord c;
        c.degree = 2;
        c.b[0] = 2 * cross(d0, d1);
        c.b[1] = cross(d0, d2);
        c.b[2] = 2 * cross(d1, d2);
        m_cross = toPolynomial(c);
        m_flags |= kCrossValid;
    }
    return m_cross;
}

double CurveContext::curvature(double t)
{
    const double c = evaluate(crossPolynomial(), t);
    const double speed = std::hypot(evaluate(m_dx, t), evaluate(m_dy, t));
    const double cube = speed * speed * speed;
    if (c >= kCurvatureLimit * cube)
        return kCurvatureLimit;
    if (c <= -kCurvatureLimit * cube)
        return -kCurvatureLimit;
    if (cube < 1e-25)
        return kCurvatureLimit;
    return c / cube;
}

double CurveContext::signedCurvature(double a, double b, bool* positive)
{
    double k = curvature(a);
    if (std::fabs(k) >= kCurvatureLimit) {
        const double middle = curvature((a + b) / 2);
        if ((middle < 0) != (k < 0))
            k = -k;
    }
    *positive = k >= 0;
    return k;
}

int32_t CurveContext::curvatureExtrema(double a, double b, double* out)
{
    if (!(m_flags & kExtremaValid)) {
        const Polynomial& c = crossPolynomial();
        const Polynomial ddx = toPolynomial(m_second.x), ddy = toPolynomial(m_second.y);
        const Polynomial speed2 = sum(product(m_dx, m_dx), product(m_dy, m_dy));
        const Polynomial dotDd = sum(product(m_dx, ddx), product(m_dy, ddy));
        m_curvatureNumerator = addScaled(product(derivative(c), speed2), product(c, dotDd), -3);
        m_extremaCount = roots(m_curvatureNumerator, 0, 1, 1e-12, false, m_extrema);
        m_flags |= kExtremaValid;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < m_extremaCount; ++i) {
        if (m_extrema[i] > a && m_extrema[i] < b)
            out[n++] = m_extrema[i];
    }
    return n;
}

void CurveContext::radii(double a, double b, double* most, double* least)
{
    bool pa, pb;
    const double ka = signedCurvature(a, b, &pa);
    const double kb = signedCurvature(b, a, &pb);
    bool positive = std::fabs(ka) >= std::fabs(kb) ? pa : pb;
    double kMost, kLeast;
    if (positive == (ka >= kb)) {
        kMost = ka;
        kLeast = kb;
    } else {
        kMost = kb;
        kLeast = ka;
    }
    double extrema[5];
    const int32_t n = curvatureExtrema(a, b, extrema);
    for (int32_t i = 0; i < n; ++i) {
        const double e = extrema[i];
        bool pe;
        const double k = signedCurvature(e, e - a > b - e ? a : b, &pe);
        if (std::fabs(k) > std::fabs(kMost)) {
            kMost = k;
            positive = pe;
        }
        if (std::fabs(k) < std::fabs(kLeast))
            kLeast = k;
    }
    if ((kLeast >= 0) != positive)
        kLeast = 0;
    auto radius = [&](double k) {
        if (std::fabs(k) < 1e-10)
            return positive ? kCurvatureLimit : -kCurvatureLimit;
        return 1 / k;
    };
    *most = radius(kMost);
    *least = radius(kLeast);
}

// Whether b lies within e of a. A coordinate difference beyond e settles it
// without the root: the distance is never below either difference (its
// faithful rounding cannot fall below a representable lower bound), so the
// answer is the one the distance gives.
bool within(Vec a, Vec b, double e)
{
    if (std::fabs(a.x - b.x) > e || std::fabs(a.y - b.y) > e)
        return false;
    return distance(a, b) <= e;
}

bool nearPoint(const BezierPair& pair, double e, Vec* mid)
{
    const Vec p0{pair.x.b[0], pair.y.b[0]}, p1{pair.x.b[1], pair.y.b[1]}, p2{pair.x.b[2], pair.y.b[2]};
    const Vec p3{pair.x.b[3], pair.y.b[3]};
    const Vec m = 0.5 * (p0 + p3);
    if (mid != nullptr)
        *mid = m;
    return within(p0, m, e) && within(p1, m, e) && within(p2, m, e);
}

CurvePiece pieceOf(CurveContext& context, double t0, double t1)
{
    CurvePiece piece;
    piece.context = &context;
    piece.t0 = t0;
    piece.t1 = t1;
    if (t0 == 0 && t1 == 1)
        piece.sub = context.curve();
    else
        piece.sub = context.subCurve(t0, t1);
    return piece;
}

const BezierPair& CurveContext::subCurve(double a, double b)
{
    // The very same parameters, bit for bit (a zero's sign included).
    const auto same = [](double u, double v) { return std::bit_cast<uint64_t>(u) == std::bit_cast<uint64_t>(v); };
    if (!(m_flags & kPieceValid) || !same(a, m_pieceA) || !same(b, m_pieceB)) {
        m_piece.x = subRange(m_curve->x, a, b);
        m_piece.y = subRange(m_curve->y, a, b);
        m_pieceA = a;
        m_pieceB = b;
        m_flags |= kPieceValid;
    }
    return m_piece;
}

void splitPieceAtFraction(const CurvePiece& piece, double s, CurvePiece* first, CurvePiece* second)
{
    CurvePiece a = piece, b = piece;
    const double t = piece.t0 + s * (piece.t1 - piece.t0);
    a.t1 = t;
    b.t0 = t;
    split(piece.sub.x, s, &a.sub.x, &b.sub.x);
    split(piece.sub.y, s, &a.sub.y, &b.sub.y);
    *first = a;
    *second = b;
}

void splitPieceAt(const CurvePiece& piece, double t, CurvePiece* first, CurvePiece* second)
{
    splitPieceAtFraction(piece, (t - piece.t0) / (piece.t1 - piece.t0), first, second);
    first->t1 = t;
    second->t0 = t;
}

double chord(const CurvePiece& piece)
{
    return distance(piece.end(), piece.start());
}

bool tinyPiece(CurveContext& context, double a, double b, double e)
{
    // The piece's curve as pieceOf gives it, looked at where it lies.
    return nearPoint(a == 0 && b == 1 ? context.curve() : context.subCurve(a, b), e);
}

} // namespace skirtline::offset
