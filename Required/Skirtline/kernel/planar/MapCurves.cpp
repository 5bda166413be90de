// The planar map object, its curves (polylines and Bezier curves) with the
// cache of flattened Bezier curves, and the reduction records that keep the
// order curves were handed in. A Bezier is flattened on its first
// acquisition and stays in the cache until no one holds it and the cache
// needs the room (or `ipmfin`).
#include "Required/Skirtline/kernel/planar/MapRecords.h"
#include "Required/Skirtline/kernel/planar/PointBins.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace skirtline::planar {

// The module is thread-local: the flattening cache, the id counters and the scratch lists belong
// to one thread. Ids are therefore comparable only within a thread, and ipmcrvfre does not see
// curves cached by another.
MapModule& mapModule()
{
    thread_local MapModule module;
    return module;
}

namespace {

size_t PolylineSize(int32_t n)
{
    return sizeof(ipmcrv) + static_cast<size_t>(n + 1) * sizeof(iplpnt);
}

// The points sit right behind the record in the same block, so their address moves with it and has
// to be taken anew after a realloc.
iplpnt* TailPoints(ipmcrv* c)
{
    return reinterpret_cast<iplpnt*>(c + 1);
}

// The sizes must repeat those Flatten allocated: flat counts the points before repeats were
// removed, n + 1 those left after. n itself stays, and the null p makes the next acquisition
// flatten again.
void FreeFlattening(ipmcrv* c)
{
    check(c->p != nullptr, "(\"ipmcrvfre\", c->p)");
    free1(c->p, static_cast<size_t>(c->flat) * sizeof(iplpnt));
    free1(c->r, static_cast<size_t>(std::max(c->flat, 2)) * sizeof(uint16_t));
    c->p = nullptr;
    c->r = nullptr;
    c->flat = 0;
}

void FreeRecord(ipmcrv* c)
{
    const size_t size = c->size;
    c->~ipmcrv();
    free1(c, size);
}

// The cache is measured in points, n + 1 for each curve. A full cache first drops the flattenings
// nobody holds; if those in use still fill it, the check raises. Room is tested before c is added,
// so the last curve may carry the size past the maximum.
void CacheInsert(ipmcrv* c)
{
    MapModule& mod = mapModule();
    if (mod.cacheSize >= mod.cacheMax)
        ipmcrvfre();
    check(mod.cacheSize < mod.cacheMax, "(\"ipmcrv::ipmcrvbc3cchins\", ipmcrvbc3cchsiz < ipmcrvbc3cchmax)");
    c->cacheNext = mod.cache;
    mod.cache = c;
    c->cached = true;
    mod.cacheSize += c->n + 1;
}

// Flattens a Bezier at its depth, repeats removed, its ends its end controls.
void Flatten(ipmcrv* c)
{
    check(c->l == 0, "(\"ipmcrv::ipmcrvbc3acq\", c->crv.l == 0)");
    // Each level of depth doubles the segments: depth 3 gives 8 segments and 9 points.
    const int32_t n = int32_t{1} << c->depth;
    auto* p = static_cast<iplpnt*>(malloc1(static_cast<size_t>(n + 1) * sizeof(iplpnt)));
    uint16_t* r = nullptr;
    {
        // p is not yet stored in c, so if the second allocation raises, nobody else could free it.
        Try1Frame frame;
        if (!frame.Run([&] { r = static_cast<uint16_t*>(malloc1(static_cast<size_t>(std::max(n + 1, 2)) * sizeof(uint16_t))); })) {
            free1(p, static_cast<size_t>(n + 1) * sizeof(iplpnt));
            frame.reraise();
        }
    }
    iplbc3flatten(c->b, c->depth, p);
    // The repeats are squeezed out in place. r records for each kept point its index before that,
    // which ipmcrvbc3dup reads back.
    const int32_t kept = n > 0 ? ipldup(p, n, p, r) : 0;
    if (n == 0)
        r[0] = 0;
    c->p = p;
    c->r = r;
    // The allocated count is kept apart from n because free1 needs the original size.
    c->flat = n + 1;
    c->n = kept;
    check(iplpnteq(c->p[0], c->b.p[0]) && iplpnteq(c->p[c->n], c->b.p[3]),
          "(\"ipmcrv::ipmcrvbc3acq\", iplpnteq(&c->p[0], &c->b[0]) && iplpnteq(&c->p[c->crv.n], &c->b[3]))");
    CacheInsert(c);
}

bool InBounds(const iplpnt& p, int32_t min, int32_t max)
{
    return min <= p.x && p.x <= max && min <= p.y && p.y <= max;
}

} // namespace

