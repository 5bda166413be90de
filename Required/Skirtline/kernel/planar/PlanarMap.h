// The planar map (`ipm`): the arrangement of every curve handed to it, as a
// subdivision of the plane in half-edges. Each half-edge keeps two links, the
// next half-edge around the vertex it starts at (anticlockwise) and the next
// around the face on its left, so the twin of e is (e.f).v. Each carries a
// bundle of arcs, one per curve that runs along it (overlapping curves share
// an edge), and the face it bounds gets a winding record: the winding number
// of every curve group around it. A face predicate then marks faces in or
// out, the edges between equal marks turn invisible, and the boundary of the
// visible faces is written out as polyline pieces and exact Bezier pieces.
//
// Curves are collected first and then inserted all at once by `ipminc` as
// their arrangement: the map computes every meeting of every two curves
// exactly (Polyline.h), cuts the curves there, bundles coincident stretches,
// orders the half-edges around each vertex by angle, and connects every
// part to the frame (a square just inside the coordinate bound) by a
// connecting curve, so that every face is bounded by one ring. A curve
// inserted after `ipminc` builds the arrangement again with it. The traced
// build, which inserts the curves one by one face by face, is the tests'
// oracle (tracing/TracedBuild.h): it gives the same regions on a map
// several times larger.
//
// Everything raises through the layer's frames (Runtime.h): code 2 for a
// failed check (its quoted text), code 3 for exhausted memory. The map's
// records come from malloc1; a raise in the middle of a build leaves the map
// as it was.
#pragma once

#include "Required/Skirtline/kernel/planar/BezierFlatten.h"
#include "Required/Skirtline/kernel/planar/Polyline.h"
#include "Required/Skirtline/kernel/planar/Runtime.h"
#include "Required/Skirtline/kernel/planar/SplayTree.h"

#include <cstdint>

