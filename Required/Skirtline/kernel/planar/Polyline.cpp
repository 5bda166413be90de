// Integer polylines. Positions hold their numerator and denominator in two
// words each; comparisons of unequal denominators multiply out to four words,
// grid points at a position divide three- or four-word products, all with the
// shared multiword operations.
#include "Required/Skirtline/kernel/planar/Polyline.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <algorithm>
#include <cstring>

namespace skirtline::planar {
namespace {

using exact::mpicmp;
using exact::mpidiv;
using exact::mpiFromInt64;
using exact::mpiToInt64;

bool IsZero(const Word* w)
{
    return w[0] == 0 && w[1] == 0;
}

bool Equal2(const Word* a, const Word* b)
{
    return a[0] == b[0] && a[1] == b[1];
}

bool AtEnd(const iplpvl& q)
{
    return !IsZero(q.d) && Equal2(q.n, q.d);
}

void SetPosition(iplpvl* q, int8_t dir, int8_t ovl, int32_t i, int64_t n, int64_t d)
{
    q->dir = dir;
    q->ovl = ovl;
    q->i = static_cast<uint16_t>(i);
    mpiFromInt64(q->n, n);
    mpiFromInt64(q->d, d);
}

int Sign64(int64_t v)
{
    return (v > 0) - (v < 0);
}

// v + floor((num + floor(den / 2)) / den) for num of numWords words and den of
// denWords words (den > 0): the nearest grid step, halves upward.
int32_t RoundedStep(int32_t v, Word* num, int numWords, const Word* den, int denWords)
{
    Word half[4] = {};
    std::memcpy(half, den, sizeof(Word) * static_cast<size_t>(denWords));
    exact::mpishf(half, denWords, -1);
    exact::mpiadd(num, numWords, half, denWords);
    Word work[6];
    Word rem[4];
    const int words = mpidiv(work, rem, num, numWords, den, denWords);
    return v + static_cast<int32_t>(work[words - 1]);
}

} // namespace

void iplboxpts(iplbox* box, const iplpnt& p, const iplpnt& q)
{
    box->xmin = std::min(p.x, q.x);
    box->xmax = std::max(p.x, q.x);
    box->ymin = std::min(p.y, q.y);
    box->ymax = std::max(p.y, q.y);
}

void iplboxdiag(iplbox* box, const iplpnt& p, const iplpnt& q)
{
    const int32_t up = p.x - p.y, uq = q.x - q.y, vp = p.x + p.y, vq = q.x + q.y;
    box->xmin = std::min(up, uq);
    box->xmax = std::max(up, uq);
    box->ymin = std::min(vp, vq);
    box->ymax = std::max(vp, vq);
}

void iplboxuni(iplbox* box, const iplbox& o)
{
    box->xmin = std::min(box->xmin, o.xmin);
    box->ymin = std::min(box->ymin, o.ymin);
    box->xmax = std::max(box->xmax, o.xmax);
    box->ymax = std::max(box->ymax, o.ymax);
}

void iplboxptsuni(iplbox* box, const iplpnt& p, const iplpnt& q, const iplbox& other)
{
    iplboxpts(box, p, q);
    iplboxuni(box, other);
}

void iplboxdiaguni(iplbox* box, const iplpnt& p, const iplpnt& q, const iplbox& other)
{
    iplboxdiag(box, p, q);
    iplboxuni(box, other);
}

int iplboxovl(const iplbox& a, const iplbox& b)
{
    return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax ? 1 : 0;
}

int iplboxin(const iplbox& box, const iplpnt& p)
{
    return p.x >= box.xmin && p.x <= box.xmax && p.y >= box.ymin && p.y <= box.ymax ? 1 : 0;
}

int iplsegsep(const iplpnt& a0, const iplpnt& a1, const iplpnt& b0, const iplpnt& b1)
{
    iplbox a, b;
    iplboxpts(&a, a0, a1);
    iplboxpts(&b, b0, b1);
    return a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin ? 1 : 0;
}

int iplcrs(Word* out, const iplpnt& p, const iplpnt& q, const iplpnt& r, const iplpnt& s)
{
    const int64_t v = (int64_t{q.x} - p.x) * (int64_t{s.y} - r.y) - (int64_t{q.y} - p.y) * (int64_t{s.x} - r.x);
    mpiFromInt64(out, v);
    return Sign64(v);
}

bool iplpntinrange(const iplpnt* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (p[i].x > IPLPNTMAXCD || p[i].x < -IPLPNTMAXCD || p[i].y > IPLPNTMAXCD || p[i].y < -IPLPNTMAXCD)
            return false;
    }
    return true;
}

