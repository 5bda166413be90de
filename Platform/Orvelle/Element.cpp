// Elements own their subtree; element lists own nothing.
#include "Platform/Orvelle/Element.h"

#include "Platform/Orvelle/ElementClasses.h"

#include <algorithm>

namespace orvelle {

// Keeps element trees in memory: a growable pointer array that owns nothing, and nodes that use
// one to hold children they do own. Inserts reserve through Grow first and carry positions as
// indexes, because growth can move the storage. A node frees its children when it is destroyed or
// assigned over, and copies them through Clone, which takes the concrete class from the class
// table entry. The chunk depth at the end is one plain process-wide integer with no locking.
void ElementList::Grow(size_t needed)
{
    if (needed <= m_items.capacity())
        return;
    // At least the chunk size, and at least doubling: a list of n elements
    // built one by one costs n copies in all, not n^2 / chunk.
    const size_t step = std::max(static_cast<size_t>(m_chunkSize), m_items.capacity());
    // With the chunk at 8, appending one by one asks for capacities of 8, 16, 32 and so on; a bulk
    // insert that needs more than the next step asks for just what it needs.
    m_items.reserve(std::max(needed, m_items.capacity() + step));
}

void ElementList::Append(Element* element)
{
    Grow(m_items.size() + 1);
    m_items.push_back(element);
}

void ElementList::Insert(Element* element, int32_t index)
{
    Grow(m_items.size() + 1);
    // With 3 items, index -5 becomes 0 and index 9 becomes 3. The max has to come before the cast,
    // or a negative index would turn huge and land at the end.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), element);
}

void ElementList::Insert(const ElementList& source, int32_t index, int32_t count)
{
    // The source must be another list, since vector::insert does not accept a range of its own
    // elements.
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), source.m_items.size());
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), m_items.size());
    Grow(m_items.size() + n);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), source.m_items.begin(),
                   source.m_items.begin() + static_cast<std::ptrdiff_t>(n));
}

void ElementList::Remove(int32_t index)
{
    // Drops the pointer without deleting the element; an index out of range is ignored.
    if (index >= 0 && index < Length())
        m_items.erase(m_items.begin() + index);
}

void ElementList::Remove(int32_t first, int32_t end)
{
    // With 5 items, (-2, 3) removes positions 0 to 2, (3, 99) removes 3 and 4, and (4, 2) removes
    // nothing.
    first = std::max(first, 0);
    end = std::min(end, Length());
    if (first < end)
        m_items.erase(m_items.begin() + first, m_items.begin() + end);
}

void ElementList::Preallocate(int32_t count)
{
    if (count > 0)
        m_items.reserve(static_cast<size_t>(std::min(count, max_size())));
}

void ElementList::resize(int32_t count, Element* filler)
{
    const size_t n = static_cast<size_t>(std::clamp(count, 0, max_size()));
    Grow(n);
    m_items.resize(n, filler);
}

ElementList::iterator ElementList::insert(iterator position, Element* element)
{
    // Taken before the insert, which may reallocate and leave the position dangling.
    const auto index = static_cast<int32_t>(position - begin());
    Insert(element, index);
    return begin() + index;
}

ElementList::iterator ElementList::erase(iterator position)
{
    // For end() the index equals the length, so Remove does nothing and end() comes back.
    const auto index = static_cast<int32_t>(position - begin());
    Remove(index);
    return begin() + index;
}

void ElementList::fill_insert(iterator position, int32_t count, Element* element)
{
    const auto index = static_cast<size_t>(position - begin());
    const size_t n = static_cast<size_t>(std::max(count, 0));
    Grow(m_items.size() + n);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), n, element);
}

void ElementList::range_insert(iterator position, const_iterator first, const_iterator last)
{
    const auto index = static_cast<size_t>(position - begin());
    // Copied out first: the range may lie in this list, which may move.
    std::vector<Element*> items(first, last);
    Grow(m_items.size() + items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), items.begin(), items.end());
}

