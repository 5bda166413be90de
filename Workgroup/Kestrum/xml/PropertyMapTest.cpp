/*
 * Runs a table of cases through PropertyMap. Each case fills records in read order, moves them
 * into a map, then compares iteration, size and lookups with the expected pairs, and checks that
 * the absent names are not found. The cases range from no records to 200, so both the stack and
 * the heap ordering run.
 */
#include "Workgroup/Kestrum/xml/PropertyMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrum {
namespace {

using Named = std::pair<std::string, std::string>; // full name, value

// `expected` holds one entry per distinct name, with the value of the first one read; `absent`
// holds names near the real ones that must not match.
struct MapCase {
    std::string what;
    std::vector<Named> read;     // in the order read
    std::vector<Named> expected; // in the map's order
    std::vector<std::string> absent;
};

// More records than are ordered on the stack, read in descending order,
// each name twice: the first of each is the one kept.
MapCase ManyCase()
{
    // Of the absent names, urn:n: and urn:n:100 are prefixes of real ones, and urn:n:0999 sorts
    // just ahead of the lowest, urn:n:1000.
    MapCase c{"many, each twice, descending", {}, {}, {"urn:n:", "urn:n:100", "urn:n:0999"}};
    // Adding 1000 keeps every number at four digits, so byte order and numeric order agree. The
    // two passes give 200 records, with each "second" 100 places behind its "first".
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 99; i >= 0; --i)
            c.read.emplace_back("urn:n:" + std::to_string(1000 + i), pass == 0 ? "first" : "second");
    for (int i = 0; i < 100; ++i)
        c.expected.emplace_back("urn:n:" + std::to_string(1000 + i), "first");
    return c;
}

TEST(PropertyMap, OrdersByNameKeepsTheFirstOfEachAndFinds)
{
    // In the row on unsigned bytes, the name with \xc3 must follow urn:z, as 0xC3 is above 0x7A;
    // compared as signed characters it would come first.
    const std::vector<MapCase> cases = {
        {"none", {}, {}, {"DAV:getetag", ""}},
        {"in order", {{"DAV:a", "1"}, {"DAV:b", "2"}}, {{"DAV:a", "1"}, {"DAV:b", "2"}}, {"DAV:", "DAV:c"}},
        {"as a server lists them",
         {{"DAV:resourcetype", ""}, {"DAV:getcontentlength", "14"}, {"DAV:getetag", "\"e\""}, {"DAV:displayname", "d"}},
         {{"DAV:displayname", "d"}, {"DAV:getcontentlength", "14"}, {"DAV:getetag", "\"e\""}, {"DAV:resourcetype", ""}},
         {"DAV:getcontenttype"}},
        {"the first of a name is kept wherever the others stand",
         {{"DAV:getetag", "1"}, {"DAV:getetag", "2"}, {"DAV:a", "x"}, {"DAV:getetag", "3"}, {"DAV:a", "y"}},
         {{"DAV:a", "x"}, {"DAV:getetag", "1"}},
         {}},
        {"names that are prefixes of others",
         {{"DAV:getetag", "3"}, {"DAV:get", "2"}, {"DAV:ge", "1"}},
         {{"DAV:ge", "1"}, {"DAV:get", "2"}, {"DAV:getetag", "3"}},
         {"DAV:g", "DAV:gete", "DAV:getetags"}},
        {"bytes as unsigned, case kept",
         {{"urn:\xc3\xa9", "e"}, {"urn:z", "z"}, {"urn:A", "A"}, {"URN:a", "U"}},
         {{"URN:a", "U"}, {"urn:A", "A"}, {"urn:z", "z"}, {"urn:\xc3\xa9", "e"}},
         {"urn:a", "urn:\xc3"}},
        {"no namespace, and a record without a name",
         {{"bare", "b"}, {"", "unnamed"}, {"DAV:x", "x"}},
         {{"", "unnamed"}, {"DAV:x", "x"}, {"bare", "b"}},
         {"DAV:bare"}},
        ManyCase(),
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PropertyRecord> records(c.read.size());
        // The XML text and value object stay empty, since the map looks at names only.
        for (size_t i = 0; i < c.read.size(); ++i)
            records[i].Set(c.read[i].first, c.read[i].second, "", nullptr);
        const PropertyMap map(std::move(records));

        std::vector<Named> seen;
        // Each Item is a temporary, but its members are references, so `name` and `record` reach
        // the map's own storage and their addresses can be compared.
        for (const auto& [name, record] : map) {
            EXPECT_EQ(&name, &record.m_name); // the key is the record's own name
            seen.emplace_back(name.String(), record.GetValue());
        }
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(map.size(), c.expected.size());
        EXPECT_EQ(map.empty(), c.expected.empty());

        for (const auto& [name, value] : c.expected) {
            const auto found = map.find(name);
            // Stops the test on a miss, because the lines below dereference the iterator.
            ASSERT_NE(found, map.end()) << name;
            EXPECT_EQ(found->first, name);
            EXPECT_EQ(found->second.m_value, value);
            EXPECT_EQ(map.count(name), 1u);
            // Both lookups must reach the same stored record, not an equal copy.
            EXPECT_EQ(&map.at(name), &found->second);
        }
        // DAV:gete, for example, bisects to DAV:getetag, so the lookup must still compare the
        // names for equality.
        for (const std::string& name : c.absent) {
            EXPECT_EQ(map.find(name), map.end()) << name;
            EXPECT_EQ(map.count(name), 0u);
            EXPECT_THROW((void)map.at(name), std::out_of_range);
        }
    }
}

} // namespace
} // namespace kestrum
