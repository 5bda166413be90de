// Events and the queue. Popping melds the root's children in two passes, left
// to right in pairs and then right to left, without recursion.
#include "Required/Skirtline/kernel/sweep/SweepEvents.h"

#include "Required/Skirtline/kernel/sweep/MonotoneChain.h"

#include <algorithm>

namespace skirtline::sweep {

int32_t SweepCounters::newEventNumber(int32_t eventClass)
{
    kernelAssert(m_events <= INT32_MAX - 16, "Out of Event IDs!");
    const int32_t number = m_events + eventClass;
    m_events += 16;
    return number;
}

int32_t SweepCounters::nextIndeterminate()
{
    kernelAssert(m_indeterminates < kIndeterminateLimit, "Out of indeterminates.");
    return m_indeterminates++;
}

void SweepCounters::reset()
{
    m_events = kFirstEventNumber;
    m_indeterminates = kFirstIndeterminate;
}

bool SweepEvent::isAlive() const
{
    switch (eventClass()) {
    case kVertexEvent:
        return true;
    case kAdvanceEvent:
        return a->chain == chainA && chainA != nullptr;
    case kCrossingEvent:
        return a->chain == chainA && b->chain == chainB && chainA != nullptr && chainB != nullptr;
    default:
        kernelRaise(kKernelAssertion);
    }
}

SweepEvent* EventQueue::Meld(SweepEvent* a, SweepEvent* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (compareEventPoints(b->key, a->key) < 0) {
        SweepEvent* t = a;
        a = b;
        b = t;
    }
    b->sibling = a->child;
    a->child = b;
    return a;
}

void EventQueue::Insert(SweepEvent* event)
{
    event->child = nullptr;
    event->sibling = nullptr;
    m_root = Meld(m_root, event);
}

void EventQueue::push(SweepEvent* event)
{
    event->runNext = nullptr;
    Insert(event);
    ++m_count;
}

void EventQueue::pushRun(RunEntry* entries, int32_t n)
{
    if (n <= 0)
        return;
    // The entries' order is the positions' order; at one position the
    // later-made event comes first, as in compareEventPoints.
    std::sort(entries, entries + n, [](const RunEntry& a, const RunEntry& b) {
        return a.order != b.order ? a.order < b.order : a.event->key.number > b.event->key.number;
    });
    for (int32_t i = 0; i + 1 < n; ++i)
        entries[i].event->runNext = entries[i + 1].event;
    entries[n - 1].event->runNext = nullptr;
    Insert(entries[0].event);
    m_count += n;
}

SweepEvent* EventQueue::pop()
{
    SweepEvent* top = m_root;
    if (top == nullptr)
        return nullptr;
    --m_count;
    // First pass: meld pairs left to right, pushing the results on a list
    // (reusing the sibling links, so the last pair ends up first).
    SweepEvent* pairs = nullptr;
    SweepEvent* c = top->child;
    while (c != nullptr) {
        SweepEvent* a = c;
        SweepEvent* b = a->sibling;
        c = b != nullptr ? b->sibling : nullptr;
        a->sibling = nullptr;
        if (b != nullptr)
            b->sibling = nullptr;
        SweepEvent* m = Meld(a, b);
        m->sibling = pairs;
        pairs = m;
    }
    // Second pass: meld the pairs from the last back to the first.
    SweepEvent* root = nullptr;
    while (pairs != nullptr) {
        SweepEvent* next = pairs->sibling;
        pairs->sibling = nullptr;
        root = Meld(root, pairs);
        pairs = next;
    }
    m_root = root;
    top->child = top->sibling = nullptr;
    if (SweepEvent* next = top->runNext) {
        top->runNext = nullptr;
        // The run's events lie apart in memory, and a vertex event waits in
        // the heap about as many pops as there are runs: time enough to
        // fetch its edges, and the run's next event, before they are read.
        __builtin_prefetch(next->runNext);
        __builtin_prefetch(next->a);
        __builtin_prefetch(next->b);
        Insert(next);
    }
    return top;
}

} // namespace skirtline::sweep
