// Stand-ins of two host parts, for tests only: the Pages panel's selection
// of spreads and pages, and the generic style editor, a dialog over a
// generic style list whose buttons add (then edit), edit, delete, load and
// save styles. Each change it makes is one undo step: a command sequence
// that is aborted when the change does not happen (a cancelled style
// dialog, a file that cannot be loaded).
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/IGenericStyleEditor.h"
#include "Platform/Public/IPagesPanel.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <vector>

namespace {

// EditStyles publishes the wanted list's interface ID in gEditedList, runs the modal dialog and
// clears the ID again. The dialog's controller and observer receive no list directly; both fetch
// it through EditedList, so they work only while that ID is set. Each button press changes the
// list, inside OneStep where several actions must stand or fall together, and then rebuilds the
// rows. The page selection at the top is independent of all this and just remembers what it was
// given.
constexpr PluginID kStandInPluginID{0xbc01};
constexpr WidgetID kStyleListWidget{0xbc10};
constexpr WidgetID kNewButton{0xbc11};
constexpr WidgetID kEditButton{0xbc12};
constexpr WidgetID kDeleteButton{0xbc13};
constexpr WidgetID kLoadButton{0xbc14};
constexpr WidgetID kSaveButton{0xbc15};
constexpr WidgetID kButtons[] = {kNewButton, kEditButton, kDeleteButton, kLoadButton, kSaveButton};

class CPanelItemSelection : public CZelImplementation<IPanelItemSelection> {
public:
    explicit CPanelItemSelection(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::vector<UIDRef> GetSelectedItems() override { return m_items; }
    void SelectItems(const std::vector<UIDRef>& items) override { m_items = items; }

private:
    std::vector<UIDRef> m_items;
};

// The list the open editor shows (one editor is open at a time).
ZelIID gEditedList{0};

// Null when no editor is open or there is no session, so callers must test the result. The cast
// relies on the ID given to EditStyles naming a style list manager in the session workspace.
InterfacePtr<IGenericStyleListMgr> EditedList()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IGenericStyleListMgr>(
        session && gEditedList.Get() ? static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(gEditedList)) : nullptr);
}

