// Complexes: chains of edges built along a polyline (the frame), their
// destruction, cuts of an edge with its whole bundle at a point, and the
// joins that remove a vertex again where the edges on both sides continue
// each other (also the boundary output's corner test), edges spliced into a
// vertex at their angular place and out again, and coincident edges merged
// into one bundle.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

#include <algorithm>
#include <vector>

namespace skirtline::planar {

ipmedg* ipmcpxcre(int32_t t, int32_t g, int32_t gc, int32_t kind, int32_t first, int32_t last, const iplpnt* p,
                  int32_t n)
{
    ipmcrv* c = ipmcrviplcre(p, n, g, gc, -IPMFRAMECD, IPMFRAMECD);
    ipmedg* head = nullptr;
    ipmedg* previous = nullptr;
    ipmedg* result = nullptr;
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        const int32_t segments = ipmcrvlen(c);
        check(segments > 0, "(\"ipmcpxcre\", n > 0)");
        for (int32_t i = 0; i < segments; ++i) {
            ipmedg* e0 = ipmedgcre(t);
            ipmedg* e1 = e0->f;
            if (previous != nullptr)
                ipmedgsplfv(previous, e1);
            else
                head = e0;
            const int32_t k = i == 0 ? first : i == segments - 1 ? last : kind;
            iplpvl at, to;
            iplpvlset(&at, i, 0);
            iplpvlset(&to, i, 1);
            ipmarccre(e0, c, k, 1, 1, &at);
            ipmarccre(e1, c, k, 1, 0, &to);
            previous = e0;
        }
        result = head->f->v;
        if (iplpnteq(c->p[0], c->p[segments]))
            ipmedgsplfv(previous, result);
    });
    if (!ok) {
        // The chain's arcs take the curve with them; a curve that never
        // got one goes here.
        const bool arcs = c->a > 0;
        if (head != nullptr)
            ipmcpxchndes(head);
        if (!arcs)
            ipmcrvdes(c);
        frame.reraise();
    }
    return result;
}

void ipmcpxarccrvdes(ipmedg* e, int32_t curves)
{
    check(e != nullptr, "(\"ipmcpx::ipmcpxarccrvdes\", e)");
    while (e->a != nullptr) {
        ipmcrv* c = e->a->c;
        ipmarcdes(e->a, e);
        if (curves && c->a == 0)
            ipmcrvdes(c);
    }
}

void ipmcpxedgdes(ipmedg* e, int32_t curves)
{
    check(e != nullptr, "(\"ipmcpxedgdes\", e)");
    ipmcpxarccrvdes(e, curves);
    ipmcpxarccrvdes(e->f, curves);
    ipmedgdes(e);
}

void ipmcpxchndes(ipmedg* e)
{
    // Every record reachable through either link: the chain and nothing
    // else, since a chain being taken apart is not part of a map.
    std::vector<ipmedg*> all{e};
    for (size_t i = 0; i < all.size(); ++i) {
        for (ipmedg* n : {all[i]->v, all[i]->f}) {
            if (n != nullptr && std::find(all.begin(), all.end(), n) == all.end())
                all.push_back(n);
        }
    }
    for (ipmedg* h : all)
        ipmcpxarccrvdes(h, 1);
    for (ipmedg* h : all)
        ipmedgdes1(h);
}

namespace {

bool Blocks(const ipmedg* h, int32_t strict)
{
    const ipmarc* a = h->a;
    if (a == nullptr || a->kind != ipmnmlarctyp)
        return false;
    if (strict)
        return true;
    return !a->erase || (a->next != nullptr && !ipmedgers(h));
}

} // namespace

ipmedg* ipmcpxjoi(ipmedg* e, ipmedg* q, int32_t strict)
{
    ipmedg* twin = IPMEDGFV(e);
    // The half-edges between the twin and q around the vertex; the last of
    // them counts only when strict is not set.
    ipmedg* before = twin;
    for (ipmedg* h = twin->v; h != q; h = h->v) {
        if (h == twin)
            return nullptr; // q does not leave this vertex
        if (h->v != q || !strict) {
            if (Blocks(h, strict))
                return nullptr;
        }
        before = h;
    }
    const ipmarc* a = e->a;
    const ipmarc* b = q->a;
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (a->c != b->c || a->dir != b->dir)
            return nullptr;
        if (strict ? ipmarcmec(b) != 0 : ipmarcpvlend(b, q) != 0)
            return nullptr;
    }
    if (a != nullptr || b != nullptr)
        return nullptr;
    if (q != twin) {
        const ipmarc* x = q->a;
        const ipmarc* y = twin->a;
        for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
            check(x->c == y->c, "(\"ipmcpxjoi\", IPMARCCRV(a1) == IPMARCCRV(a2))");
            if (iplpvlcmp(x->q, y->q) != 0)
                return nullptr;
        }
        check(x == nullptr && y == nullptr, "(\"ipmcpxjoi\", !a1 && !a2)");
    }
    return before;
}

