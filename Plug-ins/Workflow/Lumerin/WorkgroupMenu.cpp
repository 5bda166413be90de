// The workgroup menu: the action component that enables the entries of the
// File > Workgroup submenu and the Workgroup preferences entry from the
// front document's workgroup state, the handlers that ask what they need
// and start an operation, and the dynamic part that keeps the five entries
// that depend on the document (Check Out or Check In and Cancel Check Out;
// Update or Revert).
//
// The trap: the menu resource adds every entry at each start, so the
// remembered flags may disagree with the real menu after a restart. A
// rebuild therefore removes what must go whatever its flag says and adds
// what must be there (the menu manager never adds an entry twice): the
// flags always end as the real menu is.
#include "Plug-ins/Workflow/Lumerin/AssetServices.h"
#include "Plug-ins/Workflow/Lumerin/DocumentOperations.h"
#include "Plug-ins/Workflow/Lumerin/ErrorCodes.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LinkOperations.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <array>

namespace lumerin {

namespace {

// The two view numbers below are passed to CreateLumerinDialog by Open and SaveAs; kSaveAsMode is
// put into the second dialog before it opens, since the dialog learns through SetMode what it is
// opened for.
constexpr uint32_t kOpenFromServerView = 1600;
constexpr uint32_t kSaveAsToServerView = 1900;
constexpr int32_t kSaveAsMode = 3;
// The three answers of ChooseCollisionAction that CheckOut acts on. Any other value starts
// nothing, which is how a cancelled question leaves the document as it was.
constexpr int32_t kDiscardChanges = 0x9e35;
constexpr int32_t kReplaceServerVersion = 0x9e36;
constexpr int32_t kSaveAsNew = 0x9e37;

// Looks the front document up anew at each call and keeps nothing, so a handler that works on one
// document over several steps holds the result in a local. Without the utility interface the
// result is a default UIDRef.
UIDRef FrontDocument()
{
    InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
    return front ? front->GetFrontDocumentRef() : UIDRef();
}

// Runs an operation with the asset-management service's open checks off.
template <class F>
void WithoutOpenChecks(F&& operation)
{
    // The operation runs even when there is no service; only the switching is left out. Calls must
    // not nest: the end sets the checks to kTrue rather than to an earlier value, so an inner call
    // would turn them on for the rest of the outer operation.
    InterfacePtr<IAssetManagementService> service(GetAssetManagementService());
    if (service)
        service->SetCurrentCheckOnOpen(kFalse);
    operation();
    if (service)
        service->SetCurrentCheckOnOpen(kTrue);
}

// Opens a dialog of this plug-in's views; with no server defined yet the
// Workgroup Servers dialog comes first. The dialog's answer.
WidgetID RunBrowseDialog(IDialog* dialog)
{
    // The caller must have tested the dialog for null. The answer of the servers dialog is
    // ignored: the browse dialog opens afterwards even if no server was defined. A missing server
    // list counts as nothing to define.
    InterfacePtr<IWorkgroupServerList> servers(GetServerList());
    if (servers && servers->GetCount() == 0)
        if (InterfacePtr<IDialog> define{CreateLumerinDialog(kWorkgroupServersView)})
            (void)define->Open();
    return dialog->Open();
}

// Missing preferences count as online, so the result is kTrue only when the preferences exist and
// say so.
bool16 IsOffline()
{
    InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
    return prefs && !prefs->IsOnline() ? kTrue : kFalse;
}

// The front document's own answer whether it may take placed files.
bool FrontDocumentBlocksPlace()
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IDocumentPlaceState> place(front ? front->GetFrontDocumentRef() : UIDRef(), IDocumentPlaceState::kDefaultIID);
    // Where there is no interface to ask, nothing blocks the place. UpdateActionStates asks this
    // only after it has found a managed document.
    return place && place->IsPlaceBlocked();
}

// Keeps no state between calls: the document's state and the preferences are read again each time.
// The only entry whose display tests the online setting here is Work Offline, so the other entries
// can be enabled while offline; handlers that need the server ask through RequireOnline once they
// are chosen.
class CWorkgroupActionComponent : public CActionComponent {
public:
    explicit CWorkgroupActionComponent(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
        if (!list || !prefs || !prefs->IsEnabled())
            return; // every workgroup action stays as the host left it
        // The relation has a meaning only for kManagedLocked, so each test of it below also tests
        // the state first.
        int32_t relation = 0;
        const int32_t state = GetDocumentWorkgroupState(&relation, nullptr);
        const bool managed = state == kManagedNotLocked || state == kManagedLocked;
        // A lock by another user on this computer falls in neither lockedElsewhere nor mine. In
        // that case Check Out, Update, Check In, Cancel Check Out, Save and Revert are all
        // disabled, while Save As, Verify State and normally Place stay enabled because the
        // document is still managed.
        const bool lockedElsewhere =
            state == kManagedLocked && (relation == kLockedByMeElsewhere || relation == kLockedByOtherElsewhere);
        const bool mine = state == kManagedLocked && relation == kLockedByMeHere;
        for (int32_t i = 0; i < list->Length(); ++i) {
            const ActionID action = list->GetNthAction(i);
            bool enabled = false;
            if (action == kOpenFromWorkgroupAction || action == kLogoffAllServersAction ||
                action == kWorkgroupServersAction)
                enabled = true;
            else if (action == kCheckOutAction || action == kUpdateAction)
                enabled = state == kManagedNotLocked || lockedElsewhere;
            else if (action == kSaveAsToWorkgroupAction)
                enabled = state != kNoDocument;
            else if (action == kCheckInAction || action == kSaveToWorkgroupAction || action == kCancelCheckOutAction ||
                     action == kRevertAction)
                enabled = mine;
            else if (action == kVerifyStateAction)
                enabled = managed;
            else if (action == kPlaceFromWorkgroupAction)
                enabled = managed && !FrontDocumentBlocksPlace();
            else if (action == kWorkOfflineAction) {
                // This entry needs a state of its own because it carries a check mark. The
                // continue is necessary: the common line at the end of the loop would write a
                // plain enabled or disabled state over the mark.
                list->SetNthActionState(i, IsOffline() ? int16_t(kEnabledAction | kSelectedAction) : kEnabledAction);
                continue;
            } else
                continue; // the preferences entry, the dynamic entry, separators
            list->SetNthActionState(i, enabled ? kEnabledAction : kDisabled_Unselected);
        }
    }