// ---- module ------------------------------------------------------------------------------

void ipmini()
{
    // Flattenings still held survive this and stay counted in cacheSize, which is why the size is
    // not reset along with the id counters.
    ipmcrvfre();
    MapModule& mod = mapModule();
    mod.curveIds = 0;
    mod.chainIds = 0;
    mod.cacheMax = 32768;
}

void ipmfin()
{
    ipmcrvfre();
    MapModule& mod = mapModule();
    // A list whose busy count is not zero is still being read and stays, together with its
    // capacity. The capacity counts records, not bytes.
    auto release = [](IntersectionRecord*& list, int32_t& capacity, int32_t busy) {
        if (list != nullptr && busy == 0) {
            free1(list, static_cast<size_t>(capacity) * sizeof(IntersectionRecord));
            list = nullptr;
            capacity = 0;
        }
    };
    release(mod.cut, mod.cutCapacity, mod.cutBusy);
    release(mod.search, mod.searchCapacity, mod.searchBusy);
}

// ---- curves ------------------------------------------------------------------------------

ipmcrv* ipmcrviplcre(const iplpnt* p, int32_t n, int32_t g, int32_t gc, int32_t min, int32_t max)
{
    // n counts segments, so p must hold n + 1 points. All of them are checked before anything is
    // allocated, so a raise here leaves nothing to free.
    check(p != nullptr && 0 < n && n <= IPLMAX && g >= 0 && gc >= 0,
          "(\"ipmcrviplcre\", p && 0 < n && n <= IPLMAX && g >= 0 && gc >= 0)");
    for (int32_t i = 0; i <= n; ++i) {
        check(InBounds(p[i], min, max),
              "(\"ipmcrv::ipmcrvbnd\", min <= p[i].x && p[i].x <= max && min <= p[i].y && p[i].y <= max)");
    }
    size_t size = PolylineSize(n);
    auto* c = new (malloc1(size)) ipmcrv();
    c->size = size;
    const int32_t kept = ipldup(p, n, TailPoints(c), nullptr);
    // Repeated points leave unused room at the end of the block. With n = 4 and one repeat, kept
    // is 3 and the block shrinks from five points to four.
    if (kept < n) {
        Try1Frame frame;
        void* shrunk = nullptr;
        // When the realloc raises, c is still the old block and c->size still its old size, so
        // FreeRecord returns it correctly.
        if (!frame.Run([&] { shrunk = realloc1(c, size, PolylineSize(kept)); })) {
            FreeRecord(c);
            frame.reraise();
        }
        c = static_cast<ipmcrv*>(shrunk);
        size = PolylineSize(kept);
        c->size = size;
    }
    // Set after the shrinking, since the block may have moved.
    c->p = TailPoints(c);
    c->n = kept;
    c->g = g;
    c->gc = gc;
    c->type = ipmcrvipltyp;
    c->id = mapModule().curveIds++;
    return c;
}

// Only the depth is worked out here; p stays null and n has no meaning until the first flattening,
// so lengths must be asked through ipmcrvlen. A Bezier lies within the convex hull of its
// controls, so checking the four controls bounds the whole curve.
ipmcrv* ipmcrvbc3cre(const bc3* b, int32_t f, int32_t g, int32_t gc, int32_t min, int32_t max)
{
    check(b != nullptr && 1 <= f && f <= IPLPNTMAXCD && g >= 0 && gc >= 0,
          "(\"ipmcrvbc3cre\", b && 1 <= f && f <= IPLPNTMAXCD && g >= 0 && gc >= 0)");
    for (const iplpnt& q : b->p) {
        check(InBounds(q, min, max),
              "(\"ipmcrv::ipmcrvbnd\", min <= p[i].x && p[i].x <= max && min <= p[i].y && p[i].y <= max)");
    }
    const int32_t depth = iplbc3dph(*b, f);
    auto* c = new (malloc1(sizeof(ipmcrv))) ipmcrv();
    c->size = sizeof(ipmcrv);
    c->b = *b;
    c->depth = depth;
    c->g = g;
    c->gc = gc;
    c->type = ipmcrvbc3typ;
    c->id = mapModule().curveIds++;
    return c;
}

