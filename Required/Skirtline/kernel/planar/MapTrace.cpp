// The trace's own records: where a trace stands, the edge pair it starts for
// a piece of a curve, and the window moved past what was traced.
#include "Required/Skirtline/kernel/planar/MapRecords.h"

namespace skirtline::planar {

// Starts a trace by laying an edge pair along a window of a curve, then records where it stands in
// a descriptor. As the trace advances, the recorded position trims the window from the front (mode
// 1) or the back (mode 0). The descriptor is written last, so a raise while building the pair
// leaves it unchanged.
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
            // A raise also consumes a curve that has no arcs; the caller must not use it
            // afterwards.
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
            // In either mode e0 arrives at the starting position: in mode 1 its twin e1 carries
            // the curve forward from there.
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
        // Uses the old i, so it precedes the update: from i = 3 to 5, p advances two points.
        window->p += i - window->i;
        window->i = i;
    } else if (mode == 0) {
        window->j = iplpvlcei(d->q);
    } else {
        raise1(kPlanarPrecondition, "(\"ipmtrc::ipmtrcupdpi\", 0)");
    }
}

} // namespace skirtline::planar
