// The engine's element record: a type code, an ID, the values behind the
// getters (one slot a getter) and the child elements. An element owns its
// children and its values: deleting an element deletes its subtree once, and
// a copy copies the whole subtree, so no two elements share a child. A child
// handed elsewhere leaves through ReleaseChild.
#pragma once

#include "Platform/Orvelle/Values.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvelle {

class Element;
struct ElementClassInfo;

// A growable array of element pointers that owns nothing. It grows by its
// chunk size at least; positions are pointers into the array, and insert and
// erase answer a position recomputed from the index because the array may
// move.
class ElementList {
public:
    using iterator = Element**;
    using const_iterator = Element* const*;

    ElementList() = default;
    explicit ElementList(int32_t chunkSize) { SetChunkSize(chunkSize); }

    int32_t Length() const { return static_cast<int32_t>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    bool empty() const { return IsEmpty(); }
    // The slots at the ends; the list must not be empty.
    Element* First() const { return m_items.front(); }
    Element* front() const { return First(); }
    Element* Last() const { return m_items.back(); }
    Element* back() const { return Last(); }
    // No bounds check, as the engine's own.
    Element*& operator[](int32_t index) { return m_items[static_cast<size_t>(index)]; }
    Element* operator[](int32_t index) const { return m_items[static_cast<size_t>(index)]; }
    void CheckIndex(int32_t) const {}

    void Replace(int32_t index, Element* element) { m_items[static_cast<size_t>(index)] = element; }
    void Clear() { m_items.clear(); } // storage kept
    void clear() { Clear(); }
    // Ignored unless positive.
    void SetChunkSize(int32_t chunkSize)
    {
        if (chunkSize > 0)
            m_chunkSize = chunkSize;
    }
    int32_t ChunkSize() const { return m_chunkSize; }
    static constexpr int32_t max_size() { return 0x3fffffff; }

    void Append(Element* element);
    void Insert(Element* element) { Insert(element, 0); }
    void Insert(Element* element, int32_t index);
    // Count elements of the source from its start, at index.
    void Insert(const ElementList& source, int32_t index, int32_t count);
    void Remove(int32_t index);
    void Remove(int32_t first, int32_t end); // [first, end)
    void push_back(Element* element) { Append(element); }
    void pop_back() { m_items.pop_back(); }
    void Preallocate(int32_t count);
    void reserve(int32_t count) { Preallocate(count); }
    // Fillers at the end, or the tail removed.
    void resize(int32_t count, Element* filler = nullptr);

    iterator begin() { return m_items.data(); }
    iterator end() { return m_items.data() + m_items.size(); }
    const_iterator begin() const { return m_items.data(); }
    const_iterator end() const { return m_items.data() + m_items.size(); }
    iterator insert(iterator position, Element* element);
    iterator erase(iterator position);
    void fill_insert(iterator position, int32_t count, Element* element);
    void range_insert(iterator position, const_iterator first, const_iterator last);
    // The first count slots set to the element (the list grows to count).
    void FillN(int32_t count, Element* element);
    // Forgets the slots and gives back their storage.
    void DeleteAsCharArray();

private:
    void Grow(size_t needed);

    std::vector<Element*> m_items;
    int32_t m_chunkSize = 8;
};

class Element {
public:
    // An element of no generated class (a placeholder or a test's).
    explicit Element(int32_t typeCode);
    Element(const Element& other);
    Element& operator=(const Element& other);
    virtual ~Element();

    int32_t GetElementType() const { return m_type; }
    int32_t GetName() const { return m_type; }
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    // The generated class this element is of; null for a bare Element.
    const ElementClassInfo* GetClassInfo() const { return m_class; }

    int32_t GetChildCount() const { return m_children.Length(); }
    // The first child of the type code; null when there is none. Borrowed.
    Element* GetChild(int32_t typeCode) const;
    // The nth child (from 0); null out of range. Borrowed.
    Element* GetNthChild(int32_t n) const;
    const ElementList& Children() const { return m_children; }
    void AddChild(std::unique_ptr<Element> child);
    // Hands the child to the caller and closes the gap; null out of range.
    std::unique_ptr<Element> ReleaseChild(int32_t index);

    // The value behind a getter: a copy the caller owns, null when unset.
    std::unique_ptr<Value> GetSlot(int32_t slot) const;
    const Value* PeekSlot(int32_t slot) const;
    // One past the last slot that was ever set.
    int32_t SlotCount() const { return static_cast<int32_t>(m_slots.size()); }
    void SetSlot(int32_t slot, std::unique_ptr<Value> value);

    // A deep copy of the same class.
    std::unique_ptr<Element> Clone() const;

protected:
    Element(int32_t typeCode, const ElementClassInfo* info);

private:
    void CopyFrom(const Element& other);
    void DeleteChildren();

    int32_t m_type;
    uint32_t m_id = 0;
    const ElementClassInfo* m_class = nullptr;
    ElementList m_children;
    std::vector<std::unique_ptr<Value>> m_slots;
};

// The reading position in the element stream that readers share with the
// conversion: the current chunk depth (the nesting level of the element a
// reader last handed out on its own).
class ElementUtil {
public:
    static int32_t GetChunkStatus();
    static void SetChunkStatus(int32_t depth);
    static void Reset();
};

} // namespace orvelle
