// Faces: winding records, the predicate that marks faces in or out and
// makes exactly the edges between different marks visible, the walk over
// visible faces (the faces of the map with their invisible edges removed),
// and the boundary output of those faces as polyline and Bezier pieces.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

#include <algorithm>
#include <new>
#include <vector>

namespace skirtline::planar {
namespace {

struct Count {
    int32_t tag;
    int32_t count;
};

Count* CountOf(sptnode* node)
{
    return static_cast<Count*>(sptpayload(node));
}

size_t RecordSize(int32_t n)
{
    return std::max(sizeof(ipmwndrf), 2 * sizeof(int32_t) + 3 * sizeof(int32_t) * static_cast<size_t>(n));
}

// Adds delta to group g's count (a new node with the tag when it had none,
// the node gone when the count comes to 0); answers the tree.
sptnode* Adjust(sptnode* tree, uint32_t g, int32_t tag, int32_t delta)
{
    sptnode* node = sptfnd(g, tree, nullptr, 0, nullptr);
    if (node == nullptr) {
        node = sptcre(g, sizeof(Count));
        *CountOf(node) = {tag, delta};
        return sptins(node, tree, nullptr, nullptr);
    }
    CountOf(node)->count += delta;
    if (CountOf(node)->count == 0)
        return sptdd(node, sizeof(Count));
    return node;
}

// Crossing the edge of x from its left to its right changes the counts of
// the groups whose curves run along it.
sptnode* Cross(sptnode* tree, const ipmedg* x, int32_t sign)
{
    for (const ipmarc* a = x->a; a != nullptr; a = a->next) {
        const int32_t g = ipmcrvgrp(a->c);
        if (g > 0)
            tree = Adjust(tree, static_cast<uint32_t>(g), ipmcrvtag(a->c), sign * (a->dir == 1 ? -1 : 1));
    }
    return tree;
}

void ClearRecord(ipm*, ipmedg* e, void*)
{
    e->rf = nullptr;
}

void FreeRecord(ipm*, ipmedg* e, void*)
{
    ipmwndrfdes(e);
}

} // namespace

// ---- winding records ----------------------------------------------------------------------

void ipmwndfacrfset(ipmedg* e, ipmwndrf* r)
{
    ipmedg* h = e;
    do {
        h->rf = r;
        h = h->f;
    } while (h != e);
}

ipmwndrf* ipmwndrfcre(sptnode* tree)
{
    const int32_t n = sptcnt(tree);
    auto* r = static_cast<ipmwndrf*>(malloc1(RecordSize(n)));
    r->n = n;
    r->selected = 1;
    int32_t i = 0;
    for (sptnode* x = sptfst(tree); x != nullptr; x = sptnxt(x, 0), ++i) {
        int32_t* e = ipmwndent(r, i);
        e[0] = static_cast<int32_t>(x->key);
        e[1] = CountOf(x)->tag;
        e[2] = CountOf(x)->count;
    }
    return r;
}

void ipmwndsptdes(sptnode* tree)
{
    while (tree != nullptr) {
        sptnode* node = sptfst(tree);
        tree = sptdd(node, sizeof(Count));
    }
}

sptnode* ipmwndsptunpk(const ipmwndrf* r)
{
    check(r != nullptr, "(\"ipmwnd::ipmwndsptunpk\", r)");
    sptnode* tree = nullptr;
    Try1Frame frame;
    if (!frame.Run([&] {
            for (int32_t i = 0; i < r->n; ++i) {
                const int32_t* e = r->entries + 3 * i;
                sptnode* node = sptcre(static_cast<uint32_t>(e[0]), sizeof(Count));
                *CountOf(node) = {e[1], e[2]};
                tree = sptins(node, tree, nullptr, nullptr);
            }
        })) {
        ipmwndsptdes(tree);
        frame.reraise();
    }
    return tree;
}

void ipmwndrfdes(ipmedg* e)
{
    check(e != nullptr, "(\"ipmwnd::ipmwndrfdes\", e)");
    if (ipmwndrf* r = e->rf) {
        ipmwndfacrfset(e, nullptr);
        free1(r, RecordSize(r->n));
    }
}

void ipmwndfacdes(ipm* m)
{
    // One half-edge per face gives its record back (and clears it around
    // the face); then no half-edge keeps one.
    ipmtvsfac(m, &FreeRecord, nullptr);
    forEachHalfEdge(m, &ClearRecord, nullptr);
}

void ipmwndfaccre(ipm* m)
{
    forEachHalfEdge(m, &ClearRecord, nullptr);
    sptnode* tree = nullptr;
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        // From the outer face (no entries) to every neighbour across its
        // edges, face by face.
        ipmwndfacrfset(m->outer, ipmwndrfcre(nullptr));
        std::vector<ipmedg*> faces{m->outer};
        for (size_t k = 0; k < faces.size(); ++k) {
            progress(m);
            ipmedg* face = faces[k];
            tree = ipmwndsptunpk(face->rf);
            ipmedg* x = face;
            do {
                ipmedg* q = IPMEDGFV(x);
                if (q->rf == nullptr) {
                    tree = Cross(tree, x, 1);
                    ipmwndfacrfset(q, ipmwndrfcre(tree));
                    tree = Cross(tree, x, -1);
                    faces.push_back(q);
                }
                x = x->f;
            } while (x != face);
            ipmwndsptdes(tree);
            tree = nullptr;
        }
    });
    if (!ok) {
        ipmwndsptdes(tree);
        ipmwndfacdes(m);
        frame.reraise();
    }
}

