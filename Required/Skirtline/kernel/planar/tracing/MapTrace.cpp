// Tracing a curve into the map: where a trace stands, the edge pair it
// starts for a piece of a curve, the window moved past what was traced, the
// search for where a piece leaves the face it runs into, the cuts at that
// meeting, and the insertion of a whole curve, face by face, from a vertex
// it starts at.
#include "Required/Skirtline/kernel/planar/MapRecords.h"
#include "Required/Skirtline/kernel/planar/tracing/TracedBuild.h"
#include "Required/Skirtline/kernel/planar/PointBins.h"

namespace skirtline::planar {

ipmtrcdsc* ipmtrcdscset(ipmtrcdsc* d, ipmedg* e, ipmcrv* c, const iplpvl* q, int32_t k)
{
    check(d != nullptr, "(\"ipmtrc::ipmtrcdscset\", d)");
    d->e = e;
    d->c = c;
    if (q != nullptr)
        d->q = *q;
    d->k = k;
    return d;
}

void ipmtrcini(ipmtrcdsc* d, ipmcrv* c, const ipmmon* window, int32_t kind, int32_t t, int32_t mode, const iplpvl* q)
{
    check(d != nullptr && c != nullptr && window != nullptr && window->i < window->j,
          "(\"ipmtrc::ipmtrcini\", d && c && p && p->i < p->j)");
    iplpvl start, end;
    iplpvlset(&start, window->i, 0);
    iplpvlset(&end, window->j - 1, 1);
    ipmedg* e0 = nullptr;
    {
        Try1Frame frame;
        if (!frame.Run([&] { e0 = ipmedgcre(t); })) {
            if (c->a == 0)
                ipmcrvdes(c);
            frame.reraise();
        }
    }
    ipmedg* e1 = e0->f;
    Try1Frame frame;
    if (!frame.Run([&] {
            const bool forwardAtQ = mode == 1 && q != nullptr;
            const bool backwardAtQ = mode == 0 && q != nullptr;
            ipmarccre(mode == 1 ? e1 : e0, c, kind, forwardAtQ ? 0 : 1, 1, forwardAtQ ? q : &start);
            ipmarccre(mode == 1 ? e0 : e1, c, kind, backwardAtQ ? 0 : 1, 0, backwardAtQ ? q : &end);
        })) {
        ipmcpxedgdes(e0, 0);
        if (c->a == 0)
            ipmcrvdes(c);
        frame.reraise();
    }
    ipmtrcdscset(d, e0, c, q != nullptr ? q : mode == 1 ? &start : &end, 1);
}

void ipmtrcupdpi(const ipmtrcdsc* d, ipmmon* window, int32_t mode)
{
    check(d != nullptr && window != nullptr, "(\"ipmtrc::ipmtrcupdpi\", d && p)");
    if (mode == 1) {
        const int32_t i = iplpvlflo(d->q);
        window->p += i - window->i;
        window->i = i;
    } else if (mode == 0) {
        window->j = iplpvlcei(d->q);
    } else {
        raise1(kPlanarPrecondition, "(\"ipmtrc::ipmtrcupdpi\", 0)");
    }
}

namespace {

// The box of the points of a window.
void WindowBoxes(const ipmmon& w, iplbox* box, iplbox* diag)
{
    iplboxpts(box, w.p[0], w.p[0]);
    iplboxdiag(diag, w.p[0], w.p[0]);
    for (int32_t k = 1; k <= w.j - w.i; ++k) {
        iplbox b, d;
        iplboxpts(&b, w.p[k - 1], w.p[k]);
        iplboxdiag(&d, w.p[k - 1], w.p[k]);
        iplboxuni(box, b);
        iplboxuni(diag, d);
    }
}

// Where q lies on a stretch from `from` to `to` (either order): 0 at from,
// 1 at to, 2 inside, -1 outside.
int32_t Within(const iplpvl& q, const iplpvl& from, const iplpvl& to)
{
    const int a = iplpvlcmp(q, from), b = iplpvlcmp(q, to);
    if (a == 0)
        return 0;
    if (b == 0)
        return 1;
    return (a > 0) != (b > 0) ? 2 : -1;
}

// The position on the window's curve of the vertex that x leaves, where
// the piece runs along a curve through it: found by meeting the window with
// the curves of the vertex's half-edges, one of which crosses the piece
// there (or bends at it). False when none does.
bool PositionAtVertex(ipmedg* x0, const ipmmon* window, iplpvl* out)
{
    ipmedg* x = x0;
    do {
        const ipmarc* a0 = x->a;
        const ipmarc* a1 = IPMEDGFV(x)->a;
        if (a0 != nullptr && a1 != nullptr && IPMARCCRV(a0) == IPMARCCRV(a1)) {
            ipmmon w{};
            ipmarcacq(a0, a1, &w);
            bool found = false;
            Try1Frame frame;
            const bool ran = frame.Run([&] {
                MapModule& mod = mapModule();
                BusyList busy(mod.cutBusy);
                const int32_t n = iplintpol(window->p, window->j - window->i, window->i, w.p, w.j - w.i, w.i, &mod.cut,
                                            0, &mod.cutCapacity);
                for (int32_t k = 0; k < n && !found; ++k) {
                    if (iplpvlcmp(mod.cut[k].b, a0->q) == 0) {
                        *out = mod.cut[k].a;
                        found = true;
                    }
                }
            });
            ipmarcrel(a0, a1, &w);
            if (!ran)
                frame.reraise();
            if (found)
                return true;
        }
        x = x->v;
    } while (x != x0);
    return false;
}

} // namespace

int32_t ipmtrcsrh(ipmtrcdsc* out, ipmtrcdsc* hit, const ipmtrcdsc* piece, ipmedg* from, ipmedg* to,
                  const ipmmon* window, int32_t mode, int32_t strict)
{
    check(out != nullptr && hit != nullptr && piece != nullptr && from != nullptr && to != nullptr &&
              window != nullptr && window->i < window->j && (mode == 0 || mode == 1),
          "(\"ipmtrc::ipmtrcsrh\", o && h && s && f && t && p && p->i < p->j)");
    ipmedg* own = piece->e;
    ipmedg* ownTwin = IPMEDGFV(own);
    ipmtrcdscset(out, ipmedgfinv(own), piece->c, &piece->q, 1);
    ipmtrcdscset(hit, nullptr, nullptr, nullptr, 0);
    iplbox box, diag;
    WindowBoxes(*window, &box, &diag);
    iplpvl start, end;
    iplpvlset(&start, window->i, 0);
    iplpvlset(&end, window->j - 1, 1);
    int32_t examined = 0;
    bool found = false;
    IntersectionRecord best{};
    for (ipmedg* h = from;; h = h->f) {
        if (h != own && h != ownTwin && h->a != nullptr) {
            const ipmarc* a0 = h->a;
            const ipmarc* a1 = IPMEDGFV(h)->a;
            check(a1 != nullptr && IPMARCCRV(a0) == IPMARCCRV(a1),
                  "(\"ipmtrc::ipmtrcsrh\", IPMARCCRV(sfa0) == IPMARCCRV(sfa1))");
            ipmmon w{};
            ipmarcacq(a0, a1, &w);
            ++examined;
            iplbox hb, hd;
            WindowBoxes(w, &hb, &hd);
            if (iplboxovl(box, hb) && iplboxovl(diag, hd)) {
                Try1Frame frame;
                const bool ran = frame.Run([&] {
                    MapModule& mod = mapModule();
                    BusyList busy(mod.searchBusy);
                    const int32_t n = iplintpol(window->p, window->j - window->i, window->i, w.p, w.j - w.i, w.i,
                                                &mod.search, 0, &mod.searchCapacity);
                    const auto consider = [&](const IntersectionRecord& r, int32_t k) {
                        const int beyond = iplpvlcmp(r.a, piece->q) * (mode == 1 ? 1 : -1);
                        if (beyond <= 0)
                            return;
                        // The first meeting along the trace, over every edge.
                        if (!found || iplpvlcmp(r.a, best.a) * (mode == 1 ? 1 : -1) < 0) {
                            best = r;
                            found = true;
                            ipmtrcdscset(hit, h, IPMARCCRV(a0), &r.b, k);
                        }
                    };
                    for (int32_t k = 0; k < n; ++k) {
                        const IntersectionRecord r = mod.search[k];
                        if (const int32_t at = Within(r.b, a0->q, a1->q); at >= 0)
                            consider(r, at);
                        // Where the piece runs along h's curve past an end of
                        // h, it meets h at that end's vertex.
                        if (r.a.ovl != 1 || k == 0)
                            continue;
                        const IntersectionRecord s = mod.search[k - 1];
                        for (int32_t side = 0; side < 2; ++side) {
                            const ipmarc* v = side == 0 ? a0 : a1;
                            if (Within(v->q, s.b, r.b) != 2)
                                continue;
                            IntersectionRecord vr{};
                            vr.b = v->q;
                            check(PositionAtVertex(side == 0 ? h : IPMEDGFV(h), window, &vr.a),
                                  "(\"ipmtrc::ipmtrcsrh\", a vertex along the piece)");
                            consider(vr, side);
                        }
                    }
                });
                ipmarcrel(a0, a1, &w);
                if (!ran)
                    frame.reraise();
            } else {
                ipmarcrel(a0, a1, &w);
            }
        }
        if (h == to)
            break;
    }
    if (found) {
        const iplpvl& back = mode == 1 ? start : end;
        const iplpvl& ahead = mode == 1 ? end : start;
        const int32_t k = iplpvlcmp(best.a, back) == 0 ? 0 : iplpvlcmp(best.a, ahead) == 0 ? 1 : 2;
        ipmtrcdscset(out, ipmedgfinv(own), piece->c, &best.a, k);
        check(strict != 0 || k != 0, "(\"ipmtrc::ipmtrcsrh\", z != 0 || si->k != 0)");
    }
    return examined;
}

ipmedg* ipmtrcdscupd(ipmtrcdsc* d, const ipmtrcdsc* hit, const ipmtrcdsc* piece, const ipmmon* window, int32_t t)
{
    check(d != nullptr && hit != nullptr && hit->e != nullptr && piece != nullptr && piece->e != nullptr,
          "(\"ipmtrc::ipmtrcdscupd\", d && h && h->e && s && s->e)");
    // The boundary edge, cut on both sides where the piece meets it: the
    // two new records make the vertex.
    ipmedg* twin = IPMEDGFV(hit->e);
    ipmedg* arriving = ipmcpxcutk(hit->e, hit->c, &hit->q, hit->k, window, &piece->q, t);
    if (hit->k == 2) {
        Try1Frame frame;
        if (!frame.Run([&] { ipmcpxcut(twin, hit->c, &hit->q, window, &piece->q, t); })) {
            ipmcpxjoi1(hit->e);
            frame.reraise();
        }
        ipmedgsplv(hit->e, twin);
    }
    // The piece's edge: beyond the meeting it goes on as a pair of its own.
    if (piece->k != 2) {
        *d = *piece;
        return arriving;
    }
    ipmedg* forward = piece->e;
    ipmedg* back = IPMEDGFV(forward);
    bool first = false;
    Try1Frame frame;
    if (!frame.Run([&] {
            ipmcpxcut(forward, piece->c, &piece->q, nullptr, &piece->q, t);
            first = true;
            ipmcpxcut(back, piece->c, &piece->q, nullptr, &piece->q, t);
        })) {
        if (first)
            ipmcpxjoi1(forward);
        if (hit->k == 2) {
            ipmedgsplv(hit->e, twin);
            ipmcpxjoi1(hit->e);
            ipmcpxjoi1(twin);
        }
        frame.reraise();
    }
    ipmedgsplf(forward, back);
    ipmtrcdscset(d, back, piece->c, &piece->q, 1);
    return arriving;
}

namespace {
// The first half-edge of e's vertex ring, from e on, that carries a
// connecting arc.
ipmedg* ConnectingAt(ipmedg* e)
{
    check(e != nullptr, "(\"ipmedgca\", e)");
    ipmedg* x = e;
    do {
        if (x->a != nullptr && IPMARCTYPCA(x->a))
            return x;
        x = x->v;
    } while (x != e);
    raise1(kPlanarPrecondition, "(\"ipmedgca\", 0)");
}

// A half-edge leaving the vertex of `back` in exactly its direction, or null.
ipmedg* AlongExisting(ipmedg* back)
{
    for (ipmedg* x = back->v; x != back; x = x->v) {
        if (ipmedgvocmp(x, back) == 0)
            return x;
    }
    return nullptr;
}

// Where a traced curve crosses a connecting edge at the vertex x arrives
// at, the connecting curve's vertex sees the traced curve as its nearest
// edge now: the stretch on the far side of the crossing goes, and the edge
// it landed on is joined there again where nothing else meets it. This keeps
// every connecting arc from its vertex to the nearest edge, so that faces
// stay small and a trace crosses only the arcs of its neighbours.
void TrimConnecting(ipmedg* x, ipmcrv* c)
{
    ipmedg* v0 = IPMEDGF(x);
    ipmedg* away = nullptr;
    ipmedg* h = v0;
    do {
        const ipmarc* a = h->a;
        if (a != nullptr && a->c == c && IPMARCTYPCA(a) && a->next == nullptr) {
            // A lower arc runs up to its vertex, an upper one down from it.
            const int32_t toward = a->kind == ipminccaarctyp ? 1 : 0;
            if (a->dir != toward)
                away = h;
        }
        h = h->v;
    } while (h != v0 && away == nullptr);
    if (away == nullptr)
        return;
    ipmedg* back = IPMEDGFV(away);
    ipmcpxspluncut(away, 0);
    ipmcpxspluncut(back, 1);
    ipmcpxedgdes(away, 1);
}

} // namespace

ipmedg* ipmtrcrin1(ipm* m, ipmcrv* c, ipmmon* window, ipmedg* e, int32_t t, int32_t mode, iplbin* bins)
{
    check(c != nullptr && window != nullptr && e != nullptr && bins != nullptr,
          "(\"ipmtrc::ipmtrcrin1\", c && p && e && b)");
    check(window->i < window->j && (mode == 0 || mode == 1), "(\"ipmtrc::ipmtrcrin1\", p->i < p->j)");
    ipmtrcdsc d{};
    ipmtrcini(&d, c, window, ipmnmlarctyp, t, mode, nullptr);
    ipmedg* at = e; // arrives at the vertex the rest of the piece leaves
    for (;;) {
        progress(m);
        // d.e arrives at the current vertex from the piece's far end, which
        // is alone: its twin leaves the vertex and is its face predecessor.
        ipmcpxmrg(at, d.e, t, 1);
        ipmtrcdsc out{}, hit{}, next{};
        ipmtrcsrh(&out, &hit, &d, d.e->f, IPMEDGFV(d.e), window, mode, 0);
        if (hit.e == nullptr) {
            // The piece ends inside the face.
            ipmedg* end = IPMEDGFV(d.e);
            ipmtrccain(end, t, bins);
            iplpvl last;
            iplpvlset(&last, mode == 1 ? window->j - 1 : window->i, mode == 1 ? 1 : 0);
            ipmtrcdscset(&d, end, c, &last, 1);
            ipmtrcupdpi(&d, window, mode);
            at = end;
            break;
        }
        ipmedg* arriving = ipmtrcdscupd(&next, &hit, &out, window, t);
        // out.e now arrives at the meeting: the part traced so far.
        ipmedg* reached = out.e;
        const bool beyond = out.k == 2;
        Try1Frame frame;
        if (!frame.Run([&] {
                ipmcpxmrg(arriving, reached, t, 0);
                // Where the part traced runs along an existing edge, the two
                // bundles become one.
                if (ipmedg* h = AlongExisting(IPMEDGFV(reached))) {
                    ipmedg* other = IPMEDGFV(h);
                    if (IPMEDGFV(other) == IPMEDGF(reached)) {
                        ipmcpxcomrg(other, reached, t);
                        reached = other;
                    } else {
                        ipmcpxcomrg(reached, other, t);
                    }
                }
                if (hit.k == 2 && hit.e->a != nullptr && IPMARCTYPCA(hit.e->a) && hit.e->a->next == nullptr)
                    TrimConnecting(reached, hit.c);
                // A point of the traced polyline, or of the crossed one where
                // the crossed edge starts on a point of its own, is a vertex
                // that connecting arcs hold to the edges below and above.
                if (iplpvltyp(out.q) != 2 || (iplpvltyp(hit.q) != 2 && ipmedgpvlendchd(arriving)))
                    ipmtrccain(reached, t, bins);
            })) {
            if (beyond)
                ipmcpxedgdes(next.e, 1);
            frame.reraise();
        }
        at = reached;
        if (!beyond) {
            ipmtrcupdpi(&out, window, mode);
            break;
        }
        d = next;
        ipmtrcupdpi(&d, window, mode);
    }
    check(window->i == window->j, "(\"ipmtrc::ipmtrcrin1\", p->i == p->j)");
    return at;
}

ipmedg* ipmtrcrin(ipm* m, ipmcrv* c, ipmedg* e, int32_t t, iplbin* bins)
{
    check(c != nullptr && e != nullptr, "(\"ipmtrcrin\", c && e)");
    ipmcrvedgset(c, ConnectingAt(IPMEDGF(e)->v));
    ipmmon w{};
    w.i = 0;
    for (;;) {
        w.j = 65537;
        ipmcrvacq(c, &w);
        if (w.j == 0)
            break;
        const int32_t j = w.j;
        Try1Frame frame;
        if (!frame.Run([&] {
                check(!iplpnteq(w.p[0], w.p[w.j - w.i]), "(\"ipmtrcrin\", !iplpnteq(&p.p[0], &p.p[p.j - p.i]))");
                ipmmon piece = w;
                e = ipmtrcrin1(m, c, &piece, e, t, 1, bins);
            })) {
            ipmcrvrel(c, &w);
            frame.reraise();
        }
        ipmcrvrel(c, &w);
        w.i = j;
    }
    return e;
}

} // namespace skirtline::planar