// The curve must have lost its last arc. A polyline goes at once. A Bezier in the cache is still
// linked there, so it is marked and its hold count cleared; the next ipmcrvfre on this thread
// unlinks and frees it. The caller must treat c as gone either way.
void ipmcrvdes(ipmcrv* c)
{
    check(c != nullptr && c->a == 0, "(\"ipmcrvdes\", c && c->a == 0)");
    c->l = 0;
    if (c->type == ipmcrvbc3typ && c->cached) {
        c->freeWhenUncached = true;
        return;
    }
    // A flattening outside the cache is left when Flatten raised after storing its points, for
    // example in CacheInsert.
    if (c->type == ipmcrvbc3typ && c->p != nullptr)
        FreeFlattening(c);
    FreeRecord(c);
}

int32_t ipmcrvarcs(const ipmcrv* c)
{
    return c->a;
}

void ipmcrvarcins(ipmcrv* c, ipmarc* a)
{
    check(c != nullptr && a != nullptr && c->a >= 0, "(\"ipmcrvarcins\", c && a && c->a >= 0)");
    ++c->a;
}

// Reaching zero does not free the curve. The caller tests the count and calls ipmcrvdes, as
// ipmcpxarccrvdes does.
void ipmcrvarcdel(ipmcrv* c, ipmarc* a)
{
    check(c != nullptr && a != nullptr && c->a > 0, "(\"ipmcrvarcdel\", c && a && c->a > 0)");
    --c->a;
}

int32_t ipmcrvlen(ipmcrv* c)
{
    if (c->type == ipmcrvbc3typ && c->p == nullptr) {
        // Acquiring one segment forces the flattening that sets n. j comes back as 0 when the
        // curve has no segment; then no hold was taken and none may be released.
        ipmmon w{nullptr, 0, 1};
        ipmcrvacq(c, &w);
        if (w.j != 0)
            ipmcrvrel(c, &w);
    }
    return c->n;
}

void* ipmcrvedg(const ipmcrv* c)
{
    return c->link;
}

// The link has several users in turn: ipmrdcini clears it, and the map's idle list uses it as its
// next pointer.
void ipmcrvedgset(ipmcrv* c, void* x)
{
    c->link = x;
}

int32_t ipmcrvtyp(const ipmcrv* c)
{
    return c->type;
}

int32_t ipmcrvgrp(const ipmcrv* c)
{
    return c->g;
}

int32_t ipmcrvtag(const ipmcrv* c)
{
    return c->gc;
}

int32_t ipmcrvid(const ipmcrv* c)
{
    return c->id;
}

// For a Bezier this is null while it is not flattened, and the pointer ends when the cache drops
// the flattening. Hold the curve with ipmcrvacq while reading.
const iplpnt* ipmcrviplp(const ipmcrv* c)
{
    return c->p;
}

const bc3* ipmcrvbc3b(const ipmcrv* c)
{
    return &c->b;
}

int32_t ipmcrvbc3d(const ipmcrv* c)
{
    return c->depth;
}

// Turns an index among the kept points into the index before repeats were removed. If the
// flattening was A B B C, the kept points are A B C, and C's index 2 becomes 3. The flattening
// must be present.
void ipmcrvbc3dup(const ipmcrv* c, iplpvl* q)
{
    check(c != nullptr && q != nullptr && q->i <= c->n && c->r != nullptr,
          "(\"ipmcrvbc3dup\", c && q && q->i <= c->crv.n && c->r)");
    q->i = c->r[q->i];
}