namespace skirtline::planar {

// Inserted curves lie within +-IPMPNTMAXCD; the frame is the square of
// +-IPMFRAMECD.
inline constexpr int32_t IPMPNTMAXCD = 536870909;
inline constexpr int32_t IPMFRAMECD = 536870911;
// The frame's group; inserted curves have group 0 or one above it.
inline constexpr int32_t ipminfg = 1;
inline constexpr int32_t ipmranmod = 0; // curves are collected
inline constexpr int32_t ipmincmod = 1; // curves are inserted at once

// Arc kinds.
inline constexpr int32_t ipminccaarctyp = 0; // lower connecting arc
inline constexpr int32_t ipmincuarctyp = 1;  // upper connecting arc
inline constexpr int32_t ipmnmlarctyp = 2;   // an inserted curve's or the frame's

struct ipm;
struct ipmcrv;
struct ipmarc;
struct ipmedg;
struct ipmwndrf;
struct iplbin;

// ---- module state ----------------------------------------------------------------------

// Resets the counters and the flattened-curve cache (maximum 32768 points).
void ipmini();
// Empties the cache.
void ipmfin();

// ---- curves ------------------------------------------------------------------------------

// A window on a curve's points: the points i to j, p pointing at point i.
struct ipmmon {
    const iplpnt* p;
    int32_t i;
    int32_t j;
};

// Curve types.
inline constexpr int32_t ipmcrvipltyp = 0;
inline constexpr int32_t ipmcrvbc3typ = 1;

// A polyline of n segments (p: n + 1 points; consecutive repeats removed),
// group g, tag gc; every point within [min, max].
ipmcrv* ipmcrviplcre(const iplpnt* p, int32_t n, int32_t g, int32_t gc, int32_t min, int32_t max);
// A cubic Bezier flattened within f (1 .. IPLPNTMAXCD) when first used.
ipmcrv* ipmcrvbc3cre(const bc3* b, int32_t f, int32_t g, int32_t gc, int32_t min, int32_t max);
// Only a curve that no arc refers to.
void ipmcrvdes(ipmcrv* c);
int32_t ipmcrvarcs(const ipmcrv* c);
void ipmcrvarcins(ipmcrv* c, ipmarc* a);
void ipmcrvarcdel(ipmcrv* c, ipmarc* a);
// The number of segments (a Bezier is flattened first).
int32_t ipmcrvlen(ipmcrv* c);
void* ipmcrvedg(const ipmcrv* c);
void ipmcrvedgset(ipmcrv* c, void* x);
int32_t ipmcrvtyp(const ipmcrv* c);
int32_t ipmcrvgrp(const ipmcrv* c);
int32_t ipmcrvtag(const ipmcrv* c);
int32_t ipmcrvid(const ipmcrv* c);
const iplpnt* ipmcrviplp(const ipmcrv* c);
const bc3* ipmcrvbc3b(const ipmcrv* c);
int32_t ipmcrvbc3d(const ipmcrv* c);
// The segment index of q before consecutive repeats were removed from the
// flattening.
void ipmcrvbc3dup(const ipmcrv* c, iplpvl* q);
// The start (t 0) or end (t 1) point.
void ipmcrvpnt(const ipmcrv* c, iplpnt* out, int32_t t);
// The axis and diagonal boxes of the points i and j (a window monotone in
// all four directions: the boxes of its ends hold it).
void ipmcrvbox(const ipmcrv* c, iplbox* box, iplbox* diag, int32_t i, int32_t j);
void ipmmoniplset(ipmmon* m, const iplpnt* p, int32_t i, int32_t j);
// Acquires the window from w->i: j beyond the curve cuts it to the monotone
// run there (ask 65537 for the longest). At i = n the window comes back
// empty (j 0) and nothing is locked. Every non-empty acquisition is released
// once.
void ipmcrvacq(ipmcrv* c, ipmmon* w);
void ipmcrvrel(ipmcrv* c, ipmmon* w);
// Cache size: 3276 points for cch up to 32768, else cch / 10.
void ipmcrvcchset(int32_t cch);
// Frees the flattenings no one holds.
void ipmcrvfre();
int32_t ipmcrvcchsiz();
int32_t ipmcrvcchmax();

// ---- reductions (the insertion order) ------------------------------------------------

struct ipmrdc {
    ipmcrv* c;
    int32_t chain;
    int32_t key; // the chain's random key
    int32_t order;
};

ipmrdc* ipmrdcndx(vtr* v, int32_t i);
ipmrdc* ipmrdcins(vtr* v, ipmcrv* c);
void ipmrdcini(ipmrdc* d, ipmcrv* c, const ipmrdc* previous);
ipmcrv* ipmrdccrv(const ipmrdc* d);
void ipmrdccrvset(ipmrdc* d, ipmcrv* c);
int32_t ipmrdcchn(const ipmrdc* d);
void ipmrdcsrt(vtr* r);
void ipmrdcran(vtr* r);

// ---- the map ------------------------------------------------------------------------------

using ipmprogress = void (*)(void* argument);

// cch: the flattened-curve cache's size; flt: the flatness of Bezier curves
// (1 .. IPMPNTMAXCD).
ipm* ipmcre(int32_t cch, int32_t flt, ipmprogress progress, void* argument);
void ipmdes(ipm* m);
ipmedg* ipmoutedg(ipm* m);
// Flips the traversal parity and answers it.
int32_t ipmpar(ipm* m);
int32_t ipmmod(const ipm* m);
// Inserts everything collected, as the arrangement at once.
void ipminc(ipm* m);
ipmcrv* ipminsipl(ipm* m, const iplpnt* p, int32_t n, int32_t g, int32_t gc);
ipmcrv* ipminsbc3(ipm* m, const bc3* b, int32_t g, int32_t gc);
int32_t ipmcrvcnt(const ipm* m);
int32_t ipmsegcnt(const ipm* m);
// The reductions collected so far (null once inserted).
vtr* ipmrdcs(ipm* m);
// Null when the map's invariants hold, else what is wrong, for every
// half-edge that the outer edge reaches: twins, rings, bundles on both sides
// of every edge, the angular order around every vertex, winding records
// shared around faces, and marks at the map's parity with no stack left.
// For tests.
const char* ipmcheck(ipm* m);

// ---- arcs and half-edges --------------------------------------------------------------

struct ipmarc {
    ipmarc* next;
    ipmcrv* c;
    iplpvl q;         // where on the curve the arc starts (at its half-edge's start)
    int8_t kind;      // ipminccaarctyp, ipmincuarctyp, ipmnmlarctyp
    int8_t keep;      // its start must stay a vertex (a point of a built polyline)
    int8_t dir;       // 1: the curve runs forward along the half-edge
    int8_t erase;     // does not count as visible
    int32_t dx, dy;   // cached direction, (0, 0) until computed
};

struct ipmedg {
    ipmedg* v;       // next half-edge around the start vertex
    ipmedg* f;       // next half-edge around the face (on the left)
    ipmarc* a;       // the bundle, sorted by ipmarccocmp
    uintptr_t mark0; // traversal links, parity in bit 0
    uintptr_t mark1;
    ipmwndrf* rf;    // the face's winding record
    uintptr_t user;  // the caller's, handed to the output and compare functions
};

inline ipmedg* IPMEDGF(const ipmedg* e)
{
    return e->f;
}
inline ipmedg* IPMEDGFV(const ipmedg* e)
{
    return e->f->v;
}
inline ipmarc* IPMEDGARC(const ipmedg* e)
{
    return e->a;
}
inline ipmcrv* IPMARCCRV(const ipmarc* a)
{
    return a->c;
}
inline int32_t IPMARCTYP(const ipmarc* a)
{
    return a->kind;
}
inline bool IPMARCTYPCA(const ipmarc* a)
{
    return a->kind == ipminccaarctyp || a->kind == ipmincuarctyp;
}

ipmarc* ipmarccre(ipmedg* e, ipmcrv* c, int32_t kind, int32_t keep, int32_t dir, const iplpvl* q);
ipmarc* ipmarccre1(ipmedg* e, ipmcrv* c, int32_t kind, int32_t keep, int32_t dir, int32_t i, int32_t ptyp,
                   const Word* n, const Word* d);
void ipmarcdes(ipmarc* a, ipmedg* e);
ipmarc* ipmarccpy(const ipmarc* a, ipmedg* e);
int32_t ipmarcmec(const ipmarc* a);
void ipmarcersset(ipmarc* a, int32_t v);
int ipmarccocmp(const ipmarc* a0, const ipmarc* a1, const ipmedg* e);
iplpvl* ipmarcpvl(const ipmarc* a, const ipmedg* e, iplpvl* q);
int32_t ipmarcpvlend(const ipmarc* a, const ipmedg* e);
int32_t ipmarcpvlvtx(const ipmarc* a, const ipmedg* e);
void ipmarcacq(const ipmarc* a0, const ipmarc* a1, ipmmon* w);
void ipmarcrel(const ipmarc* a0, const ipmarc* a1, ipmmon* w);
void ipmarcpvlchd(const ipmarc* a, const ipmedg* e, iplpnt out[2]);
void ipmarcpnt(const ipmarc* a, const ipmedg* e, iplpnt* out);
// The direction of a0 (a0's curve between a0 and a1).
const int32_t* ipmarcslp(ipmarc* a0, const ipmarc* a1, int32_t s[2]);

// An isolated pair (e0, e1 = e0->f), both with parity t.
ipmedg* ipmedgcre(int32_t t);
void ipmedgdes(ipmedg* e0);
void ipmedgdes1(ipmedg* e);
void ipmedgarcset(ipmedg* e, ipmarc* a);
void ipmedgrfset(ipmedg* e, ipmwndrf* r);
int32_t ipmedgers(const ipmedg* e);
void ipmedgersset(ipmedg* e, int32_t v);
ipmedg* ipmedgfinv(ipmedg* f);
ipmedg* ipmedgfvinv(ipmedg* fv);
void ipmedgsplf(ipmedg* e0, ipmedg* e1);
void ipmedgsplv(ipmedg* e0, ipmedg* e1);
void ipmedgsplfv(ipmedg* e0, ipmedg* e1);
int32_t ipmedgvis(const ipmedg* e);
ipmedg* ipmedgvisf(ipmedg* e);
ipmedg* ipmedgrfl(ipmedg* e0);
// The angular order of two half-edges leaving one vertex: anticlockwise from
// the positive x axis.
int ipmedgvocmp(ipmedg* e0, ipmedg* e1);
ipmedg* ipmedgvopre(ipmedg* e, ipmedg* ring);
int32_t ipmedgpvlendchd(const ipmedg* e);
void ipmedgpnt(const ipmedg* e, iplpnt* out);
// A cut of one side of an edge: ipmedgcutsta makes the record x that goes
// after e0 (x.v = x, x.f = e0.f, parity t), ipmedgcutfin links it (e0.f =
// x), ipmedguncut takes it out again (x alone in its vertex ring).
ipmedg* ipmedgcutsta(ipmedg* e0, int32_t t);
void ipmedgcutfin(ipmedg* e0, ipmedg* e1);
void ipmedguncut(ipmedg* e0);

// ---- complexes --------------------------------------------------------------------------

// A chain of n edge pairs along the polyline p (a new curve of group g, tag
// gc, bounds +-IPMFRAMECD): segment 0 gets arcs of kind first, segment n - 1
// of kind last, the others kind; closed when the polyline is. Answers the
// twin of the first pair's first half-edge.
ipmedg* ipmcpxcre(int32_t t, int32_t g, int32_t gc, int32_t kind, int32_t first, int32_t last, const iplpnt* p,
                  int32_t n);
void ipmcpxchndes(ipmedg* e);
void ipmcpxedgdes(ipmedg* e, int32_t curves);
void ipmcpxarccrvdes(ipmedg* e, int32_t curves);
// The half-edge before q in the vertex ring when the vertex between e
// (arriving) and q (leaving) may go: the same curves pass through it the
// same way and nothing else visible meets there; null when it may not.
ipmedg* ipmcpxjoi(ipmedg* e, ipmedg* q, int32_t strict);
// Removes the vertex at the end of e when a strict join allows it; answers e.
ipmedg* ipmcpxjoiedg(ipmedg* e);
// Removes the record after e (its arcs, and curves left without arcs).
ipmedg* ipmcpxjoi1(ipmedg* e);
// Cuts the side e of an edge where the curve of `window` has the position
// q (on its segment q.i) and answers the new record, now e.f. Each curve on
// the edge gets an arc there: the key curve at p when p is given and the
// curve runs along the edge once, every other curve at its exact meeting
// with that segment. The twin side is cut by a second call; the two records
// then make the new vertex. A failure leaves e as it was.
ipmedg* ipmcpxcut(ipmedg* e, ipmcrv* key, const iplpvl* p, const ipmmon* window, const iplpvl* q, int32_t t);
// Cuts e0 where the shorter edge e2, leaving the same vertex along it with
// the same curves, ends: the new record (e0.f) takes the positions of e2's
// twin's arcs. Answers e0; a failure leaves e0 as it was.
ipmedg* ipmcpxcut1(ipmedg* e0, ipmedg* e2, int32_t t);
// The half-edge that arrives at a crossing found on e: k 0 at e's start
// (e's face predecessor), 1 at its end (e), 2 inside (e, cut there).
ipmedg* ipmcpxcutk(ipmedg* e, ipmcrv* key, const iplpvl* p, int32_t k, const ipmmon* window, const iplpvl* q,
                   int32_t t);

// Takes e0 out of the ring of the vertex it leaves (that end of its pair is
// then alone) and answers e0's face predecessor; with both set the vertex
// left behind is offered for joining, on both sides of the edge through it.
ipmedg* ipmcpxspluncut(ipmedg* e0, int32_t both);
// Removes the cut records after e0 (each alone in its vertex ring) until
// e0's twin is e1 again.
void ipmcpxrfluncut(ipmedg* e0, ipmedg* e1);
// Copies every arc of ne onto me (neither a connecting edge); answers me.
ipmedg* ipmcpxarccpy(ipmedg* me, const ipmedg* ne);
// Brings the edge of ne, whose far half ne.f is alone at its vertex, into
// the ring of the vertex me arrives at, at its angular place; answers the
// half-edge after which ne.f now sits (its face predecessor). With resolve
// a coincident partner (ipmcpxrflfnd) is cut to the same length.
ipmedg* ipmcpxmrg(ipmedg* me, ipmedg* ne, int32_t t, int32_t resolve);
// The half-edge that leaves r's end vertex beside r.f along the same curve
// from the same position the same way, or null; the longer of the two is
// cut where the shorter ends.
ipmedg* ipmcpxrflfnd(ipmedg* r, int32_t t);
// Merges the edge of ne into the coincident edge of me (both arrive at one
// vertex, ne's face goes on along me's twin): me's sides take ne's arcs, ne
// goes, and me's end vertices are offered for joining. A failure leaves
// me's bundles as they were; ne is gone then as well.
void ipmcpxcomrg(ipmedg* me, ipmedg* ne, int32_t t);
// Cancels a doubled connecting edge: when e0 and e1 each carry one
// connecting arc of the same curve and kind, one pair goes; answers e0
// when nothing goes, else the twin of the edge kept.
ipmedg* ipmcpxcnt(ipmedg* e0, ipmedg* e1);

// ---- traversal --------------------------------------------------------------------------

using ipmtvsfn = void (*)(ipm* m, ipmedg* e, void* user);

// Visits every half-edge reachable from start once: ring start, element and
// ring end callbacks per ring, cell per half-edge of the outer rings; step
// kinds 0 (h.v), 1 (h.f), 2 ((h.f).v). A raise in a callback is kept (the
// first one), the walk completed without further callbacks, then raised.
ipm* ipmtvsbas(ipm* m, ipmtvsfn ringStart, ipmtvsfn element, ipmtvsfn ringEnd, ipmtvsfn cell, void* user,
               ipmedg* start, int32_t parity, int32_t inner, int32_t outer);
// One call per face (a half-edge of it) / per edge pair.
void ipmtvsfac(ipm* m, ipmtvsfn function, void* user);
void ipmtvsedg(ipm* m, ipmtvsfn function, void* user);
// Destroys every half-edge with its arcs (and the curves left without arcs).
void ipmtvsbasdes(int32_t t, ipm* m);
ipmedg* ipmtvsquecre(ipmedg* h, int32_t which);
ipmedg* ipmtvsquedel(ipmedg* h, int32_t which);

// The three points of P's connecting curve: (x + 1, -IPMFRAMECD), P,
// (x - 1, IPMFRAMECD).
iplpnt* ipmiptcaiplcre(iplpnt* points, const iplpnt* p);

// ---- faces, windings and output ---------------------------------------------------------

// n entries of (group, tag, winding), groups ascending (unsigned), no
// winding 0.
struct ipmwndrf {
    int32_t n;
    int32_t selected;
    int32_t entries[1]; // 3 n values
};

inline int32_t* ipmwndent(ipmwndrf* r, int32_t i)
{
    return r->entries + 3 * i;
}

void ipmwndfaccre(ipm* m);
void ipmwndfacdes(ipm* m);
void ipmwndrfdes(ipmedg* e);
void ipmwndfacrfset(ipmedg* e, ipmwndrf* r);
ipmwndrf* ipmwndrfcre(sptnode* tree);
sptnode* ipmwndsptunpk(const ipmwndrf* r);
void ipmwndsptdes(sptnode* tree);

using ipmwndpred = int32_t (*)(const ipmwndrf* r, void* user);
// Marks every face and makes exactly the edges between faces of different
// marks visible.
void ipmwndfacers(ipm* m, ipmwndpred predicate, void* user);

using ipmvisfn = void (*)(ipm* m, ipmedg* e, int32_t flag, void* user);
// Visits every visible face (a face of the map with its invisible edges
// removed), from the outer edge; with start only those connected to it.
void ipmtvsvisfac(ipm* m, ipmedg* start, ipmvisfn function, void* user);

// The boundary of the visible faces. A piece runs along one curve between
// two corners (vertices a join would refuse). polyline: points, segments;
// Bezier: the four controls, cut from the curve with its ends on the grid
// points of its positions. Both get the face number, whether the piece
// continues its face's boundary (0 for the first), the records of the faces
// on its two sides (A on its left) and the user word of its first
// half-edge.
using ipmgeoipl = void (*)(const iplpnt* p, int32_t n, int32_t face, int32_t continues, const ipmwndrf* a,
                           const ipmwndrf* b, uintptr_t word, ipmedg* e0, ipmedg* e1, void* user);
using ipmgeobc3 = void (*)(const bc3* curve, int32_t face, int32_t continues, const ipmwndrf* a, const ipmwndrf* b,
                           uintptr_t word, ipmedg* e0, ipmedg* e1, void* user);
// compare (A: face flag, record, the other side's record, user word; B
// likewise; user) orders the faces before they are written, or null.
using ipmgeocmp = int (*)(int32_t fa, const ipmwndrf* ra, const ipmwndrf* oa, uintptr_t wa, int32_t fb,
                          const ipmwndrf* rb, const ipmwndrf* ob, uintptr_t wb, void* user);
void ipmfacgeo(ipm* m, ipmedg* start, ipmgeoipl ipl, ipmgeobc3 bc3out, void* user, ipmgeocmp compare,
               void* compareUser);

} // namespace skirtline::planar