namespace skirtline::planar {
namespace {

// The nearest meeting below a point along its lower connecting segment:
// over the edges offered, the meeting with the largest position on the
// segment (the point itself is its end, position (0, 1)).
struct Below {
    const ipmmon* window;
    bool found = false;
    IntersectionRecord best{};
    ipmedg* edge = nullptr;
    int32_t k = 0;
};

void NearestBelow(ipm*, ipmedg* h, void* user)
{
    auto* below = static_cast<Below*>(user);
    const ipmarc* a0 = h->a;
    const ipmarc* a1 = IPMEDGFV(h)->a;
    if (a0 == nullptr || a1 == nullptr)
        return;
    ipmmon w{};
    ipmarcacq(a0, a1, &w);
    Try1Frame frame;
    const bool ran = frame.Run([&] {
        iplbox box, diag, hb, hd;
        WindowBoxes(*below->window, &box, &diag);
        WindowBoxes(w, &hb, &hd);
        if (!iplboxovl(box, hb) || !iplboxovl(diag, hd))
            return;
        MapModule& mod = mapModule();
        BusyList busy(mod.searchBusy);
        const int32_t n = iplintpol(below->window->p, 1, 0, w.p, w.j - w.i, w.i, &mod.search, 0, &mod.searchCapacity);
        for (int32_t k = 0; k < n; ++k) {
            const IntersectionRecord& r = mod.search[k];
            const int32_t at = Within(r.b, a0->q, a1->q);
            if (at < 0)
                continue;
            if (!below->found || iplpvlcmp(r.a, below->best.a) > 0) {
                below->found = true;
                below->best = r;
                below->edge = h;
                below->k = at;
            }
        }
    });
    ipmarcrel(a0, a1, &w);
    if (!ran)
        frame.reraise();
}

bool ArrivesAt(const ipmedg* e, const iplpnt& p)
{
    iplpnt end;
    ipmedgpnt(e->f, &end);
    return iplpnteq(end, p);
}

// Cuts the edge h on both sides where its curve has the position q (a
// piece's window meets it at position at) and answers the half-edge of h's
// side that arrives there. A failure leaves the edge as it was.
ipmedg* CutInside(ipmedg* h, const iplpvl& q, const ipmmon* window, const iplpvl& at, int32_t t)
{
    ipmedg* twin = IPMEDGFV(h);
    ipmcpxcut(h, IPMARCCRV(h->a), &q, window, &at, t);
    Try1Frame frame;
    if (!frame.Run([&] { ipmcpxcut(twin, IPMARCCRV(h->a), &q, window, &at, t); })) {
        ipmcpxjoi1(h);
        frame.reraise();
    }
    ipmedgsplv(h, twin);
    return h;
}

// Whether x lies left of the polyline a, b, c near b: 1 left, 0 right, -1
// on one of its two segments' lines, where it can't be told this way.
int32_t LeftOfBend(const iplpnt& a, const iplpnt& b, const iplpnt& c, const iplpnt& x)
{
    Word w[IPLCINTS];
    const int turn = iplcrs(w, a, b, b, c);
    const int s1 = iplcrs(w, a, b, b, x);
    const int s2 = iplcrs(w, b, c, b, x);
    if (s1 == 0 || s2 == 0)
        return -1;
    if (turn > 0)
        return s1 > 0 && s2 > 0 ? 1 : 0;
    if (turn < 0)
        return s1 > 0 || s2 > 0 ? 1 : 0;
    return s1 == s2 ? (s1 > 0 ? 1 : 0) : -1;
}

// Where the walk's segment (from `from` to `to`) meets the edge h inside it
// at a point of h's curve: 1 when it crosses there, 0 when it only touches,
// -1 when it runs along a segment of h there.
int32_t CrossesAtBend(const ipmedg* h, const iplpvl& q, const iplpnt& from, const iplpnt& to)
{
    const ipmarc* a0 = h->a;
    const ipmarc* a1 = IPMEDGFV(h)->a;
    ipmmon w{};
    ipmarcacq(a0, a1, &w);
    const int32_t b = iplpvlflo(q);
    int32_t crosses = -1;
    if (w.i < b && b < w.j) {
        const iplpnt& pa = w.p[b - 1 - w.i];
        const iplpnt& pb = w.p[b - w.i];
        const iplpnt& pc = w.p[b + 1 - w.i];
        const int32_t before = LeftOfBend(pa, pb, pc, from);
        const int32_t after = LeftOfBend(pa, pb, pc, to);
        if (before >= 0 && after >= 0)
            crosses = before != after ? 1 : 0;
    }
    ipmarcrel(a0, a1, &w);
    return crosses;
}

} // namespace

ipmedg* ipmtrcloc1(ipmcrv* c, ipmmon* window, ipmedg* e, int32_t t, int32_t mode, ipmtrcdsc* on)
{
    check(c != nullptr && e != nullptr && window != nullptr && window->i < window->j && window->j - window->i == 1 &&
              mode == 1 && on != nullptr,
          "(\"ipmtrc::ipmtrcloc1\", c && e && p && p->i < p->j)");
    ipmtrcdscset(on, nullptr, nullptr, nullptr, 0);
    const iplpnt from = window->p[0];
    const iplpnt to = window->p[1];
    // One pair for the whole segment: it leaves every point of it the same
    // way, so it takes its place at each vertex passed and goes again.
    ipmtrcdsc d{};
    ipmtrcini(&d, c, window, ipmnmlarctyp, t, mode, nullptr);
    ipmedg* leaving = d.e->f;
    ipmedg* at = e;           // arrives at the vertex the walk stands on, or
    ipmedg* across = nullptr; // a half-edge of the face it goes on in from inside an edge
    ipmedg* found = nullptr;
    Try1Frame frame;
    const bool ran = frame.Run([&] {
        for (;;) {
            ipmedg* face = across;
            ipmtrcdsc out{}, hit{};
            if (across == nullptr) {
                // From a vertex: the face the segment runs into there.
                ipmcpxmrg(at, d.e, t, 0);
                face = d.e->f;
                Try1Frame search;
                const bool searched =
                    search.Run([&] { ipmtrcsrh(&out, &hit, &d, d.e->f, IPMEDGFV(d.e), window, mode, 0); });
                ipmcpxspluncut(leaving, 0);
                if (!searched)
                    search.reraise();
            } else {
                ipmtrcsrh(&out, &hit, &d, across, ipmedgfinv(across), window, mode, 0);
            }
            if (hit.e == nullptr) {
                found = face; // the end lies inside this face
                return;
            }
            if (out.k == 1) {
                *on = hit; // the end lies on the map
                return;
            }
            d.q = out.q;
            if (hit.k != 2) {
                // Through a vertex.
                at = ipmcpxcutk(hit.e, nullptr, nullptr, hit.k, nullptr, nullptr, t);
                across = nullptr;
                continue;
            }
            const int32_t crosses = iplpvltyp(hit.q) == 2 ? 1 : CrossesAtBend(hit.e, hit.q, from, to);
            if (crosses < 0)
                return; // along the edge from inside it: not told without a cut
            // Over the edge into the face beyond, or on in this one past a
            // touch.
            across = crosses == 1 ? IPMEDGFV(hit.e) : hit.e;
        }
    });
    ipmcpxedgdes(leaving, 1);
    if (!ran)
        frame.reraise();
    window->i = window->j;
    return found;
}

namespace {

// The point p located over the whole map, from the nearest edge below it.
ipmedg* LocateOverTheMap(ipm* m, const iplpnt* p)
{
    iplpnt points[3];
    ipmiptcaiplcre(points, p);
    ipmcrv* k = ipmcrviplcre(points, 2, 0, 0, -IPMFRAMECD, IPMFRAMECD);
    const ipmmon lower{ipmcrviplp(k), 0, 1};
    Below below{&lower};
    ipmedg* at = nullptr;
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        ipmtvsedg(m, &NearestBelow, &below);
        check(below.found, "(\"ipmtrcloc\", below.found)");
        const int32_t t = m->parity; // the walk flipped it
        iplpvl end;
        iplpvlset(&end, 0, 1);
        ipmedg* h = below.edge;
        if (iplpvlcmp(below.best.a, end) == 0) {
            if (below.k == 2)
                CutInside(h, below.best.b, &lower, below.best.a, t);
            at = ipmcpxcutk(h, nullptr, nullptr, below.k == 2 ? 1 : below.k, nullptr, nullptr, t);
            return;
        }
        if (below.k != 2) {
            // Straight up from a vertex: nothing lies between.
            ipmedg* v = ipmcpxcutk(h, nullptr, nullptr, below.k, nullptr, nullptr, t);
            iplpnt up[2];
            ipmedgpnt(v->f, &up[0]);
            up[1] = *p;
            ipmcrv* s = ipmcrviplcre(up, 1, 0, 0, -IPMFRAMECD, IPMFRAMECD);
            ipmmon w{ipmcrviplp(s), 0, 1};
            ipmtrcdsc on{};
            at = ipmtrcloc1(s, &w, v, t, 1, &on);
            check(at != nullptr, "(\"ipmtrcloc\", below.found)");
            return;
        }
        // Faces lie left of their half-edges; an edge met inside by the
        // nearly vertical segment runs east or west there.
        iplpnt a, b;
        ipmedgpnt(h, &a);
        ipmedgpnt(h->f, &b);
        at = a.x < b.x ? h : IPMEDGFV(h);
    });
    if (k->a == 0)
        ipmcrvdes(k);
    if (!ok)
        frame.reraise();
    return at;
}

} // namespace