namespace {

struct Selection {
    ipmwndpred predicate;
    void* user;
};

void Select(ipm*, ipmedg* e, void* user)
{
    const auto* s = static_cast<const Selection*>(user);
    check(e->rf != nullptr, "(\"ipmwndfacers\", e->rf)");
    e->rf->selected = s->predicate(e->rf, s->user) != 0 ? 1 : 0;
}

void Erase(ipm*, ipmedg* e, void*)
{
    ipmedgersset(e, e->rf->selected == ipmedgrfl(e)->rf->selected ? 1 : 0);
}

} // namespace

void ipmwndfacers(ipm* m, ipmwndpred predicate, void* user)
{
    check(predicate != nullptr, "(\"ipmwndfacers\", p)");
    // Every face once, then both sides of every edge.
    Selection selection{predicate, user};
    ipmtvsfac(m, &Select, &selection);
    forEachHalfEdge(m, &Erase, nullptr);
}

// ---- visible faces -------------------------------------------------------------------------

namespace {

struct VisibleWalk {
    ipm* m;
    ipmvisfn function;
    void* user;
    int32_t which;
    int32_t parity;
    int32_t code = 0;
    const char* message = nullptr;
    ipmedg* stacks[3] = {}; // S, V, I

    uintptr_t& Mark(ipmedg* h) { return which == 0 ? h->mark0 : h->mark1; }
    bool Visited(ipmedg* h) { return static_cast<int32_t>(Mark(h) & 1) == parity; }
    void Visit(ipmedg* h) { Mark(h) = (Mark(h) & ~uintptr_t{1}) | static_cast<uintptr_t>(parity); }
    bool Stacked(ipmedg* h) { return (Mark(h) & ~uintptr_t{1}) != 0; }
    void Push(int s, ipmedg* h)
    {
        if (Visited(h) || Stacked(h))
            return;
        const ipmedg* next = stacks[s] != nullptr ? stacks[s] : h;
        Mark(h) = reinterpret_cast<uintptr_t>(next) | (Mark(h) & 1);
        stacks[s] = h;
    }
    ipmedg* Pop(int s)
    {
        ipmedg* h = stacks[s];
        if (h != nullptr)
            stacks[s] = ipmtvsquedel(h, which);
        return h;
    }
    void Call(ipmedg* p, int32_t flag)
    {
        if (code != 0)
            return;
        Try1Frame frame;
        if (!frame.Run([&] { function(m, p, flag, user); })) {
            code = frame.code;
            message = frame.message;
        }
    }

    // Step A: a visible half-edge's face.
    void Visible(ipmedg* p, int32_t flag)
    {
        check(ipmedgvis(p) != 0, "(\"ipmvis::ipmtvsvisfactvspq\", ipmedgvis(e))");
        if (Visited(p))
            return;
        Call(p, flag);
        ipmedg* x = p;
        do {
            Visit(x);
            for (ipmedg* y = x->v; y != x; y = y->v) {
                if (ipmedgvis(y) != 0)
                    Push(0, y);
            }
            // The next visible one, the invisible ones on the way noted.
            ipmedg* r = x->f;
            while (ipmedgvis(r) == 0) {
                Push(2, r);
                r = ipmedgfvinv(r)->f;
            }
            x = r;
        } while (x != p);
    }

    // Step B: an invisible half-edge's face ring.
    void Invisible(ipmedg* p)
    {
        check(ipmedgvis(p) == 0, "(\"ipmvis::ipmtvsvisfactvso\", !ipmedgvis(e))");
        if (Visited(p))
            return;
        ipmedg* x = p;
        do {
            if (ipmedgvis(x) != 0) {
                Push(1, x);
            } else {
                Visit(x);
                Push(2, IPMEDGFV(x));
            }
            x = x->f;
        } while (x != p);
    }