ipmedg* ipmcpxjoi1(ipmedg* e)
{
    check(e != nullptr && e->f != nullptr, "(\"ipmcpxjoi1\", e && e->f)");
    ipmcpxarccrvdes(e->f, 1);
    ipmedguncut(e);
    return e;
}

ipmedg* ipmcpxjoiedg(ipmedg* e)
{
    check(e != nullptr && e->f != nullptr, "(\"ipmcpxjoiedg\", e && e->f)");
    ipmedg* s = ipmcpxjoi(e, e->f, 1);
    if (s == nullptr)
        return e;
    // The rest of the vertex ring stays behind: s.v is e.f, so exchanging
    // e.f's v with that of s leaves e.f alone.
    if (e->f->v != e->f)
        ipmedgsplv(e, ipmedgfinv(s));
    return ipmcpxjoi1(e);
}

namespace {

// Where a0's curve (between a0 on e and a1 on its twin) meets the segment
// q.i of the window's curve at q.
iplpvl ExactPosition(const ipmarc* a0, const ipmarc* a1, const ipmmon* window, const iplpvl& q)
{
    check(window != nullptr && window->p != nullptr && window->i <= q.i && q.i < window->j,
          "(\"ipmcpxcut\", p->i <= q->i && q->i < p->j)");
    ipmmon w{};
    ipmarcacq(a0, a1, &w);
    iplpvl found{};
    bool ok = false;
    Try1Frame frame;
    const bool run = frame.Run([&] {
        MapModule& mod = mapModule();
        BusyList busy(mod.cutBusy);
        const iplpnt* segment = window->p + (q.i - window->i);
        const int32_t n = iplintpol(segment, 1, q.i, w.p, w.j - w.i, w.i, &mod.cut, 0, &mod.cutCapacity);
        for (int32_t k = 0; k < n && !ok; ++k) {
            if (iplpvlcmp(mod.cut[k].a, q) == 0) {
                found = mod.cut[k].b;
                ok = true;
            }
        }
    });
    ipmarcrel(a0, a1, &w);
    if (!run)
        frame.reraise();
    check(ok, "(\"ipmcpxcut\", k < n)");
    return found;
}

// A cut of e: the new record x after it gets its arcs from `arcs` (x), and
// e.f = x; when that raises, x goes again with its arcs and e is as it was.
template <class Arcs>
ipmedg* Cut(ipmedg* e, int32_t t, Arcs&& arcs)
{
    ipmedg* x = ipmedgcutsta(e, t);
    Try1Frame frame;
    const bool ok = frame.Run([&] { arcs(x); });
    ipmedgcutfin(e, x);
    if (!ok) {
        ipmcpxarccrvdes(x, 0);
        ipmedguncut(e);
        frame.reraise();
    }
    return x;
}

} // namespace

ipmedg* ipmcpxcut(ipmedg* e, ipmcrv* key, const iplpvl* p, const ipmmon* window, const iplpvl* q, int32_t t)
{
    check(q != nullptr, "(\"ipmcpxcut\", q)");
    ipmedg* twin = IPMEDGFV(e);
    return Cut(e, t, [&](ipmedg* x) {
        const ipmarc* before = nullptr;
        const ipmarc* a0 = e->a;
        const ipmarc* a1 = twin->a;
        for (; a0 != nullptr && a1 != nullptr; before = a0, a0 = a0->next, a1 = a1->next) {
            check(IPMARCCRV(a0) == IPMARCCRV(a1), "(\"ipmcpxcut\", IPMARCCRV(a0) == IPMARCCRV(a1))");
            const bool alone = (before == nullptr || before->c != key) && (a0->next == nullptr || a0->next->c != key);
            if (a0->c == key && p != nullptr && alone) {
                ipmarccre(x, a0->c, a0->kind, 0, a0->dir, p);
                continue;
            }
            const iplpvl at = ExactPosition(a0, a1, window, *q);
            ipmarccre(x, a0->c, a0->kind, 0, a0->dir, &at);
        }
        check(a0 == nullptr && a1 == nullptr, "(\"ipmcpxcut\", !a0 && !a1)");
    });
}

