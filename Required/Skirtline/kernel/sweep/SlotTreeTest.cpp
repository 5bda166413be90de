// The slot tree under random insertions and removals against a plain list,
// its splits and merges, and the event queue and counters.
#include "Required/Skirtline/kernel/sweep/SlotTree.h"
#include "Required/Skirtline/kernel/sweep/SweepEvents.h"
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace skirtline::sweep::test {
namespace {

struct Item : SlotElement {
    int value = 0;
};

struct Tree : ::testing::Test {
    // Elements outlive the tree, which clears their handles when it goes.
    std::vector<Item> items = std::vector<Item>(3000);
    TestRoot root;
    SimplePool pages{root.root(), kPageSize};
    BlockPool nodes{pages, sizeof(SlotNode)};
    SlotTree tree{nodes};
    ~Tree() override
    {
        tree.clear();
        nodes.releaseAll();
    }

    // The tree's order, walked by successor, must equal expect; every
    // element's handle must point at itself.
    void Check(const std::vector<Item*>& expect)
    {
        ASSERT_EQ(tree.count(), static_cast<int32_t>(expect.size()));
        SlotElement* e = tree.firstElement();
        for (size_t i = 0; i < expect.size(); ++i) {
            ASSERT_EQ(e, expect[i]) << i;
            ASSERT_EQ(*e->slot, e);
            if (i > 0) {
                ASSERT_EQ(tree.predecessor(e), expect[i - 1]);
            }
            e = tree.successor(e);
        }
        EXPECT_EQ(e, nullptr);
        if (!expect.empty()) {
            EXPECT_EQ(tree.last(), expect.back());
        }
    }
};

// A run across two leaves takes new elements, some of them its own in
// another order: the order, the handles and searches (which read each
// node's leftmost element) follow, and the old ones left out are out.
TEST_F(Tree, RefillPutsTheNewElementsInTheRunsPlaces)
{
    std::vector<Item*> order;
    for (size_t i = 0; i < 40; ++i) {
        tree.insertBefore(&items[i], nullptr);
        order.push_back(&items[i]);
    }
    ASSERT_GE(tree.height(), 1);
    // Slots 10..15 cross the first leaf's end (a leaf holds at most 13).
    const int first = 10, n = 6;
    std::vector<SlotElement*> old(order.begin() + first, order.begin() + first + n);
    std::vector<SlotElement*> fresh = {&items[15], &items[100], &items[13], &items[10], &items[101], &items[12]};
    tree.refill(old.data(), fresh.data(), n);
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(first + i)] = static_cast<Item*>(fresh[static_cast<size_t>(i)]);
    Check(order);
    for (Item* gone : {&items[11], &items[14]})
        EXPECT_EQ(gone->slot, nullptr);
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->value = static_cast<int>(i);
    for (int k = 0; k <= 40; ++k) {
        SlotElement* e = tree.lastWhere([k](const SlotElement* x) { return static_cast<const Item*>(x)->value < k; });
        EXPECT_EQ(e, k == 0 ? nullptr : order[static_cast<size_t>(k - 1)]) << k;
    }
    // The leftmost slot of the tree too.
    SlotElement* head[] = {order[0]};
    SlotElement* other[] = {&items[102]};
    tree.refill(head, other, 1);
    order[0] = &items[102];
    Check(order);
    EXPECT_EQ(tree.firstElement(), &items[102]);
}

TEST_F(Tree, FourteenthElementSplitsTheLeaf)
{
    std::vector<Item*> order;
    for (int i = 0; i < 13; ++i) {
        items[static_cast<size_t>(i)].value = i;
        tree.insertBefore(&items[static_cast<size_t>(i)], nullptr);
        order.push_back(&items[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(tree.height(), 0);
    tree.insertBefore(&items[13], order[2]);
    order.insert(order.begin() + 2, &items[13]);
    EXPECT_EQ(tree.height(), 1);
    // The first six stay, the other seven move; the new one joins the left.
    const SlotNode* rootNode = tree.root();
    ASSERT_EQ(rootNode->end - rootNode->slots, 2);
    const auto* left = static_cast<const SlotNode*>(rootNode->slots[0]);
    const auto* right = static_cast<const SlotNode*>(rootNode->slots[1]);
    EXPECT_EQ(left->end - left->slots, 7);
    EXPECT_EQ(right->end - right->slots, 7);
    EXPECT_EQ(nodeOfSlot(items[13].slot), left);
    Check(order);
    // Removing down to a leaf of five merges the two leaves again.
    while (order.size() > 5) {
        tree.remove(order.back());
        order.pop_back();
    }
    EXPECT_EQ(tree.height(), 0);
    Check(order);
}

TEST_F(Tree, ExchangeAndReplaceKeepOtherHandles)
{
    std::vector<Item*> order;
    for (int i = 0; i < 40; ++i) {
        tree.insertBefore(&items[static_cast<size_t>(i)], nullptr);
        order.push_back(&items[static_cast<size_t>(i)]);
    }
    Item& extra = items[100];
    tree.exchange(order[10], order[11]);
    std::swap(order[10], order[11]);
    Check(order);
    tree.replace(order[0], &extra);
    order[0] = &extra;
    Check(order);
    Item& loose = items[101];
    HandlerFrame frame;
    EXPECT_FALSE(frame.Run([&] { tree.exchange(order[3], &loose); }));
    EXPECT_EQ(frame.code(), kKernelOutOfRange);
}

TEST_F(Tree, RandomInsertionsAndRemovalsKeepTheOrder)
{
    std::mt19937 rng(12u);
    std::vector<Item*> order;
    std::vector<Item*> unused;
    for (Item& it : items)
        unused.push_back(&it);
    for (int step = 0; step < 20000; ++step) {
        const bool insert = order.empty() || (!unused.empty() && rng() % 3 != 0);
        if (insert) {
            Item* it = unused.back();
            unused.pop_back();
            const size_t at = rng() % (order.size() + 1);
            tree.insertBefore(it, at < order.size() ? order[at] : nullptr);
            order.insert(order.begin() + static_cast<long>(at), it);
        } else {
            const size_t at = rng() % order.size();
            tree.remove(order[at]);
            unused.push_back(order[at]);
            order.erase(order.begin() + static_cast<long>(at));
        }
        if (step % 500 == 0)
            Check(order);
    }
    Check(order);
    // A search over the order: the last element before a threshold.
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->value = static_cast<int>(i);
    for (int threshold : {0, 1, 17, static_cast<int>(order.size())}) {
        SlotElement* e = tree.lastBefore(
            [](const SlotElement* x, const void* t) { return static_cast<const Item*>(x)->value < *static_cast<const int*>(t); },
            &threshold);
        if (threshold == 0) {
            EXPECT_EQ(e, nullptr);
        } else {
            EXPECT_EQ(e, order[static_cast<size_t>(threshold - 1)]);
        }
    }
}

TEST(EventQueue, NumbersAndOrder)
{
    SweepCounters counters;
    EXPECT_EQ(counters.newEventNumber(kVertexEvent), 16);
    SweepCounters a = counters, b = counters;
    EXPECT_EQ(a.newEventNumber(kCrossingEvent), 44);
    EXPECT_EQ(b.newEventNumber(kAdvanceEvent), 40);
    EXPECT_EQ(counters.nextIndeterminate(), 2);
    counters.reset();
    EXPECT_EQ(counters.newEventNumber(kVertexEvent), 16);

    // Equal points pop in reverse order of insertion; otherwise lowest first.
    std::vector<SweepEvent> events(6);
    const IntPoint at[] = {{0, 5}, {1, 1}, {0, 5}, {9, 0}, {0, 5}, {-3, 1}};
    EventQueue queue;
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].key = {SweepPosition::at(at[i]), counters.newEventNumber(kVertexEvent)};
        queue.push(&events[i]);
    }
    const size_t expect[] = {3, 5, 1, 4, 2, 0};
    for (size_t i : expect)
        EXPECT_EQ(queue.pop(), &events[i]);
    EXPECT_TRUE(queue.empty());
}

// Vertex events in sorted runs beside events pushed one at a time, some of
// them while popping (as crossings are found): every pop is the least event
// still pending. Coordinates of both signs, the extremes and repeated
// points (within a run and across runs) test the runs' packed order.
TEST(EventQueue, RunsAndSinglePushesPopInEventOrder)
{
    std::mt19937 rng(7);
    const int32_t far = (int32_t{1} << 28) - 1;
    std::uniform_int_distribution<int32_t> small(-3, 3);
    std::uniform_int_distribution<int32_t> wide(-far, far);
    SweepCounters counters;
    std::vector<SweepEvent> events(3000);
    size_t used = 0;
    auto make = [&](SweepPosition at, int32_t cls) {
        SweepEvent* e = &events[used++];
        e->key = {at, counters.newEventNumber(cls)};
        return e;
    };
    auto point = [&](int i) -> IntPoint {
        if (i % 5 == 0)
            return {i % 2 ? far : -far, i % 3 ? -far : far};
        if (i % 2 == 0)
            return {small(rng), small(rng)};
        return {wide(rng), wide(rng)};
    };
    EventQueue queue;
    std::vector<SweepEvent*> pending;
    for (int run : {1, 7, 600, 250}) {
        std::vector<EventQueue::RunEntry> entries;
        for (int i = 0; i < run; ++i) {
            SweepEvent* e = make(SweepPosition::at(point(i)), kVertexEvent);
            entries.push_back(EventQueue::RunEntry::of(e));
            pending.push_back(e);
        }
        queue.pushRun(entries.data(), static_cast<int32_t>(entries.size()));
        SweepEvent* single = make(SweepPosition::at(point(run + 1)), kCrossingEvent);
        queue.push(single);
        pending.push_back(single);
    }
    EXPECT_EQ(queue.count(), static_cast<int32_t>(pending.size()));
    auto least = [](const SweepEvent* a, const SweepEvent* b) { return compareEventPoints(a->key, b->key) < 0; };
    int popped = 0;
    while (!pending.empty()) {
        const auto it = std::min_element(pending.begin(), pending.end(), least);
        ASSERT_EQ(queue.peek(), *it) << "at pop " << popped;
        ASSERT_EQ(queue.pop(), *it);
        const SweepPosition at = (*it)->key.position;
        pending.erase(it);
        ++popped;
        // Now and then a crossing at or above the point just handled, a
        // fraction up or on it.
        if (popped % 9 == 0 && used < events.size()) {
            SweepPosition later = at;
            if (popped % 2 == 0) {
                later.d = 3;
                later.yn = 1;
            }
            SweepEvent* e = make(later, kCrossingEvent);
            queue.push(e);
            pending.push_back(e);
        }
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.count(), 0);
}

TEST(EventQueue, CountersRefuseToWrap)
{
    SweepCounters counters = SweepCounters::startingAt(INT32_MAX - 1000, SweepCounters::kIndeterminateLimit - 10);
    HandlerFrame frame;
    EXPECT_FALSE(frame.Run([&] {
        for (;;)
            counters.nextIndeterminate();
    }));
    EXPECT_STREQ(frame.message(), "Out of indeterminates.");
    HandlerFrame events;
    EXPECT_FALSE(events.Run([&] {
        for (;;)
            counters.newEventNumber(kCrossingEvent);
    }));
    EXPECT_STREQ(events.message(), "Out of Event IDs!");
}

} // namespace
} // namespace skirtline::sweep::test
