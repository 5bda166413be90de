// The sweep. At one event point p, below p the status holds ... L, c1 .. ck, R
// ... where the ci pass through p; above it ... L, a1 .. am, R .... The regions
// left of the group and right of it continue round p; regions between two
// boundary carriers below end at p, and those between two above begin there.
// Labels run from right to left: a chain holds the label of the region on its
// left, the region right of the last chain is the outer one.
#include "Required/Skirtline/kernel/sweep/Sweep.h"

#include <algorithm>

namespace skirtline::sweep {
namespace {

bool PassesLeftOf(const SlotElement* element, const void* context)
{
    auto* chain = static_cast<MonotoneChain*>(const_cast<SlotElement*>(element));
    return sideOf(*chain, *static_cast<const SweepPosition*>(context)) < 0;
}

// Order of chains leaving one point: by direction, left first; coincident
// ones by their numbers.
bool LeavesLeftOf(const MonotoneChain* u, const MonotoneChain* v)
{
    const Wide64 c = cross(u->direction, v->direction);
    if (c != 0)
        return c < 0;
    return u->id < v->id;
}

HalfRef InAt(BoundaryEdge* e)
{
    return HalfRef(e, e->startedHere ? 1 : 0);
}

HalfRef OutAt(BoundaryEdge* e)
{
    return HalfRef(e, e->startedHere ? 0 : 1);
}

// The chain's last point is its piece's upper end, a vertex of its ring.
bool EndsAt(const MonotoneChain& chain, IntPoint point)
{
    return chain.isLastBlock() && chain.lastPoint() == point;
}

void Link(HalfRef from, HalfRef to)
{
    from.edge()->next[from.side()] = to;
    to.edge()->prev[to.side()] = from;
}

} // namespace

int sideOf(MonotoneChain& chain, const SweepPosition& p)
{
    // Beyond the whole piece's x extent, p is on that side of every point
    // of it, found without its points.
    if (p.x < chain.pieceLowX())
        return 1;
    if (p.x > chain.pieceHighX() || (p.x == chain.pieceHighX() && p.xn != 0))
        return -1;
    const int i = chain.segmentAt(p);
    kernelAssert(i >= 0);
    const IntPoint a = chain.points[i], b = chain.points[i + 1];
    // The status's searches mostly ask about chains far to one side: p lies
    // at a height the segment spans (a <= p < b), so a p beyond both ends'
    // x is on that side without the exact product. A horizontal segment
    // has no such strip.
    if (a.y != b.y) {
        const int32_t lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        if (p.x < lo)
            return 1;
        if (p.x > hi || (p.x == hi && p.xn != 0))
            return -1;
    }
    return orientation(a, b, p);
}

// SweepStatus

SweepStatus::SweepStatus(KernelAllocator& pagePool) : m_nodes(pagePool, sizeof(SlotNode)), m_tree(m_nodes) {}

MonotoneChain* SweepStatus::lastLeftOf(const SweepPosition& p) const
{
    return static_cast<MonotoneChain*>(m_tree.lastWhere([&p](const SlotElement* e) { return PassesLeftOf(e, &p); }));
}

void SweepStatus::insertBefore(MonotoneChain* chain, MonotoneChain* neighbour)
{
    m_tree.insertBefore(chain, neighbour);
    chain->next = neighbour;
    chain->prev = neighbour != nullptr ? neighbour->prev : m_tail;
    if (chain->prev != nullptr)
        chain->prev->next = chain;
    else
        m_head = chain;
    if (neighbour != nullptr)
        neighbour->prev = chain;
    else
        m_tail = chain;
}

void SweepStatus::remove(MonotoneChain* chain)
{
    m_tree.remove(chain);
    if (chain->prev != nullptr)
        chain->prev->next = chain->next;
    else
        m_head = chain->next;
    if (chain->next != nullptr)
        chain->next->prev = chain->prev;
    else
        m_tail = chain->prev;
    chain->next = chain->prev = nullptr;
}

void SweepStatus::replaceRun(MonotoneChain* first, MonotoneChain* above, int n)
{
    SlotElement* old[kRefillLimit] = {};
    SlotElement* fresh[kRefillLimit] = {};
    MonotoneChain* before = first->prev;
    MonotoneChain* after = first;
    for (int i = 0; i < n; ++i, after = after->next)
        old[i] = after;
    MonotoneChain* a = above;
    for (int i = 0; i < n; ++i, a = a->aboveNext)
        fresh[i] = a;
    m_tree.refill(old, fresh, n);
    for (int i = 0; i < n; ++i) {
        auto* c = static_cast<MonotoneChain*>(old[i]);
        c->next = c->prev = nullptr;
    }
    MonotoneChain* prev = before;
    for (a = above; a != nullptr; a = a->aboveNext) {
        a->prev = prev;
        if (prev != nullptr)
            prev->next = a;
        else
            m_head = a;
        prev = a;
    }
    prev->next = after;
    if (after != nullptr)
        after->prev = prev;
    else
        m_tail = prev;
}

void SweepStatus::release()
{
    m_tree.clear();
    m_nodes.releaseAll();
    m_head = m_tail = nullptr;
}

// Sweep

Sweep::Sweep(KernelAllocator& pagePool, SweepCounters& counters, LabelPolicy& policy, double tolerance)
    : m_counters(&counters), m_policy(&policy), m_zone(pagePool),
      m_chains(m_zone, sizeof(MonotoneChain)), m_events(m_zone, sizeof(SweepEvent)), m_faces(m_zone, sizeof(Face)),
      m_boundaries(m_zone, sizeof(BoundaryEdge)), m_cycles(m_zone, sizeof(CycleRecord)),
      m_points(pagePool, kPointClasses,
               [] {
                   static const size_t sizes[kPointClasses] = {16, 24, 40, 72, 136, 264, 520, 1032, 2056, 4104, 8200};
                   return sizes;
               }(),
               kPointRegions),
      m_status(pagePool)
{
    m_context.points = &m_points;
    m_context.tolerance = tolerance;
    m_outer = NewFace(nullptr);
    m_outer->flags |= kFaceOuter;
    m_outer->label = m_policy->begin(m_outer);
}

void Sweep::QueueVertexRun()
{
    m_queue.pushRun(m_vertexRun, m_vertexRunLength);
    m_vertexRunLength = 0;
}

void Sweep::addRing(SweepEdge* first)
{
    if (m_vertexRun == nullptr) {
        // A block of the zone holds a run.
        using Entry = EventQueue::RunEntry;
        m_vertexRunCapacity = static_cast<int32_t>((m_zone.blockSize() - sizeof(void*)) / sizeof(Entry));
        m_vertexRun = static_cast<Entry*>(m_zone.allocate(size_t(m_vertexRunCapacity) * sizeof(Entry)));
    }
    SweepEdge* e = first;
    do {
        e->chain = nullptr;
        boxAddPoint(m_box, e->data->start);
        auto* ev = new (m_events.allocateUnit()) SweepEvent();
        ev->key.position = SweepPosition::at(e->ringStart());
        ev->key.number = m_counters->newEventNumber(kVertexEvent);
        ev->a = e->prev;
        ev->b = e;
        if (m_vertexRunLength == m_vertexRunCapacity)
            QueueVertexRun();
        m_vertexRun[m_vertexRunLength++] = EventQueue::RunEntry::of(ev);
        e = e->next;
    } while (e != first);
}

int Sweep::run()
{
    kernelAssert(!m_ran);
    m_ran = true;
    QueueVertexRun();
    const bool none = m_queue.empty();
    while (!m_queue.empty()) {
        SweepEvent* ev = m_queue.pop();
        if (!ev->isAlive()) {
            m_events.free(ev);
            continue;
        }
        // Every alive event at the same position joins the batch.
        SweepEvent* batch = ev;
        SweepEvent* tail = ev;
        ev->sibling = nullptr;
        while (!m_queue.empty() && comparePositions(m_queue.peek()->key.position, ev->key.position) == 0) {
            SweepEvent* more = m_queue.pop();
            if (!more->isAlive()) {
                m_events.free(more);
                continue;
            }
            more->sibling = nullptr;
            tail->sibling = more;
            tail = more;
        }
        // The next point's vertex event names its edges, which were fetched
        // as it entered the queue: their records follow while this point is
        // handled.
        if (const SweepEvent* coming = m_queue.peek(); coming != nullptr && coming->eventClass() == kVertexEvent) {
            __builtin_prefetch(coming->a->data);
            __builtin_prefetch(coming->b->data);
            __builtin_prefetch(coming->b->next);
            // The chain arriving there (on either edge, as the ring runs up
            // or down), mostly one that goes on through it.
            const MonotoneChain* arriving = coming->a->chain != nullptr ? coming->a->chain : coming->b->chain;
            if (arriving != nullptr) {
                const char* record = reinterpret_cast<const char*>(arriving);
                for (size_t line = 0; line < sizeof(MonotoneChain); line += 64)
                    __builtin_prefetch(record + line);
            }
        }
        HandlePoint(ev->key.position, batch);
        while (batch != nullptr) {
            SweepEvent* next = batch->sibling;
            m_events.free(batch);
            batch = next;
        }
    }
    kernelAssert(m_status.count() == 0);
    FinishFace(representative(m_outer));
    CollectCycles();
    m_status.release();
    m_policy->finish();
    return none ? 1 : 0;
}

void Sweep::release()
{
    m_status.release();
    m_points.releaseAll();
    m_zone.releaseAll();
}

MonotoneChain* Sweep::NewChain(SweepEdge* edge)
{
    auto* chain = new (m_chains.allocateUnit()) MonotoneChain();
    StartChain(chain, edge);
    return chain;
}

void Sweep::StartChain(MonotoneChain* chain, SweepEdge* edge)
{
    chain->edge = edge;
    edge->chain = chain;
    edge->indeterminate = m_counters->nextIndeterminate();
    chain->id = edge->indeterminate;
    chain->begin(m_context, edge->piece());
    chain->fresh = 1;
}

void Sweep::ReleaseChain(MonotoneChain* chain)
{
    chain->releasePoints(m_context);
    if (chain->edge->chain == chain)
        chain->edge->chain = nullptr;
    m_chains.free(chain);
}

Face* Sweep::NewFace(const Label* label)
{
    auto* face = new (m_faces.allocateUnit()) Face();
    face->order = m_faceOrder++;
    face->label = label;
    face->gaps = 1;
    return face;
}

void Sweep::MergeFaces(Face* a, Face* b)
{
    a = representative(a);
    b = representative(b);
    if (a == b) {
        --a->gaps;
        return;
    }
    // The earlier face stands for both: its first half-edge stays on the outer
    // boundary, and the outer face is always the earliest.
    if (b->order < a->order)
        std::swap(a, b);
    a->gaps += b->gaps - 1;
    b->merged = a;
    b->flags |= kFaceMerged;
}

void Sweep::FinishFace(Face* face)
{
    if (face->flags & kFaceFinished)
        return;
    face->flags |= kFaceFinished;
    face->result = m_policy->faceFinished(face->label, face, face == m_outer);
}

BoundaryEdge* Sweep::NewBoundary(MonotoneChain* chain, const SweepPosition& p, Face* left, Face* right)
{
    auto* e = new (m_boundaries.allocateUnit()) BoundaryEdge();
    e->source = chain->edge;
    e->startParameter = static_cast<float>(chain->sourceParameter(p));
    e->startPoint = p.rounded();
    e->endPoint = e->startPoint;
    e->face[0] = left;
    e->face[1] = right;
    e->allNext = m_allBoundaries;
    m_allBoundaries = e;
    return e;
}

void Sweep::ScheduleAdvance(MonotoneChain* chain)
{
    auto* ev = new (m_events.allocateUnit()) SweepEvent();
    ev->key.position = SweepPosition::at(chain->lastPoint());
    ev->key.number = m_counters->newEventNumber(kAdvanceEvent);
    ev->a = chain->edge;
    ev->chainA = chain;
    m_queue.push(ev);
}

void Sweep::CheckPair(MonotoneChain* left, MonotoneChain* right, const SweepPosition& p, bool throughP)
{
    if (left == nullptr || right == nullptr)
        return;
    SweepPosition meeting;
    if (!findCrossing(*left, *right, p, &meeting, throughP))
        return;
    // Where either chain ends, its ring's vertex event is pending there
    // already, and every chain through the point joins the point's group
    // anyway: a crossing event would only be popped with it. (A ring's
    // top vertex, where its two pieces arrive side by side, is the common
    // case.)
    if (meeting.isInteger() && (EndsAt(*left, meeting.integer()) || EndsAt(*right, meeting.integer())))
        return;
    auto* ev = new (m_events.allocateUnit()) SweepEvent();
    ev->key.position = meeting;
    ev->key.number = m_counters->newEventNumber(kCrossingEvent);
    ev->a = left->edge;
    ev->b = right->edge;
    ev->chainA = left;
    ev->chainB = right;
    m_queue.push(ev);
}

MonotoneChain* Sweep::SortByDirection(MonotoneChain* list, int count)
{
    if (count <= 1)
        return list;
    const int half = count / 2;
    MonotoneChain* second = list;
    MonotoneChain* before = nullptr;
    for (int i = 0; i < half; ++i) {
        before = second;
        second = second->aboveNext;
    }
    before->aboveNext = nullptr;
    MonotoneChain* a = SortByDirection(list, half);
    MonotoneChain* b = SortByDirection(second, count - half);
    MonotoneChain head;
    MonotoneChain* tail = &head;
    while (a != nullptr && b != nullptr) {
        if (LeavesLeftOf(b, a)) {
            tail->aboveNext = b;
            b = b->aboveNext;
        } else {
            tail->aboveNext = a;
            a = a->aboveNext;
        }
        tail = tail->aboveNext;
    }
    tail->aboveNext = a != nullptr ? a : b;
    return head.aboveNext;
}

// The status is ordered along the sweep line, so the chains through p sit
// together: from one of them, the first chain to its left that does not pass
// through p is the one the status search answers. The search is the fallback
// (and member is cleared) should the member not pass through p or that
// chain not pass left of it.
MonotoneChain* Sweep::LeftOfGroupAround(MonotoneChain*& member, const SweepPosition& p) const
{
    // A chain whose points end at p passes through it.
    const bool endsAtP = p.isInteger() && member->lastPoint() == p.integer();
    if (endsAtP || sideOf(*member, p) == 0) {
        MonotoneChain* c = member->prev;
        int side = 0;
        while (c != nullptr && (side = sideOf(*c, p)) == 0)
            c = c->prev;
        if (c == nullptr || side < 0)
            return c;
    }
    member = nullptr;
    return m_status.lastLeftOf(p);
}

// A ring passing a vertex that nothing else reaches: one piece ends at p and
// the next piece of its ring begins there, running on the same way. The
// chain record is started again on the next piece in its place in the
// status, and the boundary it carries, if any, ends and begins again: what
// HandlePoint does for a group of one below and one above, in the same
// order, so the sweep's numbers and results are the same. Answers false,
// having changed nothing, for any other point.
bool Sweep::PassVertex(const SweepPosition& p, const SweepEvent* ev)
{
    if (ev->sibling != nullptr || ev->eventClass() != kVertexEvent)
        return false;
    SweepEdge* ending = ev->a;
    SweepEdge* next = ev->b;
    if (ending->chain == nullptr)
        std::swap(ending, next);
    MonotoneChain* c = ending->chain;
    if (c == nullptr || next->chain != nullptr || c->fresh || !c->isLastBlock())
        return false;
    const IntPoint at = p.integer();
    if (!(c->lastPoint() == at) || !(next->lowerEnd() == at))
        return false;
    // Nothing else passes through p. A chain meeting this one here has no
    // crossing event with it (the vertex event is the point's), so its
    // neighbours are asked: all chains through p sit together.
    MonotoneChain* left = c->prev;
    MonotoneChain* right = c->next;
    if ((left != nullptr && sideOf(*left, p) >= 0) || (right != nullptr && sideOf(*right, p) == 0))
        return false;
    // The regions either side are the ones the old piece parted, so the
    // label, crossing the same path the same way, is the old one, and so is
    // whether the chain carries a boundary.
    if (next->data->path != ending->data->path || next->direction() != ending->direction())
        return false;

    ++m_pointsHandled;
    if (m_observer != nullptr)
        m_observer(m_observerUser, p);
    BoundaryEdge* ended = c->boundary;
    if (ended != nullptr)
        ended->endAt(static_cast<float>(c->sourceParameter(p)), p.rounded());
    // The chain record, with its slot and its neighbours, serves the next
    // piece.
    void** slot = c->slot;
    const Label* label = c->label;
    // The face is resolved only for a boundary: every reader of a chain's
    // face resolves it, and a pass-through without a boundary needs none.
    Face* face = c->face;
    c->releasePoints(m_context);
    ending->chain = nullptr;
    MonotoneChain* n = new (c) MonotoneChain();
    n->slot = slot;
    n->prev = left;
    n->next = right;
    n->label = label;
    n->face = face;
    StartChain(n, next);
    const int i = n->segmentAt(p);
    kernelAssert(i >= 0 && i + 1 < n->pointCount);
    n->direction = n->segmentVector(i);
    if (ended != nullptr) {
        Face* faceRight = representative(right != nullptr ? right->face : m_outer);
        BoundaryEdge* begun = NewBoundary(n, p, representative(face), faceRight);
        n->boundary = begun;
        // Round p: in along the ended edge, out along the begun one, and back.
        Link(HalfRef(ended, 0), HalfRef(begun, 0));
        Link(HalfRef(begun, 1), HalfRef(ended, 1));
    }
    if (!n->isLastBlock())
        ScheduleAdvance(n);
    n->fresh = 0;
    CheckPair(left, n, p);
    CheckPair(n, right, p);
    return true;
}

void Sweep::HandlePoint(const SweepPosition& p, SweepEvent* batch)
{
    if (PassVertex(p, batch))
        return;
    ++m_pointsHandled;
    bool byVertex = false, byCrossing = false;
    MonotoneChain* starting = nullptr;
    MonotoneChain* startingTail = nullptr;
    int startingCount = 0;
    // A chain of the status known to pass through p, when the batch names one.
    MonotoneChain* through = nullptr;
    for (SweepEvent* ev = batch; ev != nullptr; ev = ev->sibling) {
        const int32_t cls = ev->eventClass();
        if (cls == kVertexEvent) {
            byVertex = true;
            for (SweepEdge* e : {ev->a, ev->b}) {
                if (e->chain != nullptr) {
                    // A chain made in this batch is not in the status yet.
                    if (through == nullptr && !e->chain->fresh)
                        through = e->chain;
                    continue;
                }
                if (!(e->lowerEnd() == p.integer()) || !p.isInteger())
                    continue;
                MonotoneChain* c = NewChain(e);
                c->aboveNext = nullptr;
                if (startingTail != nullptr)
                    startingTail->aboveNext = c;
                else
                    starting = c;
                startingTail = c;
                ++startingCount;
            }
        } else {
            // Alive advance and crossing events name chains of the status,
            // which meet at p.
            if (cls == kCrossingEvent)
                byCrossing = true;
            if (through == nullptr)
                through = ev->chainA;
        }
    }
    if (byCrossing && !byVertex)
        ++m_crossingPoints;

    // The chains through p, in order below p.
    // Up to through (when it is left set) the chains were seen to pass
    // through p already.
    MonotoneChain* left = through != nullptr ? LeftOfGroupAround(through, p) : m_status.lastLeftOf(p);
    MonotoneChain* groupFirst = left != nullptr ? left->next : m_status.head();
    MonotoneChain* right = groupFirst;
    MonotoneChain* group = nullptr;
    MonotoneChain* groupTail = nullptr;
    bool known = through != nullptr;
    while (right != nullptr && (known || sideOf(*right, p) == 0)) {
        if (right == through)
            known = false;
        right->groupNext = nullptr;
        if (groupTail != nullptr)
            groupTail->groupNext = right;
        else
            group = right;
        groupTail = right;
        right = right->next;
    }
    if (group == nullptr && starting == nullptr)
        return;
    if (m_observer != nullptr)
        m_observer(m_observerUser, p);

    Face* faceRight = representative(right != nullptr ? right->face : m_outer);
    Face* faceLeft = group != nullptr ? representative(group->face) : faceRight;
    const Label* labelRight = right != nullptr ? right->label : m_policy->outerLabel();

    // Below: carriers, their end parameters (on the blocks they had), ends.
    int below = 0;
    MonotoneChain* belowCarrier = nullptr;
    const bool integerPoint = p.isInteger();
    for (MonotoneChain* c = group; c != nullptr; c = c->groupNext) {
        if (c->boundary != nullptr) {
            c->endParameter = static_cast<float>(c->sourceParameter(p));
            belowCarrier = c;
            ++below;
        }
        const bool atLast = integerPoint && c->lastPoint() == p.integer();
        c->ends = atLast && c->isLastBlock();
        c->fresh = atLast && !c->isLastBlock();
    }

    // The continuing ones and the new ones form the list above p.
    MonotoneChain* above = nullptr;
    MonotoneChain* aboveTail = nullptr;
    int aboveCount = 0;
    int groupCount = 0;
    for (MonotoneChain* c = group; c != nullptr;) {
        MonotoneChain* next = c->groupNext;
        ++groupCount;
        if (!c->ends) {
            if (c->fresh)
                c->advanceBlock(m_context);
            c->aboveNext = nullptr;
            if (aboveTail != nullptr)
                aboveTail->aboveNext = c;
            else
                above = c;
            aboveTail = c;
            ++aboveCount;
        }
        c = next;
    }
    if (starting != nullptr) {
        if (aboveTail != nullptr)
            aboveTail->aboveNext = starting;
        else
            above = starting;
        aboveCount += startingCount;
    }
    for (MonotoneChain* c = above; c != nullptr; c = c->aboveNext) {
        const int i = c->segmentAt(p);
        kernelAssert(i >= 0 && i + 1 < c->pointCount);
        c->direction = c->segmentVector(i);
    }
    above = SortByDirection(above, aboveCount);
    MonotoneChain* aboveLast = nullptr;
    for (MonotoneChain* c = above; c != nullptr; c = c->aboveNext)
        aboveLast = c;
    if (groupCount == aboveCount && groupCount > 0 && groupCount <= kRefillLimit) {
        // As many leave as arrive (crossings, a ring passing a vertex): the
        // arriving ones take the leaving ones' places.
        m_status.replaceRun(group, above, groupCount);
    } else {
        for (MonotoneChain* c = group; c != nullptr; c = c->groupNext)
            m_status.remove(c);
        for (MonotoneChain* c = above; c != nullptr; c = c->aboveNext)
            m_status.insertBefore(c, right);
    }

    // Labels, right to left.
    const Label* label = labelRight;
    for (MonotoneChain* c = aboveLast; c != nullptr && c != left; c = c->prev) {
        c->label = m_policy->labelAcrossEdge(label, *c->edge->data, c->edge->direction());
        label = c->label;
    }

    // Bundles of coincident chains and the carriers among them.
    int carriers = 0;
    MonotoneChain* aboveCarrier = nullptr;
    for (MonotoneChain* a = above; a != nullptr;) {
        MonotoneChain* b = a;
        while (b->aboveNext != nullptr && cross(b->direction, b->aboveNext->direction) == 0)
            b = b->aboveNext;
        const Label* after = b->aboveNext != nullptr ? b->aboveNext->label : labelRight;
        for (MonotoneChain* c = a;; c = c->aboveNext) {
            c->carrier = 0;
            if (c == b)
                break;
        }
        if (m_policy->isBoundary(a->label, after)) {
            a->carrier = 1;
            a->rightLabel = after;
            aboveCarrier = a;
            ++carriers;
        }
        a = b->aboveNext;
    }

    const bool continues = below == 1 && carriers == 1 && belowCarrier == aboveCarrier;

    // End the boundaries that arrive here, keeping their order.
    BoundaryEdge* ended = nullptr;
    BoundaryEdge* endedTail = nullptr;
    if (!continues) {
        for (MonotoneChain* c = group; c != nullptr; c = c->groupNext) {
            BoundaryEdge* e = c->boundary;
            if (e == nullptr)
                continue;
            e->endAt(c->endParameter, p.rounded());
            e->scratch = nullptr;
            e->startedHere = 0;
            if (endedTail != nullptr)
                endedTail->scratch = e;
            else
                ended = e;
            endedTail = e;
            c->boundary = nullptr;
        }
    }

    // The faces between arriving boundaries lose their gap here.
    Face* ending = nullptr;
    if (!continues) {
        for (BoundaryEdge* e = ended; e != nullptr && e->scratch != nullptr; e = e->scratch) {
            Face* f = representative(e->face[1]);
            --f->gaps;
            if (!(f->flags & kFaceQueued)) {
                f->flags |= kFaceQueued;
                f->scratch = ending;
                ending = f;
            }
        }
    }

    // Faces above, left to right, and the boundaries that begin here (listed
    // right to left).
    BoundaryEdge* begun = nullptr;
    Face* current = faceLeft;
    int seen = 0;
    for (MonotoneChain* a = above; a != nullptr; a = a->aboveNext) {
        a->face = current;
        if (!a->carrier)
            continue;
        ++seen;
        Face* next = seen < carriers ? NewFace(a->rightLabel) : faceRight;
        if (!continues) {
            BoundaryEdge* e = NewBoundary(a, p, current, next);
            e->startedHere = 1;
            e->scratch = begun;
            begun = e;
            a->boundary = e;
            if (seen < carriers)
                next->first = HalfRef(e, 1);
        }
        current = next;
    }

    // Link round p in angular order: begun edges right to left, then the
    // ended ones left to right; the face between two consecutive ones goes in
    // along the later and out along the earlier.
    if (!continues && (begun != nullptr || ended != nullptr)) {
        BoundaryEdge* firstAround = begun != nullptr ? begun : ended;
        if (begun != nullptr) {
            BoundaryEdge* t = begun;
            while (t->scratch != nullptr)
                t = t->scratch;
            t->scratch = ended;
        }
        BoundaryEdge* x = firstAround;
        while (x != nullptr) {
            BoundaryEdge* y = x->scratch != nullptr ? x->scratch : firstAround;
            Link(InAt(y), OutAt(x));
            x = x->scratch;
        }
        for (BoundaryEdge* e = firstAround; e != nullptr;) {
            BoundaryEdge* next = e->scratch;
            e->scratch = nullptr;
            e->startedHere = 0;
            e = next;
        }
    }

    // Gaps of the sweep line: the regions left and right of the group join
    // when nothing separates them above p; one region is split in two when
    // boundaries begin inside it; the regions between arriving boundaries end.
    if (below >= 1 && carriers == 0)
        MergeFaces(faceLeft, faceRight);
    else if (below == 0 && carriers >= 1)
        ++representative(faceLeft)->gaps;
    for (Face* f = ending; f != nullptr;) {
        Face* next = f->scratch;
        f->scratch = nullptr;
        f->flags &= static_cast<uint16_t>(~kFaceQueued);
        Face* r = representative(f);
        if (r->gaps == 0)
            FinishFace(r);
        f = next;
    }

    // Chains that ended leave; chains with a new block get their next advance.
    for (MonotoneChain* c = group; c != nullptr;) {
        MonotoneChain* next = c->groupNext;
        if (c->ends)
            ReleaseChain(c);
        c = next;
    }
    for (MonotoneChain* a = above; a != nullptr; a = a->aboveNext) {
        if (a->fresh && !a->isLastBlock())
            ScheduleAdvance(a);
        a->fresh = 0;
    }

    if (above != nullptr) {
        CheckPair(left, above, p);
        for (MonotoneChain* a = above; a->aboveNext != nullptr; a = a->aboveNext)
            CheckPair(a, a->aboveNext, p, true);
        CheckPair(aboveLast, right, p);
    } else {
        CheckPair(left, right, p);
    }
}

void Sweep::CollectCycles()
{
    for (BoundaryEdge* e = m_allBoundaries; e != nullptr; e = e->allNext) {
        for (int side = 0; side < 2; ++side) {
            if (e->visited[side])
                continue;
            const HalfRef start(e, side);
            Face* face = representative(e->face[side]);
            bool outer = false;
            HalfRef h = start;
            do {
                kernelAssert(!h.isNull() && !h.edge()->visited[h.side()]);
                h.edge()->visited[h.side()] = 1;
                if (h == face->first)
                    outer = true;
                h = h.edge()->next[h.side()];
            } while (!(h == start));
            auto* cycle = new (m_cycles.allocateUnit()) CycleRecord();
            cycle->start = start;
            if (outer || face->cycles == nullptr) {
                if (outer) {
                    cycle->next = face->cycles;
                    face->cycles = cycle;
                    if (face->lastCycle == nullptr)
                        face->lastCycle = cycle;
                    continue;
                }
            }
            if (face->lastCycle != nullptr)
                face->lastCycle->next = cycle;
            else
                face->cycles = cycle;
            face->lastCycle = cycle;
        }
    }
}

} // namespace skirtline::sweep
