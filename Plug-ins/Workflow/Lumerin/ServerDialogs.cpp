// The dialogs that manage the workgroup servers: Workgroup Servers lists
// them live with the default workgroup files location, defines, edits and
// removes them and hands the selected one back to its opener; New Server /
// Edit Server defines one (nickname and main URL) and hands it to the Create
// or Modify Server command; its Advanced Options dialog adds further URLs
// of the server and, for a new server, a folder of its own, on a copy that
// goes back only on OK.
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"

namespace lumerin {

namespace {

constexpr int32_t kNewServerMode = 5;
constexpr uint32_t kServersRowView = 2100;
constexpr int32_t kServersListWidth = 300, kServersListHeight = 200;

int32_t SelectedRow(IZelUnknown* dialogPart)
{
    InterfacePtr<vistrel::IListBoxController> rows(FindInDialog(dialogPart, kServerListBoxWidgetID),
                                                   vistrel::IListBoxController::kDefaultIID);
    return rows ? rows->GetSelected() : -1;
}

void SetWidgetText(IControlView* widget, const ZelString& text)
{
    if (InterfacePtr<ITextControlData> data{widget, ITextControlData::kDefaultIID})
        data->SetString(text);
}

void EnableWidget(IZelUnknown* dialogPart, WidgetID id, bool enabled)
{
    if (IControlView* w = FindInDialog(dialogPart, id))
        w->Enable(enabled ? kTrue : kFalse);
}

// The New Server / Edit Server dialog over a server's data, in that mode.
void OpenServerDefinition(IWorkgroupServerData* server, int32_t mode)
{
    InterfacePtr<IDialog> dialog(CreateLumerinDialog(kServerDefinitionView));
    InterfacePtr<IWorkgroupServerData> edited(dialog, IWorkgroupServerData::kDefaultIID);
    InterfacePtr<IBrowseDialogData> data(dialog, IBrowseDialogData::kDefaultIID);
    if (!dialog || !edited || !data)
        return;
    edited->SetNickname(server ? server->GetNickname() : ZelString());
    edited->SetLocation(server ? server->GetLocation() : ZelString());
    edited->SetURLs(server ? server->GetURLs() : std::vector<ZelString>());
    data->SetMode(mode);
    (void)dialog->Open();
}

// Whether the server may go: its open documents are closed first when the
// user agrees; false when one of them stays open.
bool ConfirmRemoval(int32_t index, const ZelString& nickname)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    std::vector<UIDRef> open;
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        IDataBase* db = doc ? doc->GetDocDataBase() : nullptr;
        const UIDRef ref(db, db ? db->GetRootUID() : kInvalidUID);
        if (db && FindServerIndexForDocument(ref) == index)
            open.push_back(ref);
    }
    if (open.empty()) {
        ZelString text("0x9e_005e");
        text.Translate();
        ReplaceStringParameters(&text, &nickname);
        return vistrel::CAlert::ModalAlert(text, ZelString("OK"), ZelString("Cancel"), ZelString(), 1, 2) == 1;
    }
    if (vistrel::CAlert::ModalAlert(ZelString("0x9e_005d"), ZelString("OK"), ZelString("Cancel"), ZelString(), 1, 2) != 1)
        return false;
    for (const UIDRef& doc : open)
        if (CloseDocument(doc, kFalse) != 0)
            return false;
    return true;
}

class CWorkgroupServersDialogController : public vistrel::CDialogController {
public:
    explicit CWorkgroupServersDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        if (InterfacePtr<IBrowseDialogData> data{this, IBrowseDialogData::kDefaultIID})
            data->SetConfirmed(kFalse);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        const int32_t row = SelectedRow(this);
        InterfacePtr<IWorkgroupServerData> server(servers && row >= 0 ? servers->GetServer(row) : nullptr);
        if (!data || !server)
            return; // no row: the opener has no chosen server
        data->SetConfirmed(kTrue);
        data->SetServerName(server->GetNickname());
        data->SetURL(server->GetURLs().empty() ? ZelString() : server->GetURLs().front());
    }
};