    void Run(ipmedg* q, bool all)
    {
        check(m != nullptr && ipmedgvis(q) != 0, "(\"ipmvis::ipmtvsvisfactvs\", m && ipmedgvis(q))");
        Push(0, q);
        if (ipmedg* s = Pop(0))
            Visible(s, 0);
        while (stacks[1] != nullptr || stacks[2] != nullptr || (all && stacks[0] != nullptr)) {
            progress(m);
            if (ipmedg* i = Pop(2))
                Invisible(i);
            else if (ipmedg* v = Pop(1))
                Visible(v, 1);
            else if (ipmedg* s = Pop(0))
                Visible(s, 0);
        }
        while (Pop(0) != nullptr) {
        }
        if (code != 0)
            raise1(code, message);
    }
};

void NoteVisible(ipm*, ipmedg* e, void* user)
{
    auto*& found = *static_cast<ipmedg**>(user);
    if (found == nullptr && ipmedgvis(e) != 0)
        found = e;
}

// A visible half-edge to start from: the outer edge, else any.
ipmedg* FirstVisible(ipm* m)
{
    if (ipmedgvis(m->outer) != 0)
        return m->outer;
    ipmedg* found = nullptr;
    forEachHalfEdge(m, &NoteVisible, &found);
    return found;
}

struct Largest {
    ipmedg* edge = nullptr;
    iplpnt point{-536870912, -536870912};
};

void FindLargest(ipm*, ipmedg* e, int32_t, void* user)
{
    auto* l = static_cast<Largest*>(user);
    ipmedg* x = e;
    do {
        iplpnt p;
        ipmedgpnt(x, &p);
        if (l->edge == nullptr || p.x > l->point.x || (p.x == l->point.x && p.y > l->point.y)) {
            l->edge = x;
            l->point = p;
        }
        x = ipmedgvisf(x);
    } while (x != e);
}

} // namespace

void ipmtvsvisfac(ipm* m, ipmedg* start, ipmvisfn function, void* user)
{
    check(m != nullptr && function != nullptr, "(\"ipmtvsvisfac\", m && app)");
    if (start == nullptr) {
        ipmedg* q = FirstVisible(m);
        if (q == nullptr)
            return;
        VisibleWalk walk{m, function, user, 0, ipmpar(m)};
        walk.Run(q, true);
        return;
    }
    Largest largest;
    VisibleWalk find{m, &FindLargest, &largest, 1, 1};
    find.Run(start, false);
    VisibleWalk walk{m, function, user, 1, 0};
    walk.Run(largest.edge != nullptr ? largest.edge : start, false);
}

// ---- boundary output ------------------------------------------------------------------------