ipmedg* ipmcpxcut1(ipmedg* e0, ipmedg* e2, int32_t t)
{
    check(e2 != nullptr, "(\"ipmcpx::ipmcpxcut1\", e2)");
    ipmedg* twin = IPMEDGFV(e0);
    ipmedg* end = IPMEDGFV(e2);
    Cut(e0, t, [&](ipmedg* x) {
        const ipmarc* a0 = e0->a;
        const ipmarc* a1 = twin->a;
        const ipmarc* a2 = end->a;
        for (; a0 != nullptr && a1 != nullptr && a2 != nullptr; a0 = a0->next, a1 = a1->next, a2 = a2->next) {
            check(IPMARCCRV(a0) == IPMARCCRV(a1) && IPMARCCRV(a0) == IPMARCCRV(a2),
                  "(\"ipmcpx::ipmcpxcut1\", IPMARCCRV(a0) == IPMARCCRV(a1) && IPMARCCRV(a0) == IPMARCCRV(a2))");
            ipmarccre(x, a0->c, a0->kind, 0, a0->dir, &a2->q);
        }
        check(a0 == nullptr && a1 == nullptr && a2 == nullptr, "(\"ipmcpxcut1::ipmcpxcut1\", !a0 && !a1 && !a2)");
    });
    return e0;
}

ipmedg* ipmcpxcutk(ipmedg* e, ipmcrv* key, const iplpvl* p, int32_t k, const ipmmon* window, const iplpvl* q,
                   int32_t t)
{
    switch (k) {
    case 0:
        return ipmedgfinv(e);
    case 1:
        return e;
    case 2:
        ipmcpxcut(e, key, p, window, q, t);
        return e;
    default:
        raise1(kPlanarPrecondition, "(\"ipmcpxcutk\", 0 <= k && k <= 2)");
    }
}

// ---- splicing edges in and out, merging coincident edges ----------------------------

namespace {

// Takes the edge of e0 out of the ring of the vertex e0 leaves, so that end
// of the pair is alone; answers the half-edge that arrived at e0 and now
// goes on to e0's old ring successor's face.
ipmedg* Detach(ipmedg* e0)
{
    ipmedg* e1 = ipmedgfinv(e0);
    check(e0 != nullptr && e1 != nullptr && e0 != e1, "(\"ipmcpxspluncut\", e0 && e1 && e0 != e1)");
    ipmedgsplfv(e1, ipmedgfvinv(e0));
    return e1;
}

// Removes the vertex at the end of e on both sides of the edge through it,
// when both sides allow it: a vertex joined on one side only would leave
// the map with an edge whose sides disagree.
void JoinVertex(ipmedg* e)
{
    ipmedg* twin = IPMEDGFV(e);
    if (twin->v == twin)
        return; // nothing else there: an edge's loose end
    ipmedg* other = ipmedgfinv(twin);
    if (ipmcpxjoi(e, e->f, 1) == nullptr || ipmcpxjoi(other, twin, 1) == nullptr)
        return;
    ipmcpxjoiedg(e);
    ipmcpxjoiedg(other);
}

// The arc of e with a's curve, position and direction.
ipmarc* SameArc(ipmedg* e, const ipmarc* a)
{
    for (ipmarc* b = e->a; b != nullptr; b = b->next) {
        if (b->c == a->c && b->dir == a->dir && iplpvlcmp(b->q, a->q) == 0)
            return b;
    }
    return nullptr;
}

} // namespace

ipmedg* ipmcpxspluncut(ipmedg* e0, int32_t both)
{
    check(e0 != nullptr, "(\"ipmcpxspluncut\", e0 && e1 && e0 != e1)");
    ipmedg* e1 = Detach(e0);
    if (both)
        JoinVertex(e1);
    return e1;
}

void ipmcpxrfluncut(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr && e0 != e1, "(\"ipmcpx::ipmcpxrfluncut\", e0 && e1 && e0 != e1)");
    while (IPMEDGFV(e0) != e1) {
        ipmedg* x = e0->f;
        check(x != e1 && x->v == x, "(\"ipmcpx::ipmcpxrfluncut\", x->v == x)");
        ipmcpxjoi1(e0);
    }
}

ipmedg* ipmcpxarccpy(ipmedg* me, const ipmedg* ne)
{
    check(me != nullptr && me->a != nullptr && !IPMARCTYPCA(IPMEDGARC(me)) && ne != nullptr && ne->a != nullptr &&
              !IPMARCTYPCA(IPMEDGARC(ne)),
          "(\"ipmcpx::ipmcpxarccpy\", me && !IPMARCTYPCA(IPMEDGARC(me)) && ne && !IPMARCTYPCA(IPMEDGARC(ne)))");
    for (const ipmarc* a = ne->a; a != nullptr; a = a->next)
        ipmarccpy(a, me);
    return me;
}