// Keeps the rows and the path text live and runs the buttons.
class CWorkgroupServersDialogObserver : public CObserver {
public:
    explicit CWorkgroupServersDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        Attach(true);
        RefreshPath();
        RefreshRows();
        UpdateButtons();
    }
    void AutoDetach() override { Attach(false); }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        if (protocol == IID_IWORKGROUPSERVERLIST) {
            if (change == kSetFilesLocationCmdBoss)
                RefreshPath();
            else
                RefreshRows();
        } else if (protocol == kButtonPressProtocol && servers) {
            const uint32_t button = change.Get();
            const int32_t row = SelectedRow(this);
            InterfacePtr<IWorkgroupServerData> selected(row >= 0 ? servers->GetServer(row) : nullptr);
            if (button == kChooseLocationButtonWidgetID.Get())
                ChooseLocation();
            else if (button == kShowLocationButtonWidgetID.Get())
                FileUtils::ShowFile(SysFile(servers->GetFilesLocation().GetPlatformString()));
            else if (button == kNewServerButtonWidgetID.Get())
                OpenServerDefinition(nullptr, kNewServerMode);
            else if (button == kEditServerButtonWidgetID.Get() && selected)
                OpenServerDefinition(selected, kEditServerMode);
            else if (button == kRemoveServerButtonWidgetID.Get() && selected &&
                     ConfirmRemoval(row, selected->GetNickname()))
                RemoveServer(selected->GetNickname());
        }
        UpdateButtons();
    }

private:
    void Attach(bool attach)
    {
        for (WidgetID b : {kChooseLocationButtonWidgetID, kShowLocationButtonWidgetID, kNewServerButtonWidgetID,
                           kEditServerButtonWidgetID, kRemoveServerButtonWidgetID})
            WatchSubject(this, FindInDialog(this, b), kButtonPressProtocol, AttachedAs(), attach);
        WatchSubject(this, FindInDialog(this, kServerListBoxWidgetID), vistrel::kListBoxProtocol, AttachedAs(), attach);
        InterfacePtr<ISubject> list(gPlugInHost, ISubject::kDefaultIID);
        if (!list)
            list = InterfacePtr<ISubject>(GetWorkspaceSubject());
        if (list && attach)
            list->AttachObserver(this, IID_IWORKGROUPSERVERLIST, AttachedAs());
        else if (list)
            list->DetachObserver(this, IID_IWORKGROUPSERVERLIST, AttachedAs());
    }
    void RefreshPath()
    {
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        SetWidgetText(FindInDialog(this, kServersPathWidgetID), servers ? servers->GetFilesLocation() : ZelString());
    }
    void RefreshRows()
    {
        IControlView* box = FindInDialog(this, kServerListBoxWidgetID);
        InterfacePtr<IPanelControlData> rows(box, IPanelControlData::kDefaultIID);
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        if (!rows || !servers || !dialogs)
            return;
        if (box->GetWidth() == 0) // the view holds no frames: the rows' width, ten rows high
            box->Resize(kServersListWidth, kServersListHeight);
        rows->RemoveAllWidgets();
        for (IWorkgroupServerData* server : servers->GetServers()) {
            InterfacePtr<IControlView> row(dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kServersRowView}));
            if (!row)
                continue;
            InterfacePtr<IPanelControlData> parts(row, IPanelControlData::kDefaultIID);
            SetWidgetText(parts ? parts->FindWidget(kServersRowTextWidgetID) : nullptr, server->GetNickname());
            rows->AddWidget(row);
        }
    }
    void UpdateButtons()
    {
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        const bool located = servers && !servers->GetFilesLocation().IsEmpty();
        const bool selected = SelectedRow(this) >= 0;
        EnableWidget(this, kNewServerButtonWidgetID, located);
        EnableWidget(this, kShowLocationButtonWidgetID, located);
        EnableWidget(this, kEditServerButtonWidgetID, selected);
        EnableWidget(this, kRemoveServerButtonWidgetID, selected);
    }
    static void ChooseLocation()
    {
        SysFile folder;
        if (!AskForFilesFolder(&folder))
            return;
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetFilesLocationCmdBoss));
        InterfacePtr<ISysFileData> data(set, ISysFileData::kDefaultIID);
        if (!set || !data)
            return;
        data->Set(folder);
        if (CmdUtils::ProcessCommand(set) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    static void RemoveServer(const ZelString& nickname)
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveServerCmdBoss));
        InterfacePtr<IWorkgroupServerData> data(remove, IWorkgroupServerData::kDefaultIID);
        if (!remove || !data)
            return;
        data->SetNickname(nickname);
        if (CmdUtils::ProcessCommand(remove) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }
};