// A Bezier's ends come from its controls, so no flattening is needed; Flatten checks that both
// agree.
void ipmcrvpnt(const ipmcrv* c, iplpnt* out, int32_t t)
{
    check(c != nullptr && out != nullptr && 0 <= t && t <= 1, "(\"ipmcrvpnt\", c && p && 0 <= t && t <= 1)");
    if (c->type == ipmcrvbc3typ)
        *out = c->b.p[t == 0 ? 0 : 3];
    else
        *out = c->p[t == 0 ? 0 : c->n];
}

void ipmcrvbox(const ipmcrv* c, iplbox* box, iplbox* diag, int32_t i, int32_t j)
{
    check(c != nullptr && box != nullptr && 0 <= i && i < j, "(\"ipmcrvbox\", c && b && 0 <= i && i < j)");
    // Without a flattening, i and j are ignored and the box takes in all four controls. It may be
    // too large but contains the curve.
    if (c->type == ipmcrvbc3typ && c->p == nullptr) {
        iplboxpts(box, c->b.p[0], c->b.p[1]);
        iplboxdiag(diag, c->b.p[0], c->b.p[1]);
        for (int k = 2; k < 4; ++k) {
            iplboxptsuni(box, c->b.p[k], c->b.p[k], *box);
            iplboxdiaguni(diag, c->b.p[k], c->b.p[k], *diag);
        }
        return;
    }
    check(static_cast<uint32_t>(j) <= static_cast<uint32_t>(c->n),
          c->type == ipmcrvbc3typ ? "(\"ipmcrv::ipmcrvbc3box\", (uint32) j <= c->crv.n)"
                                  : "(\"ipmcrv::ipmcrviplbox\", (uint32) j <= c->crv.n)");
    // Just the two end points are looked at, so the box covers the points between them only if
    // that run stays within the box of its ends.
    iplboxpts(box, c->p[i], c->p[j]);
    iplboxdiag(diag, c->p[i], c->p[j]);
}

// p points at the point with index i, not at the curve's first point: in a window with i = 5,
// point 7 is p[2].
void ipmmoniplset(ipmmon* m, const iplpnt* p, int32_t i, int32_t j)
{
    check(m != nullptr && p != nullptr && 0 <= i && i < j && j <= IPLMAX + 1,
          "(\"ipmmoniplset\", m && p && 0 <= i && i < j && j <= IPLMAX + 1)");
    m->p = p;
    m->i = i;
    m->j = j;
}

// On entry w names the first point i and a wished end j; on return it has p and the real end. An
// end within the curve is kept. One past it is replaced by what iplmon finds: with n = 10, i = 4
// and j = 20, a run of 3 gives j = 7. Each success must be paired with ipmcrvrel.
void ipmcrvacq(ipmcrv* c, ipmmon* w)
{
    check(c != nullptr && w != nullptr && 0 <= w->i && w->i < w->j,
          "(\"ipmcrvacq\", c && p && 0 <= p->i && p->i < p->j)");
    if (c->type == ipmcrvbc3typ) {
        if (c->p == nullptr)
            Flatten(c);
        check(static_cast<uint32_t>(w->i) <= static_cast<uint32_t>(c->n),
              "(\"ipmcrv::ipmcrvbc3acq\", (uint32) p->i <= c->crv.n)");
    } else {
        check(static_cast<uint32_t>(w->i) <= static_cast<uint32_t>(c->n),
              "(\"ipmcrv::ipmcrviplacq\", (uint32) p->i <= c->crv.n)");
    }
    // No segment starts at the last point. j = 0 tells the caller so, and no hold is taken.
    if (w->i == c->n) {
        w->j = 0;
        return;
    }
    // The count has four bits.
    check(c->l < 15, "(\"ipmcrvacq\", c->crv.l < 15)");
    ++c->l;
    w->p = c->p + w->i;
    if (w->j > c->n)
        w->j = w->i + iplmon(c->p + w->i, c->n - w->i);
}

// The flattening stays cached for the next acquisition, but once the count is zero any ipmcrvfre
// may drop it, so w->p must not be read afterwards.
void ipmcrvrel(ipmcrv* c, ipmmon* w)
{
    check(c != nullptr && w != nullptr && c->l > 0, "(\"ipmcrvrel\", c && p && c->l > 0)");
    --c->l;
}

