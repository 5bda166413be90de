// The slot tree. Every move of an entry rewrites what points back at it: an
// element's slot handle in a leaf, a child's parent-slot word above. The trap
// is the first-element words: whenever slot 0 of a node changes, the node and
// every ancestor of which it is the leftmost descendant are rewritten.
#include "Required/Skirtline/kernel/sweep/SlotTree.h"

namespace skirtline::sweep {
namespace {

int Count(const SlotNode* node)
{
    return static_cast<int>(node->end - node->slots);
}

int IndexOf(const SlotNode* node, void** slot)
{
    return static_cast<int>(slot - node->slots);
}

// Slots are untyped, so the level alone says what an entry is: an element at level 0, a child node
// above it. A wrong level would read one as the other.
SlotElement* FirstOf(void* entry, int level)
{
    return level == 0 ? static_cast<SlotElement*>(entry) : static_cast<SlotNode*>(entry)->first;
}

} // namespace

SlotNode* SlotTree::NewNode()
{
    auto* node = static_cast<SlotNode*>(m_nodes->allocateUnit());
    // nodeOfSlot finds a node by clearing the low 7 bits of a slot address, so a unit that is not
    // 128-aligned would lead it to the wrong memory.
    kernelAssert((reinterpret_cast<uintptr_t>(node) & 127) == 0);
    node->parentSlot = nullptr;
    node->first = nullptr;
    node->end = node->slots;
    return node;
}

// Writes the slot and the entry's back pointer together, which keeps the two in step. It leaves
// end alone, so the caller must adjust that itself.
void SlotTree::SetEntry(SlotNode* node, int index, void* entry, int level)
{
    node->slots[index] = entry;
    if (level == 0)
        static_cast<SlotElement*>(entry)->slot = &node->slots[index];
    else
        static_cast<SlotNode*>(entry)->parentSlot = &node->slots[index];
}

// Expects end to be up to date. The climb stops as soon as the word is already right, or when the
// node is not its parent's slot 0, since no ancestor then depends on it.
void SlotTree::FixFirst(SlotNode* node, int level)
{
    while (node != nullptr) {
        SlotElement* first = Count(node) == 0 ? nullptr : FirstOf(node->slots[0], level);
        if (node->first == first)
            return;
        node->first = first;
        if (node->parentSlot == nullptr)
            return;
        SlotNode* parent = nodeOfSlot(node->parentSlot);
        if (node->parentSlot != &parent->slots[0])
            return;
        node = parent;
        ++level;
    }
}

void SlotTree::InsertEntry(SlotNode* node, int index, void* entry, int level)
{
    const int n = Count(node);
    if (n < kSlotsPerNode) {
        // Runs from the top down so that each entry is copied before its slot is overwritten.
        for (int i = n; i > index; --i)
            SetEntry(node, i, node->slots[i - 1], level);
        SetEntry(node, index, entry, level);
        ++node->end;
        if (index == 0)
            FixFirst(node, level);
        return;
    }
    // Full: the upper seven entries move to a new node, then the entry goes
    // into the half where it belongs.
    constexpr int kKeep = kSlotsPerNode / 2;
    // The split leaves 6 entries below and 7 above. Index 6 goes to the end of the lower node,
    // giving 7 and 7; index 9 becomes index 3 of the upper one, giving 6 and 8. Neither half is
    // full, so the nested insert cannot split again.
    SlotNode* upper = NewNode();
    for (int i = kKeep; i < kSlotsPerNode; ++i)
        SetEntry(upper, i - kKeep, node->slots[i], level);
    upper->end = upper->slots + (kSlotsPerNode - kKeep);
    node->end = node->slots + kKeep;
    // Set directly because upper has no parent yet. An insert into it lands at index 1 or higher,
    // so this word stays right.
    upper->first = FirstOf(upper->slots[0], level);
    if (index <= kKeep) {
        InsertEntry(node, index, entry, level);
    } else {
        InsertEntry(upper, index - kKeep, entry, level);
    }
    // The root has split, and only here does the tree grow in height. node->first is read after
    // the insert, so it already counts a new leftmost element.
    if (node->parentSlot == nullptr) {
        SlotNode* top = NewNode();
        SetEntry(top, 0, node, level + 1);
        SetEntry(top, 1, upper, level + 1);
        top->end = top->slots + 2;
        top->first = node->first;
        m_root = top;
        ++m_height;
        return;
    }
    SlotNode* parent = nodeOfSlot(node->parentSlot);
    // The new node goes just right of the old one, never into slot 0, so the parent's first word
    // stands. A full parent splits in the same way, up to the root if need be.
    InsertEntry(parent, IndexOf(parent, node->parentSlot) + 1, upper, level + 1);
}

// Closes the gap, then merges a thin node with a neighbour if the two fit in one. It does not
// touch the removed entry's own back pointer; the caller has cleared that or freed the node.
void SlotTree::RemoveEntry(SlotNode* node, int index, int level)
{
    int n = Count(node);
    for (int i = index; i + 1 < n; ++i)
        SetEntry(node, i, node->slots[i + 1], level);
    --node->end;
    --n;
    if (node == m_root) {
        if (index == 0)
            FixFirst(node, level);
        // A root with a single child is replaced by it.
        while (m_height > 0 && Count(m_root) == 1) {
            // The child is read before its parent is freed. When a root's two leaves merge, for
            // example, the remaining leaf becomes the root and the height drops from 1 to 0.
            SlotNode* child = static_cast<SlotNode*>(m_root->slots[0]);
            m_nodes->free(m_root);
            child->parentSlot = nullptr;
            m_root = child;
            --m_height;
        }
        if (m_height == 0 && Count(m_root) == 0) {
            m_nodes->free(m_root);
            m_root = nullptr;
        }
        return;
    }
    SlotNode* parent = nodeOfSlot(node->parentSlot);
    const int pi = IndexOf(parent, node->parentSlot);
    // Nodes can run this low, because entries are never borrowed: a node with 1 entry beside a
    // neighbour with 13 cannot merge. Once empty it is unlinked, and the parent may shrink in
    // turn.
    if (n == 0) {
        m_nodes->free(node);
        RemoveEntry(parent, pi, level + 1);
        return;
    }
    if (index == 0)
        FixFirst(node, level);
    // Six is where merging starts to be tried, not a guaranteed minimum.
    if (n >= 6)
        return;
    if (pi > 0) {
        auto* left = static_cast<SlotNode*>(parent->slots[pi - 1]);
        const int ln = Count(left);
        if (ln + n <= kSlotsPerNode) {
            // These entries follow the left node's own, so its first element does not change.
            for (int i = 0; i < n; ++i)
                SetEntry(left, ln + i, node->slots[i], level);
            left->end = left->slots + ln + n;
            m_nodes->free(node);
            RemoveEntry(parent, pi, level + 1);
            return;
        }
    }
    if (pi + 1 < Count(parent)) {
        auto* right = static_cast<SlotNode*>(parent->slots[pi + 1]);
        const int rn = Count(right);
        if (n + rn <= kSlotsPerNode) {
            // Here the right neighbour is the one emptied, and node keeps its place and its first
            // element.
            for (int i = 0; i < rn; ++i)
                SetEntry(node, n + i, right->slots[i], level);
            node->end = node->slots + n + rn;
            m_nodes->free(right);
            RemoveEntry(parent, pi + 1, level + 1);
        }
    }
}

SlotElement* SlotTree::lastBefore(Before before, const void* context) const
{
    return lastWhere([&](const SlotElement* e) { return before(e, context); });
}

void SlotTree::insertBefore(SlotElement* element, SlotElement* neighbour)
{
    kernelAssert(element->slot == nullptr);
    ++m_count;
    if (m_root == nullptr) {
        m_root = NewNode();
        m_height = 0;
        SetEntry(m_root, 0, element, 0);
        m_root->end = m_root->slots + 1;
        m_root->first = element;
        return;
    }
    // No neighbour means the end of the order: follow the last child at each level to the
    // rightmost leaf.
    if (neighbour == nullptr) {
        SlotNode* node = m_root;
        for (int level = m_height; level > 0; --level)
            node = static_cast<SlotNode*>(node->slots[Count(node) - 1]);
        InsertEntry(node, Count(node), element, 0);
        return;
    }
    kernelAssert(neighbour->slot != nullptr);
    SlotNode* leaf = nodeOfSlot(neighbour->slot);
    InsertEntry(leaf, IndexOf(leaf, neighbour->slot), element, 0);
}

void SlotTree::remove(SlotElement* element)
{
    kernelAssert(element->slot != nullptr);
    // Leaf and index are taken before the handle is cleared, as it is the only way to find the
    // element.
    SlotNode* leaf = nodeOfSlot(element->slot);
    const int index = IndexOf(leaf, element->slot);
    element->slot = nullptr;
    --m_count;
    RemoveEntry(leaf, index, 0);
}

// Nothing is compared, so the caller must make sure the new element belongs at the old one's place
// in the order.
void SlotTree::replace(SlotElement* old, SlotElement* element)
{
    kernelAssert(old->slot != nullptr && element->slot == nullptr);
    void** slot = old->slot;
    *slot = element;
    element->slot = slot;
    old->slot = nullptr;
    SlotNode* leaf = nodeOfSlot(slot);
    if (slot == &leaf->slots[0])
        FixFirst(leaf, 0);
}

// All slots are read and all old handles cleared before anything is written. This allows
// permutations: with old {a, b} and elements {b, a}, b's handle must be null before b is placed,
// and its old slot must still be known for a.
void SlotTree::refill(SlotElement* const* old, SlotElement* const* elements, int n)
{
    void** slots[kRefillLimit];
    kernelAssert(n >= 0 && n <= kRefillLimit);
    for (int i = 0; i < n; ++i) {
        kernelAssert(old[i]->slot != nullptr);
        slots[i] = old[i]->slot;
    }
    for (int i = 0; i < n; ++i)
        old[i]->slot = nullptr;
    for (int i = 0; i < n; ++i) {
        kernelAssert(elements[i]->slot == nullptr);
        *slots[i] = elements[i];
        elements[i]->slot = slots[i];
    }
    for (int i = 0; i < n; ++i) {
        SlotNode* leaf = nodeOfSlot(slots[i]);
        if (slots[i] == &leaf->slots[0])
            FixFirst(leaf, 0);
    }
}

// Both slot addresses are saved before any write. The new order is the caller's responsibility,
// and passing the same element twice changes nothing.
void SlotTree::exchange(SlotElement* a, SlotElement* b)
{
    if (a->slot == nullptr || b->slot == nullptr)
        kernelRaise(kKernelOutOfRange);
    void** sa = a->slot;
    void** sb = b->slot;
    *sa = b;
    *sb = a;
    a->slot = sb;
    b->slot = sa;
    SlotNode* la = nodeOfSlot(sa);
    SlotNode* lb = nodeOfSlot(sb);
    if (sa == &la->slots[0])
        FixFirst(la, 0);
    if (sb == &lb->slots[0])
        FixFirst(lb, 0);
}

SlotElement* SlotTree::predecessor(const SlotElement* element) const
{
    void** slot = element->slot;
    SlotNode* node = nodeOfSlot(slot);
    int level = 0;
    // Climb while the entry is the leftmost of its node.
    while (slot == &node->slots[0]) {
        if (node->parentSlot == nullptr)
            return nullptr;
        slot = node->parentSlot;
        node = nodeOfSlot(slot);
        ++level;
    }
    // One step left at the level reached, then down by last children for as many levels as were
    // climbed. For the first element of a second leaf, that is up one level, over to the first
    // leaf and down to its last element.
    void* entry = *(slot - 1);
    for (; level > 0; --level) {
        auto* child = static_cast<SlotNode*>(entry);
        entry = child->slots[Count(child) - 1];
    }
    return static_cast<SlotElement*>(entry);
}

SlotElement* SlotTree::successor(const SlotElement* element) const
{
    void** slot = element->slot;
    SlotNode* node = nodeOfSlot(slot);
    int level = 0;
    // The test is against end, not the thirteenth slot, because nodes are usually only partly
    // filled.
    while (slot + 1 == node->end) {
        if (node->parentSlot == nullptr)
            return nullptr;
        slot = node->parentSlot;
        node = nodeOfSlot(slot);
        ++level;
    }
    void* entry = *(slot + 1);
    for (; level > 0; --level)
        entry = static_cast<SlotNode*>(entry)->slots[0];
    return static_cast<SlotElement*>(entry);
}

SlotElement* SlotTree::firstElement() const
{
    return m_root != nullptr ? m_root->first : nullptr;
}

// No node stores its last element, so this walks down the right edge, one step per level.
SlotElement* SlotTree::last() const
{
    if (m_root == nullptr)
        return nullptr;
    const SlotNode* node = m_root;
    for (int level = m_height; level > 0; --level)
        node = static_cast<SlotNode*>(node->slots[Count(node) - 1]);
    return static_cast<SlotElement*>(node->slots[Count(node) - 1]);
}

// Children go before their node, whose slots are still needed to reach them. Elements are not
// freed; their handles are cleared so that insertBefore accepts them again. They must therefore
// still be alive when the tree is cleared.
void SlotTree::FreeSubtree(SlotNode* node, int level)
{
    if (level > 0) {
        for (int i = 0; i < Count(node); ++i)
            FreeSubtree(static_cast<SlotNode*>(node->slots[i]), level - 1);
    } else {
        for (int i = 0; i < Count(node); ++i)
            static_cast<SlotElement*>(node->slots[i])->slot = nullptr;
    }
    m_nodes->free(node);
}

void SlotTree::clear()
{
    if (m_root != nullptr)
        FreeSubtree(m_root, m_height);
    m_root = nullptr;
    m_height = 0;
    m_count = 0;
}

} // namespace skirtline::sweep
