// The Glyphs panel's growable arrays: glyph IDs in display order and
// (feature tag, alternate index) pairs. Both grow by one rule: when full,
// the new capacity starts at the old one (8 below 4) and is multiplied by
// 1.5 until it exceeds the count needed; reserving n grows to exactly n.
// Clear keeps the block, so a panel refilling its list per drawing does not
// allocate again.
#pragma once

#include <cstdint>
#include <memory>

namespace runeboard {

// A feature tag as the panel keeps it: four ASCII letters in one word in
// text order, the first letter in the lowest byte (so it prints by copying
// its bytes). The font engine's tags are the other way round (EngineTag).
constexpr int32_t GlyphTag(const char (&s)[5])
{
    return int32_t(uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
                   (uint32_t(uint8_t(s[3])) << 24));
}
constexpr uint32_t EngineTag(int32_t tag)
{
    const uint32_t t = uint32_t(tag);
    return ((t & 0xff) << 24) | (((t >> 8) & 0xff) << 16) | (((t >> 16) & 0xff) << 8) | (t >> 24);
}
constexpr int32_t FromEngineTag(uint32_t tag) { return int32_t(EngineTag(int32_t(tag))); }

template <class T>
class GrowableList {
public:
    GrowableList() = default;
    GrowableList(const GrowableList&) = delete;
    GrowableList& operator=(const GrowableList&) = delete;

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    const T& operator[](int32_t i) const { return m_items[i]; }
    T& operator[](int32_t i) { return m_items[i]; }
    const T* Data() const { return m_items.get(); }
    T* Data() { return m_items.get(); }
    const T* begin() const { return m_items.get(); }
    const T* end() const { return m_items.get() + m_count; }

    void Clear() { m_count = 0; }
    void Reserve(int32_t n)
    {
        if (n > m_capacity)
            Reallocate(n);
    }
    void Append(const T& value)
    {
        if (m_count == m_capacity) {
            int64_t capacity = m_capacity < 4 ? 8 : m_capacity;
            while (capacity <= m_count)
                capacity = capacity * 3 / 2;
            Reallocate(int32_t(capacity));
        }
        m_items[m_count++] = value;
    }
    // Does nothing when the value is already there (a linear search).
    void AppendUnique(const T& value)
    {
        if (IndexOf(value) < 0)
            Append(value);
    }
    int32_t IndexOf(const T& value) const
    {
        for (int32_t i = 0; i < m_count; ++i)
            if (m_items[i] == value)
                return i;
        return -1;
    }

private:
    void Reallocate(int32_t capacity)
    {
        std::unique_ptr<T[]> items(new T[size_t(capacity)]);
        for (int32_t i = 0; i < m_count; ++i)
            items[i] = std::move(m_items[i]);
        m_items = std::move(items);
        m_capacity = capacity;
    }

    std::unique_ptr<T[]> m_items;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};

using GlyphIDList = GrowableList<int32_t>;

struct FeatureUse {
    int32_t tag = 0;
    int32_t index = -1; // 1 the feature's first (default) alternate; -1 not given
    bool operator==(const FeatureUse&) const = default;
};
using FeatureUseList = GrowableList<FeatureUse>;

} // namespace runeboard
