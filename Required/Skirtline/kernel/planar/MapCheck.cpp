// The map's invariants, checked for tests and for callers that want to be
// sure: twins, rings, bundles, angular order around vertices, and winding
// records shared around faces.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

#include <unordered_set>
#include <vector>

namespace skirtline::planar {
namespace {

// The half-edges that the outer edge reaches through either link, found
// without the marks (the check must not trust them).
std::vector<ipmedg*> Reachable(ipm* m)
{
    std::vector<ipmedg*> all;
    std::unordered_set<ipmedg*> seen;
    if (m->outer == nullptr)
        return all;
    all.push_back(m->outer);
    seen.insert(m->outer);
    for (size_t i = 0; i < all.size(); ++i) {
        for (ipmedg* n : {all[i]->v, all[i]->f}) {
            if (n != nullptr && seen.insert(n).second)
                all.push_back(n);
        }
    }
    return all;
}

int32_t Arcs(const ipmedg* e)
{
    int32_t n = 0;
    for (const ipmarc* a = e->a; a != nullptr; a = a->next)
        ++n;
    return n;
}

} // namespace

const char* ipmcheck(ipm* m)
{
    const std::vector<ipmedg*> edges = Reachable(m);
    const auto n = static_cast<int32_t>(edges.size());
    for (ipmedg* e : edges) {
        if (e->v == nullptr || e->f == nullptr)
            return "a half-edge without its links";
        if (e->mark0 != static_cast<uintptr_t>(m->parity) || e->mark1 != 0)
            return "a half-edge off the map's parity, or left on a stack";
        ipmedg* twin = IPMEDGFV(e);
        if (twin == nullptr || twin == e || IPMEDGFV(twin) != e)
            return "twins do not pair up";
        if (e->a == nullptr)
            return "a half-edge without arcs";
        if (Arcs(e) != Arcs(twin))
            return "an edge's two bundles differ in length";
        // Both bundles name the same curves, sorted, the other way round.
        for (const ipmarc* a = e->a; a != nullptr; a = a->next) {
            if (a->next != nullptr && ipmarccocmp(a, a->next, e) >= 0)
                return "a bundle out of order";
            bool found = false;
            for (const ipmarc* b = twin->a; b != nullptr; b = b->next)
                found = found || (b->c == a->c && b->dir != a->dir);
            if (!found)
                return "a curve on one side of an edge only";
        }
        iplpnt start, twinStart, next;
        ipmedgpnt(e, &start);
        ipmedgpnt(twin, &twinStart);
        ipmedgpnt(e->f, &next);
        if (!iplpnteq(twinStart, next))
            return "a face ring does not go on where its half-edge ends";
        // Around the vertex: one wrap in angular order, no two directions
        // alike, every half-edge starting at the same point.
        int32_t wraps = 0, steps = 0;
        ipmedg* x = e;
        do {
            iplpnt p;
            ipmedgpnt(x, &p);
            if (!iplpnteq(p, start))
                return "a vertex ring of half-edges from different points";
            if (x->v != x) {
                const int c = ipmedgvocmp(x, x->v);
                if (c == 0)
                    return "two half-edges leave a vertex in the same direction";
                if (c > 0)
                    ++wraps;
            }
            x = x->v;
            if (++steps > n)
                return "a vertex ring that does not close";
        } while (x != e);
        if (e->v != e && wraps != 1)
            return "a vertex ring out of angular order";
        steps = 0;
        x = e;
        do {
            if (x->rf != e->rf)
                return "a face with two winding records";
            x = x->f;
            if (++steps > n)
                return "a face ring that does not close";
        } while (x != e);
    }
    return nullptr;
}

} // namespace skirtline::planar
