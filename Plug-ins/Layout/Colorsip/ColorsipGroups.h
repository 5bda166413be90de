// The eight attribute groups of the pick-up tool as data: each group's
// rows (the check boxes of the options tree), its default classes and its
// place in the tree. One table serves the group objects and the tree.
#pragma once

#include "Platform/Public/IDType.h"

#include <cstdint>
#include <span>
#include <vector>

namespace colorsip {

struct GroupRow {
    uint32_t widget;              // the row's widget ID in the tree
    const char* key;              // its text's string key
    std::vector<uint32_t> classes; // what turning it on adds (empty: the style row)
    uint32_t representative;      // present means the row is on; 0 for the style row
    bool IsStyleRow() const { return representative == 0; }
};

struct GroupDef {
    int32_t treeIndex;              // 0..7
    ZelIID iid;                     // the group's interface ID
    ImplementationID impl;
    const char* nameKey;            // the group check box's text; "" for the table group
    bool rowsReadEnabled;           // IsRowOn answers false while the group is disabled
    bool table;                     // the table group: no rows, no defaults
    std::vector<GroupRow> rows;
    std::vector<uint32_t> defaults; // in list order
};

// The groups by tree index (0 stroke, 1 fill, 2 character, 3 paragraph,
// 4 transparency, 5 Japanese character, 6 Japanese paragraph, 7 table).
std::span<const GroupDef> Groups();
// The group of an interface ID, or null.
const GroupDef* GroupOf(ZelIID iid);

} // namespace colorsip
