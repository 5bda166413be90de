// The grid edit commands: each reads its data, lets the model make one edit
// with an undo request and holds what the request collected. Merge, split
// and clear ask the model first and refuse with the global error code 1.
#include "Platform/Public/DataInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {

namespace {

// Insert Rows and Insert Columns: range, side (0x1002), height or width (0x1008).
template <bool kRows>
class CInsertLinesCmd : public CTableEditCmd {
public:
    explicit CInsertLinesCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    // Only the table and the range are required. The same body serves rows and columns, so a
    // change here reaches both commands.
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ITableRangeCmdData> range = Data<ITableRangeCmdData>();
        // Side and size may be absent: without a side the lines go in before the range's start,
        // and without a size the model is given 0.0.
        InterfacePtr<IIntData> side = Data<IIntData>();
        InterfacePtr<IRealData> size = Data<IRealData>();
        if (!grid || !range)
            return Refuse();
        const GridSpan lines(range->GetStart(), range->GetCount());
        // Any side other than 0 counts as after.
        const bool16 after = side && side->Get() != 0 ? kTrue : kFalse;
        const ZelReal extent = size ? size->Get() : 0.0;
        // The request is local to Do, so whatever the edit's undo needs must be taken out with
        // OrphanUndoer and given to Hold before the function returns. An edit made without that
        // last step would leave the command nothing to undo it with.
        CompositeUndoerRequest request;
        // An ordinary if, so both branches are compiled in both instances; kRows only picks the
        // one that runs.
        if (kRows)
            grid->InsertRows(lines, after, extent, 0, request);
        else
            grid->InsertColumns(lines, after, extent, 0, request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf(kRows ? "Insert Rows" : "Insert Columns"); }
};

// Deletes rows in one of two forms the model offers. Delete Table makes the same choice through
// ITableCommands: DeleteRows when it also unanchors the table, DeleteRowsInUndo when it leaves the
// anchor in the story.
class CDeleteRowsCmd : public CTableEditCmd {
public:
    explicit CDeleteRowsCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ITableRangeCmdData> range = Data<ITableRangeCmdData>();
        InterfacePtr<IBoolData> normal = Data<IBoolData>();
        if (!grid || !range)
            return Refuse();
        const GridSpan rows(range->GetStart(), range->GetCount());
        CompositeUndoerRequest request;
        // A missing flag means the normal deletion. Only a flag that is present and false selects
        // DeleteRowsInUndo, so a caller wanting that form has to set it explicitly.
        if (!normal || normal->Get())
            grid->DeleteRows(rows, request);
        else
            grid->DeleteRowsInUndo(rows, request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("Delete Rows"); }
};

// Columns have a single form of deletion, so no flag is read here and the range is the only data
// needed.
class CDeleteColumnsCmd : public CTableEditCmd {
public:
    explicit CDeleteColumnsCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ITableRangeCmdData> range = Data<ITableRangeCmdData>();
        if (!grid || !range)
            return Refuse();
        CompositeUndoerRequest request;
        grid->DeleteColumns(GridSpan(range->GetStart(), range->GetCount()), request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("Delete Columns"); }
};

class CMergeCellsCmd : public CTableEditCmd {
public:
    explicit CMergeCellsCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ICellAreaCmdData> area = Data<ICellAreaCmdData>();
        // The order matters: the null checks come first because CanMergeCells is called through
        // both pointers. A refusal happens before any request exists, so the grid is unchanged and
        // there is nothing to hold.
        if (!grid || !area || !grid->CanMergeCells(area->GetArea()))
            return Refuse();
        CompositeUndoerRequest request;
        grid->MergeCells(area->GetArea(), request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("Merge Cells"); }
};

// Unlike merge and split, this command has no question to put to the model first. It refuses only
// when the table or the address is missing, and otherwise passes the address on as given.
class CUnmergeCellCmd : public CTableEditCmd {
public:
    explicit CUnmergeCellCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ICellAddressCmdData> at = Data<ICellAddressCmdData>();
        if (!grid || !at)
            return Refuse();
        CompositeUndoerRequest request;
        grid->UnmergeCell(at->GetAddress(), request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("Unmerge Cell"); }
};

class CSplitCellCmd : public CTableEditCmd {
public:
    explicit CSplitCellCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ICellAddressCmdData> at = Data<ICellAddressCmdData>();
        InterfacePtr<ISplitCellCmdData> kind = Data<ISplitCellCmdData>();
        // The direction is settled before the check because CanSplitCell and SplitCell must be
        // given the same one; a cell may be asked about one way only to be split that way. Missing
        // data or kind 0 gives kFalse, any other kind gives kTrue.
        const bool16 horizontal = kind && kind->GetSplitKind() != 0 ? kTrue : kFalse;
        if (!grid || !at || !grid->CanSplitCell(at->GetAddress(), horizontal))
            return Refuse();
        CompositeUndoerRequest request;
        grid->SplitCell(at->GetAddress(), horizontal, request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("Split Cell"); }
};

class CClearCellsCmd : public CTableEditCmd {
public:
    explicit CClearCellsCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ICellAreaCmdData> area = Data<ICellAreaCmdData>();
        // An area without content is refused, so clearing cells that are already empty ends as an
        // error and not as a step that changes nothing.
        if (!grid || !area || !grid->AreaHasContent(area->GetArea()))
            return Refuse();
        CompositeUndoerRequest request;
        // The area is the very one just asked about, and the content removed can come back only
        // through what the request collects here.
        grid->ClearCellContents(area->GetArea(), request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("kTablesClear"); }
};

using CInsertRowsCmd = CInsertLinesCmd<true>;
using CInsertColumnsCmd = CInsertLinesCmd<false>;

} // namespace

// The aliases name the two instances of CInsertLinesCmd, and each is registered under its own
// implementation ID. A new command class in this file needs its own line here too.
ZEL_REGISTER_IMPLEMENTATION(CInsertRowsCmd, kInsertRowsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CInsertColumnsCmd, kInsertColumnsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CDeleteRowsCmd, kDeleteRowsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CDeleteColumnsCmd, kDeleteColumnsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CMergeCellsCmd, kMergeCellsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CUnmergeCellCmd, kUnmergeCellCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSplitCellCmd, kSplitCellCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CClearCellsCmd, kClearCellsCmdImpl)

} // namespace gridmere
