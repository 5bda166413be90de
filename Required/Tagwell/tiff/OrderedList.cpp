// List operations check the kind tags of the list and of every node they
// are handed; only nodes the list made itself are freed on removal.
#include "Required/Tagwell/tiff/OrderedList.h"

#include "Required/Tagwell/tiff/Memory.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {
// Keeps a doubly linked list whose head, tail and count change together. ListInsert is where a
// node gets linked and ListUnlink where it comes out; the copying insert, the removal and the
// destruction build on these two. A list begins with ListCreate and ends with ListDestroy. Results
// come back as error codes, while pointer and count outputs are cleared first, so a failed call
// leaves null or 0 in them.
bool BadList(const OrderedList* list)
{
    return !list || list->kind != kListKind;
}

bool BadNode(const ListNode* node)
{
    return !node || node->kind != kListNodeKind;
}
} // namespace

// elementLength is fixed here for the list's whole life: copies, comparisons and reads all take
// their size from it.
uint16_t ListCreate(uint16_t elementLength, OrderedList** list)
{
    *list = nullptr;
    void* p = ObjectAlloc(sizeof(OrderedList));
    if (!p)
        return kImListNoMemory;
    *list = new (p) OrderedList{kListKind, elementLength, nullptr, nullptr, 0};
    return kImOk;
}

// node matters only for kListBefore and kListAfter. Stepping off either end answers kImOk with a
// null out, so a walk ends on the pointer and not on the code.
uint16_t ListStep(OrderedList* list, uint16_t how, ListNode* node, ListNode** out)
{
    *out = nullptr;
    if (BadList(list))
        return kImWrongKind;
    switch (how) {
    case kListHead:
        *out = list->head;
        return kImOk;
    case kListTail:
        *out = list->tail;
        return kImOk;
    case kListBefore:
    case kListAfter:
        if (!node)
            return kImBadArgument;
        if (BadNode(node))
            return kImWrongKind;
        *out = how == kListBefore ? node->prev : node->next;
        return kImOk;
    default:
        return kImBadArgument;
    }
}

uint16_t ListInsert(OrderedList* list, ListNode* node, uint16_t where, ListNode* reference)
{
    if (BadList(list) || BadNode(node))
        return kImWrongKind;
    if (where < kListHead || where > kListAfter)
        return kImBadArgument;
    if (list->count == 0xFFFF)
        return kImBadArgument; // the count is 16-bit: refuse rather than wrap
    // An empty list needs no reference: with count 0 the new node becomes head and tail whichever
    // position was asked for.
    if ((where == kListBefore || where == kListAfter) && list->count && BadNode(reference))
        return kImWrongKind;
    node->prev = node->next = nullptr;
    if (!list->head) {
        list->head = list->tail = node;
    } else if (where == kListHead || (where == kListBefore && reference == list->head)) {
        node->next = list->head;
        list->head->prev = node;
        list->head = node;
    } else if (where == kListTail || (where == kListAfter && reference == list->tail)) {
        node->prev = list->tail;
        list->tail->next = node;
        list->tail = node;
    } else if (where == kListBefore) {
        // The head was dealt with above, so reference->prev is not null here. To put B before C in
        // A, C, B first takes A and C as its neighbours; changing reference->prev any earlier
        // would lose the way to A.
        node->prev = reference->prev;
        node->next = reference;
        reference->prev->next = node;
        reference->prev = node;
    } else {
        node->next = reference->next;
        node->prev = reference;
        reference->next->prev = node;
        reference->next = node;
    }
    ++list->count;
    return kImOk;
}

uint16_t ListInsertCopy(OrderedList* list, uint16_t where, ListNode* reference, const void* data, ListNode** made)
{
    if (made)
        *made = nullptr;
    if (BadList(list))
        return kImWrongKind;
    void* p = ObjectAlloc(sizeof(ListNode) + list->elementLength);
    if (!p)
        return kImListNoMemory;
    auto* node = new (p) ListNode;
    // Marks the block as the list's own, which is what lets ListRemove free it later.
    node->owned = 1;
    if (list->elementLength)
        std::memcpy(NodeData(node), data, list->elementLength);
    const uint16_t err = ListInsert(list, node, where, reference);
    // A refused insert leaves the node unlinked, so nothing else would ever free its block.
    if (err) {
        ObjectFree(p);
        return err;
    }
    if (made)
        *made = node;
    return kImOk;
}

uint16_t ListUnlink(OrderedList* list, ListNode* node)
{
    if (BadList(list) || BadNode(node))
        return kImWrongKind;
    if (list->count == 0 || list->count == 0xFFFF)
        return kImBadArgument;
    // A node without prev is taken for the head and one without next for the tail, so the caller
    // must pass a node linked in this very list; the tags do not tell one list's nodes from
    // another's.
    if (node->prev)
        node->prev->next = node->next;
    else
        list->head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->tail = node->prev;
    node->prev = node->next = nullptr;
    --list->count;
    return kImOk;
}

uint16_t ListRemove(OrderedList* list, ListNode* node)
{
    const uint16_t err = ListUnlink(list, node);
    if (err)
        return err;
    if (node->owned) {
        node->kind = 0;
        ObjectFree(node);
    }
    return kImOk;
}

uint16_t ListCount(OrderedList* list, uint16_t* count)
{
    *count = 0;
    if (BadList(list))
        return kImWrongKind;
    *count = list->count;
    return kImOk;
}

uint16_t ListFind(OrderedList* list, const void* data, ListNode** out)
{
    *out = nullptr;
    if (BadList(list))
        return kImWrongKind;
    ListNode* node = list->head;
    // The first match from the head wins. The count bounds the walk, and a null node before it
    // runs out means that links and count disagree, which is answered as an error.
    for (uint32_t i = 0; i < list->count; ++i, node = node->next) {
        if (!node)
            return kImBadArgument;
        if (std::memcmp(NodeData(node), data, list->elementLength) == 0) {
            *out = node;
            return kImOk;
        }
    }
    return kImNotFound;
}

// destination must have room for elementLength bytes, and the node must carry its element right
// behind the header.
uint16_t ListGetData(OrderedList* list, ListNode* node, void* destination)
{
    if (BadList(list) || BadNode(node))
        return kImWrongKind;
    std::memcpy(destination, NodeData(node), list->elementLength);
    return kImOk;
}

uint16_t ListDataPointer(OrderedList* list, ListNode* node, void** out)
{
    *out = nullptr;
    if (BadList(list) || BadNode(node))
        return kImWrongKind;
    *out = NodeData(node);
    return kImOk;
}

uint16_t ListDestroy(OrderedList* list)
{
    if (BadList(list))
        return kImWrongKind;
    // Each turn takes off the current head, so nodes that are not owned are only unlinked and
    // remain with whoever made them.
    while (list->head) {
        if (list->count == 0)
            return kImBadArgument;
        const uint16_t err = ListRemove(list, list->head);
        if (err)
            return err;
    }
    list->kind = 0;
    ObjectFree(list);
    return kImOk;
}

} // namespace tagwell::tiff
