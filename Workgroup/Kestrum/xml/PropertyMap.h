// PropertyMap: the properties of one resource by full name, as a map from
// name to record reads them (find, at, count, iteration in name order with
// `first` and `second`), held as one array of records sorted by the names
// they carry: a record's name is its key, never kept a second time. Names
// order as unsigned bytes; one record per name, the first one read kept.
// The map is built whole from the records in the order read, so that a
// resource with many properties costs a sort, not an insertion each.
#pragma once

#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/SharedText.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

namespace kestrum {

class PropertyMap {
public:
    // One member: its full name and its record.
    struct Item {
        const SharedText& first;
        const PropertyRecord& second;
    };

    // The records stay in place; the map gives them out for reading only,
    // since a record's name decides where it stands.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using reference = Item;
        struct pointer {
            Item item;
            const Item* operator->() const { return &item; }
        };

        const_iterator() = default;
        Item operator*() const { return {m_at->m_name, *m_at}; }
        pointer operator->() const { return {**this}; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        friend class PropertyMap;
        explicit const_iterator(const PropertyRecord* at) : m_at(at) {}

        const PropertyRecord* m_at = nullptr;
    };
    using iterator = const_iterator;

    PropertyMap() = default;
    // The records in the order they were read.
    explicit PropertyMap(std::vector<PropertyRecord> records);

    const_iterator begin() const { return const_iterator(m_records.data()); }
    const_iterator end() const { return const_iterator(m_records.data() + m_records.size()); }
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }

    // end() when no record has the name.
    const_iterator find(std::string_view fullName) const;
    size_t count(std::string_view fullName) const { return find(fullName) == end() ? 0 : 1; }
    // Throws std::out_of_range when no record has the name.
    const PropertyRecord& at(std::string_view fullName) const;

private:
    std::vector<PropertyRecord> m_records; // ascending by name, no name twice
};

} // namespace kestrum