int32_t iplmon(const iplpnt* p, int32_t an)
{
    if (!(an > 0))
        raise1(kPlanarPrecondition, "(\"iplmon\", an > 0)");
    int dir[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < an; ++i) {
        const int64_t dx = int64_t{p[i + 1].x} - p[i].x;
        const int64_t dy = int64_t{p[i + 1].y} - p[i].y;
        const int change[4] = {Sign64(dx), Sign64(dy), Sign64(dx - dy), Sign64(dx + dy)};
        for (int k = 0; k < 4; ++k) {
            if (change[k] == 0)
                continue;
            if (dir[k] != 0 && dir[k] != change[k])
                return i;
        }
        for (int k = 0; k < 4; ++k) {
            if (change[k] != 0)
                dir[k] = change[k];
        }
    }
    return an;
}

int32_t ipldup(const iplpnt* p, int32_t n, iplpnt* q, uint16_t* map)
{
    if (!(n > 0))
        raise1(kPlanarPrecondition, "(\"ipldup\", n > 0)");
    int32_t w = 0;
    iplpnt last = p[0];
    q[0] = p[0];
    if (map != nullptr)
        map[0] = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const iplpnt cur = p[i];
        if (iplpnteq(cur, last))
            continue;
        ++w;
        q[w] = cur;
        if (map != nullptr)
            map[w] = static_cast<uint16_t>(i);
        last = cur;
    }
    return w;
}

void iplpvlset(iplpvl* q, int32_t i, int32_t t)
{
    if (!(0 <= t && t <= 1))
        raise1(kPlanarPrecondition, "(\"iplpvlset\", 0 <= t && t <= 1)");
    SetPosition(q, 0, 0, i, t, 1);
}

int iplpvltyp(const iplpvl& q)
{
    if (IsZero(q.n))
        return 0;
    return Equal2(q.n, q.d) ? 1 : 2;
}

int32_t iplpvlflo(const iplpvl& q)
{
    return AtEnd(q) ? q.i + 1 : q.i;
}

int32_t iplpvlcei(const iplpvl& q)
{
    return IsZero(q.n) ? q.i : q.i + 1;
}

int iplpvlcmp(const iplpvl& a, const iplpvl& b)
{
    if (a.i == b.i) {
        if (IsZero(a.n))
            return IsZero(b.n) ? 0 : -1;
        if (IsZero(b.n))
            return 1;
        if (AtEnd(a))
            return AtEnd(b) ? 0 : 1;
        if (AtEnd(b))
            return -1;
        if (Equal2(a.d, b.d))
            return mpicmp(a.n, 2, b.n, 2);
        Word left[4], right[4];
        exact::mpimul(left, a.n, 2, b.d, 2);
        exact::mpimul(right, b.n, 2, a.d, 2);
        return mpicmp(left, 4, right, 4);
    }
    if (b.i == a.i + 1) {
        if (!IsZero(b.n))
            return -1;
        return AtEnd(a) ? 0 : -1;
    }
    if (a.i == b.i + 1) {
        if (!IsZero(a.n) || !AtEnd(b))
            return 1;
        return 0;
    }
    return a.i < b.i ? -1 : 1;
}

