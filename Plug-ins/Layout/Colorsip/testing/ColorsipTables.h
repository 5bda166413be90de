// Tables for the pick-up tool's tests and benchmarks, in a host with the
// table plug-in loaded: made as New Table makes one, through the table's
// commands (its stores, the document's defaults, its rows and columns), and
// stroke records to set cells with.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/commands/ITableCommands.h"

namespace colorsip::testing {

inline UIDRef NewTable(IDataBase* db, int32_t rows, int32_t columns)
{
    const UIDRef ref(db, db->NewUID(gridmere::kTableModelBoss));
    InterfacePtr<gridmere::ITableCommands> commands(ref, gridmere::ITableCommands::kDefaultIID);
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<gridmere::IWorkspaceTableDefaults> defaults(
        db, document ? document->GetDocWorkSpace() : kInvalidUID, gridmere::IWorkspaceTableDefaults::kDefaultIID);
    if (!commands)
        return ref;
    commands->AddTableStore(UIDRef(db, db->NewUID(gridmere::kTableCellListBoss)));
    commands->AddTableStore(UIDRef(db, db->NewUID(gridmere::kGridIDAllocatorBoss)));
    if (defaults)
        commands->SetTableAttributesUID(UIDRef(db, defaults->GetOrCreateDefaults(defaults)));
    commands->InsertRows({0, rows}, 0, 0.0);
    commands->InsertColumns({0, columns}, 0, 0.0);
    return ref;
}

inline gridmere::CellStrokeInfo Stroke(uint32_t edges, double weight, UID colour, int32_t type, double tint)
{
    gridmere::CellStrokeInfo r;
    r.edges = edges;
    r.valueMask = gridmere::CellStrokeInfo::kAllValues;
    r.weight = weight;
    r.color = colour;
    r.strokeType = type;
    r.tint = tint;
    return r;
}

} // namespace colorsip::testing
