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

// One ring of the walk as a resumable sequence: each step notes where the
// walk goes on before it calls back, so a raise in a callback leaves the
// ring ready to be finished without callbacks. A ring runs under one frame
// (not one per callback); after the first failure, no callback runs.
struct RingWalk {
    ipm* m;
    void* user;
    ipmtvsfn ringStart, element, ringEnd, cell;
    Stack& stack;
    int32_t parity, inner, outer;
    ipmedg* p;
    ipmedg* ring = nullptr;
    ipmedg* x = nullptr;
    // Where Run goes on: each callback is called with the phase already
    // naming the step after it.
    enum Phase { kStart, kAfterStart, kAfterCell, kAfterElement, kDone } phase = kStart;

    void Run(bool live)
    {
        switch (phase) {
        case kStart:
            break;
        case kAfterStart:
            goto afterStart;
        case kAfterCell:
            goto afterCell;
        case kAfterElement:
            goto afterElement;
        case kDone:
            return;
        }
        ring = p;
        phase = kAfterStart;
        if (live && ringStart != nullptr)
            ringStart(m, p, user);
    afterStart:
        do {
            phase = kAfterCell;
            if (live && cell != nullptr)
                cell(m, ring, user);
        afterCell:
            SetParity(ring, 0, parity);
            for (x = Step(ring, inner); x != ring;) {
                if (Parity(x, 0) != parity && !Stacked(x, 0))
                    stack.Push(x);
                phase = kAfterElement;
                if (live && element != nullptr)
                    element(m, x, user);
            afterElement:
                x = Step(x, inner);
            }
            ring = Step(ring, outer);
        } while (ring != p);
        phase = kDone;
        if (live && ringEnd != nullptr)
            ringEnd(m, p, user);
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
    const bool any = ringStart != nullptr || element != nullptr || ringEnd != nullptr || cell != nullptr;
    int32_t code = 0;
    const char* message = nullptr;
    Stack stack;
    stack.Push(start);
    while (ipmedg* p = stack.Pop()) {
        progress(m);
        if (Parity(p, 0) == parity)
            continue;
        RingWalk walk{m, user, ringStart, element, ringEnd, cell, stack, parity, inner, outer, p};
        if (code == 0 && any) {
            Try1Frame frame;
            if (!frame.Run([&] { walk.Run(true); })) {
                code = frame.code;
                message = frame.message;
            }
        }
        walk.Run(false);
    }
    if (code != 0)
        raise1(code, message);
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