void ipmcrvcchset(int32_t cch)
{
    MapModule& mod = mapModule();
    // The limit is in points: cch = 100000 gives 10000, while anything up to 32768 gives 3276.
    mod.cacheMax = cch <= 32768 ? 3276 : cch / 10;
    if (mod.cacheSize >= mod.cacheMax)
        ipmcrvfre();
}

void ipmcrvfre()
{
    MapModule& mod = mapModule();
    // link addresses the pointer that leads to the current curve, so the head needs no special
    // case. After a removal it stays put, as it already leads to the next curve.
    ipmcrv** link = &mod.cache;
    while (*link != nullptr) {
        ipmcrv* c = *link;
        if (c->l != 0) {
            link = &c->cacheNext;
            continue;
        }
        *link = c->cacheNext;
        c->cacheNext = nullptr;
        c->cached = false;
        // This must subtract what CacheInsert added, so n may not change while a curve is cached.
        mod.cacheSize -= c->n + 1;
        FreeFlattening(c);
        if (c->freeWhenUncached)
            FreeRecord(c);
    }
}

int32_t ipmcrvcchsiz()
{
    return mapModule().cacheSize;
}

int32_t ipmcrvcchmax()
{
    return mapModule().cacheMax;
}

// Answers the number of segments, one less than the points written, so out needs room for n + 1.
int32_t curvePoints(ipmcrv* c, iplpnt* out, int32_t capacity)
{
    const int32_t n = ipmcrvlen(c);
    check(out != nullptr && capacity > n, "(\"ipmcrv::points\", p && capacity > c->crv.n)");
    // A curve without segments cannot be acquired, so its single point is read from its end.
    if (n == 0) {
        ipmcrvpnt(c, out, 0);
        return 0;
    }
    // j = n is not past the end, so ipmcrvacq leaves it and the window spans the whole curve.
    ipmmon w{nullptr, 0, n};
    ipmcrvacq(c, &w);
    std::memcpy(out, w.p, static_cast<size_t>(n + 1) * sizeof(iplpnt));
    ipmcrvrel(c, &w);
    return n;
}

// ---- reductions --------------------------------------------------------------------------

ipmrdc* ipmrdcndx(vtr* v, int32_t i)
{
    check(v != nullptr && 0 <= i && i < vtrlen(v), "(\"ipmrdcndx\", v && 0 <= i && i < vtrlen(v))");
    return static_cast<ipmrdc*>(vtrv(v)) + i;
}

ipmrdc* ipmrdcins(vtr* v, ipmcrv* c)
{
    check(v != nullptr && c != nullptr, "(\"ipmrdcins\", v && c)");
    const int32_t n = vtrlen(v);
    vtrlenset(v, n + 1);
    // Both record pointers are taken after the vector has grown, so neither is held across a
    // change of its storage.
    ipmrdc* d = ipmrdcndx(v, n);
    ipmrdcini(d, c, n > 0 ? ipmrdcndx(v, n - 1) : nullptr);
    return d;
}

// A curve starting where the previous one ends joins its chain: (0,0)-(5,0) gets order 0, then
// (5,0)-(5,5) the same chain and key with order 1. A curve starting elsewhere opens a new chain
// with a random key and order 0.
void ipmrdcini(ipmrdc* d, ipmcrv* c, const ipmrdc* previous)
{
    check(d != nullptr && c != nullptr, "(\"ipmrdcini\", d0 && c0)");
    c->link = nullptr;
    d->c = c;
    if (previous != nullptr && previous->c != nullptr) {
        iplpnt end, start;
        ipmcrvpnt(previous->c, &end, 1);
        ipmcrvpnt(c, &start, 0);
        if (iplpnteq(end, start)) {
            d->chain = previous->chain;
            d->key = previous->key;
            d->order = previous->order + 1;
            return;
        }
    }
    d->chain = mapModule().chainIds++;
    d->key = -rand1();
    d->order = 0;
}

ipmcrv* ipmrdccrv(const ipmrdc* d)
{
    check(d != nullptr, "(\"ipmrdccrv\", d)");
    return d->c;
}

void ipmrdccrvset(ipmrdc* d, ipmcrv* c)
{
    check(d != nullptr, "(\"ipmrdccrvset\", d)");
    d->c = c;
}

