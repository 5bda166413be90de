// The planar map's records and module state, shared by its files (not part
// of the layer's interface).
#pragma once

#include "Required/Skirtline/kernel/planar/PlanarMap.h"

#include <cstddef>
#include <cstdint>

namespace skirtline::planar {

struct ipmcrv {
    int32_t a = 0;  // arcs that refer to the curve
    int32_t g = 0;  // group
    int32_t gc = 0; // the group's tag
    int32_t id = 0; // creation number: orders arcs of different curves
    void* link = nullptr;
    int32_t n = 0;    // segments (a Bezier's after it was flattened)
    int32_t type = ipmcrvipltyp;
    int32_t l = 0;    // acquisitions held
    bool freeWhenUncached = false;
    int32_t depth = 0; // a Bezier's
    size_t size = 0;   // of this record, for free1
    iplpnt* p = nullptr;   // a polyline's points (in the record) or a Bezier's flattening
    uint16_t* r = nullptr; // a Bezier's map from flattened points to points before repeats went
    int32_t flat = 0;      // points allocated for p and r (a Bezier's)
    bc3 b{};
    ipmcrv* cacheNext = nullptr;
    bool cached = false;
};

struct ipm {
    int32_t flt = 1;
    ipmprogress progress = nullptr;
    void* argument = nullptr;
    int32_t mod = ipmranmod;
    int32_t parity = 0;
    ipmedg* outer = nullptr;
    vtr* reductions = nullptr; // ipmrdc, while mod is ipmranmod
    ipmcrv* idle = nullptr;    // curves without arcs, through their link
    int32_t count = 0;
    int32_t total = 0;
    ipmcrv* frame = nullptr;
    // Every curve inserted, in order (ipmcrv*), for rebuilding. The list
    // owns none of them: a curve goes with its last arc, from the idle list
    // or from its reduction.
    vtr* curves = nullptr;
    // The connecting curves of the current arrangement (ipmcrv*); they go
    // with their arcs.
    vtr* connecting = nullptr;
    // The bins of the connecting arcs' lower ends, once the tests' traced
    // build (tracing/) is done; freed with the map.
    iplbin* bins = nullptr;
};

struct MapModule {
    int32_t curveIds = 0;
    int32_t chainIds = 0;
    ipmcrv* cache = nullptr;
    int32_t cacheSize = 0;
    int32_t cacheMax = 32768;
    // The cut's intersection list, kept between cuts; busy while a cut
    // fills it, so that ipmfin leaves it alone then.
    IntersectionRecord* cut = nullptr;
    int32_t cutCapacity = 0;
    int32_t cutBusy = 0;
    // The trace search's, likewise.
    IntersectionRecord* search = nullptr;
    int32_t searchCapacity = 0;
    int32_t searchBusy = 0;
};

MapModule& mapModule();

// Holds one of the module's intersection lists busy (its counter raised)
// for as long as it lives, so that ipmfin leaves the list alone.
class BusyList {
public:
    explicit BusyList(int32_t& counter) : m_counter(counter) { ++m_counter; }
    ~BusyList() { --m_counter; }
    BusyList(const BusyList&) = delete;
    BusyList& operator=(const BusyList&) = delete;

private:
    int32_t& m_counter;
};

// Raises code 2 with the check's text unless ok.
inline void check(bool ok, const char* text)
{
    if (!ok)
        raise1(kPlanarPrecondition, text);
}

// The progress call of a traversal or build step.
inline void progress(ipm* m)
{
    if (m != nullptr && m->progress != nullptr)
        m->progress(m->argument);
}

// The points of a curve (a Bezier flattened) for the duration of a build:
// acquired, copied, released.
int32_t curvePoints(ipmcrv* c, iplpnt* out, int32_t capacity);

// The angular order of two directions, anticlockwise from the positive x
// axis (ipmedgvocmp's); a zero direction raises.
int slopeOrder(const int32_t s0[2], const int32_t s1[2]);

// The arrangement of every curve of the map, built afresh (MapArrangement.cpp).
void buildArrangement(ipm* m);
// The map's half-edges are the ones its outer edge reaches: every one of
// them carries the map's parity in mark0 between operations.
// fn (m, e, user) once for every half-edge (a face walk with a fresh parity).
void forEachHalfEdge(ipm* m, ipmtvsfn fn, void* user);
// Frees every half-edge that start reaches, with its arcs (a walk with
// parity t, which they must not carry); of the curves left without arcs,
// none, every one, or only the connecting curves are destroyed.
inline constexpr int32_t kFreeNoCurves = 0;
inline constexpr int32_t kFreeCurves = 1;
inline constexpr int32_t kFreeConnectingCurves = 2;
void freeHalfEdges(ipm* m, ipmedg* start, int32_t t, int32_t curves);

} // namespace skirtline::planar
