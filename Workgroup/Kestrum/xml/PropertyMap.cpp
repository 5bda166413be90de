/*
 * Builds an array of records sorted by name with no name twice, and searches it by bisection. The
 * constructor sorts small indexes instead of the records, counts the distinct names, then either
 * takes over the whole array or moves the first record of each name into a new one. find and at
 * depend on the strict order this leaves.
 */
#include "Workgroup/Kestrum/xml/PropertyMap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kestrum {

namespace {

// Up to this many records are ordered on the stack; a resource rarely has
// more.
constexpr size_t kOrderOnStack = 32;

// Sorts the indexes by the names of their records; of equal names the one
// read first comes first.
void OrderByName(const std::vector<PropertyRecord>& records, uint32_t* order)
{
    const size_t count = records.size();
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    const auto before = [&records](uint32_t a, uint32_t b) {
        // The index breaks ties, since std::sort may otherwise reorder equal names and the first
        // one read would be lost.
        const auto byName = records[a].m_name <=> records[b].m_name;
        return byName < 0 || (byName == 0 && a < b);
    };
    if (count <= kOrderOnStack) {
        // Insertion sort: for the names c, a, b the order goes from 0 1 2 to 1 0 2, then to 1 2 0.
        for (size_t i = 1; i < count; ++i) {
            const uint32_t next = order[i];
            size_t at = i;
            for (; at > 0 && before(next, order[at - 1]); --at)
                order[at] = order[at - 1];
            order[at] = next;
        }
    } else {
        std::sort(order, order + count, before);
    }
}

} // namespace

PropertyMap::PropertyMap(std::vector<PropertyRecord> records)
{
    if (records.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("too many properties");
    uint32_t onStack[kOrderOnStack];
    // Stays empty, and allocates no elements, for up to 32 records; that emptiness selects the
    // stack array below.
    std::vector<uint32_t> onHeap(records.size() > kOrderOnStack ? records.size() : 0);
    uint32_t* order = onHeap.empty() ? onStack : onHeap.data();
    OrderByName(records, order);

    const size_t count = records.size();
    size_t kept = 0;
    bool inPlace = true;
    for (size_t i = 0; i < count; ++i) {
        // Adds one wherever a name differs from the one before it in sorted order: b, a, b gives
        // 2.
        kept += i == 0 || records[order[i]].m_name != records[order[i - 1]].m_name;
        inPlace = inPlace && order[i] == i;
    }
    // Both conditions are needed: a, a, b is already in order but keeps only 2 of 3.
    if (inPlace && kept == count) {
        m_records = std::move(records);
        return;
    }
    // Equal names stand together, the first one read ahead.
    m_records.reserve(kept);
    for (size_t i = 0; i < count; ++i) {
        PropertyRecord& next = records[order[i]];
        // Compares with the last record kept, because the preceding one in `records` may have been
        // moved from.
        if (m_records.empty() || next.m_name != m_records.back().m_name)
            m_records.push_back(std::move(next));
    }
}

PropertyMap::const_iterator PropertyMap::find(std::string_view fullName) const
{
    const auto at =
        std::lower_bound(m_records.begin(), m_records.end(), fullName,
                         [](const PropertyRecord& record, std::string_view name) { return record.m_name < name; });
    // lower_bound gives the first name not less than the one sought, which may be a different,
    // later name.
    if (at == m_records.end() || at->m_name != fullName)
        return end();
    return const_iterator(&*at);
}

const PropertyRecord& PropertyMap::at(std::string_view fullName) const
{
    const const_iterator found = find(fullName);
    if (found == end())
        throw std::out_of_range("no property of that name");
    return found->second;
}

} // namespace kestrum
