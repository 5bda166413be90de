// Complexes: chains of edges built along a polyline (the frame), their
// destruction, and the join test that tells whether a vertex between two
// half-edges could go (the boundary output's corners).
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
        if (c->a == 0 && head == nullptr)
            ipmcrvdes(c);
        if (head != nullptr)
            ipmcpxchndes(head);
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

} // namespace skirtline::planar