void ElementList::FillN(int32_t count, Element* element)
{
    // A count below the length overwrites the first slots and keeps the tail.
    const size_t n = static_cast<size_t>(std::clamp(count, 0, max_size()));
    if (m_items.size() < n)
        resize(static_cast<int32_t>(n));
    std::fill_n(m_items.begin(), n, element);
}

void ElementList::DeleteAsCharArray()
{
    // Clearing would keep the capacity; swapping with an empty temporary frees it.
    std::vector<Element*>().swap(m_items);
}

Element::Element(int32_t typeCode) : Element(typeCode, nullptr) {}

Element::Element(int32_t typeCode, const ElementClassInfo* info) : m_type(typeCode), m_class(info) {}

Element::Element(const Element& other) : m_type(other.m_type), m_class(other.m_class) { CopyFrom(other); }

Element& Element::operator=(const Element& other)
{
    // Without this check, self-assignment would delete the children it is about to copy.
    if (this != &other) {
        DeleteChildren();
        m_slots.clear();
        m_type = other.m_type;
        m_class = other.m_class;
        CopyFrom(other);
    }
    return *this;
}

Element::~Element() { DeleteChildren(); }

void Element::DeleteChildren()
{
    for (Element* child : m_children)
        delete child;
    m_children.Clear();
}

void Element::CopyFrom(const Element& other)
{
    m_id = other.m_id;
    m_slots.reserve(other.m_slots.size());
    // Unset slots are copied as null so that later values keep their slot numbers. Both loops
    // append, so the callers start from empty slots and children.
    for (const auto& value : other.m_slots)
        m_slots.push_back(value ? value->Clone() : nullptr);
    m_children.Preallocate(other.m_children.Length());
    for (const Element* child : other.m_children)
        m_children.Append(child->Clone().release());
}

std::unique_ptr<Element> Element::Clone() const
{
    // Creating through the class entry keeps the derived type; the assignment then brings the ID,
    // slots and subtree. It recurses once per level of the tree.
    std::unique_ptr<Element> copy = m_class ? m_class->create() : std::make_unique<Element>(m_type);
    *copy = *this;
    return copy;
}

Element* Element::GetChild(int32_t typeCode) const
{
    for (Element* child : m_children)
        if (child->GetElementType() == typeCode)
            return child;
    return nullptr;
}

Element* Element::GetNthChild(int32_t n) const
{
    return n >= 0 && n < m_children.Length() ? m_children[n] : nullptr;
}

void Element::AddChild(std::unique_ptr<Element> child)
{
    if (child)
        m_children.Append(child.release());
}

std::unique_ptr<Element> Element::ReleaseChild(int32_t index)
{
    Element* child = GetNthChild(index);
    // Remove only forgets the pointer, so the returned unique_ptr becomes the sole owner.
    if (child)
        m_children.Remove(index);
    return std::unique_ptr<Element>(child);
}

std::unique_ptr<Value> Element::GetSlot(int32_t slot) const
{
    const Value* value = PeekSlot(slot);
    return value ? value->Clone() : nullptr;
}

const Value* Element::PeekSlot(int32_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size())
        return nullptr;
    return m_slots[static_cast<size_t>(slot)].get();
}

void Element::SetSlot(int32_t slot, std::unique_ptr<Value> value)
{
    if (slot < 0)
        return;
    // Setting slot 5 on an element with 2 slots makes 6, with slots 2 to 4 null.
    if (static_cast<size_t>(slot) >= m_slots.size())
        m_slots.resize(static_cast<size_t>(slot) + 1);
    m_slots[static_cast<size_t>(slot)] = std::move(value);
}

namespace {
int32_t g_chunkDepth = 0; // the engine's reading position: one conversion at a time
} // namespace

int32_t ElementUtil::GetChunkStatus() { return g_chunkDepth; }
void ElementUtil::SetChunkStatus(int32_t depth) { g_chunkDepth = depth; }
void ElementUtil::Reset() { g_chunkDepth = 0; }

} // namespace orvelle