ipmedg* ipmcpxmrg(ipmedg* me, ipmedg* ne, int32_t t, int32_t resolve)
{
    check(me != nullptr && ne != nullptr, "(\"ipmcpxmrg\", me && ne)");
    check(ne->f->v == ne->f, "(\"ipmcpxmrg\", ne->f->v == ne->f)");
    ipmedg* place = ipmedgfinv(ipmedgvopre(ne->f, me->f));
    ipmedgsplfv(ne, place);
    if (resolve)
        ipmcpxrflfnd(place, t);
    return place;
}

ipmedg* ipmcpxrflfnd(ipmedg* r, int32_t t)
{
    check(r != nullptr, "(\"ipmcpxrflfnd\", r)");
    ipmedg* n = r->f;
    const ipmarc* a = n->a;
    if (a == nullptr)
        return nullptr;
    // A neighbour around the vertex that leaves along the same curve from
    // the same point the same way.
    ipmedg* partner = nullptr;
    for (ipmedg* p : {n->v, ipmedgfvinv(n)->f}) {
        if (p == n || p->a == nullptr || partner != nullptr)
            continue;
        if (p->a->c == a->c && p->a->dir == a->dir && iplpvlcmp(p->a->q, a->q) == 0)
            partner = p;
    }
    if (partner == nullptr)
        return nullptr;
    // The longer of the two is cut where the shorter ends.
    const ipmarc* endN = IPMEDGFV(n)->a;
    const ipmarc* endP = IPMEDGFV(partner)->a;
    const int order = iplpvlcmp(endN->q, endP->q) * (a->dir == 1 ? 1 : -1);
    if (order > 0)
        ipmcpxcut1(n, partner, t);
    else if (order < 0)
        ipmcpxcut1(partner, n, t);
    return partner;
}

void ipmcpxcomrg(ipmedg* me, ipmedg* ne, int32_t)
{
    check(me != nullptr && ne != nullptr && IPMEDGFV(me) == IPMEDGF(ne),
          "(\"ipmcpxcomrg\", IPMEDGFV(me0) == IPMEDGF(ne))");
    ipmedg* mt = IPMEDGFV(me);
    ipmedg* nt = IPMEDGFV(ne);
    check(IPMEDGFV(nt) == ne && IPMEDGFV(mt) == me, "(\"ipmcpxcomrg\", one edge pair each)");
    // ne's pair leaves both its vertices; me's ends stay where they were.
    Detach(nt);
    Detach(ne);
    check(ne->f == nt && nt->f == ne && ne->v == ne && nt->v == nt, "(\"ipmcpxcomrg\", ne alone)");
    // Both sides take ne's arcs; when that fails the copies go again.
    int32_t copied = 0;
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        for (const ipmarc* a = ne->a; a != nullptr; a = a->next, ++copied)
            ipmarccpy(a, me);
        for (const ipmarc* a = nt->a; a != nullptr; a = a->next, ++copied)
            ipmarccpy(a, mt);
    });
    if (!ok) {
        int32_t k = 0;
        for (ipmedg* side : {ne, nt}) {
            for (const ipmarc* a = side->a; a != nullptr && k < copied; a = a->next, ++k) {
                if (ipmarc* b = SameArc(side == ne ? me : mt, a))
                    ipmarcdes(b, side == ne ? me : mt);
            }
        }
        ipmcpxedgdes(ne, 1);
        frame.reraise();
    }
    ipmcpxedgdes(ne, 1);
    JoinVertex(me);
    JoinVertex(mt);
}

ipmedg* ipmcpxcnt(ipmedg* e0, ipmedg* e1)
{
    check(e0 != nullptr && e1 != nullptr, "(\"ipmcpxcnt\", e0 && e1)");
    const ipmarc* a0 = e0->a;
    const ipmarc* a1 = e1->a;
    auto single = [](const ipmarc* a) { return a != nullptr && IPMARCTYPCA(a) && a->next == nullptr; };
    if (!single(a0) || !single(a1) || a0->kind != a1->kind || a0->c != a1->c)
        return e0;
    check(a0->dir == a1->dir, "(\"ipmcpxcnt\", d0 == d1)");
    if ((a0->kind == ipmincuarctyp ? 1 : 0) == a0->dir) {
        ipmedg* t0 = IPMEDGFV(e0);
        ipmedg* t1 = IPMEDGFV(e1);
        e0 = t1;
        e1 = t0;
    }
    // e0's pair goes: out of both its vertices, then with its arcs.
    ipmedg* twin = IPMEDGFV(e0);
    Detach(e0);
    Detach(twin);
    ipmcpxedgdes(e0, 1);
    return IPMEDGFV(e1);
}

} // namespace skirtline::planar
