// Workgroup servers (one per mount point of the client library: a
// nickname, its URLs, the folder of its files), the changes of a server
// being edited, the workgroup preferences, and the commands that change
// mount points and preferences.
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace lumerin {

namespace {

constexpr int32_t kMountParent = 17;
constexpr int32_t kMountChild = 18;
constexpr int32_t kFolderExists = 21;

bool SameFolder(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

class CWorkgroupServerData : public CZelImplementation<IWorkgroupServerData> {
public:
    explicit CWorkgroupServerData(IZelUnknown* boss) : CZelImplementation(boss) {}
    const ZelString& GetNickname() override { return m_nickname; }
    void SetNickname(const ZelString& nickname) override { m_nickname = nickname; }
    const std::vector<ZelString>& GetURLs() override { return m_urls; }
    void SetURLs(const std::vector<ZelString>& urls) override { m_urls = urls; }
    const ZelString& GetLocation() override { return m_location; }
    void SetLocation(const ZelString& location) override { m_location = location; }

private:
    ZelString m_nickname;
    std::vector<ZelString> m_urls;
    ZelString m_location; // the host's path; empty when there is no file
};

class CWorkgroupServerList : public CZelImplementation<IWorkgroupServerList> {
public:
    explicit CWorkgroupServerList(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CWorkgroupServerList() override { Clear(); }

    void Refresh() override
    {
        Clear();
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        InterfacePtr<IKestrumMountEnumerator> mounts(session ? session->EnumerateMountPoints() : nullptr);
        const int32_t n = mounts ? mounts->Count() : 0;
        BeginMultiPartOperation(ZelString("0x9e_0083"), n);
        OperationStepScope scope(n, kTrue, kTrue);
        for (int32_t i = 0; i < n; ++i, mounts->Next()) {
            const ZelString name = mounts->GetName();
            StepMultiPartOperation(Message("0x9e_0084", &name));
            InterfacePtr<IWorkgroupServerData> server(CreateObjectTyped<IWorkgroupServerData>(kWorkgroupServerBoss));
            if (!server)
                continue;
            server->SetNickname(name);
            std::unique_ptr<std::vector<ZelString>> urls(mounts->GetURLs());
            if (urls)
                server->SetURLs(*urls);
            server->SetLocation(ToHostPath(mounts->GetFolder()));
            m_servers.push_back(server.forget());
        }
    }
    const std::vector<IWorkgroupServerData*>& GetServers() override
    {
        Ready();
        return m_servers;
    }
    int32_t GetCount() override { return int32_t(GetServers().size()); }
    int32_t IndexOfNickname(const ZelString& nickname) override
    {
        return Find([&](IWorkgroupServerData* s) { return s->GetNickname() == nickname; });
    }
    int32_t IndexOfURL(const ZelString& url) override
    {
        return Find([&](IWorkgroupServerData* s) { return !s->GetURLs().empty() && s->GetURLs().front() == url; });
    }
    int32_t IndexOfLocation(const ZelString& folder) override
    {
        return Find(
            [&](IWorkgroupServerData* s) { return SameFolder(s->GetLocation().GetPlatformString(), folder.GetPlatformString()); });
    }
    ZelString GetFilesLocation() override
    {
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        ZelString root;
        return session && session->GetMountPointRoot(root) == 0 ? ToHostPath(root) : ZelString();
    }
    int32_t SetFilesLocation(const ZelString& folder) override
    {
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        return session ? session->SetMountPointRoot(ToKestrumPath(folder)) : -1;
    }
    IWorkgroupServerData* GetServer(int32_t index) override
    {
        const auto& servers = GetServers();
        if (index < 0 || size_t(index) >= servers.size())
            return nullptr;
        servers[size_t(index)]->AddRef();
        return servers[size_t(index)];
    }

private:
    // The list is made from the library's mount points on first use.
    void Ready()
    {
        if (!m_refreshed) {
            m_refreshed = true;
            Refresh();
        }
    }
    template <class Match>
    int32_t Find(Match&& match)
    {
        const auto& servers = GetServers();
        for (size_t i = 0; i < servers.size(); ++i)
            if (match(servers[i]))
                return int32_t(i);
        return -1;
    }
    void Clear()
    {
        for (IWorkgroupServerData* s : m_servers)
            s->Release();
        m_servers.clear();
        m_refreshed = true;
    }

    std::vector<IWorkgroupServerData*> m_servers;
    bool m_refreshed = false;
};

class CServerURLChanges : public CZelImplementation<IServerURLChanges> {
public:
    explicit CServerURLChanges(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddURL(const ZelString& url, bool16 atFront) override
    {
        if (!Erase(m_removed, url))
            m_added.push_back(url);
        m_current.insert(atFront ? m_current.begin() : m_current.end(), url);
    }
    void RemoveURL(const ZelString& url) override
    {
        if (!Erase(m_added, url))
            m_removed.push_back(url);
        Erase(m_current, url);
    }
    bool16 Contains(const ZelString& url) override
    {
        return std::find(m_current.begin(), m_current.end(), url) != m_current.end() ? kTrue : kFalse;
    }
    void SetAdded(const std::vector<ZelString>& urls) override { m_added = urls; }
    void SetRemoved(const std::vector<ZelString>& urls) override { m_removed = urls; }
    void SetCurrent(const std::vector<ZelString>& urls) override { m_current = urls; }
    const std::vector<ZelString>& GetAdded() override { return m_added; }
    const std::vector<ZelString>& GetRemoved() override { return m_removed; }
    const std::vector<ZelString>& GetCurrent() override { return m_current; }
    void ClearAdded() override { m_added.clear(); }
    void ClearRemoved() override { m_removed.clear(); }
    void ClearCurrent() override { m_current.clear(); }

private:
    static bool Erase(std::vector<ZelString>& list, const ZelString& url)
    {
        auto it = std::find(list.begin(), list.end(), url);
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    }
    std::vector<ZelString> m_added, m_removed, m_current;
};

// The preferences' values; the persistent form marks every change.
template <bool kPersistent>
class CWorkgroupPrefs : public CZelImplementation<IWorkgroupPrefs> {
public:
    explicit CWorkgroupPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsEnabled() override
    {
        if (!m_enabled)
            return kFalse;
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        return session && session->IsConnected() ? kTrue : kFalse;
    }
    void SetEnabled(bool16 enabled) override { Set(m_enabled, bool16(enabled ? kTrue : kFalse)); }
    int32_t GetCheckOutOnOpen() override { return m_checkOutOnOpen; }
    void SetCheckOutOnOpen(int32_t v) override { Set(m_checkOutOnOpen, v); }
    int32_t GetUpdateOnOpen() override { return m_updateOnOpen; }
    void SetUpdateOnOpen(int32_t v) override { Set(m_updateOnOpen, v); }
    int32_t GetUpdateLinksOnOpen() override { return m_updateLinksOnOpen; }
    void SetUpdateLinksOnOpen(int32_t v) override { Set(m_updateLinksOnOpen, v); }
    int32_t GetUpdateLinkOnPlace() override { return m_updateLinkOnPlace; }
    void SetUpdateLinkOnPlace(int32_t v) override { Set(m_updateLinkOnPlace, v); }
    int32_t GetReplaceLinkedFile() override { return m_replaceLinkedFile; }
    void SetReplaceLinkedFile(int32_t v) override { m_replaceLinkedFile = v; } // never saved: 2 in every session
    bool16 IsOnline() override { return m_online; }
    void SetOnline(bool16 online) override { Set(m_online, bool16(online ? kTrue : kFalse)); }
    bool16 GetEnabledFlag() override { return m_enabled; }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferBool16(m_enabled);
        s->XferInt32(m_checkOutOnOpen);
        s->XferInt32(m_updateOnOpen);
        s->XferInt32(m_updateLinksOnOpen);
        s->XferInt32(m_updateLinkOnPlace);
        s->XferBool16(m_online);
    }

private:
    template <class T>
    void Set(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        if constexpr (kPersistent)
            ZelUnknownDirty();
    }

    bool16 m_enabled = kTrue;
    int32_t m_checkOutOnOpen = IWorkgroupPrefs::kAsk;
    int32_t m_updateOnOpen = IWorkgroupPrefs::kAlways;
    int32_t m_updateLinksOnOpen = 3;
    int32_t m_updateLinkOnPlace = IWorkgroupPrefs::kAlways;
    int32_t m_replaceLinkedFile = IWorkgroupPrefs::kNever;
    bool16 m_online = kTrue;
};

class CWorkgroupPrefsStored : public CWorkgroupPrefs<true> {
public:
    using CWorkgroupPrefs::CWorkgroupPrefs;
};
class CWorkgroupPrefsData : public CWorkgroupPrefs<false> {
public:
    using CWorkgroupPrefs::CWorkgroupPrefs;
    void ReadWrite(IZelStream*, ImplementationID) = delete; // command data: never saved
};

// Announces on the subject of the session object that holds the server list.
void NotifyServerList(ClassID change, ICommand* cmd)
{
    InterfacePtr<ISubject> subject(gPlugInHost, ISubject::kDefaultIID);
    if (!subject) {
        // The session object has no subject of its own: the workspace's carries it.
        subject = InterfacePtr<ISubject>(GetWorkspaceSubject());
    }
    if (subject)
        subject->Change(change, IID_IWORKGROUPSERVERLIST, cmd);
}

void NotifyPreferences(ClassID change, ICommand* cmd)
{
    InterfacePtr<ISubject> subject(GetWorkspaceSubject());
    if (subject)
        subject->Change(change, IID_IWORKGROUPPREFS, cmd);
}

// The commands with no undo of their own run in the step before.
class CServerCommand : public Command {
public:
    explicit CServerCommand(IZelUnknown* boss) : Command(boss)
    {
        SetUndoability(kAutoUndo);
        SetTarget(kFrontDocTarget);
    }

protected:
    void StoreResult(int32_t result)
    {
        InterfacePtr<IIntData> data(this, IIntData::kDefaultIID);
        if (data)
            data->Set(result);
    }
    static void RefreshList()
    {
        InterfacePtr<IWorkgroupServerList> list(GetServerList());
        if (list)
            list->Refresh();
    }
};

class CCreateServerCmd : public CServerCommand {
public:
    explicit CCreateServerCmd(IZelUnknown* boss) : CServerCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IWorkgroupServerData> data(this, IWorkgroupServerData::kDefaultIID);
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        if (!data || !session || data->GetURLs().empty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const ZelString nickname = data->GetNickname();
        const std::vector<ZelString> urls = data->GetURLs();
        BeginMultiPartOperation(Message("0x9e_007f", &nickname), int32_t(urls.size()) + 3);
        OperationStepScope scope(int32_t(urls.size()) + 3, kTrue, kTrue);
        StepMultiPartOperation(ZelString("0x9e_007c"));
        bool16 mounted = kFalse;
        ZelString first, second, defaultFolder;
        (void)session->MountInfo(urls[0], &mounted, first, second, defaultFolder);
        const bool custom = !data->GetLocation().IsEmpty();
        StepMultiPartOperation(ZelString("0x9e_007d"));
        int32_t result = custom ? session->Mount(urls[0], ToKestrumPath(data->GetLocation()))
                                : session->MountNamed(urls[0], nickname);
        if (result == kMountParent || result == kMountChild)
            ShowErrorAlert(Message("0x9e_008a"));
        StepMultiPartOperation(ZelString("0x9e_007e"));
        if (result == 0 && custom)
            result = session->NameMountPoint(nickname, ToKestrumPath(data->GetLocation()));
        for (size_t i = 1; i < urls.size(); ++i) {
            StepMultiPartOperation(Message("0x9e_0080", &urls[i]));
            if (result == 0 && session->MountNamed(urls[i], nickname) != 0)
                ShowErrorAlert(Message("0x9e_0089", &urls[i], &nickname));
        }
        StepMultiPartOperation(ZelString("0x9e_0081"));
        RefreshList();
        StoreResult(result);
    }
    void DoNotify() override { NotifyServerList(kCreateServerCmdBoss, this); }
};

class CModifyServerCmd : public CServerCommand {
public:
    explicit CModifyServerCmd(IZelUnknown* boss) : CServerCommand(boss) { SetUndoability(kRegularUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IWorkgroupServerData> data(this, IWorkgroupServerData::kDefaultIID);
        InterfacePtr<IServerURLChanges> changes(this, IServerURLChanges::kDefaultIID);
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        if (!data || !changes || !session || data->GetURLs().empty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const ZelString nickname = data->GetNickname();
        const std::vector<ZelString> removed = changes->GetRemoved(), added = changes->GetAdded();
        const int32_t steps = int32_t(removed.size() + added.size()) + 3;
        BeginMultiPartOperation(ZelString("0x9e_0085"), steps);
        OperationStepScope scope(steps, kTrue, kTrue);
        StepMultiPartOperation(ZelString("0x9e_007c"));
        bool16 mounted = kFalse;
        ZelString first, second, root;
        int32_t result = session->MountInfo(data->GetURLs().front(), &mounted, first, second, root);
        if (result == 0) {
            StepMultiPartOperation(ZelString("0x9e_007e"));
            result = session->NameMountPoint(nickname, root);
            for (const ZelString& url : removed) {
                StepMultiPartOperation(Message("0x9e_0087", &url));
                if (result == 0)
                    (void)session->Unmount(url);
            }
            for (const ZelString& url : added) {
                StepMultiPartOperation(Message("0x9e_0086", &url));
                if (result == 0 && session->MountNamed(url, nickname) != 0)
                    ShowErrorAlert(Message("0x9e_0089", &url, &nickname));
            }
        } else {
            SkipMultiPartOperation(ZelString("0x9e_007e"), 1);
            SkipMultiPartOperation(ZelString(), int32_t(removed.size()));
            SkipMultiPartOperation(ZelString(), int32_t(added.size()));
        }
        StepMultiPartOperation(ZelString("0x9e_0081"));
        RefreshList();
        StoreResult(result);
    }
    void DoNotify() override { NotifyServerList(kModifyServerCmdBoss, this); }
};

class CRemoveServerCmd : public CServerCommand {
public:
    explicit CRemoveServerCmd(IZelUnknown* boss) : CServerCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IWorkgroupServerData> data(this, IWorkgroupServerData::kDefaultIID);
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        if (!data)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const ZelString nickname = data->GetNickname();
        BeginMultiPartOperation(Message("0x9e_0088", &nickname), 2);
        OperationStepScope scope(2, kTrue, kTrue);
        StepMultiPartOperation(ZelString("0x9e_007b"));
        if (session)
            (void)session->ForgetMountPoint(nickname);
        StepMultiPartOperation(ZelString("0x9e_0081"));
        RefreshList();
        StoreResult(0);
    }
    void DoNotify() override { NotifyServerList(kRemoveServerCmdBoss, this); }
};

class CSetFilesLocationCmd : public CServerCommand {
public:
    explicit CSetFilesLocationCmd(IZelUnknown* boss) : CServerCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ISysFileData> folder(this, ISysFileData::kDefaultIID);
        InterfacePtr<IWorkgroupServerList> list(GetServerList());
        if (!folder || !list)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        (void)list->SetFilesLocation(ZelString(folder->GetSysFile().GetPath()));
    }
    void DoNotify() override { NotifyServerList(kSetFilesLocationCmdBoss, this); }
};

class CServerListChangedCmd : public CServerCommand {
public:
    explicit CServerListChangedCmd(IZelUnknown* boss) : CServerCommand(boss) {}

protected:
    void Do() override {}
    void DoNotify() override { NotifyServerList(kServerListChangedCmdBoss, this); }
};

class CMakeFolderCmd : public CServerCommand {
public:
    explicit CMakeFolderCmd(IZelUnknown* boss) : CServerCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IStringData> url(this, IStringData::kDefaultIID);
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        const int32_t result = session && url ? session->MakeCollection(url->GetString()) : -1;
        if (result == kKestrumCancelled) {
            CancelOperation();
        } else if (result == kFolderExists) {
            SetOperationNumber(kFolderExists);
            SetOperationError(kErrFolderExistsErr, kFalse);
        }
        StoreResult(result);
    }
    void DoNotify() override
    {
        InterfacePtr<IAssetLinkService> links(GetSessionLinkService());
        InterfacePtr<ISubject> subject(links, ISubject::kDefaultIID);
        if (subject)
            subject->Change(kMakeFolderCmdBoss, ZelIID(0x9e03), static_cast<ICommand*>(this));
    }
};

class CSaveDocumentToPathCmd : public Command {
public:
    explicit CSaveDocumentToPathCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<ISysFileData> path(this, ISysFileData::kDefaultIID);
        if (!items || items->Length() == 0 || !path)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const UIDRef document = items->GetRef(0);
        InterfacePtr<IDocFileHandlerRegistry> registry(gPlugInHost, IDocFileHandlerRegistry::kDefaultIID);
        InterfacePtr<IDocFileHandler> handler(registry ? registry->QueryHandler(document) : nullptr);
        if (!handler)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const SysFile file = path->GetSysFile();
        if (handler->SaveAs(document, &file, IDocFileHandler::kFullUI, 0) != 0)
            return;
        if (InterfacePtr<IWorkflowDocumentData> data{document, IWorkflowDocumentData::kDefaultIID})
            data->SetFlag(0);
    }
};

class CSetOnlineCmd : public Command {
public:
    explicit CSetOnlineCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IBoolData> data(this, IBoolData::kDefaultIID);
        InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
        if (!data || !prefs)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const bool16 old = prefs->IsOnline();
        prefs->SetOnline(data->Get());
        data->Set(old);
    }
    void DoNotify() override { NotifyPreferences(kSetOnlineCmdBoss, this); }
};

class CApplyWorkgroupOptionsCmd : public Command {
public:
    explicit CApplyWorkgroupOptionsCmd(IZelUnknown* boss) : Command(boss) { SetName(ZelString("Workflow Options")); }

protected:
    void Do() override
    {
        InterfacePtr<IWorkgroupPrefs> data(this, IWorkgroupPrefs::kDefaultIID);
        InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
        if (!data || !prefs)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        auto swap = [](auto get, auto set, IWorkgroupPrefs* a, IWorkgroupPrefs* b) {
            const auto old = (b->*get)();
            (b->*set)((a->*get)());
            (a->*set)(old);
        };
        swap(&IWorkgroupPrefs::GetEnabledFlag, &IWorkgroupPrefs::SetEnabled, data, prefs);
        swap(&IWorkgroupPrefs::GetCheckOutOnOpen, &IWorkgroupPrefs::SetCheckOutOnOpen, data, prefs);
        swap(&IWorkgroupPrefs::GetUpdateOnOpen, &IWorkgroupPrefs::SetUpdateOnOpen, data, prefs);
        swap(&IWorkgroupPrefs::GetUpdateLinksOnOpen, &IWorkgroupPrefs::SetUpdateLinksOnOpen, data, prefs);
        swap(&IWorkgroupPrefs::GetUpdateLinkOnPlace, &IWorkgroupPrefs::SetUpdateLinkOnPlace, data, prefs);
        swap(&IWorkgroupPrefs::GetReplaceLinkedFile, &IWorkgroupPrefs::SetReplaceLinkedFile, data, prefs);
    }
    void DoNotify() override { NotifyPreferences(kApplyWorkgroupOptionsCmdBoss, this); }
};

class CShowWorkgroupServersCmd : public CServerCommand {
public:
    explicit CShowWorkgroupServersCmd(IZelUnknown* boss) : CServerCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDialog> dialog(CreateLumerinDialog(kWorkgroupServersView));
        if (dialog)
            (void)dialog->Open();
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CWorkgroupServerData, kWorkgroupServerDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupServerList, kWorkgroupServerListImpl)
ZEL_REGISTER_IMPLEMENTATION(CServerURLChanges, kServerURLChangesImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CWorkgroupPrefsStored, kWorkgroupPrefsImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkgroupPrefsData, kWorkgroupPrefsDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCreateServerCmd, kCreateServerCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CModifyServerCmd, kModifyServerCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CRemoveServerCmd, kRemoveServerCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetFilesLocationCmd, kSetFilesLocationCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CServerListChangedCmd, kServerListChangedCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CMakeFolderCmd, kMakeFolderCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSaveDocumentToPathCmd, kSaveDocumentToPathCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetOnlineCmd, kSetOnlineCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CApplyWorkgroupOptionsCmd, kApplyWorkgroupOptionsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CShowWorkgroupServersCmd, kShowWorkgroupServersCmdImpl)

} // namespace lumerin
