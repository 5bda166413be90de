// The book actions: a book panel's fly-out menu ("BinderonPopup") and the
// Book Page Numbering Options dialog it opens, and New Book and Open Book
// with the Open Book dialog. The menu always works on the panel in use and
// its book, looked up afresh at each call; no action keeps anything.
#include "Plug-ins/Layout/Binderon/BinderonFiles.h"
#include "Plug-ins/Layout/Binderon/BinderonIDs.h"
#include "Plug-ins/Layout/Binderon/BookOperations.h"
#include "Plug-ins/Layout/Binderon/BookViews.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/OpenFileDialogBase.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>

namespace binderon {

// Goes from the active book to its file path, from the path to the panel's action, and from the
// action to the palette's widget ID. Null when there is no active book, no panel known for its
// path, or a service is missing. Callers put the result in an InterfacePtr.
IControlView* QueryFrontBookView()
{
    InterfacePtr<IBookShelf> shelf(Shelf());
    IBookModel* book = shelf ? shelf->GetActiveBook() : nullptr;
    InterfacePtr<IBinderonList> panels(Application(), IBinderonList::kDefaultIID);
    Utils<IPaletteUtils> palettes;
    if (!book || !panels || !palettes)
        return nullptr;
    // The path is the key that ties a book to its panel. SaveBookAs therefore has to report a
    // changed path, or the lookup would go on with the old one.
    const ActionID action = panels->GetActionOfPath(ZelString(book->GetBookFile().GetPath()));
    return action == kInvalidActionID ? nullptr : palettes->QueryPalette(panels->GetWidgetIDOfAction(action));
}

// Makes a modal dialog from this plug-in's resources without opening it, so the caller can first
// store the dialog's input in it. Null when there is no dialog manager.
IDialog* CreateModalDialog(int32_t view)
{
    InterfacePtr<IDialogMgr> dialogs(Application(), IDialogMgr::kDefaultIID);
    if (!dialogs)
        return nullptr;
    RsrcSpec resource;
    resource.plugin = kBinderonPluginID;
    resource.type = 501;
    resource.id = view;
    return dialogs->CreateNewDialog(resource, IDialogMgr::kModal);
}

void OpenPageNumberingOptions(IBookModel* book)
{
    // A null book gives a null dialog, and the one check below covers both cases.
    InterfacePtr<IDialog> dialog(book ? CreateModalDialog(kPageNumberingOptionsView) : nullptr);
    InterfacePtr<IUIDData> target(dialog, IUIDData::kDefaultIID);
    if (!dialog || !target)
        return;
    // Set before Open, because the controller reads the book from the dialog's own data when it
    // fills its fields and again on OK.
    target->Set(book->GetBookRef());
    (void)dialog->Open();
}

namespace {

// ---- the Book Page Numbering Options dialog -------------------------------------

// Insert Blank Page means something only when a document starts on the next
// odd or even page.
void EnableInsertBlank(IControlView* box, WidgetID order)
{
    // The dialog's first display and each later change of page order both come through here, so
    // the two follow the same rule. Any other order, widget ID 0 included, disables the box.
    const bool on = order == kNextOddPageWidgetID || order == kNextEvenPageWidgetID;
    if (box && bool(box->IsEnabled()) != on)
        box->Enable(on ? kTrue : kFalse);
}

// Turns a stored page order into its radio button; ApplyFields does the reverse. A new order must
// be added in both places. An unknown order gives widget ID 0, which leaves Insert Blank Page
// disabled.
WidgetID OrderWidget(int32_t order)
{
    switch (order) {
    case IBookPagination::kContinue:
        return kContinuePageWidgetID;
    case IBookPagination::kNextOdd:
        return kNextOddPageWidgetID;
    case IBookPagination::kNextEven:
        return kNextEvenPageWidgetID;
    default:
        return WidgetID(0);
    }
}

// OK stores the three settings and repaginates the whole book when any of
// them changed, one undo step; nothing changed, nothing is done.
class CRepaginateOptionsController final : public vistrel::CDialogController {
public:
    explicit CRepaginateOptionsController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        InterfacePtr<IBookPagination> pagination(BookRef(), IBookPagination::kDefaultIID);
        // Without the book's pagination data the fields are left alone and the members keep their
        // defaults.
        if (!pagination)
            return;
        // The three members keep the settings as they were at opening. ApplyFields compares the
        // user's choices with them, so they must not be changed while the dialog is open.
        m_order = pagination->GetPageOrder();
        m_insertBlank = pagination->GetInsertBlankPage() != kFalse;
        m_automatic = pagination->GetAutoPagination() != kFalse;
        SetTriStateControlData(kInsertBlankPageWidgetID, m_insertBlank ? kTrue : kFalse);
        SetSelectedClusterWidget(kPageOrderClusterWidgetID, OrderWidget(m_order));
        // Done here by hand so that the box has the right state from the start, without waiting
        // for a change in the cluster.
        EnableInsertBlank(Widget(kInsertBlankPageWidgetID), OrderWidget(m_order));
        SetTriStateControlData(kAutoPaginationWidgetID, m_automatic ? kTrue : kFalse);
    }

