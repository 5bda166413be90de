// Traversals of the map: a depth-first walk over rings of half-edges, with a
// stack threaded through the half-edges' mark words and a parity bit that
// tells visited ones, so a walk costs no memory of its own. Callbacks run
// under frames of their own: the first raise is kept, the walk is finished
// without further callbacks, and then the raise goes on.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

namespace skirtline::planar {
namespace {

uintptr_t& Mark(ipmedg* h, int32_t which)
{
    return which == 0 ? h->mark0 : h->mark1;
}

int32_t Parity(ipmedg* h, int32_t which)
{
    return static_cast<int32_t>(Mark(h, which) & 1);
}

void SetParity(ipmedg* h, int32_t which, int32_t t)
{
    uintptr_t& m = Mark(h, which);
    m = (m & ~uintptr_t{1}) | static_cast<uintptr_t>(t & 1);
}

bool Stacked(ipmedg* h, int32_t which)
{
    return (Mark(h, which) & ~uintptr_t{1}) != 0;
}

struct Stack {
    ipmedg* top = nullptr;
    int32_t which = 0;
    void Push(ipmedg* h)
    {
        uintptr_t& m = Mark(h, which);
        const ipmedg* next = top != nullptr ? top : h;
        m = reinterpret_cast<uintptr_t>(next) | (m & 1);
        top = h;
    }
    ipmedg* Pop()
    {
        ipmedg* h = top;
        if (h != nullptr)
            top = ipmtvsquedel(h, which);
        return h;
    }
};

ipmedg* Step(ipmedg* h, int32_t kind)
{
    switch (kind) {
    case 0:
        return h->v;
    case 1:
        return h->f;
    default:
        return h->f->v;
    }
}

// Runs a callback under a frame; after the first failure, none runs.
struct Callbacks {
    ipm* m;
    void* user;
    int32_t code = 0;
    const char* message = nullptr;
    void Call(ipmtvsfn fn, ipmedg* e)
    {
        if (fn == nullptr || code != 0)
            return;
        Try1Frame frame;
        if (!frame.Run([&] { fn(m, e, user); })) {
            code = frame.code;
            message = frame.message;
        }
    }
};

} // namespace

ipmedg* ipmtvsquecre(ipmedg* h, int32_t which)
{
    uintptr_t& m = Mark(h, which);
    m = reinterpret_cast<uintptr_t>(h) | (m & 1);
    return h;
}

ipmedg* ipmtvsquedel(ipmedg* h, int32_t which)
{
    check(h != nullptr, "(\"ipmtvsquedel\", q)");
    uintptr_t& m = Mark(h, which);
    auto* next = reinterpret_cast<ipmedg*>(m & ~uintptr_t{1});
    m &= 1;
    return next == h ? nullptr : next;
}

ipm* ipmtvsbas(ipm* m, ipmtvsfn ringStart, ipmtvsfn element, ipmtvsfn ringEnd, ipmtvsfn cell, void* user,
               ipmedg* start, int32_t parity, int32_t inner, int32_t outer)
{
    check(m != nullptr && start != nullptr, "(\"ipmtvsbas\", m && q)");
    check(0 <= inner && inner <= 2 && 0 <= outer && outer <= 2, "(\"ipmtvsbas\", 0)");
    Callbacks calls{m, user};
    Stack stack;
    stack.Push(start);
    while (ipmedg* p = stack.Pop()) {
        progress(m);
        if (Parity(p, 0) == parity)
            continue;
        calls.Call(ringStart, p);
        ipmedg* ring = p;
        do {
            calls.Call(cell, ring);
            SetParity(ring, 0, parity);
            for (ipmedg* x = Step(ring, inner); x != ring; x = Step(x, inner)) {
                if (Parity(x, 0) != parity && !Stacked(x, 0))
                    stack.Push(x);
                calls.Call(element, x);
            }
            ring = Step(ring, outer);
        } while (ring != p);
        calls.Call(ringEnd, p);
    }
    if (calls.code != 0)
        raise1(calls.code, calls.message);
    return m;
}

void ipmtvsfac(ipm* m, ipmtvsfn function, void* user)
{
    ipmtvsbas(m, function, nullptr, nullptr, nullptr, user, m->outer, ipmpar(m), 0, 1);
}

void ipmtvsedg(ipm* m, ipmtvsfn function, void* user)
{
    ipmtvsbas(m, function, nullptr, nullptr, nullptr, user, m->outer, ipmpar(m), 0, 2);
}

namespace {

// Every half-edge of the face gives up its arcs and joins the chain that
// is freed afterwards (through its arc field).
struct Chain {
    ipmedg* head = nullptr;
    int32_t curves = 0;
};

void Collect(ipm*, ipmedg* e, void* user)
{
    auto* chain = static_cast<Chain*>(user);
    ipmedg* h = e;
    do {
        if (chain->curves == kFreeConnectingCurves) {
            while (h->a != nullptr) {
                ipmcrv* c = h->a->c;
                const bool connecting = IPMARCTYPCA(h->a);
                ipmarcdes(h->a, h);
                if (connecting && c->a == 0)
                    ipmcrvdes(c);
            }
        } else {
            ipmcpxarccrvdes(h, chain->curves);
        }
        h->a = reinterpret_cast<ipmarc*>(chain->head);
        chain->head = h;
        h = h->f;
    } while (h != e);
}

} // namespace

void freeHalfEdges(ipm* m, ipmedg* start, int32_t t, int32_t curves)
{
    Chain chain{nullptr, curves};
    ipmtvsbas(m, &Collect, nullptr, nullptr, nullptr, &chain, start, t, 0, 1);
    while (chain.head != nullptr) {
        ipmedg* h = chain.head;
        chain.head = reinterpret_cast<ipmedg*>(h->a);
        h->a = nullptr;
        ipmedgdes1(h);
    }
}

void ipmtvsbasdes(int32_t t, ipm* m)
{
    check(m != nullptr, "(\"ipmtvsbasdes\", m)");
    if (m->outer != nullptr)
        freeHalfEdges(m, m->outer, t, kFreeCurves);
    m->outer = nullptr;
}

void forEachHalfEdge(ipm* m, ipmtvsfn fn, void* user)
{
    ipmtvsbas(m, nullptr, nullptr, nullptr, fn, user, m->outer, ipmpar(m), 0, 1);
}

iplpnt* ipmiptcaiplcre(iplpnt* points, const iplpnt* p)
{
    check(points != nullptr && p != nullptr, "(\"ipmiptcaiplcre\", p && p0)");
    points[0] = {p->x + 1, -IPMFRAMECD};
    points[1] = *p;
    points[2] = {p->x - 1, IPMFRAMECD};
    return points;
}

} // namespace skirtline::planar