    // Dispatches one chosen action. Open, Save As and Place ask for the online state inside their
    // handlers, Save As because CheckOut calls it too; for most of the others the question is
    // asked here, with a text that belongs to the action.
    void DoAction(ActionID action) override
    {
        if (action == kWorkgroupOptionsAction)
            ShowPreferences();
        else if (action == kOpenFromWorkgroupAction)
            Open();
        else if (action == kCheckOutAction)
            CheckOut();
        else if (action == kCheckInAction) {
            if (RequireOnline(ZelString("0x9d_0021")))
                CheckInDocument(FrontDocument());
        } else if (action == kSaveToWorkgroupAction) {
            if (RequireOnline(ZelString("0x9d_0023"))) {
                UIDRef doc = FrontDocument();
                WithoutOpenChecks([&] { UploadDocument(&doc); });
            }
        } else if (action == kSaveAsToWorkgroupAction)
            SaveAs();
        else if (action == kUpdateAction) {
            // Update and Revert are the same operation and differ only in the flag passed to
            // GetLatestVersion: kFalse here, kTrue for Revert.
            if (RequireOnline(ZelString("0x9d_0025")))
                WithoutOpenChecks([] { GetLatestVersion(kFalse); });
        } else if (action == kCancelCheckOutAction) {
            // The confirmation comes first and only the answer 1 goes on, so a user who declines
            // is not asked about going online as well.
            if (AskOKCancel(Message("Ewsku_Confirm_Undo_CO")) == 1 && RequireOnline(ZelString("0x9d_0029"))) {
                UIDRef doc = FrontDocument();
                WithoutOpenChecks([&] { UndoCheckOut(&doc); });
            }
        } else if (action == kRevertAction) {
            if (RequireOnline(ZelString("0x9d_0026")))
                WithoutOpenChecks([] { GetLatestVersion(kTrue); });
        } else if (action == kPlaceFromWorkgroupAction) {
            PlaceFromWorkgroup();
        } else if (action == kVerifyStateAction) {
            if (RequireOnline(ZelString("0x9d_0027")))
                VerifyState();
        } else if (action == kLogoffAllServersAction) {
            // There is no question to decline here: the login data is cleared before the alert
            // appears, and the alert has only an OK button.
            ClearAuthentication();
            (void)vistrel::CAlert::ModalAlert(ZelString("0x9d_002a"), ZelString("OK"), ZelString(), ZelString(), 1, 2);
        } else if (action == kWorkOfflineAction) {
            // Flips the setting. The check mark needs no work here, since UpdateActionStates reads
            // the setting again when it next runs.
            SetOnline(IsOnline() ? kFalse : kTrue);
        } else if (action == kWorkgroupServersAction) {
            if (InterfacePtr<IDialog> dialog{CreateLumerinDialog(kWorkgroupServersView)})
                (void)dialog->Open();
        }
    }

private:
    // The host's Preferences dialog on the workgroup panel.
    static void ShowPreferences()
    {
        // Only the last pointer is tested. The chain counts on a null link making those after it
        // null, so that a missing application or dialog manager simply opens nothing.
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(dialogs ? dialogs->CreatePreferencesDialog(kWorkgroupPrefsPanelWidgetID) : nullptr);
        if (dialog)
            (void)dialog->Open();
    }