    void ApplyFields(WidgetID) override
    {
        const WidgetID chosen = GetSelectedClusterWidget(kPageOrderClusterWidgetID);
        int32_t order = 0;
        bool insertBlank = false;
        if (chosen == kContinuePageWidgetID) {
            // Continue always stores Insert Blank Page as off, even when the disabled box still
            // shows a tick. Going from next odd page with blank pages on to Continue gives order
            // kContinue and insertBlank false.
            order = IBookPagination::kContinue; // the check box is not read
        } else {
            insertBlank = IsTriStateSelected(kInsertBlankPageWidgetID) != kFalse;
            order = chosen == kNextOddPageWidgetID ? IBookPagination::kNextOdd
                    : chosen == kNextEvenPageWidgetID ? IBookPagination::kNextEven
                                                      : 0;
        }
        const bool automatic = IsTriStateSelected(kAutoPaginationWidgetID) != kFalse;
        // Returning here means no command is made, so OK without a change adds no undo step and
        // does not mark anything for repagination.
        if (order == m_order && insertBlank == m_insertBlank && automatic == m_automatic)
            return;
        InterfacePtr<IBookModel> book(BookRef(), IBookModel::kDefaultIID);
        InterfacePtr<ICommand> set(book ? CmdUtils::CreateCommand(kBookSetPaginationCmdBoss) : nullptr);
        InterfacePtr<IBookPagination> data(set, IBookPagination::kDefaultIID);
        // One check for three failures: no book gives no command, and no command gives no data.
        if (!data)
            return;
        data->SetPageOrder(order);
        data->SetInsertBlankPage(insertBlank ? kTrue : kFalse);
        data->SetAutoPagination(automatic ? kTrue : kFalse);
        data->SetBookRef(BookRef());
        // Groups the settings command and the repagination, so that one undo takes back both. It
        // has to start before the first of them is processed.
        CmdUtils::SequenceContext step(ZelString("Book Page Numbering Options"));
        // The settings go first, and repagination is not tried when they fail. A failure of either
        // aborts the sequence, so new settings are not kept with page numbers that were not
        // brought up to date.
        if (CmdUtils::ProcessCommand(set) != 0 || Repaginate(book, -1, kFalse) != 0) {
            step.Abort();
            return;
        }
        (void)step.End();
    }

private:
    // The book set by OpenPageNumberingOptions; an empty reference when the dialog carries none,
    // for which the callers find no interface and stop.
    UIDRef BookRef()
    {
        InterfacePtr<IUIDData> data(this, IUIDData::kDefaultIID);
        return data ? data->GetRef() : UIDRef();
    }

