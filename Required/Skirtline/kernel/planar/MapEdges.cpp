// Arcs and half-edges: records, bundles sorted by curve and position,
// directions from the curves' own points, the angular order around a
// vertex, and the splices that re-link rings.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

#include <algorithm>
#include <new>

namespace skirtline::planar {
namespace {

ipmarc* NewArc(ipmedg* e, ipmcrv* c, int32_t kind, int32_t keep, int32_t dir, const iplpvl& q)
{
    check(e != nullptr && c != nullptr, "(\"ipmarccre1\", e && c )");
    auto* a = new (malloc1(sizeof(ipmarc))) ipmarc{};
    a->c = c;
    a->q = q;
    a->q.dir = 0;
    a->q.ovl = 0;
    a->kind = static_cast<int8_t>(kind);
    a->keep = static_cast<int8_t>(keep);
    a->dir = static_cast<int8_t>(dir);
    ipmcrvarcins(c, a);
    if (e->a == nullptr) { // an empty bundle: nothing to compare, nothing can refuse
        e->a = a;
        return a;
    }
    // An arc the bundle refuses (one alike is there) is taken back before
    // the failure goes on.
    ipmarc* before = nullptr;
    Try1Frame frame;
    if (!frame.Run([&] {
            if (ipmarccocmp(a, e->a, e) < 0)
                return;
            before = e->a;
            while (before->next != nullptr && ipmarccocmp(before->next, a, e) < 0)
                before = before->next;
        })) {
        ipmcrvarcdel(c, a);
        free1(a, sizeof(ipmarc));
        frame.reraise();
    }
    ipmarc** link = before != nullptr ? &before->next : &e->a;
    a->next = *link;
    *link = a;
    return a;
}

int32_t Segments(ipmcrv* c)
{
    return ipmcrvlen(c);
}

// The window of the curve's points that holds a0 and a1.
void Window(const ipmarc* a0, const ipmarc* a1, ipmmon* w)
{
    const iplpvl& early = a0->dir == 1 ? a0->q : a1->q;
    const iplpvl& late = a0->dir == 1 ? a1->q : a0->q;
    const int32_t i = iplpvlflo(early);
    const int32_t j = std::max(iplpvlcei(late), i + 1);
    w->i = i;
    w->j = j;
}

} // namespace

ipmarc* ipmarccre(ipmedg* e, ipmcrv* c, int32_t kind, int32_t keep, int32_t dir, const iplpvl* q)
{
    check(q != nullptr, "(\"ipmarccre\", q)");
    return NewArc(e, c, kind, keep, dir, *q);
}

ipmarc* ipmarccre1(ipmedg* e, ipmcrv* c, int32_t kind, int32_t keep, int32_t dir, int32_t i, int32_t ptyp,
                   const Word* n, const Word* d)
{
    iplpvl q{};
    q.i = static_cast<uint16_t>(i);
    q.n[0] = n[0];
    q.n[1] = n[1];
    q.d[0] = d[0];
    q.d[1] = d[1];
    (void)ptyp; // the position's kind follows from n and d
    return NewArc(e, c, kind, keep, dir, q);
}

void ipmarcdes(ipmarc* a, ipmedg* e)
{
    check(a != nullptr && e != nullptr, "(\"ipmarcdes\", a && e)");
    ipmarc** link = &e->a;
    while (*link != nullptr && *link != a)
        link = &(*link)->next;
    check(*link == a, "(\"ipmarcdes\", a0)");
    *link = a->next;
    ipmcrvarcdel(a->c, a);
    free1(a, sizeof(ipmarc));
}

ipmarc* ipmarccpy(const ipmarc* a, ipmedg* e)
{
    check(a != nullptr && e != nullptr, "(\"ipmarccpy\", a && e)");
    ipmarc* b = NewArc(e, a->c, a->kind, a->keep, a->dir, a->q);
    b->dx = a->dx;
    b->dy = a->dy;
    return b;
}

int32_t ipmarcmec(const ipmarc* a)
{
    check(a != nullptr, "(\"ipmarcmec\", a)");
    return a->keep;
}

void ipmarcersset(ipmarc* a, int32_t v)
{
    check(a != nullptr, "(\"ipmarcersset\", a)");
    a->erase = static_cast<int8_t>(v & 1);
}

int ipmarccocmp(const ipmarc* a0, const ipmarc* a1, const ipmedg*)
{
    if (a0->c->id != a1->c->id)
        return a0->c->id < a1->c->id ? -1 : 1;
    const int c = iplpvlcmp(a0->q, a1->q);
    if (c != 0)
        return c;
    if (a0->dir != a1->dir)
        return a0->dir < a1->dir ? -1 : 1;
    raise1(kPlanarPrecondition, "(\"ipmarc::ipmarccocmp\", 0)");
}

iplpvl* ipmarcpvl(const ipmarc* a, const ipmedg* e, iplpvl* q)
{
    check(a != nullptr && e != nullptr && q != nullptr, "(\"ipmarcpvl\", a && e && q)");
    *q = a->q;
    return q;
}

int32_t ipmarcpvlend(const ipmarc* a, const ipmedg*)
{
    const iplpvl& q = a->q;
    if (q.i == 0 && iplpvltyp(q) == 0)
        return 1;
    const int32_t n = Segments(a->c);
    return (q.i == n - 1 && iplpvltyp(q) == 1) || (q.i == n && iplpvltyp(q) == 0) ? 1 : 0;
}

int32_t ipmarcpvlvtx(const ipmarc* a, const ipmedg*)
{
    return iplpvltyp(a->q) != 2 ? 1 : 0;
}

void ipmarcacq(const ipmarc* a0, const ipmarc* a1, ipmmon* w)
{
    check(a0 != nullptr && a1 != nullptr && a0->c == a1->c, "(\"ipmarcacq\", a0 && a1 && a0->c == a1->c)");
    Window(a0, a1, w);
    ipmcrvacq(a0->c, w);
}

void ipmarcrel(const ipmarc* a0, const ipmarc* a1, ipmmon* w)
{
    check(a0 != nullptr && a1 != nullptr && a0->c == a1->c, "(\"ipmarcrel\", a0 && a1 && a0->c == a1->c)");
    if (w->j != 0)
        ipmcrvrel(a0->c, w);
}

void ipmarcpvlchd(const ipmarc* a, const ipmedg*, iplpnt out[2])
{
    check(out != nullptr, "(\"ipmarcpvlchd\", d)");
    const int32_t n = Segments(a->c);
    const int32_t i = std::min<int32_t>(a->q.i, std::max(n - 1, 0));
    if (n == 0) {
        ipmcrvpnt(a->c, &out[0], 0);
        out[1] = out[0];
        return;
    }
    ipmmon w{nullptr, i, i + 1};
    ipmcrvacq(a->c, &w);
    out[0] = w.p[0];
    out[1] = w.p[1];
    ipmcrvrel(a->c, &w);
}

void ipmarcpnt(const ipmarc* a, const ipmedg* e, iplpnt* out)
{
    iplpnt seg[2];
    ipmarcpvlchd(a, e, seg);
    iplpvl q = a->q;
    if (q.i >= Segments(a->c) && Segments(a->c) > 0) {
        // The end of the last segment, named as the start of the next.
        *out = seg[1];
        return;
    }
    iplpvlpnt(q, seg[0], seg[1], out);
}

const int32_t* ipmarcslp(ipmarc* a0, const ipmarc* a1, int32_t s[2])
{
    check(a0 != nullptr && a1 != nullptr && s != nullptr, "(\"ipmarcslp\", a0 && a1 && s)");
    if (a0->dx == 0 && a0->dy == 0) {
        ipmmon w{};
        ipmarcacq(a0, a1, &w);
        int32_t i = iplpvlflo(a0->q), j = iplpvlcei(a0->q);
        const int32_t lo = w.i, hi = w.j;
        auto at = [&](int32_t k) { return w.p[k - lo]; };
        while (i >= lo && j <= hi && iplpnteq(at(i), at(j))) {
            if (a0->dir == 1)
                ++j;
            else
                --i;
        }
        const bool ok = lo <= i && i < j && j <= hi;
        iplpnt d{};
        if (ok)
            d = a0->dir == 1 ? iplpnt{at(j).x - at(i).x, at(j).y - at(i).y} : iplpnt{at(i).x - at(j).x, at(i).y - at(j).y};
        ipmarcrel(a0, a1, &w);
        check(ok, "(\"ipmarcslp\", p.i <= f && f < c && c <= p.j)");
        a0->dx = d.x;
        a0->dy = d.y;
    }
    s[0] = a0->dx;
    s[1] = a0->dy;
    return s;
}

// ---- half-edges --------------------------------------------------------------------------

ipmedg* ipmedgcre(int32_t t)
{
    check(0 <= t && t <= 1, "(\"ipmedgcre\", 0 <= t && t <= 1)");
    auto* e0 = new (malloc1(sizeof(ipmedg))) ipmedg{};
    ipmedg* e1 = nullptr;
    Try1Frame frame;
    if (!frame.Run([&] { e1 = new (malloc1(sizeof(ipmedg))) ipmedg{}; })) {
        free1(e0, sizeof(ipmedg));
        frame.reraise();
    }
    e0->v = e0;
    e1->v = e1;
    e0->f = e1;
    e1->f = e0;
    e0->mark0 = e1->mark0 = static_cast<uintptr_t>(t);
    return e0;
}

void ipmedgdes(ipmedg* e0)
{
    ipmedg* e1 = e0 != nullptr ? e0->f : nullptr;
    check(e0 != nullptr && e0->a == nullptr && e1 != nullptr && e1->a == nullptr && e0 != e1 && e0->v == e0 &&
              e0->f == e1 && e1->v == e1 && e1->f == e0,
          "(\"ipmedgdes\", e0 && !e0->a && e1 && !e1->a && e0 != e1 && e0->v == e0 && e0->f == e1 && e1->v == e1 "
          "&& e1->f == e0)");
    for (ipmedg* e : {e0, e1}) {
        e->v = e->f = nullptr;
        e->a = nullptr;
        free1(e, sizeof(ipmedg));
    }
}

void ipmedgdes1(ipmedg* e)
{
    check(e != nullptr, "(\"ipmedgdes1\", e0)");
    free1(e, sizeof(ipmedg));
}

ipmedg* ipmedgcutsta(ipmedg* e0, int32_t t)
{
    check(e0 != nullptr && e0->f != nullptr, "(\"ipmedgcutsta\", e0 && e0->f)");
    check(0 <= t && t <= 1, "(\"ipmedgcutsta\", 0 <= t && t <= 1)");
    auto* x = new (malloc1(sizeof(ipmedg))) ipmedg{};
    x->v = x;
    x->f = e0->f;
    x->mark0 = static_cast<uintptr_t>(t);
    return x;
}

void ipmedgcutfin(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr, "(\"ipmedgcutfin\", e0 && e1)");
    e0->f = e1;
}