    static void Open()
    {
        if (!RequireOnline(ZelString("0x9d_0020")))
            return;
        InterfacePtr<IDialog> dialog(CreateLumerinDialog(kOpenFromServerView));
        if (!dialog || RunBrowseDialog(dialog) != kOKButtonWidgetID)
            return;
        InterfacePtr<IBrowseDialogData> result(dialog, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IStringListData> files(dialog, IStringListData::kDefaultIID);
        // The OK button alone is not enough: the dialog data must also report the choice as
        // confirmed, as in SaveAs and PlaceFromWorkgroup.
        if (!result || !result->GetConfirmed() || !files)
            return;
        InterfacePtr<IAssetManagementService> service(GetAssetManagementService());
        // Read once before the loop, so one answer about checking out holds for all files chosen
        // in the dialog.
        const bool16 checkOut = result->GetCheckOut();
        for (const ZelString& url : files->GetList()) {
            ZelString name;
            // A file that is already open gets an alert and is skipped, but the loop goes on. With
            // three files chosen and the second one open, the first and third are opened and one
            // alert is shown.
            if (FindOpenDocumentForURL(url, &name)) {
                ShowErrorAlert(Message("0x9e_0092", &name));
                continue;
            }
            if (service) {
                // The user has already answered in the dialog, so the answer is handed to the
                // service before the open. The decided mark is taken back after each file; left
                // on, it would make this answer count for later opens that did not come from the
                // dialog.
                service->SetCheckOutDecided(kTrue);
                service->SetCheckOutWanted(checkOut);
            }
            OpenFromServer(url);
            if (service)
                service->SetCheckOutDecided(kFalse);
        }
    }

    // Runs in up to three stages: the offline confirmation, then for an offline user a writable
    // reopen, and for an online user the collision question followed by the operation it names.
    static void CheckOut()
    {
        if (!ConfirmOfflineEdit())
            return;
        UIDRef doc = FrontDocument();
        // Offline ends here: the document is only reopened for writing, and neither the collision
        // question nor CheckOutDocument is reached.
        if (!IsOnline()) {
            ReopenWritable(&doc);
            return;
        }
        ZelString url;
        GetDocumentURL(doc, &url);
        // An unmodified document produces no dialog, yet is still checked out, so the function
        // also returns an answer without asking. The flag of CheckOutDocument tells the outcomes
        // apart: kTrue drops the local changes, kFalse keeps them.
        const int32_t answer = ChooseCollisionAction(url, doc);
        if (answer == kSaveAsNew)
            SaveAs();
        else if (answer == kReplaceServerVersion)
            CheckOutDocument(&doc, kFalse);
        else if (answer == kDiscardChanges)
            CheckOutDocument(&doc, kTrue);
    }

    // Reached from the menu and from CheckOut's save-as-new answer. In the second case it replaces
    // the check out, so cancelling its dialog leaves the original document without a lock.
    static void SaveAs()
    {
        if (!RequireOnline(ZelString("0x9d_0024")))
            return;
        UIDRef doc = FrontDocument();
        const ZelString name = DocumentName(doc);
        InterfacePtr<IDialog> dialog(CreateLumerinDialog(kSaveAsToServerView));
        InterfacePtr<IBrowseDialogData> result(dialog, IBrowseDialogData::kDefaultIID);
        if (!dialog || !result)
            return;
        if (InterfacePtr<IStringData> title{dialog, IStringData::kDefaultIID})
            title->Set(ZelString("0x9e_0072"));
        result->SetMode(kSaveAsMode);
        // The document's own name is the suggestion. It is set before the dialog opens, and the
        // name and URL used later are read back from the dialog because the user may have changed
        // them.
        result->SetFileName(name);
        if (RunBrowseDialog(dialog) != kOKButtonWidgetID || !result->GetConfirmed())
            return;
        const ZelString url = result->GetURL();
        // Nothing is announced when this fails; the closing message below tells of a success only.
        if (!AddDocumentToWorkgroup(&doc, url, result->GetKeepCheckedOut(), kTrue))
            return;
        ZelString replica;
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        // Without a session the replica path stays empty and the message is still shown, with no
        // local path in it.
        if (session)
            (void)session->ReplicaPath(url, replica);
        const ZelString local = ToHostPath(replica);
        // The text starts as a key, so it is translated first and filled in second. The parameters
        // go in by position: file name, server name, local path.
        ZelString text("0x9d_0012");
        text.Translate();
        ReplaceStringParameters(&text, &result->GetFileName(), &result->GetServerName(), &local);
        (void)vistrel::CAlert::ModalAlert(text, ZelString("OK"), ZelString(), ZelString(), 1, 2);
    }

    // One server file into the front document through the host's place
    // utility, the place options kept in the host's place preferences.
    static void PlaceFromWorkgroup()
    {
        if (!RequireOnline(ZelString("0x9d_0028")))
            return;
        InterfacePtr<IDialog> dialog(CreatePlaceFromServerDialog());
        InterfacePtr<IPlaceOptionsData> options(dialog, IPlaceOptionsData::kDefaultIID);
        InterfacePtr<IBrowseDialogData> result(dialog, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        InterfacePtr<IPlaceOptionsData> prefs(
            front ? static_cast<IPlaceOptionsData*>(front->QuerySessionWorkspace(IPlaceOptionsData::kDefaultIID)) : nullptr);
        if (!dialog || !options || !result)
            return;
        // The dialog starts with the options of the last confirmed place, kept in the session
        // workspace. They are written back only after confirmation, but before the URL is tested,
        // so they are remembered even if nothing gets placed.
        if (prefs)
            options->Set(prefs->Get());
        if (InterfacePtr<IBoolData> changeable{dialog, IBoolData::kDefaultIID})
            changeable->Set(kTrue);
        if (dialog->Open() != kOKButtonWidgetID || !result->GetConfirmed())
            return;
        const PlaceFileOptions chosen = options->Get();
        if (prefs)
            prefs->Set(chosen);
        InterfacePtr<IWorkflowUtils> utils(GetWorkflowUtils());
        const ZelString url = result->GetURL();
        // This is the last early return. From BeginMultiPartOperation on, every path must reach
        // EndMultiPartOperation.
        if (!utils || url.IsEmpty())
            return;
        ZelString path;
        bool16 present = kFalse;
        BeginMultiPartOperation(ZelString("Downloading"), 1);
        if (ValidateURL(url, FrontDocument(), kTrue, kFalse)) {
            (void)GetReplicaPath(url, &path);
            bool16 downloaded = kFalse;
            DownloadReplicaFromServer(url, &downloaded, kFalse, kFalse, kFalse, nullptr);
            // Whether to place depends on the replica being there, not on the downloaded flag, so
            // a copy that was already present is used too. If it is absent, the error is set while
            // the operation is still open.
            GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (!present)
                SetOperationError(kErrNoContentErr, kFalse);
        } else
            SkipMultiPartOperation(ZelString("Skipping Download"), 1);
        EndMultiPartOperation();
        Utils<IPlaceUtils> place;
        // Placing waits until the operation has ended. After a failed validation both present and
        // path still have their initial values, so nothing is placed.
        if (present && place && !path.IsEmpty())
            (void)place->PlaceFile(SysFile(path.GetPlatformString()),
                                   chosen.showImportOptions ? IPlaceUtils::kPlaceShowingImportOptions
                                                            : IPlaceUtils::kPlaceWithoutOptions);
    }

    static void VerifyState()
    {
        ZelString url;
        GetDocumentURL(FrontDocument(), &url);
        // Two steps are announced: the workflow state, then the lock. The message chosen below
        // rests on the lock alone.
        BeginMultiPartOperation(ZelString("0x9d_0001"), 2);
        bool16 isCurrent = kFalse, isCheckedOut = kFalse;
        (void)CheckWorkflowState(url, &isCurrent, &isCheckedOut, nullptr);
        StepMultiPartOperation(ZelString("0x9e_007b"));
        bool16 locked = kFalse, here = kFalse, mine = kFalse;
        ZelString texts[5];
        GetLockState(url, &locked, &here, &mine, texts, nullptr);
        // After an error the lock values cannot be relied on, so no lock message is shown. An
        // unlocked file is handled before LockRelationOf, which has only the lock's texts to go
        // by.
        if (!OperationHasError()) {
            // The second text is the lock's user name; the two messages about another user's lock
            // insert it after the URL.
            const ZelString& owner = texts[1];
            if (!locked)
                ShowErrorAlert(Message("0x9e_0097"));
            else
                switch (LockRelationOf(texts)) {
                case kLockedByMeHere: ShowErrorAlert(Message("0x9d_0002")); break;
                case kLockedByMeElsewhere: ShowErrorAlert(Message("0x9d_0003", &url)); break;
                case kLockedByOtherHere: ShowErrorAlert(Message("0x9d_0006", &url, &owner)); break;
                // Takes a lock held by another user on another computer, and also any relation not
                // listed above.
                default: ShowErrorAlert(Message("0x9d_0005", &url, &owner)); break;
                }
        }
        EndMultiPartOperation();
    }
};

// The five entries as the dynamic menu adds and removes them.
struct DynamicEntry {
    IWorkgroupMenuFlags::Entry flag;
    ActionID action;
    // Decides where the entry goes in the submenu, so an entry that is removed and added again
    // returns to its old place. Save and Save As show between Cancel Check Out and Update.
    double position;
};
// RebuildMenu walks this table and chooses by flag. A further row also needs a value in
// IWorkgroupMenuFlags::Entry, which lengthens the saved flags.
constexpr std::array<DynamicEntry, 5> kDynamicEntries = {{
    {IWorkgroupMenuFlags::kCheckOut, kCheckOutAction, 2300.0},
    {IWorkgroupMenuFlags::kCheckIn, kCheckInAction, 2400.0},
    {IWorkgroupMenuFlags::kCancelCheckOut, kCancelCheckOutAction, 2500.0},
    {IWorkgroupMenuFlags::kUpdate, kUpdateAction, 2800.0},
    {IWorkgroupMenuFlags::kRevert, kRevertAction, 2900.0},
}};

// Brings the submenu in line with the front document whenever it is called. It works from the
// wanted result and not from the remembered one, so running it twice in a row gives the same menu.
class CWorkgroupMenuState : public CZelImplementation<IDynamicMenu> {
public:
    explicit CWorkgroupMenuState(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RebuildMenu() override
    {
        int32_t relation = 0;
        const int32_t state = GetDocumentWorkgroupState(&relation, nullptr);
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IActionManager> menus(application, IActionManager::kDefaultIID);
        InterfacePtr<IWorkgroupMenuFlags> flags(GetWorkgroupMenuFlags());
        // Without the flags the menu is left alone too, because a change that could not be
        // recorded would make the two disagree.
        if (!menus || !flags)
            return;
        // Checked out here, or by another user on this computer: the
        // entries of a check-out; otherwise those of getting one.
        const bool checkedOutHere =
            state == kManagedLocked && relation != kLockedByMeElsewhere && relation != kLockedByOtherElsewhere;
        // With the user's own lock here, Check In, Cancel Check Out and Revert are wanted and the
        // flags read 01101 in Entry order. With no document, an unmanaged one or a lock elsewhere,
        // Check Out and Update are wanted and they read 10010.
        for (const DynamicEntry& e : kDynamicEntries) {
            const bool wanted = checkedOutHere ? e.flag != IWorkgroupMenuFlags::kCheckOut && e.flag != IWorkgroupMenuFlags::kUpdate
                                               : e.flag == IWorkgroupMenuFlags::kCheckOut || e.flag == IWorkgroupMenuFlags::kUpdate;
            // A wanted entry's flag takes the answer of AddMenuItem. For an unwanted one the
            // answer of RemoveMenuItem is ignored, since an entry that was not there is also gone.
            if (wanted)
                flags->SetPresent(e.flag, menus->AddMenuItem({e.action, kWorkgroupMenuPath, e.position, 0}));
            else {
                (void)menus->RemoveMenuItem(e.action, kWorkgroupMenuPath);
                flags->SetPresent(e.flag, kFalse);
            }
        }
    }
};

// The remembered side of the submenu, stored with the workspace and read back at the next start.
// RebuildMenu is what writes it.
class CWorkgroupMenuFlags : public CZelImplementation<IWorkgroupMenuFlags> {
public:
    // All flags start as kTrue because the menu resource adds every entry, so a new workspace
    // agrees with its menu before the first rebuild.
    explicit CWorkgroupMenuFlags(IZelUnknown* boss) : CZelImplementation(boss) { m_present.fill(kTrue); }
    bool16 IsPresent(Entry entry) override { return Valid(entry) ? m_present[size_t(entry)] : kFalse; }
    void SetPresent(Entry entry, bool16 present) override
    {
        // Any nonzero value is made kTrue first; otherwise another form of true would look like a
        // change in the comparison below.
        const bool16 value = present ? kTrue : kFalse;
        // An unchanged flag returns before the object is marked dirty, so a rebuild that alters
        // nothing does not cause a save.
        if (!Valid(entry) || m_present[size_t(entry)] == value)
            return;
        m_present[size_t(entry)] = value;
        ZelUnknownDirty(kInvalidImpl, kFalse);
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The same loop reads and writes. The flags go out in Entry order with no count or version
        // before them, so changing the order or number of entries changes the meaning of
        // workspaces already saved.
        for (bool16& flag : m_present)
            s->XferBool16(flag);
    }

private:
    // Entry is used as an array index, so a negative or too large value must be stopped before the
    // cast to size_t. Such an entry reads as not present, and setting it does nothing.
    static bool Valid(Entry entry) { return entry >= 0 && entry < kEntries; }
    std::array<bool16, kEntries> m_present;
};

} // namespace

// Only the flags are registered as persistent, matching their ReadWrite; the other two classes
// have nothing to store.
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupActionComponent, kWorkgroupActionComponentImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupMenuState, kWorkgroupMenuStateImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CWorkgroupMenuFlags, kWorkgroupMenuFlagsImpl)

} // namespace lumerin