    int32_t m_order = IBookPagination::kContinue;
    bool m_insertBlank = false;
    bool m_automatic = true;
};

// The page order chosen enables or disables Insert Blank Page.
class CRepaginateOptionsObserver final : public vistrel::CDialogObserver {
public:
    explicit CRepaginateOptionsObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        // Only the page order cluster is watched. The check boxes need no observer, since
        // ApplyFields reads them on OK.
        AttachToWidget(kPageOrderClusterWidgetID, IClusterPanelData::kDefaultIID);
    }
    void AutoDetach() override
    {
        // Detached before the base class detaches, the reverse of the order in AutoAttach, with
        // the same widget and protocol.
        DetachFromWidget(kPageOrderClusterWidgetID, IClusterPanelData::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        CDialogObserver::Update(change, subject, protocol, data);
        // The base class attaches to widgets of its own, so both the protocol and the sender are
        // checked before the subject is taken for the cluster.
        if (protocol != IClusterPanelData::kDefaultIID || WidgetIDOf(subject) != kPageOrderClusterWidgetID)
            return;
        // Reads the selection from the cluster itself, so the box follows the button selected now
        // whatever the kind of change reported.
        InterfacePtr<IClusterPanelData> cluster(subject, IClusterPanelData::kDefaultIID);
        if (cluster)
            EnableInsertBlank(FindWidget(kInsertBlankPageWidgetID), cluster->GetSelectedWidget());
    }
};

// ---- the menu --------------------------------------------------------------------

// A name key's translation with ^1 the selection's or the book's.
ZelString NamedForSelection(const char* key, bool wholeBook)
{
    ZelString name(key), what(wholeBook ? "Book" : "Selected Documents");
    // Both texts are translated before they are joined, because the ^1 to be filled stands in the
    // translated name. With "BookPrint" and wholeBook true, ^1 becomes the translation of "Book".
    name.Translate();
    what.Translate();
    ReplaceStringParameters(&name, &what);
    return name;
}

// The panel in use with its book and its list's rows and selection.
struct MenuContext {
    // The one counted reference in the context. book and list are plain pointers, so a context
    // must not outlive the action it was made for.
    InterfacePtr<IControlView> panel;
    IBookModel* book = nullptr;
    IControlView* list = nullptr;
    int32_t rowCount = 0;
    std::vector<int32_t> selected; // row order
    UIDList entries;               // the selected rows'