int32_t ipmrdcchn(const ipmrdc* d)
{
    check(d != nullptr, "(\"ipmrdcchn\", d)");
    return d->order > 0 ? 1 : 0;
}

namespace {

int ByStart(const void* a, const void* b)
{
    iplpnt p, q;
    ipmcrvpnt(static_cast<const ipmrdc*>(a)->c, &p, 0);
    ipmcrvpnt(static_cast<const ipmrdc*>(b)->c, &q, 0);
    if (p.x != q.x)
        return p.x < q.x ? -1 : 1;
    return (p.y > q.y) - (p.y < q.y);
}

// The random key shuffles whole chains, the chain number separates chains that drew the same key,
// and the order keeps the curves of a chain in sequence.
int ByKey(const void* a, const void* b)
{
    const auto* x = static_cast<const ipmrdc*>(a);
    const auto* y = static_cast<const ipmrdc*>(b);
    if (x->key != y->key)
        return x->key < y->key ? -1 : 1;
    if (x->chain != y->chain)
        return x->chain < y->chain ? -1 : 1;
    return (x->order > y->order) - (x->order < y->order);
}

} // namespace

void ipmrdcsrt(vtr* r)
{
    check(r != nullptr && vtrlen(r) > 0, "(\"ipmrdcsrt\", r && vtrlen(r) > 0)");
    qsort1(vtrv(r), vtrlen(r), sizeof(ipmrdc), &ByStart);
}

// The keys were drawn in ipmrdcini, so sorting again gives the same order.
void ipmrdcran(vtr* r)
{
    check(r != nullptr && vtrlen(r) > 0, "(\"ipmrdcran\", r && vtrlen(r) > 0)");
    qsort1(vtrv(r), vtrlen(r), sizeof(ipmrdc), &ByKey);
}

// ---- the map ------------------------------------------------------------------------------

namespace {

// Also cleans up after a failed ipmcre, so each part may still be null.
void Release(ipm* m)
{
    // Curves held by reductions have no arcs yet; every other curve goes
    // with its last arc, or from the idle list.
    if (m->reductions != nullptr) {
        for (int32_t i = 0; i < vtrlen(m->reductions); ++i) {
            ipmrdc* d = ipmrdcndx(m->reductions, i);
            if (d->c != nullptr && d->c->a == 0)
                ipmcrvdes(d->c);
            d->c = nullptr;
        }
        vtrdes(m->reductions);
        m->reductions = nullptr;
    }
    if (m->bins != nullptr) {
        iplbindes(m->bins);
        m->bins = nullptr;
    }
    if (m->outer != nullptr)
        ipmtvsbasdes(1 - m->parity, m);
    m->frame = nullptr;
    while (ipmcrv* c = m->idle) {
        // The next pointer is read first, since ipmcrvdes may free the record at once.
        m->idle = static_cast<ipmcrv*>(c->link);
        c->link = nullptr;
        ipmcrvdes(c);
    }
    // These vectors hold bare pointers; the curves themselves have been dealt with above.
    for (vtr* list : {m->curves, m->connecting}) {
        if (list != nullptr)
            vtrdes(list);
    }
    m->curves = m->connecting = nullptr;
    m->~ipm();
    free1(m, sizeof(ipm));
}

} // namespace

ipm* ipmcre(int32_t cch, int32_t flt, ipmprogress progress, void* argument)
{
    check(cch >= 0 && 1 <= flt && flt <= IPMPNTMAXCD, "(\"ipmcre\", cch >= 0 && 1 <= flt && flt <= IPMPNTMAXCD)");
    ipm* m = nullptr;
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        ipmcrvcchset(cch);
        m = new (malloc1(sizeof(ipm))) ipm();
        m->flt = flt;
        m->progress = progress;
        m->argument = argument;
        m->reductions = vtrcre(sizeof(ipmrdc));
        m->curves = vtrcre(sizeof(ipmcrv*));
        m->connecting = vtrcre(sizeof(ipmcrv*));
        // Five points make four segments. The last point repeats the first, which makes ipmcpxcre
        // close the chain into a ring.
        const iplpnt square[5] = {{-IPMFRAMECD, -IPMFRAMECD},
                                  {IPMFRAMECD, -IPMFRAMECD},
                                  {IPMFRAMECD, IPMFRAMECD},
                                  {-IPMFRAMECD, IPMFRAMECD},
                                  {-IPMFRAMECD, -IPMFRAMECD}};
        m->outer = ipmcpxcre(m->parity, ipminfg, 0, ipmnmlarctyp, ipmnmlarctyp, ipmnmlarctyp, square, 4);
        m->frame = IPMARCCRV(IPMEDGARC(m->outer));
    });
    if (!ok) {
        if (m != nullptr)
            Release(m);
        frame.reraise();
    }
    return m;
}

