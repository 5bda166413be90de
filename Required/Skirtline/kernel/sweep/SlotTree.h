// An ordered tree of element pointers in which every element knows the slot
// that holds it, so neighbours, swaps and replacements need no comparison.
// Nodes are 128 bytes and 128-aligned (three words and 13 slots of pointer
// size), so the node of any slot is found by clearing the slot address's low 7
// bits. Leaves hold elements, inner nodes hold child nodes; every node keeps
// the leftmost element below it for searches.
#pragma once

#include "Required/Skirtline/kernel/sweep/KernelMemory.h"

#include <cstdint>

namespace skirtline::sweep {

// Base of every element the tree holds: the address of its slot, null when it
// is not in a tree.
struct SlotElement {
    void** slot = nullptr;
};

inline constexpr int kSlotsPerNode = 13;
// The most elements one refill takes.
inline constexpr int kRefillLimit = 16;

struct alignas(128) SlotNode {
    void** parentSlot; // slot in the parent that refers to this node; null for the root
    SlotElement* first; // leftmost element below this node
    void** end;        // one past the last used slot
    void* slots[kSlotsPerNode];
};
static_assert(sizeof(SlotNode) == 128, "a slot node is 3 + 13 pointers");

inline SlotNode* nodeOfSlot(void** slot)
{
    return reinterpret_cast<SlotNode*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{127});
}

class SlotTree {
public:
    // nodes: a pool of 128-byte, 128-aligned units.
    explicit SlotTree(KernelAllocator& nodes) : m_nodes(&nodes) {}

    // The last element for which before(element, context) holds, or null
    // when it holds for none. before must hold for a prefix of the order.
    using Before = bool (*)(const SlotElement* element, const void* context);
    SlotElement* lastBefore(Before before, const void* context) const;
    // The same search with the test inlined: before(element) for a callable.
    template <class Test> SlotElement* lastWhere(Test&& before) const;

    // Inserts element before neighbour (at the end when neighbour is null).
    void insertBefore(SlotElement* element, SlotElement* neighbour);
    void remove(SlotElement* element);
    // The new element takes the old one's slot.
    void replace(SlotElement* old, SlotElement* element);
    // a and b take each other's slots; a missing slot raises code 5.
    void exchange(SlotElement* a, SlotElement* b);
    // The n elements of old (each in the tree) give up their slots, and
    // element i takes the slot old[i] had: the tree changes no shape. The
    // new elements are out of the tree or among the old ones.
    void refill(SlotElement* const* old, SlotElement* const* elements, int n);
    SlotElement* predecessor(const SlotElement* element) const;
    SlotElement* successor(const SlotElement* element) const;
    SlotElement* firstElement() const;
    SlotElement* last() const;

    int32_t count() const { return m_count; }
    int32_t height() const { return m_height; }
    const SlotNode* root() const { return m_root; }
    // Releases every node (the pool keeps them for reuse).
    void clear();

private:
    SlotNode* NewNode();
    void InsertEntry(SlotNode* node, int index, void* entry, int level);
    void RemoveEntry(SlotNode* node, int index, int level);
    void SetEntry(SlotNode* node, int index, void* entry, int level);
    void FixFirst(SlotNode* node, int level);
    void FreeSubtree(SlotNode* node, int level);

    KernelAllocator* m_nodes;
    SlotNode* m_root = nullptr;
    int32_t m_height = 0;
    int32_t m_count = 0;
};

template <class Test> SlotElement* SlotTree::lastWhere(Test&& before) const
{
    if (m_root == nullptr || !before(m_root->first))
        return nullptr;
    const SlotNode* node = m_root;
    for (int level = m_height; level > 0; --level) {
        int lo = 0, hi = static_cast<int>(node->end - node->slots) - 1; // slot lo always qualifies
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (before(static_cast<const SlotNode*>(node->slots[mid])->first))
                lo = mid;
            else
                hi = mid - 1;
        }
        node = static_cast<const SlotNode*>(node->slots[lo]);
    }
    int lo = 0, hi = static_cast<int>(node->end - node->slots) - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (before(static_cast<SlotElement*>(node->slots[mid])))
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<SlotElement*>(node->slots[lo]);
}

} // namespace skirtline::sweep
