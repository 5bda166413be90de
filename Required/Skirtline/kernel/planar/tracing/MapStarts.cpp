// The connecting arcs of the curves' start points: before any curve is
// traced, every start point gets a nearly vertical connecting curve from the
// frame's bottom through it to the frame's top, so that the faces a trace
// walks are simple strips. The lower half of each one is an item of the
// point bins, where a trace of a curve starting near it begins. A vertex
// made later gets connecting arcs of its own, down and up to the nearest
// edges only.
#include "Required/Skirtline/kernel/planar/MapRecords.h"
#include "Required/Skirtline/kernel/planar/tracing/TracedBuild.h"
#include "Required/Skirtline/kernel/planar/PointBins.h"

namespace skirtline::planar {
namespace {

// A bins item is a lower connecting half-edge leaving its start point
// downwards (edges met later are cut below it, so it keeps leaving there);
// the bucket chain runs through its user word (connecting edges are never
// written out, so no caller reads it).
void BinPoint(iplbinitem item, iplpnt* out)
{
    ipmedgpnt(static_cast<ipmedg*>(item), out);
}

iplbinitem BinNext(iplbinitem item)
{
    return reinterpret_cast<iplbinitem>(static_cast<ipmedg*>(item)->user);
}

void BinSetNext(iplbinitem item, iplbinitem next)
{
    static_cast<ipmedg*>(item)->user = reinterpret_cast<uintptr_t>(next);
}

// Cuts both sides of the edge e where the window's curve has the position
// q, makes the two new records one vertex and answers e (which now arrives
// there). A failure leaves the edge as it was.
ipmedg* CutBothSides(ipmedg* e, const ipmmon* window, const iplpvl& q, int32_t t)
{
    ipmedg* twin = IPMEDGFV(e);
    ipmcpxcut(e, nullptr, nullptr, window, &q, t);
    Try1Frame frame;
    if (!frame.Run([&] { ipmcpxcut(twin, nullptr, nullptr, window, &q, t); })) {
        ipmcpxjoi1(e);
        frame.reraise();
    }
    ipmedgsplv(e, twin);
    return e;
}

// Undoes CutBothSides.
void JoinBothSides(ipmedg* e)
{
    ipmedg* twin = IPMEDGFV(e);
    ipmedg* twinBefore = ipmedgfinv(twin);
    ipmedgsplv(e, twinBefore);
    ipmcpxjoi1(e);
    ipmcpxjoi1(twinBefore);
}

} // namespace

iplbin* ipmiptbincre(ipm* m)
{
    check(m != nullptr, "(\"ipmiptbincre\", m)");
    return iplbincre(IPMEDGFV(m->outer), &BinPoint, &BinNext, &BinSetNext);
}

ipmedg* ipmiptcacre(vtr* r, iplbin* bins, ipmedg* e, int32_t t, int32_t i, int32_t j)
{
    check(i <= j, "(\"ipmiptcacre\", i <= j)");
    check(r != nullptr && bins != nullptr && e != nullptr && 0 <= i && j < vtrlen(r),
          "(\"ipmiptcacre\", r && b && e && 0 <= i && j < n)");
    bool any = false;
    for (int32_t k = i; k <= j && !any; ++k)
        any = ipmrdcchn(ipmrdcndx(r, k)) == 0;
    if (!any)
        return e;
    ipmedg* next = e;
    ipmedg* top = nullptr; // arrives at the run's upper end once it is cut
    bool cut = false;
    for (int32_t k = i; k <= j;) {
        iplpnt p;
        ipmcrvpnt(ipmrdccrv(ipmrdcndx(r, k)), &p, 0);
        int32_t last = k;
        for (;;) {
            if (last == j)
                break;
            iplpnt q;
            ipmcrvpnt(ipmrdccrv(ipmrdcndx(r, last + 1)), &q, 0);
            if (!iplpnteq(p, q))
                break;
            ++last;
        }
        iplpnt points[3];
        ipmiptcaiplcre(points, &p);
        // The chain: its first pair runs up from the frame's bottom to p,
        // its second from p to the top.
        ipmedg* down = ipmcpxcre(t, 0, 0, ipmnmlarctyp, ipminccaarctyp, ipmincuarctyp, points, 2);
        ipmedg* up = down->f;    // from the bottom up to p
        ipmedg* beyond = up->f;  // from p up to the top
        ipmedg* beyondTwin = beyond->f;
        if (!cut)
            top = IPMEDGF(IPMEDGF(e));
        bool lowerCut = false, lowerIn = false, upperCut = false;
        Try1Frame frame;
        if (!frame.Run([&] {
                ipmmon lower{}, upper{};
                ipmmoniplset(&lower, points, 0, 1);
                ipmmoniplset(&upper, points + 1, 1, 2);
                iplpvl at;
                if (!cut) {
                    iplpvlset(&at, 0, 0);
                    CutBothSides(e, &lower, at, t);
                    lowerCut = true;
                    next = e->f;
                }
                ipmcpxmrg(e, down, t, 0);
                lowerIn = true;
                if (!cut) {
                    iplpvlset(&at, 1, 1);
                    CutBothSides(top, &upper, at, t);
                    upperCut = true;
                }
                ipmcpxmrg(top, beyond, t, 0);
            })) {
            if (upperCut)
                JoinBothSides(top);
            if (lowerIn)
                ipmcpxspluncut(up, 0);
            if (lowerCut)
                JoinBothSides(e);
            ipmcpxchndes(up);
            frame.reraise();
        }
        cut = true;
        check(beyondTwin == IPMEDGFV(beyond), "(\"ipmiptcacre\", ae0 == IPMEDGFV(IPMEDGF(e0)))");
        iplbinins(bins, down);
        for (int32_t h = k; h <= last; ++h)
            ipmcrvedgset(ipmrdccrv(ipmrdcndx(r, h)), down);
        k = last + 1;
    }
    return next;
}

ipm* ipmiptcre(ipm* m, vtr* r, iplbin* bins, int32_t t)
{
    check(m != nullptr && r != nullptr && bins != nullptr, "(\"ipmiptcre\", m && r && b)");
    const int32_t n = vtrlen(r);
    ipmedg* e = IPMEDGFV(m->outer);
    check(n > 0 && e != nullptr, "(\"ipmiptcre\", n > 0 && e)");
    for (int32_t i = 0; i < n;) {
        iplpnt p;
        ipmcrvpnt(ipmrdccrv(ipmrdcndx(r, i)), &p, 0);
        int32_t j = i;
        while (j + 1 < n) {
            iplpnt q;
            ipmcrvpnt(ipmrdccrv(ipmrdcndx(r, j + 1)), &q, 0);
            if (q.x != p.x)
                break;
            ++j;
        }
        progress(m);
        e = ipmiptcacre(r, bins, e, t, i, j);
        i = j + 1;
    }
    return m;
}

ipmedg* ipmtrccain1(ipmcrv* c, const ipmmon* window, ipmedg* e, int32_t kind, int32_t mode, int32_t t, iplbin* bins)
{
    check(c != nullptr && window != nullptr && window->i < window->j && e != nullptr && kind != ipmnmlarctyp,
          "(\"ipmtrc::ipmtrccain1\", c && p && p->i < p->j && e && a != ipmnmlarctyp)");
    ipmtrcdsc d{};
    ipmtrcini(&d, c, window, kind, t, mode, nullptr);
    ipmedg* leaving = d.e->f; // leaves e's vertex once merged
    ipmcpxmrg(e, d.e, t, 0);
    // Along an existing edge: that edge serves.
    for (ipmedg* h = leaving->v; h != leaving; h = h->v) {
        if (ipmedgvocmp(h, leaving) == 0) {
            ipmcpxspluncut(leaving, 0);
            ipmcpxedgdes(leaving, 1);
            return h;
        }
    }
    ipmtrcdsc out{}, hit{}, beyond{};
    ipmedg* at = nullptr;
    bool cut = false, landed = false;
    Try1Frame frame;
    if (!frame.Run([&] {
            ipmtrcsrh(&out, &hit, &d, d.e->f, ipmedgfinv(d.e), window, mode, 0);
            check(hit.e != nullptr, "(\"ipmtrc::ipmtrccain1\", pf.e)");
            at = ipmtrcdscupd(&beyond, &hit, &out, window, t);
            cut = hit.k == 2;
            // What lies beyond the edge met is not part of the segment.
            if (out.k == 2)
                ipmcpxedgdes(beyond.e, 1);
            ipmcpxmrg(at, out.e, t, 0);
            landed = true;
            if (kind == ipminccaarctyp)
                iplbinins(bins, leaving);
        })) {
        // The segment goes again, from both its ends, and the edge it met
        // is joined where it was cut for it.
        if (landed)
            ipmcpxspluncut(IPMEDGFV(leaving), 0);
        ipmcpxspluncut(leaving, 0);
        if (cut)
            ipmcpxjoiedg(at);
        ipmcpxedgdes(leaving, 1);
        frame.reraise();
    }
    return leaving;
}

void ipmtrccain(ipmedg* e, int32_t t, iplbin* bins)
{
    check(e != nullptr && bins != nullptr, "(\"ipmtrccain\", e && b)");
    iplpnt p, points[3];
    ipmedgpnt(e->f, &p);
    ipmiptcaiplcre(points, &p);
    ipmcrv* c = ipmcrviplcre(points, 2, 0, 0, -IPMFRAMECD, IPMFRAMECD);
    const iplpnt* q = ipmcrviplp(c);
    const ipmmon lower{q, 0, 1};
    ipmedg* h = ipmtrccain1(c, &lower, e, ipminccaarctyp, 0, t, bins);
    if (h->a == nullptr || h->a->c != c)
        return;
    const ipmmon upper{q + 1, 1, 2};
    ipmtrccain1(c, &upper, e, ipmincuarctyp, 1, t, bins);
}

} // namespace skirtline::planar