void ipmedguncut(ipmedg* e0)
{
    ipmedg* e1 = e0 != nullptr ? e0->f : nullptr;
    check(e0 != nullptr && e1 != nullptr && e1->v == e1 && e1->f != nullptr,
          "(\"ipmedguncut\", e0 && e1 && e1->v == e1 && e1->f)");
    // Its arcs go first (ipmcpxjoi1): freed with the record they would be lost.
    check(e1->a == nullptr, "(\"ipmedguncut\", !e1->a)");
    e0->f = e1->f;
    e1->v = e1->f = nullptr;
    e1->a = nullptr;
    free1(e1, sizeof(ipmedg));
}

void ipmedgarcset(ipmedg* e, ipmarc* a)
{
    check(e != nullptr, "(\"ipmedgarcset\", e)");
    e->a = a;
}

void ipmedgrfset(ipmedg* e, ipmwndrf* r)
{
    check(e != nullptr, "(\"ipmedgrfset\", e)");
    e->rf = r;
}

int32_t ipmedgers(const ipmedg* e)
{
    check(e != nullptr, "(\"ipmedgers\", e)");
    for (const ipmarc* a = e->a; a != nullptr; a = a->next) {
        if (!a->erase)
            return 0;
    }
    return 1;
}

void ipmedgersset(ipmedg* e, int32_t v)
{
    check(e != nullptr, "(\"ipmedgersset\", e)");
    for (ipmarc* a = e->a; a != nullptr; a = a->next)
        a->erase = static_cast<int8_t>(v & 1);
}

