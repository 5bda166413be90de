// What the three table kinds (kinsoku, mojikumi, tsume) differ in for the
// commands that make, delete, copy and replace their tables.
#pragma once

#include "Platform/Public/ICJKTables.h"

namespace orientyl {

enum class TableKind { kKinsoku, kMojikumi, kTsume };

struct TableKindInfo {
    ClassID tableClass;   // the user table made by a create
    ZelIID tableIID;
    ZelIID listIID;
    ClassID attribute;    // the text attribute naming a table of the kind
    const char* defaultName;
};

inline const TableKindInfo& InfoOf(TableKind kind)
{
    static const TableKindInfo kinds[] = {
        {kKinsokuTableBoss, IKinsokuTable::kDefaultIID, IKinsokuTableList::kDefaultIID, kKinsokuAttrBoss, "Duplicate Kinsoku"},
        {kMojikumiTableBoss, IMojikumiTable::kDefaultIID, IMojikumiTableList::kDefaultIID, kMojikumiAttrBoss, "Duplicate Mojikumi"},
        {kTsumeTableBoss, ITsumeTable::kDefaultIID, ITsumeTableList::kDefaultIID, kTsumeTableAttrBoss, "Duplicate Tsume"},
    };
    return kinds[int(kind)];
}

// Fills target with source's contents: kinsoku sets and pairs, mojikumi
// entries and overrides (its tsume table and class set resolved by name in
// the target's workspace), tsume entries (the target emptied first). Either
// missing: nothing.
void CopyContents(TableKind kind, const UIDRef& source, const UIDRef& target);

} // namespace orientyl
