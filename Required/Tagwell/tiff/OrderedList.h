// OrderedList: a doubly linked list of fixed-length elements, checked by kind
// tags on every call. Nodes made by the list carry a copy of the element
// after their header; other records that start with a ListNode (tile nodes)
// can be linked in without copying and are never freed by the list.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

inline constexpr uint16_t kListKind = 12;
inline constexpr uint8_t kListNodeKind = 11;

struct ListNode {
    uint8_t kind = kListNodeKind;
    uint8_t owned = 0;
    ListNode* prev = nullptr;
    ListNode* next = nullptr;
};

struct OrderedList {
    uint16_t kind;
    uint16_t elementLength;
    ListNode* head;
    ListNode* tail;
    uint16_t count;
};

enum ListHow : uint16_t { kListHead = 1, kListTail = 2, kListBefore = 3, kListAfter = 4 };

// The element bytes of a node made by ListInsertCopy.
inline uint8_t* NodeData(ListNode* node)
{
    return reinterpret_cast<uint8_t*>(node) + sizeof(ListNode);
}

[[nodiscard]] uint16_t ListCreate(uint16_t elementLength, OrderedList** list);
[[nodiscard]] uint16_t ListStep(OrderedList* list, uint16_t how, ListNode* node, ListNode** out);
[[nodiscard]] uint16_t ListInsert(OrderedList* list, ListNode* node, uint16_t where, ListNode* reference);
[[nodiscard]] uint16_t ListInsertCopy(OrderedList* list, uint16_t where, ListNode* reference, const void* data,
                                      ListNode** made = nullptr);
[[nodiscard]] uint16_t ListUnlink(OrderedList* list, ListNode* node);
[[nodiscard]] uint16_t ListRemove(OrderedList* list, ListNode* node);
[[nodiscard]] uint16_t ListCount(OrderedList* list, uint16_t* count);
[[nodiscard]] uint16_t ListFind(OrderedList* list, const void* data, ListNode** out);
[[nodiscard]] uint16_t ListGetData(OrderedList* list, ListNode* node, void* destination);
[[nodiscard]] uint16_t ListDataPointer(OrderedList* list, ListNode* node, void** out);
uint16_t ListDestroy(OrderedList* list);

} // namespace tagwell::tiff