ipmedg* ipmtrcloc(ipm* m, ipmedg* e, const iplpnt* p, int32_t t)
{
    check(m != nullptr && e != nullptr && p != nullptr, "(\"ipmtrcloc\", e && p)");
    iplpnt from;
    ipmedgpnt(e, &from);
    ipmedg* at = ipmedgfinv(e); // arrives at the bins' point
    if (iplpnteq(from, *p))
        return at;
    // A segment from there to p, walked face by face; its curve goes with
    // the walk.
    const iplpnt points[2] = {from, *p};
    ipmcrv* c = ipmcrviplcre(points, 1, 0, 0, -IPMFRAMECD, IPMFRAMECD);
    ipmmon w{ipmcrviplp(c), 0, 1};
    ipmtrcdsc on{};
    ipmedg* face = ipmtrcloc1(c, &w, at, t, 1, &on);
    if (face == nullptr && on.e != nullptr) {
        // p lies on the map: on a vertex, or inside an edge, cut there.
        if (on.k == 2) {
            const ipmmon segment{points, 0, 1};
            iplpvl end;
            iplpvlset(&end, 0, 1);
            CutInside(on.e, on.q, &segment, end, t);
        }
        face = ipmcpxcutk(on.e, nullptr, nullptr, on.k == 2 ? 1 : on.k, nullptr, nullptr, t);
    }
    return face != nullptr ? face : LocateOverTheMap(m, p);
}