    explicit MenuContext(InterfacePtr<IControlView> in) : panel(std::move(in))
    {
        // The book comes from the path the panel stores, not from the shelf's active book, so rows
        // and book belong to the same panel.
        book = panel ? BookOfPath(PanelBookPath(panel)) : nullptr;
        list = panel ? ListOfPanel(panel) : nullptr;
        InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
        // Leaves the context empty: rowCount 0, nothing selected and no entries. book may still be
        // set when only the rows are missing, so callers that need rows have to check the counts.
        if (!book || !rows)
            return;
        rowCount = rows->Length();
        selected = SelectedRowsOf(list);
        // The entries are UIDs in the book's database, which the list must know before the first
        // one is appended.
        entries = UIDList(book->GetBookRef().GetDataBase());
        // Row numbers past the end are skipped, so entries can be shorter than selected. Counts
        // for the menu are taken from entries.
        for (int32_t i : selected)
            if (i < rowCount)
                entries.Append(RowEntry(rows->GetWidget(i)).GetUID());
    }
};

// Both methods build their own MenuContext, so a choice works on the panel and selection found at
// that moment, not on those seen when the menu was drawn.
class CBookMenuActions final : public CActionComponent {
public:
    explicit CBookMenuActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        MenuContext c{InterfacePtr<IControlView>(QueryFrontBookView())};
        // Everything is disabled first, so without a book panel in use the whole menu stays
        // disabled.
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, kDisabled_Unselected);
        if (!list || !c.book)
            return;
        Activate(c.book);
        const int32_t n = c.entries.Length();
        // No selection means the whole book, as does a selection of every row: of 5 rows, 0 or 5
        // selected give "Book" in the names and 2 give "Selected Documents".
        const bool whole = n == 0 || n == c.rowCount;
        const bool any = c.rowCount > 0;
        for (int32_t i = 0; i < list->Length(); ++i) {
            const uint32_t action = list->GetNthAction(i).Get();
            // An action with no case of its own stays enabled whenever there is a book, even an
            // empty one.
            bool on = true;
            const char* named = nullptr;
            switch (action) {
            case kRemoveDocumentAction:
            case kDocumentInformationAction:
                on = n >= 1;
                break;
            case kReplaceDocumentAction:
            case kDocumentNumberingAction:
                // These work on a single document, so two selected rows disable them just as none
                // does.
                on = n == 1;
                break;
            case kSaveBookAction:
                // Save is offered only while the book's database has unsaved changes.
                on = c.book->GetBookRef().GetDataBase()->IsModified() != kFalse;
                break;
            case kSynchronizeAction:
                // Needs a second document to synchronize with, and is off when the style source is
                // the only one selected. In a book of 3, selecting the source alone disables it;
                // the source with another document, or no selection, leaves it enabled.
                on = c.rowCount > 1 && !(n == 1 && c.entries.UIDs().front() == c.book->GetStyleSourceUID());
                named = "Synchronize";
                break;
            case kSyncOptionsAction:
            case kRepaginateAction:
                on = any;
                break;
            case kPreflightAction:
                on = any;
                named = "BookPreflight";
                break;
            case kPackageAction:
                on = any;
                named = "BookPackage";
                break;
            case kExportBookAction:
                on = any;
                named = "BookExport";
                break;
            case kPrintBookAction:
                on = any;
                named = "BookPrint";
                break;
            default:
                break; // Small Palette Rows (the rows keep one size), Add, Save As, Close, Book Page Numbering Options
            }
            // Only the actions that can work on either the selection or the whole book get a new
            // name; the others keep theirs.
            if (named)
                list->SetNthActionName(i, NamedForSelection(named, whole));
            list->SetNthActionState(i, on ? kEnabledAction : kDisabled_Unselected);
        }
    }

    void DoAction(ActionID action) override
    {
        MenuContext c{InterfacePtr<IControlView>(QueryFrontBookView())};
        InterfacePtr<IBookShelf> shelf(Shelf());
        // The states set for the menu are not relied on here: without a book or a shelf nothing is
        // done.
        if (!c.book || !shelf)
            return;
        // A copy, taken before the action runs, so it stays usable whatever the action does to the
        // book.
        const SysFile file = c.book->GetBookFile();
        switch (action.Get()) {
        case kAddDocumentAction:
            (void)AddDocuments(shelf, file, ZelString("Add Documents"), InsertionIndex(c.selected, c.list ? c.rowCount : -1));
            break;
        case kReplaceDocumentAction:
            // Only the first selected entry is replaced. The length is checked because GetRef(0)
            // needs an entry.
            if (c.entries.Length() > 0)
                (void)ReplaceDocument(shelf, c.entries.GetRef(0), file);
            break;
        case kRemoveDocumentAction:
            (void)RemoveSelectedDocuments(c.panel);
            break;
        case kSaveBookAction:
            (void)Process(kBookSaveCmdBoss, c.book);
            break;
        case kSaveBookAsAction:
            SaveBookAs(c.book);
            break;
        case kCloseBookAction:
            // Closed at once, so that a close the user cancels is answered
            // here and keeps the book with its panel.
            (void)CloseBook(c.book);
            break;
        case kExportBookAction:
        // Export and print share one path; the flag, true for export, tells OutputBook which of
        // them was chosen.
        case kPrintBookAction:
            (void)OutputBook(c.panel, action.Get() == kExportBookAction);
            break;
        case kSynchronizeAction:
            (void)SynchronizeBook(c.panel);
            break;
        case kRepaginateAction:
            (void)Repaginate(c.book, -1, kTrue);
            break;
        case kSyncOptionsAction:
            OpenSyncOptionsDialog(c.panel);
            break;
        case kDocumentInformationAction:
            ShowDocumentInformation(c.panel);
            break;
        case kPageNumberingOptionsAction:
            OpenPageNumberingOptions(c.book);
            break;
        default:
            break; // the host has no preflight, package or section numbering dialog
        }
    }