ipmedg* ipmedgfinv(ipmedg* f)
{
    check(f != nullptr, "(\"ipmedgfinv\", f)");
    // The twin of f's vertex-ring successor arrives at f's vertex and goes
    // on to f wherever the rings are whole; a walk round the face, as long
    // as the face, serves while a splice has them apart.
    if (ipmedg* p = IPMEDGFV(f->v); p->f == f)
        return p;
    ipmedg* x = f;
    while (x->f != f)
        x = x->f;
    return x;
}

ipmedg* ipmedgfvinv(ipmedg* fv)
{
    check(fv != nullptr, "(\"ipmedgfvinv\", fv)");
    ipmedg* x = fv;
    while (x->f->v != fv)
        x = x->f->v;
    return x;
}

void ipmedgsplf(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr && e0->f != nullptr && e1->f != nullptr,
          "(\"ipmedgsplf\", e0 && e1 && e0->f && e1->f)");
    if (e0 == e1)
        return;
    std::swap(e0->f, e1->f);
}

void ipmedgsplv(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr && e0->f != nullptr && e1->f != nullptr,
          "(\"ipmedgsplv\", e0 && e1 && e0->f && e1->f)");
    if (e0 == e1)
        return;
    std::swap(e0->f->v, e1->f->v);
}

void ipmedgsplfv(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr && e0->f != nullptr && e1->f != nullptr,
          "(\"ipmedgsplfv\", e0 && e1 && e0->f && e1->f)");
    if (e0 == e1)
        return;
    std::swap(e0->f->v, e1->f->v);
    std::swap(e0->f, e1->f);
}