IControlView* FindIn(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<IPanelControlData> panel(boss, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(id) : nullptr;
}

// Rebuilds all rows from the list, so it suits any change: added, renamed, deleted or imported
// styles.
void ShowStyles(IZelUnknown* dialog, int32_t select)
{
    InterfacePtr<IDropDownListController> rows(FindIn(dialog, kStyleListWidget), IDropDownListController::kDefaultIID);
    InterfacePtr<IGenericStyleListMgr> list(EditedList());
    if (!rows || !list)
        return;
    rows->Clear();
    for (int32_t i = 0; i < list->GetNumStyles(); ++i)
        rows->AddItem(list->GetNthStyleName(i));
    // Keeps the wanted row within the list. If the last of three styles was deleted, select is 2
    // and two rows remain, so row 1 is chosen; an empty list gives -1, no row.
    rows->Select(select < rows->Count() ? select : rows->Count() - 1, kFalse);
}

// Runs a change as one step: kept when it answers true, else aborted.
template <class F>
bool OneStep(F change)
{
    // Without a command utility the change still runs, only not gathered into a sequence. An open
    // sequence is closed on both outcomes.
    Utils<ICmdUtils> cmds;
    ICommandSequence* seq = cmds ? cmds->BeginCommandSequence() : nullptr;
    const bool done = change();
    if (seq) {
        if (done)
            cmds->EndCommandSequence(seq);
        else
            cmds->AbortCommandSequence(seq);
    }
    return done;
}

class CStyleEditorController : public vistrel::CDialogController {
public:
    explicit CStyleEditorController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override { ShowStyles(this, 0); }
};

class CStyleEditorObserver : public vistrel::CDialogObserver {
public:
    explicit CStyleEditorObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        for (WidgetID id : kButtons)
            AttachToWidget(id, kButtonPressProtocol);
    }
    void AutoDetach() override
    {
        for (WidgetID id : kButtons)
            DetachFromWidget(id, kButtonPressProtocol);
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        InterfacePtr<IGenericStyleListMgr> list(EditedList());
        InterfacePtr<IDropDownListController> rows(FindIn(this, kStyleListWidget), IDropDownListController::kDefaultIID);
        if (protocol != kButtonPressProtocol || !list || !rows)
            return;
        // For button presses the change value carries the ID of the pressed widget, so the subject
        // is not needed.
        const WidgetID button(change.Get());
        // Also the row to show afterwards; only a successful New moves it. It is -1 without a
        // selection, which the branches that need a style test for.
        int32_t n = rows->GetSelected();
        if (button == kNewButton) {
            if (OneStep([&] {
                    // Adding and editing share one step, so cancelling the edit also takes back
                    // the style just added. The new style is taken to be the last: with three
                    // styles before, it is edited as index 3.
                    if (list->AddStyle(list->GetUniqueStyleName(ZelString())) != 0)
                        return false;
                    return list->EditNthStyle(list->GetNumStyles() - 1) != kFalse;
                }))
                n = list->GetNumStyles() - 1;
        } else if (button == kEditButton) {
            if (n >= 0 && list->IsNthStyleEditable(n))
                OneStep([&] { return list->EditNthStyle(n) != kFalse; });
        } else if (button == kDeleteButton) {
            // Goes to the list manager without OneStep, being a single call with nothing to
            // cancel. The row n then belongs to the next style, or ShowStyles moves it up.
            if (n >= 0 && list->IsNthStyleDeleteable(n))
                (void)list->DeleteNthStyle(n);
        } else if (button == kLoadButton) {
            InterfacePtr<IOpenFileDialog> ask(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
            SysFileList files;
            // The file is chosen before the sequence opens, so a cancelled file dialog leaves no
            // trace in the undo history. Only the first file is imported, and any answer but 0
            // aborts.
            if (ask && ask->DoDialog(nullptr, &files, kFalse, nullptr) && files.Length() > 0)
                OneStep([&] { return list->ImportStyles(files.GetNthSysFile(0)) == 0; });
        } else if (button == kSaveButton) {
            InterfacePtr<ISaveFileDialog> ask(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
            SysFile file;
            // Exports just the selected style and leaves the list as it is, so it needs no undo
            // step.
            if (n >= 0 && ask && ask->DoDialog(&file))
                (void)list->ExportStyles(file, {n});
        }
        ShowStyles(this, n);
    }
};

class CStyleEditor : public CZelImplementation<IGenericStyleEditor> {
public:
    explicit CStyleEditor(IZelUnknown* boss) : CZelImplementation(boss) {}
    void EditStyles(ZelIID listIID) override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kStandInPluginID, 501, 100}, IDialogMgr::kModal)
                                             : nullptr);
        if (!dialog)
            return;
        // Has to be set before Open, as the dialog's controller fills its rows through EditedList.
        // Clearing it afterwards relies on the modal Open returning only when the dialog is done;
        // any sooner, the buttons would find no list.
        gEditedList = listIID;
        (void)dialog->Open();
        gEditedList = ZelIID(0);
    }
};

class CStyleEditorProvider : public CServiceProvider {
public:
    explicit CStyleEditorProvider(IZelUnknown* boss) : CServiceProvider(boss, kGenericStyleEditorService) {}
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CPanelItemSelection, 0xbc02)
ZEL_REGISTER_IMPLEMENTATION(CStyleEditorProvider, 0xbc05)
ZEL_REGISTER_IMPLEMENTATION(CStyleEditor, 0xbc06)
ZEL_REGISTER_IMPLEMENTATION(CStyleEditorController, 0xbc08)
ZEL_REGISTER_IMPLEMENTATION(CStyleEditorObserver, 0xbc09)