private:
    // Makes a command whose item list is just the book itself. Null when the command cannot be
    // created; it is not processed here.
    static ICommand* BookCommand(ClassID cls, IBookModel* book)
    {
        ICommand* cmd = CmdUtils::CreateCommand(cls);
        if (cmd)
            cmd->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()}));
        return cmd;
    }
    static int32_t Process(ClassID cls, IBookModel* book)
    {
        InterfacePtr<ICommand> cmd(BookCommand(cls, book));
        // A command that could not be made returns 1, a failure like any other nonzero result.
        return cmd ? CmdUtils::ProcessCommand(cmd) : 1;
    }
    // The book of the panel in use is the host's active one while its menu shows.
    static void Activate(IBookModel* book)
    {
        InterfacePtr<ICommand> activate(CmdUtils::CreateCommand(kBookActivateCmdBoss));
        // Without file data the command would not know its book, so it is not processed.
        if (InterfacePtr<ISysFileData> data{activate, ISysFileData::kDefaultIID}) {
            data->Set(book->GetBookFile());
            (void)CmdUtils::ProcessCommand(activate);
        }
    }
    static void SaveBookAs(IBookModel* book)
    {
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
        if (!dialog)
            return;
        ZelString type("Book"), title("Save Book As");
        type.Translate();
        dialog->AddExtension(type, ZelString("mrbb"));
        SysFile chosen;
        // Cancelling ends here, before any command exists, and the book and its panel stay as they
        // were.
        if (!dialog->DoDialogFrom(book->GetBookFile(), &chosen, nullptr, kFalse, kTrue, &title))
            return;
        InterfacePtr<ICommand> save(BookCommand(kBookSaveAsCmdBoss, book));
        InterfacePtr<ISysFileData> data(save, ISysFileData::kDefaultIID);
        // Also covers a save command that could not be created, since it gives no data either.
        if (!data)
            return;
        data->Set(chosen);
        if (InterfacePtr<IBoolData> flag{save, IBoolData::kDefaultIID})
            flag->Set(kTrue);
        // Copied before the command runs, because afterwards the book reports its new path. Saving
        // One.mrbb as Two.mrbb passes the path of One as the old name and that of Two as the new
        // one.
        const std::string from = book->GetBookFile().GetPath();
        // A failed save leaves the panel under its old path, which is still the book's.
        if (CmdUtils::ProcessCommand(save) == 0)
            BookPanelRenamed(from, book->GetBookFile().GetPath());
    }
};


// ---- New Book and Open Book ------------------------------------------------------

// The book just created or opened gets its panel.
void RequestBookView(const SysFile& book)
{
    // The panel is asked for through a command that carries only the book's file. Callers do this
    // after the file was created or opened without error.
    InterfacePtr<ICommand> view(CmdUtils::CreateCommand(kBookViewRequestCmdBoss));
    InterfacePtr<ISysFileData> file(view, ISysFileData::kDefaultIID);
    if (!file)
        return;
    file->Set(book);
    (void)CmdUtils::ProcessCommand(view);
}

// The Open Book dialog: book files only, each chosen one readable before
// the dialog closes; its integer data holds how the book opens (1 shared,
// the start; 0 exclusively).
class COpenBookFileDialog final : public vistrel::WOpenFileDialogBase {
public:
    explicit COpenBookFileDialog(IZelUnknown* boss) : WOpenFileDialogBase(boss) {}

protected:
    bool FileOK(const SysFileList& chosen) override
    {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < chosen.Length(); ++i)
            paths.push_back(chosen.GetNthSysFile(i).GetPath());
        // All chosen files are checked together, and refused is negative when none was turned
        // down. With three files chosen, one refused file is enough to reject the choice, show its
        // alert and return false.
        const ChosenFilesCheck check = CheckBookFiles(paths);
        if (check.refused < 0)
            return true;
        vistrel::CAlert::WarningAlert(ZelString(check.alert));
        return false;
    }
    // Several files can be chosen and all of them pass through FileOK, though OpenBook goes on
    // with the first alone.
    int32_t GetAdditionalFlags() override { return kShareAware | kAllowMultiSelect | kHideReadOnly; }
    ZelString GetDefaultExtension() override { return ZelString("mrbb"); }
};

