// The attribute commands: each hands one operation of the table's
// ITableAttributes an undo request and holds the undoer. Apply Table
// Attributes keeps no undoer (its step's stored data say it all); Swap
// Stroke and Fill processes a stroke and an attribute command per anchor.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <vector>

namespace gridmere {

namespace {

// Turns the data attached to a command into a change of a table's cell, line or table attributes,
// its strokes or its line sizes. Each Do fetches the table's interface and the command's data
// interfaces, refuses if a required one is null, and only then makes the change, so a refusal
// comes before any edit. Pairs of commands that differ in one call and a name share a template,
// and the aliases near the end name the instantiations that get registered. Swap Stroke and Fill
// works differently: it reads the cell store and runs commands obtained from ITableCommands.
enum class CellOp { kApply, kClear };

// kOp is a compile-time constant, so an instantiation takes the same branch in Do and in
// CreateName. The branches are plain ifs, so both calls must compile for either value.
template <CellOp kOp>
class CCellAttrCmd : public CTableEditCmd {
public:
    explicit CCellAttrCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITableAttributes> attributes = TableInterface<ITableAttributes>();
        InterfacePtr<ICellAreaCmdData> area = Data<ICellAreaCmdData>();
        InterfacePtr<IAttributeListCmdData> list = Data<IAttributeListCmdData>();
        // All three are dereferenced below, so the test has to stay ahead of the first use.
        if (!attributes || !area || !list)
            return Refuse();
        // The request is a local that the attribute call receives by address. Its undoer has to be
        // taken out and held before Do returns and the request is destroyed.
        CompositeUndoerRequest request;
        if (kOp == CellOp::kApply)
            attributes->ApplyCellAttributes(area->GetArea(), list->GetAttributes(), &request);
        else
            attributes->ClearCellAttributes(area->GetArea(), list->GetAttributes(), &request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override
    {
        return NameOf(kOp == CellOp::kApply ? "Apply Cell Attributes" : "Clear Cell Attributes");
    }
};

// Rows and columns read the same two data interfaces, a line range and an attribute list; kRows
// decides only which call receives them.
template <bool kRows>
class CLineAttrCmd : public CTableEditCmd {
public:
    explicit CLineAttrCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITableAttributes> attributes = TableInterface<ITableAttributes>();
        InterfacePtr<ITableRangeCmdData> range = Data<ITableRangeCmdData>();
        InterfacePtr<IAttributeListCmdData> list = Data<IAttributeListCmdData>();
        if (!attributes || !range || !list)
            return Refuse();
        const TableRange lines{range->GetStart(), range->GetCount()};
        CompositeUndoerRequest request;
        if (kRows)
            attributes->ApplyRowAttributes(lines, list->GetAttributes(), &request);
        else
            attributes->ApplyColumnAttributes(lines, list->GetAttributes(), &request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf(kRows ? "Apply Row Attributes" : ""); }
};

// Uses the same range data as the line attribute commands, but takes one real number in place of
// an attribute list. That single value is passed for the whole range, as a height or a width
// depending on kRows.
template <bool kRows>
class CResizeLinesCmd : public CTableEditCmd {
public:
    explicit CResizeLinesCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITableAttributes> attributes = TableInterface<ITableAttributes>();
        InterfacePtr<ITableRangeCmdData> range = Data<ITableRangeCmdData>();
        InterfacePtr<IRealData> size = Data<IRealData>();
        if (!attributes || !range || !size)
            return Refuse();
        const TableRange lines{range->GetStart(), range->GetCount()};
        CompositeUndoerRequest request;
        if (kRows)
            attributes->SetRowHeight(lines, size->Get(), &request);
        else
            attributes->SetColumnWidth(lines, size->Get(), &request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf(kRows ? "Resize Rows" : "Resize Columns"); }
};

class CModifyCellStrokeCmd : public CTableEditCmd {
public:
    explicit CModifyCellStrokeCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    // Chooses between two stroke operations with the same area and stroke data. The boolean is
    // optional and is therefore left out of the refusal test.
    void Do() override
    {
        InterfacePtr<ITableAttributes> attributes = TableInterface<ITableAttributes>();
        InterfacePtr<ICellAreaCmdData> area = Data<ICellAreaCmdData>();
        InterfacePtr<ICellStrokeCmdData> stroke = Data<ICellStrokeCmdData>();
        InterfacePtr<IBoolData> flagged = Data<IBoolData>();
        if (!attributes || !area || !stroke)
            return Refuse();
        SingleUndoerRequest request;
        // Missing boolean data counts as true: without IBoolData or with true, ApplyCellStrokes
        // runs, and only an explicit false reaches ApplyCellStrokesUnflagged. The null test must
        // come first, because Get is called through the pointer.
        if (!flagged || flagged->Get())
            attributes->ApplyCellStrokes(area->GetArea(), stroke->GetStrokeInfo(), &request);
        else
            attributes->ApplyCellStrokesUnflagged(area->GetArea(), stroke->GetStrokeInfo(), &request);
        Hold(request.OrphanUndoer());
    }
    ZelString* CreateName() override { return NameOf("Modify Cell Stroke"); }
};

class CApplyTableAttrCmd : public CTableEditCmd {
public:
    explicit CApplyTableAttrCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    // Needs no area or range, since the attributes go to the table as a whole; the list is the
    // only data that can cause a refusal.
    void Do() override
    {
        InterfacePtr<ITableAttributes> attributes = TableInterface<ITableAttributes>();
        InterfacePtr<IAttributeListCmdData> list = Data<IAttributeListCmdData>();
        if (!attributes || !list)
            return Refuse();
        attributes->ApplyTableAttributes(list->GetAttributes());
    }
    ZelString* CreateName() override { return NameOf("Apply Table Attributes"); }
};

// Every anchor's fill becomes its stroke and its stroke (side 0) its fill:
// all values are read before the first command runs.
class CSwapStrokeAndFillCmd : public CTableEditCmd {
public:
    explicit CSwapStrokeAndFillCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    // Works in two passes: the loop over the cells only reads and queues, and the loop over the
    // queue makes the changes. Merging them would let a later read see values an earlier command
    // had already swapped. There is no request and no Hold here, because the edits are made by the
    // queued commands.
    void Do() override
    {
        InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
        InterfacePtr<ITableCellStore> store = TableInterface<ITableCellStore>();
        InterfacePtr<ITableCommands> commands = TableInterface<ITableCommands>();
        InterfacePtr<ICellAreaCmdData> area = Data<ICellAreaCmdData>();
        if (!grid || !store || !commands || !area)
            return Refuse();
        std::vector<InterfacePtr<ICommand>> queued;
        const GridArea whole = area->GetArea();
        for (GridmereCellIterator it = grid->BeginCells(whole), end = grid->EndCells(whole); it != end; ++it) {
            const GridAddress at = *it;
            // Both factories take an area, so the address is first turned into the area its cell
            // covers.
            const GridArea cell = grid->GetCellArea(at);
            CellStrokeInfo stroke;
            stroke.edges = CellStrokeInfo::kAllEdges;
            // The mask names exactly the three values filled in below. A further value copied from
            // the fill would need its own bit here.
            stroke.valueMask = CellStrokeInfo::kColor | CellStrokeInfo::kTint | CellStrokeInfo::kOverprint;
            double tint = 100.0;
            store->GetFillColor(stroke.color, at);
            store->GetFillTint(tint, at);
            stroke.tint = tint;
            stroke.overprint = store->GetFillOverprint(at);
            UID color = kInvalidUID;
            double strokeTint = 100.0;
            // Side 0 speaks for the whole cell, while the new stroke goes to all edges, so
            // differing edges are lost. With a yellow fill, side 0 red and side 1 blue, the cell
            // ends with a red fill and yellow edges; a second swap makes every edge red, and the
            // blue does not return.
            store->GetStrokeColor(color, at, 0, nullptr, nullptr);
            store->GetStrokeTint(strokeTint, at, 0, nullptr, nullptr);
            const bool16 overprint = store->GetStrokeOverprint(at, 0, nullptr, nullptr);
            AttributeBossList fill;
            ApplyNewTableAttr<ITableAttrUID>(fill, kCellFillColorAttrBoss, color);
            // Takes strokeTint, the value read from side 0; tint holds the old fill's value and
            // belongs to the stroke built above.
            ApplyNewTableAttr<ITableAttrReal>(fill, kCellFillTintAttrBoss, strokeTint);
            ApplyNewTableAttr<ITableAttrBoolean>(fill, kCellFillOverprintAttrBoss, overprint);
            // Each cell adds two entries, stroke first and fill second, so an area with three
            // anchors queues six. Both already carry the values read above, so neither depends on
            // what the other changes.
            queued.emplace_back(commands->CreateApplyCellStrokeCmd(cell, stroke));
            queued.emplace_back(commands->CreateApplyCellAttributesCmd(cell, &fill));
        }
        // One item list naming the edited table serves every queued command.
        UIDList items(Table().GetDataBase());
        items.Append(Table().GetUID());
        for (InterfacePtr<ICommand>& command : queued) {
            if (!command)
                continue;
            command->SetItemList(items);
            // The first nonzero result ends the loop, and the commands queued after it are not
            // run.
            if (CmdUtils::ProcessCommand(command) != 0)
                return;
        }
    }
    ZelString* CreateName() override { return NameOf("Swap Stroke and Fill"); }
};

using CApplyCellAttrCmd = CCellAttrCmd<CellOp::kApply>;
using CClearCellAttrCmd = CCellAttrCmd<CellOp::kClear>;
using CApplyRowAttrCmd = CLineAttrCmd<true>;
using CApplyColumnAttrCmd = CLineAttrCmd<false>;
using CResizeRowsCmd = CResizeLinesCmd<true>;
using CResizeColumnsCmd = CResizeLinesCmd<false>;

} // namespace

// The classes sit in an unnamed namespace, so other source files cannot name them. A new command
// therefore needs its registration here, with an implementation ID of its own.
ZEL_REGISTER_IMPLEMENTATION(CApplyCellAttrCmd, kApplyCellAttrCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CClearCellAttrCmd, kClearCellAttrCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CApplyRowAttrCmd, kApplyRowAttrCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CApplyColumnAttrCmd, kApplyColumnAttrCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CResizeRowsCmd, kResizeRowsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CResizeColumnsCmd, kResizeColumnsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CModifyCellStrokeCmd, kModifyCellStrokeCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CApplyTableAttrCmd, kApplyTableAttrCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSwapStrokeAndFillCmd, kSwapStrokeAndFillCmdImpl)

} // namespace gridmere
