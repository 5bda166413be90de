// The table's command facade: each operation makes one command, fills its
// data, gives it the table as its item and processes it.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"

#include <functional>

namespace gridmere {

namespace {

// Turns each table operation into a processed command on the table that this object belongs to. A
// public method names a command boss and a fill step; Process creates the command, lets the step
// write its data through the Set helpers, and hands it to Run, which adds the table as the item
// and processes it. Stroke and cell attribute commands can also be made without being processed,
// and the matching Apply and Modify methods build on those. Cell text takes another path, straight
// to the table's text cell store. The object has no fields, so calls leave nothing behind in it.
class CTableCommands : public CZelImplementation<ITableCommands> {
public:
    explicit CTableCommands(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t InsertRows(const GridSpan& rows, int32_t side, const ZelReal& height) override
    {
        return InsertLines(kInsertRowsCmdBoss, rows, side, height);
    }
    int32_t InsertColumns(const GridSpan& columns, int32_t side, const ZelReal& width) override
    {
        return InsertLines(kInsertColumnsCmdBoss, columns, side, width);
    }
    // The row-deletion boolean is set true here rather than left to the
    // host's default, so the normal deletion never depends on it.
    int32_t DeleteRows(const GridSpan& rows) override { return DeleteRowsWith(rows, kTrue); }
    // Uses the same command boss as DeleteRows; only the boolean differs, kFalse here against
    // kTrue there.
    int32_t DeleteRowsInUndo(const GridSpan& rows) override { return DeleteRowsWith(rows, kFalse); }
    int32_t DeleteColumns(const GridSpan& columns) override
    {
        return Process(kDeleteColumnsCmdBoss, [&](ICommand* c) { SetRange(c, columns); });
    }
    int32_t MergeCells(const GridArea& area) override
    {
        return Process(kMergeCellsCmdBoss, [&](ICommand* c) { SetArea(c, area); });
    }
    int32_t UnmergeCell(const GridAddress& at) override
    {
        return Process(kUnmergeCellCmdBoss, [&](ICommand* c) { SetAddress(c, at); });
    }
    int32_t SplitCell(const GridAddress& at, int32_t splitKind) override
    {
        // The split needs two pieces of data on one command: the cell's address and the kind of
        // split.
        return Process(kSplitCellCmdBoss, [&](ICommand* c) {
            SetAddress(c, at);
            if (InterfacePtr<ISplitCellCmdData> kind{c, ISplitCellCmdData::kDefaultIID})
                kind->SetSplitKind(splitKind);
        });
    }
    int32_t ResizeRows(const GridSpan& rows, const ZelReal& height) override
    {
        return Process(kResizeRowsCmdBoss, [&](ICommand* c) {
            SetRange(c, rows);
            SetReal(c, height);
        });
    }
    int32_t ResizeColumns(const GridSpan& columns, const ZelReal& width) override
    {
        return Process(kResizeColumnsCmdBoss, [&](ICommand* c) {
            SetRange(c, columns);
            SetReal(c, width);
        });
    }
    int32_t ApplyRowAttributes(const GridSpan& rows, const AttributeBossList* list) override
    {
        return Process(kApplyRowAttrCmdBoss, [&](ICommand* c) {
            SetRange(c, rows);
            SetList(c, list);
        });
    }
    int32_t ApplyColumnAttributes(const GridSpan& columns, const AttributeBossList* list) override
    {
        return Process(kApplyColumnAttrCmdBoss, [&](ICommand* c) {
            SetRange(c, columns);
            SetList(c, list);
        });
    }
    int32_t ApplyCellStroke(const GridArea& area, const CellStrokeInfo& stroke) override
    {
        // Making and processing are separate steps, so the command sent here is built exactly like
        // the one a caller gets from CreateApplyCellStrokeCmd.
        return ProcessMade(CreateApplyCellStrokeCmd(area, stroke), stroke);
    }
    int32_t ModifyCellStroke(const GridArea& area, const CellStrokeInfo& stroke) override
    {
        return ProcessMade(CreateModifyCellStrokeCmd(area, stroke), stroke);
    }
    int32_t SwapStrokeAndFill(const GridArea& area) override
    {
        return Process(kSwapStrokeAndFillCmdBoss, [&](ICommand* c) { SetArea(c, area); });
    }
    int32_t ApplyCellAttributes(const GridArea& area, const AttributeBossList* list) override
    {
        InterfacePtr<ICommand> command(CreateApplyCellAttributesCmd(area, list));
        // A null command needs no check here, because Run answers 1 for it.
        return Run(command);
    }
    int32_t ClearCellAttributes(const GridArea& area, const AttributeBossList* list) override
    {
        return Process(kClearCellAttrCmdBoss, [&](ICommand* c) {
            SetArea(c, area);
            SetList(c, list);
        });
    }
    int32_t ApplyTableAttributes(const AttributeBossList* list) override
    {
        // No range or area goes with the list, since the command's item, the table, already says
        // what it applies to.
        return Process(kApplyTableAttrCmdBoss, [&](ICommand* c) { SetList(c, list); });
    }
    int32_t SetTableAttributesUID(const UIDRef& attributes) override
    {
        return Process(kSetTableAttrUIDCmdBoss, [&](ICommand* c) { SetUID(c, attributes); });
    }
    // The command comes back filled but not processed and without an item list; a caller that
    // processes it itself must give it the table as its item, as Run does. The creator ID set in
    // ProcessMade is not on it either.
    ICommand* CreateApplyCellStrokeCmd(const GridArea& area, const CellStrokeInfo& stroke) override
    {
        return MakeStrokeCmd(area, stroke, kTrue);
    }
    ICommand* CreateModifyCellStrokeCmd(const GridArea& area, const CellStrokeInfo& stroke) override
    {
        return MakeStrokeCmd(area, stroke, kFalse);
    }
    ICommand* CreateApplyCellAttributesCmd(const GridArea& area, const AttributeBossList* list) override
    {
        // As with the stroke commands, the item list is left to whoever processes the command. A
        // command that could not be made is returned as null.
        ICommand* command = CmdUtils::CreateCommand(kApplyCellAttrCmdBoss);
        if (command) {
            SetArea(command, area);
            SetList(command, list);
        }
        return command;
    }
    // A cell's text is kept by the text cell store of the table frames'
    // side, which tables here do not have: there is nothing to set.
    // The text cell store edits the story through its own commands.
    int32_t SetCellText(const GridAddress& at, const WideString& text) override
    {
        // Each step may come back empty: no table gives no store, and no store gives no cell text
        // interface, which ends in 1. Otherwise the store's own answer is returned unchanged.
        InterfacePtr<IGridmere> table(this, IGridmere::kDefaultIID);
        InterfacePtr<IZelUnknown> store(table ? table->QueryTextCellStore() : nullptr);
        InterfacePtr<ITableCellText> cells(store, ITableCellText::kDefaultIID);
        return cells ? cells->SetCellText(at, text, 0) : 1;
    }
    int32_t ClearCells(const GridArea& area) override
    {
        return Process(kClearCellsCmdBoss, [&](ICommand* c) { SetArea(c, area); });
    }
    int32_t AddTableStore(const UIDRef& store) override
    {
        return Process(kAddTableStoreCmdBoss, [&](ICommand* c) { SetUID(c, store); });
    }
    int32_t AddCellContentStore(ClassID contentType, const UIDRef& store) override
    {
        // Two values travel together: the reference to the store and the class of content it
        // keeps. The second is written only if the command has a class ID interface.
        return Process(kAddCellContentStoreCmdBoss, [&](ICommand* c) {
            SetUID(c, store);
            if (InterfacePtr<IClassIDData> type{c, IClassIDData::kDefaultIID})
                type->Set(contentType);
        });
    }

private:
    // Rows and columns differ only in the command class. The span holds the reference line and the
    // number of new lines, and side picks where they go: rows {1, 2} with side 1 insert two rows
    // after row 1, which become rows 2 and 3.
    int32_t InsertLines(ClassID cls, const GridSpan& lines, int32_t side, const ZelReal& size)
    {
        return Process(cls, [&](ICommand* c) {
            SetRange(c, lines);
            if (InterfacePtr<IIntData> after{c, IIntData::kDefaultIID})
                after->Set(side);
            SetReal(c, size);
        });
    }
    int32_t DeleteRowsWith(const GridSpan& rows, bool16 normal)
    {
        return Process(kDeleteRowsCmdBoss, [&](ICommand* c) {
            SetRange(c, rows);
            if (InterfacePtr<IBoolData> flag{c, IBoolData::kDefaultIID})
                flag->Set(normal);
        });
    }
    ICommand* MakeStrokeCmd(const GridArea& area, const CellStrokeInfo& stroke, bool16 flagged)
    {
        // Applying and modifying a stroke share this one command boss; the boolean set below is
        // what tells them apart, kTrue for apply and kFalse for modify.
        ICommand* command = CmdUtils::CreateCommand(kModifyCellStrokeCmdBoss);
        if (!command)
            return nullptr;
        SetArea(command, area);
        if (InterfacePtr<ICellStrokeCmdData> data{command, ICellStrokeCmdData::kDefaultIID})
            data->SetStrokeInfo(stroke);
        if (InterfacePtr<IBoolData> flag{command, IBoolData::kDefaultIID})
            flag->Set(flagged);
        return command;
    }
    int32_t ProcessMade(ICommand* made, const CellStrokeInfo& stroke)
    {
        InterfacePtr<ICommand> command(made);
        // The stroke's edge bits are passed as the creator ID as well as inside the stroke data,
        // so edges of 0x3f give ClassID(0x3f). This has to be done before Run processes the
        // command.
        if (command)
            command->SetCreatorID(ClassID(stroke.edges));
        return Run(command);
    }
    // The fill step runs before this returns, so the lambdas may capture the caller's arguments by
    // reference. It is skipped when no command could be made, which spares each lambda a null
    // check.
    int32_t Process(ClassID cls, const std::function<void(ICommand*)>& fill)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
        if (command)
            fill(command);
        return Run(command);
    }
    // Gives the command the table as its item and processes it; 1 when it
    // could not be made.
    int32_t Run(ICommand* command)
    {
        if (!command)
            return 1;
        // The list is built on the database of this object and holds one UID, that of the table,
        // so a command works on the table whose facade was called.
        UIDList items(::GetDataBase(this));
        items.Append(::GetUID(this));
        command->SetItemList(items);
        // The result of processing is passed on as it is, so a caller can't tell a 1 returned by
        // the command from the 1 for a command that was not made.
        return CmdUtils::ProcessCommand(command);
    }