void iplpvlpnt(const iplpvl& q, const iplpnt& p0, const iplpnt& p1, iplpnt* out)
{
    if (IsZero(q.n)) {
        *out = p0;
        return;
    }
    if (Equal2(q.n, q.d)) {
        *out = p1;
        return;
    }
    const int32_t deltas[2] = {p1.x - p0.x, p1.y - p0.y};
    int32_t result[2];
    const int32_t bases[2] = {p0.x, p0.y};
    for (int k = 0; k < 2; ++k) {
        const Word delta[1] = {static_cast<Word>(deltas[k])};
        Word num[3];
        exact::mpimul(num, q.n, 2, delta, 1);
        result[k] = RoundedStep(bases[k], num, 3, q.d, 2);
    }
    *out = {result[0], result[1]};
}

void iplpvlpnt1(const iplpvl& q, const iplpnt& p0, const iplpnt& p1, int32_t c, iplpnt* out)
{
    // N = i d + n and D = c d, three words each.
    Word n[IPLCINTS + 1], d[IPLCINTS + 1];
    const Word iw[1] = {q.i};
    exact::mpimul(n, iw, 1, q.d, 2);
    exact::mpiadd(n, 3, q.n, 2);
    const Word cw[1] = {static_cast<Word>(c)};
    exact::mpimul(d, cw, 1, q.d, 2);
    if (!(mpicmp(n, IPLCINTS + 1, d, IPLCINTS + 1) <= 0))
        raise1(kPlanarPrecondition, "(\"iplpvlpnt1\", mpicmp(n, IPLCINTS + 1, d, IPLCINTS + 1) <= 0)");
    if (exact::mpisgn(n, 3) == 0) {
        *out = p0;
        return;
    }
    if (mpicmp(n, 3, d, 3) == 0) {
        *out = p1;
        return;
    }
    const int32_t deltas[2] = {p1.x - p0.x, p1.y - p0.y};
    const int32_t bases[2] = {p0.x, p0.y};
    int32_t result[2];
    for (int k = 0; k < 2; ++k) {
        const Word delta[1] = {static_cast<Word>(deltas[k])};
        Word num[4];
        exact::mpimul(num, n, 3, delta, 1);
        result[k] = RoundedStep(bases[k], num, 4, d, 3);
    }
    *out = {result[0], result[1]};
}

int iplsegint(const iplpnt& a0, const iplpnt& a1, int32_t ia, const iplpnt& b0, const iplpnt& b1, int32_t ib,
              IntersectionRecord* out)
{
    Word w[2];
    const int r = iplcrs(w, a0, a1, b0, b1);
    int64_t den = mpiToInt64(w);
    // (b0 - a0) x (b1 - b0) and (b0 - a0) x (a1 - a0).
    int64_t tA = (int64_t{b0.x} - a0.x) * (int64_t{b1.y} - b0.y) - (int64_t{b0.y} - a0.y) * (int64_t{b1.x} - b0.x);
    int64_t tB = (int64_t{b0.x} - a0.x) * (int64_t{a1.y} - a0.y) - (int64_t{b0.y} - a0.y) * (int64_t{a1.x} - a0.x);
    if (r != 0) {
        if (r < 0) {
            den = -den;
            tA = -tA;
            tB = -tB;
        }
        if (tA < 0 || tB < 0 || tA > den || tB > den)
            return 0;
        SetPosition(&out->a, static_cast<int8_t>(-r * Sign64(tB)), 0, ia, tA, den);
        SetPosition(&out->b, static_cast<int8_t>(r * Sign64(tA)), 0, ib, tB, den);
        return 1;
    }
    if (tA != 0 || tB != 0)
        return 0;
    const bool aPoint = iplpnteq(a0, a1), bPoint = iplpnteq(b0, b1);
    if (aPoint && bPoint) {
        if (!iplpnteq(a0, b0))
            return 0;
        SetPosition(&out->a, 0, 0, ia, 0, 0);
        SetPosition(&out->b, 0, 0, ib, 0, 0);
        return 1;
    }
    // Collinear: along x, or y when both segments are vertical.
    const bool alongY = a0.x == a1.x && b0.x == b1.x;
    auto axis = [&](const iplpnt& p) { return alongY ? int64_t{p.y} : int64_t{p.x}; };
    int64_t g = axis(a1) - axis(a0);
    const int64_t mirror = g < 0 ? -1 : 1;
    g *= mirror;
    const int64_t l = mirror * (axis(b0) - axis(a0));
    const int64_t f = mirror * (axis(b1) - axis(a0));
    const int64_t h = f - l;
    if ((l < 0 && f < 0) || (l > g && f > g))
        return 0;
    const int64_t lc = std::clamp<int64_t>(l, 0, g), fc = std::clamp<int64_t>(f, 0, g);
    const int64_t start = std::min(lc, fc), end = std::max(lc, fc);
    const int64_t habs = h < 0 ? -h : h;
    auto onB = [&](int64_t u) { return h > 0 ? u - l : l - u; };
    SetPosition(&out[0].a, 0, 0, ia, start, g);
    SetPosition(&out[0].b, 0, 0, ib, onB(start), habs);
    if (start == end)
        return 1;
    SetPosition(&out[1].a, 0, 1, ia, end, g);
    SetPosition(&out[1].b, 0, 1, ib, onB(end), habs);
    return 2;
}