void ipmdes(ipm* m)
{
    if (m != nullptr)
        Release(m);
}

ipmedg* ipmoutedg(ipm* m)
{
    return m->outer;
}

// ipmcheck expects mark0 of every reachable half-edge to equal the parity, so after a flip the
// marks must be brought along.
int32_t ipmpar(ipm* m)
{
    m->parity ^= 1;
    return m->parity;
}

int32_t ipmmod(const ipm* m)
{
    return m->mod;
}

int32_t ipmcrvcnt(const ipm* m)
{
    return m->count;
}

int32_t ipmsegcnt(const ipm* m)
{
    return m->total;
}

vtr* ipmrdcs(ipm* m)
{
    return m->reductions;
}

// Works once per map. If the build raises, mode and reductions stay as they were; afterwards
// ipmrdcs answers null and Insert rebuilds for each new curve.
void ipminc(ipm* m)
{
    check(m != nullptr && m->mod == ipmranmod, "(\"ipminc\", m->mod == ipmranmod)");
    buildArrangement(m);
    vtrdes(m->reductions);
    m->reductions = nullptr;
    m->mod = ipmincmod;
}

namespace {

// Takes over c: on failure the curve is destroyed unless arcs still use it, so the caller must not
// free it.
ipmcrv* Insert(ipm* m, ipmcrv* c)
{
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        // The length comes first because it may flatten a Bezier and raise, while the lists are
        // still untouched.
        const int32_t len = ipmcrvlen(c);
        const int32_t n = vtrlen(m->curves);
        vtrlenset(m->curves, n + 1);
        static_cast<ipmcrv**>(vtrv(m->curves))[n] = c;
        if (m->mod == ipmranmod) {
            ipmrdcins(m->reductions, c);
        } else {
            // A curve after the build: the arrangement is built again with it.
            Try1Frame rebuild;
            if (!rebuild.Run([&] { buildArrangement(m); })) {
                vtrlenset(m->curves, n);
                rebuild.reraise();
            }
        }
        // Counted last, so a failed insertion leaves both totals unchanged.
        ++m->count;
        m->total += len;
    });
    if (!ok) {
        const int32_t n = vtrlen(m->curves);
        // The failure may have come before c was appended, or the rebuild branch may have removed
        // it already, so the last entry is dropped only if it is c.
        if (n > 0 && static_cast<ipmcrv**>(vtrv(m->curves))[n - 1] == c)
            vtrlenset(m->curves, n - 1);
        if (c->a == 0)
            ipmcrvdes(c);
        frame.reraise();
    }
    return c;
}

} // namespace

ipmcrv* ipminsipl(ipm* m, const iplpnt* p, int32_t n, int32_t g, int32_t gc)
{
    // The group ipminfg is kept for the frame that ipmcre builds, so callers may not use it.
    check((g == 0 || g > ipminfg) && gc >= 0, "(\"ipminsipl\", (g == 0 || g > ipminfg) && gc >= 0)");
    return Insert(m, ipmcrviplcre(p, n, g, gc, -IPMPNTMAXCD, IPMPNTMAXCD));
}

ipmcrv* ipminsbc3(ipm* m, const bc3* b, int32_t g, int32_t gc)
{
    check((g == 0 || g > ipminfg) && gc >= 0, "(\"ipminsbc3\", (g == 0 || g > ipminfg) && gc >= 0)");
    return Insert(m, ipmcrvbc3cre(b, m->flt, g, gc, -IPMPNTMAXCD, IPMPNTMAXCD));
}

} // namespace skirtline::planar