    // GridSpan's field names mislead here: rows carries the first line and cols the number of
    // lines, for columns as well as rows. The span {1, 2} becomes start 1 and count 2.
    static void SetRange(ICommand* c, const GridSpan& lines)
    {
        // As in the other Set helpers, a command without the interface is left as it is and no
        // error is reported, so a boss that lacks it runs without this value.
        if (InterfacePtr<ITableRangeCmdData> range{c, ITableRangeCmdData::kDefaultIID})
            range->Set(lines.rows, lines.cols);
    }
    static void SetArea(ICommand* c, const GridArea& area)
    {
        if (InterfacePtr<ICellAreaCmdData> data{c, ICellAreaCmdData::kDefaultIID})
            data->SetArea(area);
    }
    static void SetAddress(ICommand* c, const GridAddress& at)
    {
        if (InterfacePtr<ICellAddressCmdData> data{c, ICellAddressCmdData::kDefaultIID})
            data->SetAddress(at);
    }
    static void SetReal(ICommand* c, const ZelReal& value)
    {
        if (InterfacePtr<IRealData> data{c, IRealData::kDefaultIID})
            data->Set(value);
    }
    // The pointer is handed on without a check, so a null list reaches SetAttributes as null.
    static void SetList(ICommand* c, const AttributeBossList* list)
    {
        if (InterfacePtr<IAttributeListCmdData> data{c, IAttributeListCmdData::kDefaultIID})
            data->SetAttributes(list);
    }
    static void SetUID(ICommand* c, const UIDRef& ref)
    {
        if (InterfacePtr<IUIDData> data{c, IUIDData::kDefaultIID})
            data->Set(ref);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableCommands, kTableCommandsImpl)

} // namespace gridmere
