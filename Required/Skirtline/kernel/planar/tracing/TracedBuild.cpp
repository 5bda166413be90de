// The traced build and the traced insertion of a later curve, on the map's
// records as ipminc and ipminsipl keep them.
#include "Required/Skirtline/kernel/planar/tracing/TracedBuild.h"

#include "Required/Skirtline/kernel/planar/MapRecords.h"
#include "Required/Skirtline/kernel/planar/PointBins.h"

namespace skirtline::planar {

namespace {

// Traces the reductions, in their order, into the map: a curve with a link
// starts at the connecting half-edge there, any other where the curve
// before it in its chain ended.
void ipmincrdc(ipm* m, vtr* r, iplbin* bins, int32_t t)
{
    check(r != nullptr && vtrlen(r) > 0, "(\"ipm::ipmincrdc\", r && n > 0)");
    ipmedg* e = nullptr;
    for (int32_t i = 0; i < vtrlen(r); ++i) {
        ipmrdc* d = ipmrdcndx(r, i);
        ipmcrv* c = d->c;
        d->c = nullptr;
        if (auto* link = static_cast<ipmedg*>(ipmcrvedg(c)))
            e = IPMEDGFV(link->v); // arrives where link leaves
        check(e != nullptr, "(\"ipm::ipmincrdc\", e)");
        e = ipmtrcrin(m, c, e, t, bins);
        if (c->a == 0) {
            c->link = m->idle;
            m->idle = c;
        }
    }
}

} // namespace

void ipmtrcinc(ipm* m)
{
    check(m != nullptr && m->mod == ipmranmod, "(\"ipmtrcinc\", m->mod == ipmranmod)");
    vtr* r = m->reductions;
    m->bins = ipmiptbincre(m);
    if (vtrlen(r) > 0) {
        ipmrdcsrt(r);
        ipmiptcre(m, r, m->bins, m->parity);
        ipmrdcran(r);
        ipmincrdc(m, r, m->bins, m->parity);
        iplbinbld(m->bins);
    }
    vtrdes(m->reductions);
    m->reductions = nullptr;
    m->mod = ipmincmod;
}

ipmcrv* ipmtrcinsipl(ipm* m, const iplpnt* p, int32_t n, int32_t g, int32_t gc)
{
    if (m->mod == ipmranmod || m->bins == nullptr)
        return ipminsipl(m, p, n, g, gc);
    check((g == 0 || g > ipminfg) && gc >= 0, "(\"ipmtrcinsipl\", (g == 0 || g > ipminfg) && gc >= 0)");
    ipmcrv* c = ipmcrviplcre(p, n, g, gc, -IPMPNTMAXCD, IPMPNTMAXCD);
    Try1Frame frame;
    const bool ok = frame.Run([&] {
        const int32_t len = ipmcrvlen(c);
        const int32_t k = vtrlen(m->curves);
        vtrlenset(m->curves, k + 1);
        static_cast<ipmcrv**>(vtrv(m->curves))[k] = c;
        // Located and traced into the map as it stands.
        iplpnt start;
        ipmcrvpnt(c, &start, 0);
        ipmedg* e = ipmtrcloc(m, static_cast<ipmedg*>(iplbinfin(m->bins, &start)), &start, m->parity);
        ipmtrcins(m, c, e, m->parity, m->bins);
        iplbinrebld(m->bins);
        if (c->a == 0) {
            c->link = m->idle;
            m->idle = c;
        }
        ++m->count;
        m->total += len;
    });
    if (!ok) {
        const int32_t k = vtrlen(m->curves);
        if (k > 0 && static_cast<ipmcrv**>(vtrv(m->curves))[k - 1] == c)
            vtrlenset(m->curves, k - 1);
        if (c->a == 0)
            ipmcrvdes(c);
        frame.reraise();
    }
    return c;
}

} // namespace skirtline::planar