namespace {

struct Geometry {
    ipmgeoipl ipl;
    ipmgeobc3 bc3out;
    void* user;
    int32_t face = 0;
};

// The piece from e0's start to e1's start along their curve.
void Piece(Geometry& g, bool first, iplpnt* start, ipmedg* e0, ipmedg* e1)
{
    check(ipmedgvis(e0) != 0 && ipmedgvis(e1) != 0 && IPMARCCRV(IPMEDGARC(e0)) == IPMARCCRV(IPMEDGARC(e1)),
          "(\"ipmgeo::ipmtvsvisedgs\", ipmedgvis(e0) && ipmedgvis(e1) && IPMARCCRV(IPMEDGARC(e0)) == "
          "IPMARCCRV(IPMEDGARC(e1)))");
    const ipmarc* a = e0->a;
    const ipmarc* b = e1->a;
    ipmcrv* c = a->c;
    iplpnt end;
    ipmarcpnt(b, e1, &end);
    if (first)
        ipmarcpnt(a, e0, start);
    const int32_t order = iplpvlcmp(a->q, b->q);
    if (ipmcrvtyp(c) == ipmcrvipltyp || ipmcrvtyp(c) == ipmcrvbc3typ) {
        if (ipmcrvtyp(c) == ipmcrvipltyp) {
            check(order != 0, "(\"ipmgeo::ipmtvsvisedgsipl\", 0)");
            const iplpvl& lo = order < 0 ? a->q : b->q;
            const iplpvl& hi = order < 0 ? b->q : a->q;
            const int32_t i0 = iplpvlflo(lo) + 1, i1 = iplpvlcei(hi) - 1;
            const int32_t inner = std::max(0, i1 - i0 + 1);
            const int32_t n = inner + 2;
            auto* p = static_cast<iplpnt*>(malloc1(static_cast<size_t>(n) * sizeof(iplpnt)));
            Try1Frame frame;
            const bool ok = frame.Run([&] {
                p[0] = *start;
                if (inner > 0) {
                    ipmmon w{nullptr, i0, i1 + 1};
                    ipmcrvacq(c, &w);
                    for (int32_t k = 0; k < inner; ++k)
                        p[1 + k] = order < 0 ? w.p[k] : w.p[inner - 1 - k];
                    ipmcrvrel(c, &w);
                }
                p[n - 1] = end;
                g.ipl(p, n - 1, g.face, first ? 0 : 1, e0->rf, e1->rf, e0->user, e0, e1, g.user);
            });
            free1(p, static_cast<size_t>(n) * sizeof(iplpnt));
            if (!ok)
                frame.reraise();
        } else {
            iplpvl s = a->q, e = b->q;
            ipmmon w{nullptr, 0, 1};
            ipmcrvacq(c, &w);
            bc3 out;
            Try1Frame frame;
            const bool ok = frame.Run([&] {
                ipmcrvbc3dup(c, &s);
                ipmcrvbc3dup(c, &e);
                iplbc3rep(*ipmcrvbc3b(c), ipmcrvbc3d(c), s, e, &out);
            });
            if (w.j != 0)
                ipmcrvrel(c, &w);
            if (!ok)
                frame.reraise();
            // The ends on the grid points of the positions, the inner
            // controls moved with them.
            const iplpnt d0{start->x - out.p[0].x, start->y - out.p[0].y};
            const iplpnt d3{end.x - out.p[3].x, end.y - out.p[3].y};
            out.p[0] = *start;
            out.p[1] = {out.p[1].x + d0.x, out.p[1].y + d0.y};
            out.p[3] = end;
            out.p[2] = {out.p[2].x + d3.x, out.p[2].y + d3.y};
            g.bc3out(&out, g.face, first ? 0 : 1, e0->rf, e1->rf, e0->user, e0, e1, g.user);
        }
    } else {
        raise1(kPlanarPrecondition, "(\"ipmgeo::ipmtvsvisedgs: invalid type\", 0)");
    }
    *start = end;
}

// The boundary of e's visible face, run by run between its corners.
void FaceApp(ipm*, ipmedg* e, int32_t, void* user)
{
    auto& g = *static_cast<Geometry*>(user);
    // The first corner.
    ipmedg* x = e;
    ipmedg* corner = nullptr;
    do {
        ipmedg* next = ipmedgvisf(x);
        if (ipmcpxjoi(x, next, 0) == nullptr) {
            corner = next;
            break;
        }
        x = next;
    } while (x != e);
    check(corner != nullptr, "(\"ipmgeo::ipmtvsgeofacapp\", e != e0)");
    ipmedg* run = corner;
    iplpnt at{};
    bool first = true;
    do {
        ipmedg* last = run;
        ipmedg* next = ipmedgvisf(last);
        while (ipmcpxjoi(last, next, 0) != nullptr) {
            last = next;
            next = ipmedgvisf(last);
        }
        Piece(g, first, &at, run, IPMEDGFV(last));
        first = false;
        run = next;
    } while (run != corner);
    ++g.face;
}

struct Entry {
    ipmedg* e;
    int32_t flag;
};

struct Collect {
    std::vector<Entry> entries;
};

void CollectFace(ipm*, ipmedg* e, int32_t flag, void* user)
{
    static_cast<Collect*>(user)->entries.push_back({e, flag});
}

struct SortContext {
    ipmgeocmp compare;
    void* user;
};

thread_local SortContext* tSort = nullptr;

int CompareEntries(const void* a, const void* b)
{
    const auto* x = static_cast<const Entry*>(a);
    const auto* y = static_cast<const Entry*>(b);
    return tSort->compare(x->flag, x->e->rf, IPMEDGFV(x->e)->rf, x->e->user, y->flag, y->e->rf, IPMEDGFV(y->e)->rf,
                          y->e->user, tSort->user);
}

} // namespace

void ipmfacgeo(ipm* m, ipmedg* start, ipmgeoipl ipl, ipmgeobc3 bc3out, void* user, ipmgeocmp compare,
               void* compareUser)
{
    check(ipl != nullptr && bc3out != nullptr, "(\"ipmfacgeo\", ipl && bc3)");
    Geometry g{ipl, bc3out, user};
    if (compare == nullptr) {
        ipmtvsvisfac(m, start, &FaceApp, &g);
        return;
    }
    Collect faces;
    ipmtvsvisfac(m, start, &CollectFace, &faces);
    SortContext context{compare, compareUser};
    SortContext* saved = tSort;
    tSort = &context;
    qsort1(faces.entries.data(), static_cast<int32_t>(faces.entries.size()), sizeof(Entry), &CompareEntries);
    tSort = saved;
    for (const Entry& e : faces.entries)
        FaceApp(m, e.e, e.flag, &g);
}

} // namespace skirtline::planar