int32_t ipmedgvis(const ipmedg* e)
{
    check(e != nullptr, "(\"ipmedgvis\", e)");
    const ipmarc* a = e->a;
    if (a == nullptr || a->kind != ipmnmlarctyp)
        return 0;
    if (!a->erase)
        return 1;
    return a->next != nullptr && !ipmedgers(e) ? 1 : 0;
}

ipmedg* ipmedgvisf(ipmedg* e)
{
    check(ipmedgvis(e) != 0, "(\"ipmedgvisf\", ipmedgvis(e))");
    ipmedg* r = e->f;
    while (ipmedgvis(r) == 0)
        r = ipmedgfvinv(r)->f;
    return r;
}

ipmedg* ipmedgrfl(ipmedg* e0)
{
    check(e0 != nullptr, "(\"ipmedgrfl\", e0)");
    ipmedg* x = e0;
    ipmedg* y = x->f->v;
    while (y->a != nullptr && e0->a != nullptr && y->a->dir == e0->a->dir && y != e0) {
        x = y;
        y = x->f->v;
    }
    check(e0->a == nullptr || (y->a != nullptr && IPMARCCRV(IPMEDGARC(e0)) == IPMARCCRV(IPMEDGARC(y))),
          "(\"ipmedgrfl\", IPMARCCRV(IPMEDGARC(e0)) == IPMARCCRV(IPMEDGARC(e1)))");
    return y;
}

int ipmedgvocmp(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr, "(\"ipmedgvocmp\", e0 && e1)");
    int32_t s0[2], s1[2];
    ipmarcslp(e0->a, IPMEDGFV(e0)->a, s0);
    ipmarcslp(e1->a, IPMEDGFV(e1)->a, s1);
    return slopeOrder(s0, s1);
}

int slopeOrder(const int32_t s0[2], const int32_t s1[2])
{
    check(!(s0[0] == 0 && s0[1] == 0) && !(s1[0] == 0 && s1[1] == 0), "(\"ipmedgvocmp\", 0)");
    auto half = [](const int32_t* s) { return s[1] > 0 ? 0 : s[1] < 0 ? 1 : 2; }; // upper, lower, level
    const int h0 = half(s0), h1 = half(s1);
    if (h0 != 2 && h1 != 2) {
        if (h0 != h1)
            return h0 < h1 ? -1 : 1;
        Word out[2];
        const iplpnt o{0, 0};
        return -iplcrs(out, o, {s0[0], s0[1]}, o, {s1[0], s1[1]});
    }
    if (h1 == 2 && h0 != 2) {
        if (s1[0] > 0)
            return 1;
        return h0 == 0 ? -1 : 1;
    }
    if (h0 == 2 && h1 != 2) {
        if (s0[0] > 0)
            return -1;
        return h1 == 0 ? 1 : -1;
    }
    const bool r0 = s0[0] > 0, r1 = s1[0] > 0;
    if (r0 == r1)
        return 0;
    return r0 ? -1 : 1;
}

ipmedg* ipmedgvopre(ipmedg* e, ipmedg* r)
{
    check(e != nullptr && r != nullptr, "(\"ipmedgvopre\", e0 && e1)");
    if (r->v == r)
        return r;
    // The largest element: the one whose successor orders before it.
    ipmedg* c = r;
    for (ipmedg* x = r->v; x != r && ipmedgvocmp(c->v, c) != -1; x = x->v)
        c = c->v;
    if (ipmedgvocmp(e, c) == -1) {
        const ipmedg* largest = c;
        while (ipmedgvocmp(e, c->v) != -1 && c->v != largest)
            c = c->v;
    }
    return c;
}

int32_t ipmedgpvlendchd(const ipmedg* e)
{
    check(e != nullptr, "(\"ipmedgpvlendchd\", e)");
    for (const ipmarc* a = e->a; a != nullptr; a = a->next) {
        if (ipmarcpvlvtx(a, e))
            return 1;
    }
    return 0;
}

void ipmedgpnt(const ipmedg* e, iplpnt* out)
{
    ipmarcpnt(e->a, e, out);
}

} // namespace skirtline::planar