// New Server (mode 5) and Edit Server (mode 6).
class CServerDefinitionDialogController : public vistrel::CDialogController {
public:
    explicit CServerDefinitionDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IWorkgroupServerData> server(this, IWorkgroupServerData::kDefaultIID);
        InterfacePtr<IServerURLChanges> changes(this, IServerURLChanges::kDefaultIID);
        if (!data || !server || !changes)
            return;
        data->SetConfirmed(kFalse);
        const bool creating = data->GetMode() == kNewServerMode;
        ZelString title(creating ? "0x9e_002a" : "0x9e_0022");
        title.Translate();
        if (creating) {
            server->SetLocation(ZelString());
            server->SetNickname(ZelString());
            server->SetURLs({});
            SetTextControlData(kServerNicknameWidgetID, ZelString());
            SetTextControlData(kServerURLWidgetID, ZelString());
            ZelString label("0x9e_0038");
            label.Translate();
            SetTextControlData(kServerURLLabelWidgetID, label);
        } else {
            const ZelString nickname = server->GetNickname();
            ReplaceStringParameters(&title, &nickname);
            SetTextControlData(kServerNicknameWidgetID, nickname);
            SetTextControlData(kServerURLWidgetID, server->GetURLs().empty() ? ZelString() : server->GetURLs().front());
            ZelString label("0x9e_0096");
            label.Translate();
            SetTextControlData(kServerURLLabelWidgetID, label);
        }
        if (InterfacePtr<ITextControlData> t{this, ITextControlData::kDefaultIID})
            t->SetString(title);
        EnableWidget(this, kServerURLWidgetID, creating);
        changes->SetCurrent(server->GetURLs());
        changes->ClearAdded();
        changes->ClearRemoved();
    }
    WidgetID ValidateFields() override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IWorkgroupServerData> server(this, IWorkgroupServerData::kDefaultIID);
        InterfacePtr<IServerURLChanges> changes(this, IServerURLChanges::kDefaultIID);
        if (!data || !server || !changes)
            return kServerURLWidgetID;
        const bool creating = data->GetMode() == kNewServerMode;
        const ZelString url = GetTextControlData(kServerURLWidgetID);
        const ZelString nickname = GetTextControlData(kServerNicknameWidgetID);
        if (creating && !ValidateServerURL(url))
            return kServerURLWidgetID;
        if (!ValidateServerNickname(nickname, url))
            return kServerNicknameWidgetID;
        if (creating) {
            if (!changes->GetCurrent().empty()) {
                const ZelString first = changes->GetCurrent().front();
                changes->RemoveURL(first);
                changes->RemoveURL(url);
            }
            changes->AddURL(url, kTrue);
        }
        server->SetNickname(nickname);
        return WidgetID(0);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        InterfacePtr<IWorkgroupServerData> server(this, IWorkgroupServerData::kDefaultIID);
        InterfacePtr<IServerURLChanges> changes(this, IServerURLChanges::kDefaultIID);
        if (!data || !server || !changes)
            return;
        data->SetConfirmed(kTrue);
        const bool editing = data->GetMode() == kEditServerMode;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(editing ? kModifyServerCmdBoss : kCreateServerCmdBoss));
        InterfacePtr<IWorkgroupServerData> target(cmd, IWorkgroupServerData::kDefaultIID);
        if (!cmd || !target)
            return;
        target->SetNickname(server->GetNickname());
        target->SetURLs(changes->GetCurrent());
        if (editing) {
            if (InterfacePtr<IServerURLChanges> edits{cmd, IServerURLChanges::kDefaultIID}) {
                edits->SetAdded(changes->GetAdded());
                edits->SetRemoved(changes->GetRemoved());
            }
        } else
            target->SetLocation(server->GetLocation());
        if (CmdUtils::ProcessCommand(cmd) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }
};


constexpr uint32_t kAdvancedOptionsView = 2600;
constexpr uint32_t kAlternateURLRowView = 2700;

// The dialog that opened the Advanced Options dialog (one reference).
IZelUnknown* OpenerOf(IZelUnknown* dialogPart)
{
    InterfacePtr<IObjectData> opener(dialogPart, IObjectData::kDefaultIID);
    return opener ? opener->Query() : nullptr;
}

void CopyURLChanges(IServerURLChanges* from, IServerURLChanges* to)
{
    if (!from || !to)
        return;
    to->SetCurrent(from->GetCurrent());
    to->SetAdded(from->GetAdded());
    to->SetRemoved(from->GetRemoved());
}

// The list box's rows: one per current URL, in order.
void RefreshURLRows(IZelUnknown* dialogPart)
{
    InterfacePtr<IPanelControlData> rows(FindInDialog(dialogPart, kAlternateURLListWidgetID), IPanelControlData::kDefaultIID);
    InterfacePtr<IServerURLChanges> changes(dialogPart, IServerURLChanges::kDefaultIID);
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    if (!rows || !changes || !dialogs)
        return;
    rows->RemoveAllWidgets();
    for (const ZelString& url : changes->GetCurrent()) {
        InterfacePtr<IControlView> row(dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kAlternateURLRowView}));
        if (!row)
            continue;
        InterfacePtr<IPanelControlData> parts(row, IPanelControlData::kDefaultIID);
        SetWidgetText(parts ? parts->FindWidget(kAlternateURLRowTextWidgetID) : nullptr, url);
        rows->AddWidget(row);
    }
}