ipmedg* ipmtrccain2(ipmcrv* c, const ipmmon* window, ipmedg* e, int32_t kind, int32_t mode, int32_t t, iplbin* bins)
{
    check(kind == ipminccaarctyp && mode == 0 && c != nullptr && e != nullptr && window != nullptr &&
              window->i < window->j && bins != nullptr,
          "(\"ipmtrc::ipmtrccain2\", a != ipmnmlarctyp && c && e && p && p->i < p->j)");
    if (ArrivesAt(e, window->p[window->j - window->i]))
        return ipmtrccain1(c, window, e, kind, mode, t, bins);
    // p is not on the map yet: the nearest edge below it on its face's ring.
    Below below{window};
    ipmedg* h = e;
    do {
        NearestBelow(nullptr, h, &below);
        h = h->f;
    } while (h != e);
    check(below.found, "(\"ipmtrc::ipmtrccain2\", pf.e)");
    // A lone vertex at p, held down to the edge met by the segment.
    ipmtrcdsc d{};
    ipmtrcini(&d, c, window, kind, t, 1, &below.best.a);
    ipmedg* up = d.e->f; // leaves the meeting for p
    ipmtrcdsc hit{}, piece{}, unused{};
    ipmtrcdscset(&hit, below.edge, IPMARCCRV(below.edge->a), &below.best.b, below.k);
    ipmtrcdscset(&piece, up, c, &below.best.a, 1);
    ipmedg* arriving = nullptr;
    {
        Try1Frame frame;
        if (!frame.Run([&] { arriving = ipmtrcdscupd(&unused, &hit, &piece, window, t); })) {
            ipmcpxedgdes(d.e, 1);
            frame.reraise();
        }
    }
    ipmcpxmrg(arriving, d.e, t, 0);
    Try1Frame frame;
    if (!frame.Run([&] { iplbinins(bins, d.e); })) {
        // The segment goes again, and the edge it met is joined where it
        // was cut for it.
        ipmcpxspluncut(up, 0);
        if (hit.k == 2)
            ipmcpxjoiedg(arriving);
        ipmcpxedgdes(up, 1);
        frame.reraise();
    }
    return up;
}

