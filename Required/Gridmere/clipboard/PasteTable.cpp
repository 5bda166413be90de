// Pasting the scrap table into text: "Paste" replaces the focus's selected
// text by a new table of the scrap's size, fills it with "Paste Cells" in
// the whole-table mode, gives it text cells as its default and puts the
// caret at the start of its first cell. Its step is the commands' it runs.
// The text helper answers a text selection's scrap suite (service of the
// host's text paste helpers).
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/clipboard/TablePasteHelper.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {
namespace {

// Builds a new table in a story by running other commands from within one outer command, each
// depending on what the one before left behind. The helper supplies the focus and the scrap
// handler through the command's data, and wraps the run in a copy bracket between the scrap's
// database and the document's. Do has no return value, so its failures travel through the global
// error code: an error already set there is kept, and a general failure is set only when there is
// none.
int32_t Failed()
{
    const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
    if (code == IErrorUtils::kSuccess)
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    return ErrorUtils::ZelGetGlobalErrorCode();
}

class CPasteTableCmd : public Command {
public:
    explicit CPasteTableCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // The database comes from the text model behind the focus, so the data must have been filled
    // before the command is processed. Without a model the target database is null, and Do then
    // fails on the same missing model.
    void SetUpTarget() override
    {
        InterfacePtr<IPasteData> data(this, IPasteData::kDefaultIID);
        InterfacePtr<ITextFocus> focus(data ? data->QueryFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        SetTargetDataBase(model ? ::GetDataBase(model) : nullptr);
    }

    void Do() override
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<IPasteData> data(this, IPasteData::kDefaultIID);
        InterfacePtr<ITextFocus> focus(data ? data->QueryFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        InterfacePtr<IZelUnknown> handler(data ? data->QueryHandler() : nullptr);
        const UIDRef scrap = ScrapTableOf(handler);
        InterfacePtr<IGridmere> source(scrap, IGridmere::kDefaultIID);
        // A scrap emptied for a copy holds a table of no cells: nothing to paste.
        if (!cmds || !model || !source || source->GetRowCount() <= 0 || source->GetColumnCount() <= 0) {
            Failed();
            return;
        }
        IDataBase* db = ::GetDataBase(model);
        // The selected text goes first; the table takes its place.
        const RangeData selected = focus->GetRange();
        // A bare caret has length 0 and nothing is deleted; the table then goes in at the caret.
        if (selected.Length() > 0) {
            InterfacePtr<ICommand> erase(model->CreateDeleteCmd(selected.start, selected.Length()));
            if (!erase || cmds->ProcessCommand(erase) != 0) {
                Failed();
                return;
            }
        }
        // The insertion point is asked of the focus again, because the range saved above describes
        // the story before the deletion.
        const int32_t at = focus->GetStart(nullptr);
        InterfacePtr<ICommand> create(cmds->CreateCommand(kCreateTableCmdBoss));
        InterfacePtr<INewTableCmdData> table(create, INewTableCmdData::kDefaultIID);
        if (!create || !table) {
            Failed();
            return;
        }
        // The new table takes its size from the scrap, so a 3x4 scrap gets a 3x4 table and the
        // paste at (0, 0) below has a matching cell for each source cell.
        table->Set(db, model->GetStoryUID(), at, source->GetRowCount(), source->GetColumnCount(), 0.0, 0.0,
                   kInvalidClass);
        // An empty item list counts as failure even when the command returned 0, since the next
        // step reads the new table's reference from entry 0.
        if (cmds->ProcessCommand(create) != 0 || create->GetItemList()->Length() == 0) {
            Failed();
            return;
        }
        const UIDRef made = create->GetItemList()->GetRef(0);
        InterfacePtr<ICommand> paste(cmds->CreateCommand(kPasteCellsCmdBoss));
        InterfacePtr<IPasteCellsCmdData> cells(paste, IPasteCellsCmdData::kDefaultIID);
        if (!paste || !cells) {
            Failed();
            return;
        }
        // Unlike a paste into a cell selection, this uses the whole-table mode, and the address is
        // the new table's first cell.
        cells->Set(scrap, made, {0, 0}, kPasteWholeTable);
        if (cmds->ProcessCommand(paste) != 0) {
            Failed();
            return;
        }
        // The list holds one attribute, the default cell type set to the text cell class. It is a
        // local object lent to ApplyTableAttributes by pointer for the call.
        AttributeBossList textCells;
        ApplyNewTableAttr<ITableAttrCellType>(textCells, kCellDefaultCellTypeAttrBoss, kTextCellStoryThreadBoss);
        InterfacePtr<ITableCommands> commands(made, ITableCommands::kDefaultIID);
        if (!commands || commands->ApplyTableAttributes(&textCells) != 0) {
            Failed();
            return;
        }
        // Both closing calls come after the last step that can fail, so the caret is not moved,
        // nor EndPaste called, for a paste that broke off earlier.
        PlaceCaret(model, made);
        data->EndPaste();
    }

    ZelString* CreateName() override { return new ZelString("Paste"); }

private:
    // The story's first focus at the start of cell (0, 0)'s text.
    static void PlaceCaret(ITextModel* model, const UIDRef& table)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        RangeData cell;
        // The order of the tests matters: the grid ID of cell (0, 0) is asked for only once the
        // table is known to have a row and a column. Any miss leaves the focus as it is without
        // setting an error, so the paste still counts as done.
        if (!grid || grid->GetRowCount() <= 0 || grid->GetColumnCount() <= 0 ||
            !model->GetThreadRange(table.GetUID(), grid->GetGridID({0, 0}), &cell))
            return;
        InterfacePtr<ITextFocusManager> foci(model, ITextFocusManager::kDefaultIID);
        if (!foci)
            return;
        // Start and end are the same position, which makes a caret rather than a selection of the
        // cell's text.
        const RangeData caret{cell.start, cell.start, 0};
        // An existing focus is moved in preference to adding another; a new one is made only when
        // the model has none.
        if (foci->CountFoci() > 0)
            foci->SetFocusRange(0, caret, kTrue);
        else
            InterfacePtr<ITextFocus> focus(foci->NewFocus(caret)); // the list keeps its own reference
    }
};

// Pastes the scrap as a new table at a text selection. There is no fit test as there is for cell
// selections, because the table is created at the scrap's size.
class CTextTablePasteHelper : public CTablePasteHelper {
public:
    explicit CTextTablePasteHelper(IZelUnknown* boss) : CTablePasteHelper(boss) {}
    int32_t GetHelperKind() override { return 2; }

    void CanPasteFromScrap(DataExchangeResponse* response, IZelUnknown* target, IDataExchangeController* controller,
                           IZelUnknown*) override
    {
        if (!response)
            return;
        *response = kInvalidDataExchangeResponse;
        InterfacePtr<ITextTarget> text(target, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(text ? text->QueryTextFocus() : nullptr);
        if (!focus || !controller || !controller->CanUseClipboard())
            return;
        DataExchangeResponse answer;
        InterfacePtr<IDataExchangeHandler> handler(QueryTableHandler(controller, &answer));
        // Copying the answer is enough even for a handler of another flavour, since
        // QueryTableHandler leaves the response invalid in that case.
        if (handler)
            *response = answer;
    }
    int32_t PasteFromScrap(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown*) override
    {
        if (!controller || !controller->CanUseClipboard())
            return IErrorUtils::kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryCurrentHandler());
        // The last test asks whether the scrap data names a table at all, so a handler without one
        // is refused before any command is created.
        if (!handler || handler->GetDefaultFormat() != kZelTableFlavor || handler->IsEmpty() ||
            !ScrapTableOf(handler).GetDataBase())
            return IErrorUtils::kFailure;
        InterfacePtr<ITextTarget> text(target, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(text ? text->QueryTextFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        Utils<ICmdUtils> cmds;
        // The command is created only when the target led to a text model, so a missing target,
        // focus or model all end in the one failure return below.
        InterfacePtr<ICommand> paste(cmds && model ? cmds->CreateCommand(kPasteTableCmdBoss) : nullptr);
        InterfacePtr<IPasteData> data(paste, IPasteData::kDefaultIID);
        if (!paste || !data)
            return IErrorUtils::kFailure;
        // This has to precede ProcessCommand: the command's SetUpTarget and Do both read the focus
        // and the handler from this data.
        data->Set(focus, handler);
        InterfacePtr<IDataBaseCopyBracket> bracket(gPlugInHost, IDataBaseCopyBracket::kDefaultIID);
        // Tells the host which two databases the copy runs between. A bracket that is absent or
        // does not open does not stop the paste, but only one that opened is closed.
        const bool open = bracket && bracket->BeginCopy(controller->GetScrapDataBase(), ::GetDataBase(model));
        TransferPasteOption(target, paste);
        // Holding the result until the bracket is closed keeps the begin and end calls paired when
        // the command fails.
        const int32_t result = cmds->ProcessCommand(paste);
        if (open)
            bracket->EndCopy();
        return result;
    }
    void TransferPasteOption(IZelUnknown* source, ICommand* command) override { TransferPasteBool(source, command); }
};

} // namespace

// A command without a boolean is left untouched. If it has one, it is always written: a source
// without a boolean gives false, replacing whatever the command held, so an earlier value does not
// survive the call.
void TransferPasteBool(IZelUnknown* source, ICommand* command)
{
    InterfacePtr<IBoolData> to(command, IBoolData::kDefaultIID);
    if (!to)
        return;
    InterfacePtr<IBoolData> from(source, IBoolData::kDefaultIID);
    to->Set(from ? from->Get() : kFalse);
}

ZEL_REGISTER_IMPLEMENTATION(CPasteTableCmd, kPasteTableCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CTextTablePasteHelper, kTextTablePasteHelperImpl)

} // namespace gridmere