ZelString OpenerLocation(IZelUnknown* dialogPart)
{
    InterfacePtr<IZelUnknown> opener(OpenerOf(dialogPart));
    InterfacePtr<IWorkgroupServerData> server(opener, IWorkgroupServerData::kDefaultIID);
    return server ? server->GetLocation() : ZelString();
}

class CAdvancedOptionsDialogController : public vistrel::CDialogController {
public:
    explicit CAdvancedOptionsDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<IZelUnknown> opener(OpenerOf(this));
        InterfacePtr<IServerURLChanges> theirs(opener, IServerURLChanges::kDefaultIID);
        InterfacePtr<IServerURLChanges> mine(this, IServerURLChanges::kDefaultIID);
        CopyURLChanges(theirs, mine);
        RefreshURLRows(this);
        const ZelString location = OpenerLocation(this);
        if (InterfacePtr<ISysFileData> folder{this, ISysFileData::kDefaultIID})
            folder->Set(SysFile(location.GetPlatformString()));
        if (!location.IsEmpty())
            SetTextControlData(kCustomFolderPathWidgetID, location);
        SetTextControlData(kAlternateURLFieldWidgetID, ZelString());
        InterfacePtr<IBoolData> creating(this, IBoolData::kDefaultIID);
        const bool16 isNew = creating && creating->Get() ? kTrue : kFalse;
        EnableWidget(this, kCustomFolderBoxWidgetID, isNew);
        InterfacePtr<ITriStateControlData> box(FindInDialog(this, kCustomFolderBoxWidgetID), ITriStateControlData::kDefaultIID);
        if (box)
            box->SetState(!isNew                ? ITriStateControlData::kUnknown
                          : location.IsEmpty() ? ITriStateControlData::kUnselected
                                               : ITriStateControlData::kSelected,
                          kFalse);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IZelUnknown> opener(OpenerOf(this));
        InterfacePtr<IServerURLChanges> theirs(opener, IServerURLChanges::kDefaultIID);
        InterfacePtr<IServerURLChanges> mine(this, IServerURLChanges::kDefaultIID);
        CopyURLChanges(mine, theirs);
        InterfacePtr<IBoolData> creating(this, IBoolData::kDefaultIID);
        InterfacePtr<ISysFileData> folder(this, ISysFileData::kDefaultIID);
        InterfacePtr<IWorkgroupServerData> server(opener, IWorkgroupServerData::kDefaultIID);
        if (creating && creating->Get() && folder && !folder->GetSysFile().GetPath().empty() && server)
            server->SetLocation(ZelString(folder->GetSysFile().GetPath()));
    }
};

class CAdvancedOptionsDialogObserver : public CObserver {
public:
    explicit CAdvancedOptionsDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        Attach(true);
        UpdateButtons();
    }
    void AutoDetach() override { Attach(false); }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        InterfacePtr<IServerURLChanges> changes(this, IServerURLChanges::kDefaultIID);
        InterfacePtr<ISysFileData> folder(this, ISysFileData::kDefaultIID);
        const uint32_t widget = change.Get();
        if (protocol == kButtonPressProtocol && changes && folder) {
            if (widget == kAddURLButtonWidgetID.Get())
                AddURL(changes);
            else if (widget == kRemoveURLButtonWidgetID.Get())
                RemoveSelectedURL(changes);
            else if (widget == kChooseFolderButtonWidgetID.Get())
                ChooseFolder(folder);
            else if (widget == kShowFolderButtonWidgetID.Get())
                FileUtils::ShowFile(folder->GetSysFile());
        } else if (protocol == ITriStateControlData::kDefaultIID && widget == ITriStateControlData::kUnselected && folder) {
            // the box turned off (the change is its new state)
            folder->Set(SysFile());
            SetWidgetText(FindInDialog(this, kCustomFolderPathWidgetID), OpenerLocation(this));
        }
        UpdateButtons();
    }