namespace iplint {

int32_t iplintpvlins(IntersectionRecord** list, int32_t count, int32_t* capacity, const IntersectionRecord* records,
                     int32_t k, int32_t at)
{
    if (!(list != nullptr && count >= 0 && *capacity >= count && records != nullptr && k >= 0 && at >= 0 &&
          at <= count))
        raise1(kPlanarPrecondition,
               "(\"iplint::iplintpvlins\", a && an >= 0 && *an1 >= an && b && bn >= 0 && bn1 >= 0 && bn1 <= an)");
    if (count + static_cast<int64_t>(k) > *capacity) {
        const int64_t grown = 2 * (static_cast<int64_t>(count) + k);
        if (grown > INT32_MAX / static_cast<int64_t>(sizeof(IntersectionRecord)))
            raise1(kPlanarExhausted, "(\"iplint::iplintpvlins\", capacity fits)");
        const size_t old = static_cast<size_t>(*capacity) * sizeof(IntersectionRecord);
        *list = static_cast<IntersectionRecord*>(
            realloc1(*capacity != 0 ? *list : nullptr, old, static_cast<size_t>(grown) * sizeof(IntersectionRecord)));
        *capacity = static_cast<int32_t>(grown);
    }
    IntersectionRecord* a = *list;
    std::memmove(a + at + k, a + at, static_cast<size_t>(count - at) * sizeof(IntersectionRecord));
    std::memcpy(a + at, records, static_cast<size_t>(k) * sizeof(IntersectionRecord));
    return count + k;
}

int32_t iplintpvldel(IntersectionRecord* list, int32_t count, int32_t k, int32_t at)
{
    if (!(list != nullptr && count >= 0 && k >= 0 && at >= 0 && k + at <= count))
        raise1(kPlanarPrecondition, "(\"iplint::iplintpvldel\", a && an >= 0 && bn >= 0 && bn1 >= 0 && bn + bn1 <= an)");
    std::memmove(list + at, list + at + k, static_cast<size_t>(count - at - k) * sizeof(IntersectionRecord));
    return count - k;
}

int32_t iplintpvlpre1(const IntersectionRecord* list, int32_t count, const IntersectionRecord* record)
{
    if (!((list != nullptr || count == 0) && count >= 0 && record != nullptr))
        raise1(kPlanarPrecondition, "(\"iplint::iplintpvlpre1\", a && an >= 0 && b)");
    int32_t lo = -1, hi = count - 1; // the last index before the record
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (iplpvlcmp(list[mid].a, record->a) < 0)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int32_t iplintpvlsuc(const IntersectionRecord* list, int32_t count, const IntersectionRecord* record, int32_t from)
{
    if (!((list != nullptr || count == 0) && count >= 0 && record != nullptr && from >= 0 && from <= count))
        raise1(kPlanarPrecondition, "(\"iplint::iplintpvlsuc\", a && an >= 0 && b && bn1 >= 0 && bn1 <= an)");
    int32_t lo = from, hi = count; // the first index after the record
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (iplpvlcmp(list[mid].a, record->a) > 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int32_t iplintpvlmrg(IntersectionRecord** list, int32_t count, int32_t* capacity, const IntersectionRecord* records,
                     int32_t k)
{
    if (!(list != nullptr && count >= 0 && *capacity >= count && records != nullptr && k >= 1 && k <= 2))
        raise1(kPlanarPrecondition, "(\"iplint::iplintpvlmrg\", a && an >= 0 && *an1 >= an && b && bn >= 1 && bn <= 2)");
    if (count == 0)
        return iplintpvlins(list, count, capacity, records, k, 0);
    IntersectionRecord* a = *list;
    if (k == 1) {
        const int32_t g = iplintpvlpre1(a, count, &records[0]) + 1;
        if (g < count && (a[g].a.ovl == 1 || iplpvlcmp(a[g].a, records[0].a) == 0))
            return count;
        return iplintpvlins(list, count, capacity, records, 1, g);
    }
    if (k != 2)
        raise1(kPlanarPrecondition, "(\"iplint::iplintpvlmrg\", 0)");
    const int32_t h = iplintpvlpre1(a, count, &records[0]) + 1;
    const int32_t l = iplintpvlsuc(a, count, &records[1], h);
    IntersectionRecord keep[2];
    int32_t kept = 0;
    const bool startInside = h < count && a[h].a.ovl == 1;
    const bool endInside = l < count && a[l].a.ovl == 1;
    if (!startInside)
        keep[kept++] = records[0];
    if (!endInside)
        keep[kept++] = records[1];
    count = iplintpvldel(a, count, l - h, h);
    if (kept == 0)
        return count;
    return iplintpvlins(list, count, capacity, keep, kept, h);
}

} // namespace iplint

int32_t iplintpol(const iplpnt* a, int32_t an, int32_t ia, const iplpnt* b, int32_t bn, int32_t ib,
                  IntersectionRecord** list, int32_t count, int32_t* capacity)
{
    while (an > 0 && bn > 0 && !iplsegsep(a[0], a[an], b[0], b[bn])) {
        if (an == 1 && bn == 1) {
            IntersectionRecord found[2];
            const int k = iplsegint(a[0], a[1], ia, b[0], b[1], ib, found);
            if (k > 0) {
                count = count == 0 ? iplint::iplintpvlins(list, count, capacity, found, k, 0)
                                   : iplint::iplintpvlmrg(list, count, capacity, found, k);
            }
            return count;
        }
        if (an == 1) {
            const int32_t h = bn / 2;
            count = iplintpol(a, 1, ia, b, h, ib, list, count, capacity);
            b += h;
            bn -= h;
            ib += h;
            continue;
        }
        if (bn == 1) {
            const int32_t h = an / 2;
            count = iplintpol(a, h, ia, b, 1, ib, list, count, capacity);
            a += h;
            an -= h;
            ia += h;
            continue;
        }
        const int32_t ha = an / 2, hb = bn / 2;
        count = iplintpol(a, ha, ia, b, hb, ib, list, count, capacity);
        count = iplintpol(a, ha, ia, b + hb, bn - hb, ib + hb, list, count, capacity);
        count = iplintpol(a + ha, an - ha, ia + ha, b, hb, ib, list, count, capacity);
        a += ha;
        an -= ha;
        ia += ha;
        b += hb;
        bn -= hb;
        ib += hb;
    }
    return count;
}

} // namespace skirtline::planar