ipmedg* ipmtrcins(ipm* m, ipmcrv* c, ipmedg* e, int32_t t, iplbin* bins)
{
    check(m != nullptr && c != nullptr && e != nullptr && bins != nullptr, "(\"ipmtrcins\", m && c && b)");
    iplpnt p, points[3];
    ipmcrvpnt(c, &p, 0);
    ipmiptcaiplcre(points, &p);
    ipmcrv* k = ipmcrviplcre(points, 2, 0, 0, -IPMFRAMECD, IPMFRAMECD);
    const iplpnt* q = ipmcrviplp(k);
    const ipmmon lower{q, 0, 1};
    const ipmmon upper{q + 1, 1, 2};
    // The connecting curve goes with its last arc wherever a step fails.
    const bool onMap = ArrivesAt(e, p);
    ipmedg* h = ipmtrccain2(k, &lower, e, ipminccaarctyp, 0, t, bins);
    ipmedg* at = onMap ? e : h;
    // A lower segment along an existing edge went, and no upper one is
    // needed.
    if (!onMap || (h->a != nullptr && h->a->c == k))
        ipmtrccain1(k, &upper, at, ipmincuarctyp, 1, t, bins);
    return ipmtrcrin(m, c, at, t, bins);
}

} // namespace skirtline::planar