private:
    void Attach(bool attach)
    {
        for (WidgetID b : {kAddURLButtonWidgetID, kRemoveURLButtonWidgetID, kChooseFolderButtonWidgetID,
                           kShowFolderButtonWidgetID})
            WatchSubject(this, FindInDialog(this, b), kButtonPressProtocol, AttachedAs(), attach);
        WatchSubject(this, FindInDialog(this, kAlternateURLListWidgetID), vistrel::kListBoxProtocol, AttachedAs(), attach);
        WatchSubject(this, FindInDialog(this, kCustomFolderBoxWidgetID), ITriStateControlData::kDefaultIID, AttachedAs(),
                     attach);
    }
    ZelString Text(WidgetID id)
    {
        InterfacePtr<ITextControlData> data(FindInDialog(this, id), ITextControlData::kDefaultIID);
        return data ? data->GetString() : ZelString();
    }
    void AddURL(IServerURLChanges* changes)
    {
        const ZelString url = Text(kAlternateURLFieldWidgetID);
        if (url.IsEmpty() || !ValidateServerURL(url))
            return;
        changes->AddURL(url, kFalse);
        RefreshURLRows(this);
        SetWidgetText(FindInDialog(this, kAlternateURLFieldWidgetID), ZelString());
    }
    void RemoveSelectedURL(IServerURLChanges* changes)
    {
        InterfacePtr<vistrel::IListBoxController> rows(FindInDialog(this, kAlternateURLListWidgetID),
                                                       vistrel::IListBoxController::kDefaultIID);
        const int32_t row = rows ? rows->GetSelected() : -1;
        if (row <= 0 || size_t(row) >= changes->GetCurrent().size())
            return; // the main URL stays
        const ZelString url = changes->GetCurrent()[size_t(row)];
        changes->RemoveURL(url);
        RefreshURLRows(this);
    }
    void ChooseFolder(ISysFileData* folder)
    {
        SysFile chosen;
        if (!AskForFilesFolder(&chosen) || !ValidateFilesFolder(ZelString(chosen.GetPath())))
            return;
        folder->Set(chosen);
        SetWidgetText(FindInDialog(this, kCustomFolderPathWidgetID), ZelString(chosen.GetPath()));
    }
    void UpdateButtons()
    {
        InterfacePtr<vistrel::IListBoxController> rows(FindInDialog(this, kAlternateURLListWidgetID),
                                                       vistrel::IListBoxController::kDefaultIID);
        InterfacePtr<ITriStateControlData> box(FindInDialog(this, kCustomFolderBoxWidgetID), ITriStateControlData::kDefaultIID);
        IControlView* boxView = FindInDialog(this, kCustomFolderBoxWidgetID);
        InterfacePtr<ISysFileData> folder(this, ISysFileData::kDefaultIID);
        EnableWidget(this, kAddURLButtonWidgetID, !Text(kAlternateURLFieldWidgetID).IsEmpty());
        EnableWidget(this, kRemoveURLButtonWidgetID, rows && rows->GetSelected() > 0);
        EnableWidget(this, kChooseFolderButtonWidgetID, box && box->IsSelected() && boxView && boxView->IsEnabled());
        EnableWidget(this, kShowFolderButtonWidgetID, folder && !folder->GetSysFile().GetPath().empty());
    }
};

// Advanced Options: only after this dialog's fields are valid, so that a new
// server's URL is first in the list there.
class CServerDefinitionDialogObserver : public CObserver {
public:
    explicit CServerDefinitionDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        WatchSubject(this, FindInDialog(this, kAdvancedOptionsButtonWidgetID), kButtonPressProtocol, AttachedAs(), true);
    }
    void AutoDetach() override
    {
        WatchSubject(this, FindInDialog(this, kAdvancedOptionsButtonWidgetID), kButtonPressProtocol, AttachedAs(), false);
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol != kButtonPressProtocol || change.Get() != kAdvancedOptionsButtonWidgetID.Get())
            return;
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        InterfacePtr<IBrowseDialogData> data(this, IBrowseDialogData::kDefaultIID);
        if (!controller || !data || controller->ValidateFields() != WidgetID(0))
            return;
        InterfacePtr<IDialog> advanced(CreateLumerinDialog(kAdvancedOptionsView));
        InterfacePtr<IObjectData> opener(advanced, IObjectData::kDefaultIID);
        InterfacePtr<IBoolData> creating(advanced, IBoolData::kDefaultIID);
        if (!advanced || !opener || !creating)
            return;
        opener->Set(controller);
        creating->Set(data->GetMode() == kNewServerMode ? kTrue : kFalse);
        (void)advanced->Open();
        opener->Set(nullptr);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CWorkgroupServersDialogController, kWorkgroupServersDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupServersDialogObserver, kWorkgroupServersDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CServerDefinitionDialogController, kServerDefinitionDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CServerDefinitionDialogObserver, kServerDefinitionDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CAdvancedOptionsDialogController, kAdvancedOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CAdvancedOptionsDialogObserver, kAdvancedOptionsDialogObserverImpl)

} // namespace lumerin
