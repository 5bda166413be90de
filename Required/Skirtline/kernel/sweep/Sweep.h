// The sweep: contours in, the faces of their arrangement out. Events are
// visited in exact order; all events at one position are handled together:
// the chains through the point are found in the sweep status, those that end
// leave, the others and the ones that start are ordered by the direction in
// which they leave the point (coincident chains by their indeterminate
// numbers), and the label policy labels the regions between them. Coincident
// chains form a bundle whose two outer regions decide whether it is a
// boundary, so overlapping edges never leave regions of zero width behind.
// Boundary edges are linked round each point in angular order; faces are
// created where a region appears, merged where two regions join, and finished
// when they leave the sweep line.
#pragma once

#include "Required/Skirtline/kernel/sweep/ChainCrossing.h"
#include "Required/Skirtline/kernel/sweep/Faces.h"
#include "Required/Skirtline/kernel/sweep/LabelPolicy.h"
#include "Required/Skirtline/kernel/sweep/MonotoneChain.h"
#include "Required/Skirtline/kernel/sweep/SlotTree.h"
#include "Required/Skirtline/kernel/sweep/SweepEvents.h"

#include <cstdint>

namespace skirtline::sweep {

// Sign of the chain's place relative to p: -1 left of it, 0 through it, 1
// right. The chain must reach p.
int sideOf(MonotoneChain& chain, const SweepPosition& p);

// The chains crossing the sweep line, in order: a slot tree for searches and
// a list for neighbours.
class SweepStatus {
public:
    explicit SweepStatus(KernelAllocator& pagePool);
    MonotoneChain* head() const { return m_head; }
    MonotoneChain* tail() const { return m_tail; }
    // The last chain that passes left of p, or null.
    MonotoneChain* lastLeftOf(const SweepPosition& p) const;
    void insertBefore(MonotoneChain* chain, MonotoneChain* neighbour);
    void remove(MonotoneChain* chain);
    // The n consecutive chains from first (linked by groupNext) leave, and
    // the n of above (linked by aboveNext) take their places in order;
    // n is at most kRefillLimit.
    void replaceRun(MonotoneChain* first, MonotoneChain* above, int n);
    int32_t count() const { return m_tree.count(); }
    void release();

private:
    BlockPool m_nodes;
    SlotTree m_tree;
    MonotoneChain* m_head = nullptr;
    MonotoneChain* m_tail = nullptr;
};

class Sweep {
public:
    // The policy and the counters are the owner's; everything else comes
    // from pagePool and goes back with release.
    Sweep(KernelAllocator& pagePool, SweepCounters& counters, LabelPolicy& policy, double tolerance);

    // Takes a ring of edges (linked through next and prev) and queues a vertex
    // event at each junction: sorted a page of them at a time, each page one
    // run of the queue.
    void addRing(SweepEdge* first);
    // Visits every event; answers 1 when there were none.
    int run();
    void release();

    Face* outerFace() const { return m_outer; }
    ResultRegion* results() const { return m_policy->results(); }
    LabelPolicy& policy() const { return *m_policy; }
    const Box& box() const { return m_box; }
    int32_t eventPointsHandled() const { return m_pointsHandled; }
    // Positions reached only by crossing events.
    int32_t crossingPointsHandled() const { return m_crossingPoints; }
    // Tells observer of every event point handled, in order.
    using PointObserver = void (*)(void* user, const SweepPosition& point);
    void observePoints(PointObserver observer, void* user)
    {
        m_observer = observer;
        m_observerUser = user;
    }

private:
    void HandlePoint(const SweepPosition& p, SweepEvent* batch);
    bool PassVertex(const SweepPosition& p, const SweepEvent* ev);
    MonotoneChain* LeftOfGroupAround(MonotoneChain*& member, const SweepPosition& p) const;
    MonotoneChain* NewChain(SweepEdge* edge);
    void StartChain(MonotoneChain* chain, SweepEdge* edge);
    void ReleaseChain(MonotoneChain* chain);
    Face* NewFace(const Label* label);
    void MergeFaces(Face* a, Face* b);
    void FinishFace(Face* face);
    BoundaryEdge* NewBoundary(MonotoneChain* chain, const SweepPosition& p, Face* left, Face* right);
    void CheckPair(MonotoneChain* left, MonotoneChain* right, const SweepPosition& p, bool throughP = false);
    void ScheduleAdvance(MonotoneChain* chain);
    void CollectCycles();
    void QueueVertexRun();
    MonotoneChain* SortByDirection(MonotoneChain* list, int count);

    SweepCounters* m_counters;
    LabelPolicy* m_policy;
    Zone m_zone;
    SimplePool m_chains;
    SimplePool m_events;
    SimplePool m_faces;
    SimplePool m_boundaries;
    SimplePool m_cycles;
    SizeClassPool m_points;
    ChainContext m_context;
    SweepStatus m_status;
    EventQueue m_queue;
    EventQueue::RunEntry* m_vertexRun = nullptr; // the vertex events not yet queued
    int32_t m_vertexRunLength = 0;
    int32_t m_vertexRunCapacity = 0;
    Face* m_outer = nullptr;
    BoundaryEdge* m_allBoundaries = nullptr;
    Box m_box;
    int32_t m_faceOrder = 0;
    int32_t m_pointsHandled = 0;
    int32_t m_crossingPoints = 0;
    bool m_ran = false;
    PointObserver m_observer = nullptr;
    void* m_observerUser = nullptr;
};

} // namespace skirtline::sweep
