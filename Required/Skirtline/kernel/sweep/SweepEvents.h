// Sweep edges, events and the event queue. A contour enters as a ring of
// edges, one per monotone piece. Events carry numbers whose low four bits give
// their class; the counters that hand out event numbers and indeterminate
// numbers belong to one computation and start afresh with it.
#pragma once

#include "Required/Skirtline/kernel/sweep/CubicSegment.h"
#include "Required/Skirtline/kernel/sweep/SweepPoint.h"

#include <cstdint>

namespace skirtline::sweep {

struct MonotoneChain;

// What the pieces of one contour share with their input segment.
struct InputSegment {
    CubicSegment cubic; // scaled
};

struct EdgeData {
    IntPoint start, control1, control2; // the end is the next edge's start
    int32_t labelValue = 0;
    int32_t tag = 0;
    float startParameter = 0; // of the piece on its input segment
    const InputSegment* segment = nullptr;
    int32_t path = 0; // index of the path (label policy leaf) it belongs to
};

enum SweepEdgeFlags : uint16_t {
    kEdgeRunsDownward = 0x01, // its ring start lies above its ring end
    kEdgeNotLastPiece = 0x08,
    kEdgeSpansFifth = 0x10,
    kEdgeEndsAtYExtremum = 0x20,
    kEdgeEndsAtXExtremum = 0x40,
};

struct SweepEdge {
    SweepEdge* next = nullptr; // ring order
    SweepEdge* prev = nullptr;
    int32_t indeterminate = 0;
    EdgeData* data = nullptr;
    MonotoneChain* chain = nullptr; // on the sweep line now, or null
    uint16_t flags = 0;

    IntPoint ringStart() const { return data->start; }
    IntPoint ringEnd() const { return next->data->start; }
    IntPoint lowerEnd() const { return (flags & kEdgeRunsDownward) ? ringEnd() : ringStart(); }
    CubicSegment piece() const { return {data->start, data->control1, data->control2, ringEnd()}; }
    // Parameters of the piece's ends on its input segment.
    double startParameter() const { return data->startParameter; }
    double endParameter() const { return (flags & kEdgeNotLastPiece) ? next->data->startParameter : 1.0; }
    // +1 for an edge that runs upward in its ring, -1 downward.
    int direction() const { return (flags & kEdgeRunsDownward) ? -1 : 1; }
};

enum EventClass : int32_t {
    kVertexEvent = 0,
    kAdvanceEvent = 8,
    kCrossingEvent = 12,
};

// Event and indeterminate numbers of one computation.
class SweepCounters {
public:
    static constexpr int32_t kFirstEventNumber = 16;
    static constexpr int32_t kFirstIndeterminate = 2;
    static constexpr int32_t kIndeterminateLimit = 1999999999;

    // counter + class; the counter grows by 16. "Out of Event IDs!" before it
    // would wrap.
    int32_t newEventNumber(int32_t eventClass);
    // "Out of indeterminates." at the limit.
    int32_t nextIndeterminate();
    void reset();
    // Counters that start further on, to reach the limits quickly.
    static SweepCounters startingAt(int32_t events, int32_t indeterminates)
    {
        SweepCounters c;
        c.m_events = events;
        c.m_indeterminates = indeterminates;
        return c;
    }

private:
    int32_t m_events = kFirstEventNumber;
    int32_t m_indeterminates = kFirstIndeterminate;
};

struct SweepEvent {
    EventKey key;
    SweepEvent* child = nullptr; // pairing heap
    SweepEvent* sibling = nullptr;
    SweepEvent* runNext = nullptr; // the next of its sorted run, which enters the heap when this leaves it
    // vertex: incoming and outgoing edge in ring order; advance: the edge;
    // crossing: the left and right edge.
    SweepEdge* a = nullptr;
    SweepEdge* b = nullptr;
    // The chains an advance or crossing event was made for.
    MonotoneChain* chainA = nullptr;
    MonotoneChain* chainB = nullptr;

    int32_t eventClass() const { return key.number & 12; }
    // Vertex events always; the others while their edges still hold the
    // chains they were made for.
    bool isAlive() const;
};

// Pending events, lowest first (`compareEventPoints`): a pairing heap threaded
// through the event records, so the queue never needs storage of its own.
// Events known before the sweep (its vertex events) come as sorted runs: only
// a run's lowest event is in the heap, and its successor enters as it leaves,
// so the heap holds a head per run and the events made during the sweep.
class EventQueue {
public:
    void push(SweepEvent* event);
    // An event at an integer position with its place in the sweep order.
    struct RunEntry {
        uint64_t order; // y, then x, both offset to unsigned
        SweepEvent* event;
        static RunEntry of(SweepEvent* event)
        {
            const SweepPosition& p = event->key.position;
            return {(uint64_t(uint32_t(p.y) ^ 0x80000000u) << 32) | (uint32_t(p.x) ^ 0x80000000u), event};
        }
    };
    // Sorts the n entries (reordering the array) and queues their events as
    // one run.
    void pushRun(RunEntry* entries, int32_t n);
    SweepEvent* peek() const { return m_root; }
    SweepEvent* pop();
    bool empty() const { return m_root == nullptr; }
    int32_t count() const { return m_count; }

private:
    static SweepEvent* Meld(SweepEvent* a, SweepEvent* b);
    void Insert(SweepEvent* event);

    SweepEvent* m_root = nullptr;
    int32_t m_count = 0;
};

} // namespace skirtline::sweep
