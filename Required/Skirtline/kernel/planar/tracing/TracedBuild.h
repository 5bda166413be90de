// The traced build of the planar map, kept as the tests' oracle for the
// arrangement that ships (ipminc): every start point gets a nearly vertical
// connecting curve from the frame through it, and the curves are traced in
// random chain order face by face, each edge met cut at the exact meeting,
// stretches along an existing edge joining its bundle, and every new vertex
// at a polyline point held to the nearest edges below and above by
// connecting arcs, so that faces stay simple. A curve inserted after the
// build is located from the nearest start in the point bins and traced in.
// Both builds give the same regions; the traced map carries two connecting
// arcs per polyline point, so it is several times larger and every walk,
// winding record and teardown over it costs that much more.
//
// Test support only: the module links the arrangement alone.
#pragma once

#include "Required/Skirtline/kernel/planar/PlanarMap.h"

namespace skirtline::planar {

// ipminc by tracing: inserts everything collected.
void ipmtrcinc(ipm* m);
// ipminsipl into a map built by ipmtrcinc (or still collecting): the curve
// is located from the bins and traced into the map as it stands.
ipmcrv* ipmtrcinsipl(ipm* m, const iplpnt* p, int32_t n, int32_t g, int32_t gc);

// The point bins of a map's start points: their items are lower connecting
// half-edges, each leaving its point downwards; an empty grid answers the
// frame's inside bottom half-edge.
iplbin* ipmiptbincre(ipm* m);
// Before any curve is traced: r holds the reductions sorted by start point
// (ipmrdcsrt); every start point gets its connecting curve from the frame's
// bottom to its top, its lower half-edge leaving the point goes into the
// bins and becomes the link of each curve starting there. t is the map's
// parity.
ipm* ipmiptcre(ipm* m, vtr* r, iplbin* bins, int32_t t);
// The connecting curves of the reductions i..j of r, which start at one x:
// e is the frame's inside bottom half-edge that their lower ends lie on (the
// twin of the outer edge for the first x, then what the previous x
// answered); answers the same for the next x. Nothing is built when every
// one continues a chain. A failure takes out the point being connected
// (the points of the run before it stay connected) and raises again.
ipmedg* ipmiptcacre(vtr* r, iplbin* bins, ipmedg* e, int32_t t, int32_t i, int32_t j);

// ---- tracing ------------------------------------------------------------------------------

// Where a trace stands: the half-edge e arriving there, the curve c traced
// and the position q on it; k 0 at the end the trace comes from, 1 at the
// other end, 2 inside.
struct ipmtrcdsc {
    ipmedg* e;
    ipmcrv* c;
    iplpvl q;
    int32_t k;
};

ipmtrcdsc* ipmtrcdscset(ipmtrcdsc* d, ipmedg* e, ipmcrv* c, const iplpvl* q, int32_t k);
// A new isolated pair (parity t) for the piece of c that the window covers,
// from (window.i, 0) to (window.j - 1, 1), with one arc of the kind on each
// side: forwards from the start, or from q when mode is 1 and q is given,
// and backwards from the end, or from q when mode is 0 and q is given. d
// gets the half-edge that arrives at the trace's current point (mode 1
// traces forwards), c, q or else that window end, and k 1. A failure
// destroys the pair, and c when no arc is left on it.
void ipmtrcini(ipmtrcdsc* d, ipmcrv* c, const ipmmon* window, int32_t kind, int32_t t, int32_t mode, const iplpvl* q);
// Moves the window past what was traced up to d.q: its start (mode 1) to
// the last point at or before d.q, its end (mode 0) to the first point at
// or after it.
void ipmtrcupdpi(const ipmtrcdsc* d, ipmmon* window, int32_t mode);
// Where the piece (its half-edge piece.e, curve and current position; the
// window holds its points, monotone) leaves the face: the first meeting
// beyond the current position, in trace direction (mode 1 forwards), with
// the half-edges of the face ring from `from` to `to` (the piece's own pair
// aside), within each one's stretch of its curve. out gets the piece's face
// predecessor, curve, the meeting's position on it and k (0 at the window
// end the trace comes from, 1 at the other, 2 inside); hit the half-edge
// met, its curve, the position on that and k (0 at its start, 1 at its end,
// 2 inside), or a null e when nothing is met. A meeting at the end the trace
// comes from raises unless strict. Answers the half-edges examined.
int32_t ipmtrcsrh(ipmtrcdsc* out, ipmtrcdsc* hit, const ipmtrcdsc* piece, ipmedg* from, ipmedg* to,
                  const ipmmon* window, int32_t mode, int32_t strict);
// Applies a search's meeting: the edge met is cut there on both sides (its
// curve at hit.q, other curves of its bundle where they meet the piece's
// segment at piece.q), and the piece, when the meeting lies inside it, is
// cut there on both sides and split into two pairs; d gets the half-edge of
// the pair beyond that arrives at the meeting (else a copy of piece).
// Answers the edge met's half-edge that arrives at the meeting. A failure
// leaves both edges as they were.
ipmedg* ipmtrcdscupd(ipmtrcdsc* d, const ipmtrcdsc* hit, const ipmtrcdsc* piece, const ipmmon* window, int32_t t);
// One segment of a connecting curve (kind ipminccaarctyp or ipmincuarctyp;
// mode 0 traces it backwards from its end, mode 1 forwards from its start)
// from the vertex e arrives at to the first edge it meets, which is cut
// there; a lower segment goes into the bins. Answers the segment's
// half-edge leaving the vertex, or the existing half-edge that leaves it
// the same way (the segment then goes, and its curve with its last arc).
ipmedg* ipmtrccain1(ipmcrv* c, const ipmmon* window, ipmedg* e, int32_t kind, int32_t mode, int32_t t, iplbin* bins);
// The connecting arcs of the vertex e arrives at: down to the nearest edge
// below and, unless that runs along an existing edge, up to the nearest
// edge above.
void ipmtrccain(ipmedg* e, int32_t t, iplbin* bins);
// Traces one monotone piece of c (the window, acquired; mode 1 forwards)
// into the map from the vertex e arrives at: face by face, each edge met is
// cut at the meeting, a stretch along an existing edge joins its bundle,
// and the points of the polyline met get connecting arcs, as does the
// piece's end. The window is used up; answers the half-edge arriving at the
// piece's end.
ipmedg* ipmtrcrin1(ipm* m, ipmcrv* c, ipmmon* window, ipmedg* e, int32_t t, int32_t mode, iplbin* bins);
// Traces the whole curve c, monotone piece by piece, from the vertex e
// arrives at (its start); answers the half-edge arriving at its end.
ipmedg* ipmtrcrin(ipm* m, ipmcrv* c, ipmedg* e, int32_t t, iplbin* bins);
// Walks the one-segment curve c (window (0, 1), acquired; mode 1) from the
// vertex e arrives at, face by face, and leaves the map as it was: answers a
// half-edge of the face the segment's end lies inside; else null, with on
// set to the edge the end lies on (its curve, the position and k as a
// search's hit), or with on.e null where the segment runs along an edge
// from inside it and the walk can't go on. c goes with its last arc; the
// window is used up.
ipmedg* ipmtrcloc1(ipmcrv* c, ipmmon* window, ipmedg* e, int32_t t, int32_t mode, ipmtrcdsc* on);
// Locates the point p in a traced map from the bins' edge e (leaving its
// point): answers a half-edge arriving at p where p lies on the map (an
// edge's inside it lies on is cut there), else a half-edge of the face p
// lies inside. A walk that can't go on falls back on the nearest edge
// below p over the whole map (the map's parity is flipped then).
ipmedg* ipmtrcloc(ipm* m, ipmedg* e, const iplpnt* p, int32_t t);
// The first (lower) segment of the connecting curve c of a point located
// at e (mode 0, window (0, 1)): from the vertex where e arrives at the
// point as ipmtrccain1 does; else from a lone vertex at the point down to
// the nearest edge of e's face below it, which is cut there. The segment
// goes into the bins. Answers the segment's half-edge arriving at the point.
ipmedg* ipmtrccain2(ipmcrv* c, const ipmmon* window, ipmedg* e, int32_t kind, int32_t mode, int32_t t, iplbin* bins);
// Inserts the curve c into a traced map from e, where ipmtrcloc located its
// start: the start's connecting arcs, then the curve traced from there.
// Answers the half-edge arriving at its end.
ipmedg* ipmtrcins(ipm* m, ipmcrv* c, ipmedg* e, int32_t t, iplbin* bins);

} // namespace skirtline::planar