// File > New > Book... and Open Book.
class CBookFileActions final : public CActionComponent {
public:
    explicit CBookFileActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        // Only the no-operation entry is enabled here; other actions keep the state they came
        // with. A null list starts the loop at -1, so it does not run.
        for (int32_t i = list ? list->Length() - 1 : -1; i >= 0; --i)
            if (list->GetNthAction(i).Get() == kBookNoOperationAction)
                list->SetNthActionState(i, kEnabledAction);
    }

    // Any action that is not New, Open or the no-operation entry is taken for a book's Window-menu
    // entry. A further action given to this component needs its own branch before the last one, or
    // it would be passed to ShowPanel.
    void DoAction(ActionID action) override
    {
        if (action.Get() == kNewBookAction)
            NewBook();
        else if (action.Get() == kOpenBookAction)
            OpenBook();
        else if (action.Get() != kBookNoOperationAction)
            ShowBookPanel(action);
    }

private:
    static void NewBook()
    {
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
        if (!dialog)
            return;
        // The suggested file name is a translation key too, so it is translated before it becomes
        // the SysFile the dialog starts from.
        ZelString name("kDefaultBook"), type("Book"), title("New Book");
        name.Translate();
        type.Translate();
        dialog->AddExtension(type, ZelString("mrbb"));
        SysFile chosen;
        // The order matters: no file is created when the dialog is cancelled, and no panel is
        // requested when creating the file fails.
        if (dialog->DoDialogFrom(SysFile(name.GetPlatformString()), &chosen, nullptr, kTrue, kTrue, &title) &&
            CreateBookFile(chosen) == 0)
            RequestBookView(chosen);
    }
    static void OpenBook()
    {
        InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kOpenBookFileDialogBoss));
        InterfacePtr<IIntData> mode(dialog, IIntData::kDefaultIID);
        if (!dialog || !mode)
            return;
        // Set before the dialog runs and read back after it, so the start value of 1 opens the
        // book shared unless the dialog left 0 there.
        mode->Set(1);
        ZelString filter("Book Files");
        filter.Translate();
        dialog->AddExtension(filter, ZelString("mrbb"));
        SysFileList chosen;
        // Cancelling and an empty choice are treated alike, which also makes sure that file 0
        // exists below.
        if (!dialog->DoDialog(nullptr, &chosen, kTrue, nullptr) || chosen.Length() == 0)
            return;
        // The first file chosen alone.
        const SysFile book = chosen.GetNthSysFile(0);
        // The panel is requested only when the book opened without error.
        if (OpenBookFile(book, mode->Get() != 0) == 0)
            RequestBookView(book);
    }
    // A Window-menu entry brings its book's panel forward.
    static void ShowBookPanel(ActionID action)
    {
        InterfacePtr<IBinderonList> panels(Application(), IBinderonList::kDefaultIID);
        // The action itself identifies the panel, through the same list QueryFrontBookView uses to
        // find a book's action.
        if (panels)
            (void)panels->ShowPanel(action, kTrue);
    }
};

} // namespace

} // namespace binderon

// The registered classes are in an unnamed namespace and can be named only within this source
// file, so their registrations have to stay here. A new implementation class needs its own line.
ZEL_REGISTER_IMPLEMENTATION(binderon::CRepaginateOptionsController, kRepaginateOptionsControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CRepaginateOptionsObserver, kRepaginateOptionsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookMenuActions, kBookMenuActionsImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::COpenBookFileDialog, kOpenBookFileDialogImpl)
ZEL_REGISTER_IMPLEMENTATION(binderon::CBookFileActions, kBookFileActionsImpl)
