// What the Lumerin tests share: the process's environment (temporary
// shared folders and user data, the broker, one Apache for the binary), a
// started host with the Workflow and Lumerin modules (and, when asked, the
// story-service stand-in), and the checks made apart from Kestrum: curl as
// a second lock holder and for PROPFIND, the server's files on disk.
#pragma once

#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Shared/WorkgroupTestEnvironment.h"

#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Structure/testing/StoryServicePart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/Paths.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumtest {

namespace fs = std::filesystem;

using workgrouptest::Environment;
using workgrouptest::InstallKestrum;
using workgrouptest::ReadFile;
using workgrouptest::Root;
using workgrouptest::Server;

inline void WriteFile(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The lock discovery of a resource as the server reports it (PROPFIND).
inline std::string LockDiscovery(const std::string& url)
{
    const fs::path out = Root() / "propfind.xml";
    fs::remove(out);
    EXPECT_EQ(wgtest::RunProgram("/usr/bin/curl",
                                 {"-s", "-X", "PROPFIND", "-H", "Depth: 0", "-H", "Content-Type: text/xml", "--data",
                                  "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:lockdiscovery/>"
                                  "</D:prop></D:propfind>",
                                  "-o", out.string(), url}),
              0);
    return ReadFile(out);
}

// A lock taken by another client with that owner; its token.
inline std::string ForeignLock(const std::string& url, const std::string& owner)
{
    const fs::path headers = Root() / "lock-headers.txt";
    const std::string body = "<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/>"
                             "</D:lockscope><D:locktype><D:write/></D:locktype><D:owner>" +
                             owner + "</D:owner></D:lockinfo>";
    EXPECT_EQ(wgtest::RunProgram("/usr/bin/curl", {"-s", "-X", "LOCK", "-H", "Timeout: Second-600", "-H",
                                                   "Content-Type: text/xml", "--data", body, "-D", headers.string(),
                                                   "-o", "/dev/null", url}),
              0);
    std::istringstream lines(ReadFile(headers));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Lock-Token:", 0) == 0) {
            const size_t open = line.find('<'), close = line.find('>');
            return line.substr(open + 1, close - open - 1);
        }
    }
    ADD_FAILURE() << "no Lock-Token in " << ReadFile(headers);
    return {};
}

inline void ForeignUnlock(const std::string& url, const std::string& token)
{
    EXPECT_EQ(wgtest::RunProgram("/usr/bin/curl",
                                 {"-s", "-X", "UNLOCK", "-H", "Lock-Token: <" + token + ">", "-o", "/dev/null", url}),
              0);
}

// A started host with the workgroup plug-ins. The workspace file is the
// test's own, so preferences start fresh unless a test reuses one.
class Host {
public:
    struct Options {
        bool storyService = false;
        std::string workspace = "workspace.vws";
        bool loadLumerin = true;
        // A test's own host parts (observers, providers).
        std::function<std::string(host::HostRegistrar&)> part = {};
        // Further plug-ins, loaded after the workgroup ones.
        std::vector<std::string> modules = {};
    };
    explicit Host(const Options& options)
    {
        setenv("VELTRANE_WORKSPACE", (Root() / options.workspace).string().c_str(), 1);
        m_host.SetBrokerCookie(reinterpret_cast<void*>(Environment::s_broker));
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        if (options.storyService) {
            EXPECT_EQ(m_host.RegisterHostPart(host::RegisterStoryServicePart), "");
        }
        if (options.part) {
            EXPECT_EQ(m_host.RegisterHostPart(options.part), "");
        }
        for (const char* module : {WORKFLOW_MODULE, options.loadLumerin ? LUMERIN_MODULE : nullptr}) {
            if (!module)
                continue;
            const host::LoadResult r = m_host.LoadPlugIn(module);
            EXPECT_TRUE(r.ok) << r.error;
        }
        for (const std::string& module : options.modules) {
            const host::LoadResult r = m_host.LoadPlugIn(module);
            EXPECT_TRUE(r.ok) << r.error;
        }
        EXPECT_EQ(m_host.StartUp(), "");
    }
    Host() : Host(Options{}) {}
    ~Host()
    {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_session = InterfacePtr<IKestrumSession>();
        m_host.ShutDown();
    }

    host::PlugInHost& Raw() { return m_host; }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // Every progress bar shown, and the cancels a test asks for.
    host::ProgressScript& Progress()
    {
        Utils<host::IProgressScript> script;
        return *script->Script();
    }
    IKestrumSession* Session()
    {
        if (!m_session)
            m_session = Workspace<IKestrumSession>();
        return m_session;
    }
    template <class T>
    InterfacePtr<T> Workspace()
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        return InterfacePtr<T>(static_cast<T*>(session->QueryWorkspace(T::kDefaultIID)));
    }
    template <class T>
    InterfacePtr<T> OnSession()
    {
        return InterfacePtr<T>(m_host.HostObject(), T::kDefaultIID);
    }
    template <class T>
    InterfacePtr<T> Provider()
    {
        InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryNthServiceProvider(kAssetManagementService, 0)
                                                           : nullptr);
        return InterfacePtr<T>(provider, T::kDefaultIID);
    }
    InterfacePtr<IDocFileHandler> HostFiles()
    {
        return InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    }
    // The handler the document names (the managed one once it is opened managed).
    InterfacePtr<IDocFileHandler> FilesOf(const UIDRef& document)
    {
        InterfacePtr<IDocFileHandlerRegistry> registry(m_host.HostObject(), IDocFileHandlerRegistry::kDefaultIID);
        return InterfacePtr<IDocFileHandler>(registry->QueryHandler(document));
    }

private:
    host::PlugInHost m_host;
    InterfacePtr<IKestrumSession> m_session;
};

// A command processed; its failure, if any, cleared for the next one.
inline int32_t Process(ICommand* cmd)
{
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return result;
}

// A server of that nickname for the URLs (made on the server first, as
// the server makes collections).
inline int32_t CreateServer(IKestrumSession* session, const std::string& nickname, const std::vector<std::string>& folders)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(lumerin::kCreateServerCmdBoss));
    InterfacePtr<lumerin::IWorkgroupServerData> data(cmd, lumerin::IWorkgroupServerData::kDefaultIID);
    EXPECT_TRUE(cmd && data);
    std::vector<ZelString> urls;
    for (const std::string& f : folders) {
        urls.emplace_back(Server().BaseUrl() + "/dav/" + f + "/");
        const int32_t made = session->MakeCollection(urls.back());
        EXPECT_TRUE(made == 0 || made == 21) << made;
    }
    data->SetNickname(ZelString(nickname));
    data->SetURLs(urls);
    EXPECT_EQ(Process(cmd), 0);
    return InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Get();
}

// A server of that nickname for one folder URL as it is (on any server, the
// folder already there); the command's result.
inline int32_t CreateServerAt(const std::string& nickname, const std::string& folderUrl)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(lumerin::kCreateServerCmdBoss));
    InterfacePtr<lumerin::IWorkgroupServerData> data(cmd, lumerin::IWorkgroupServerData::kDefaultIID);
    EXPECT_TRUE(cmd && data);
    if (!cmd || !data)
        return -1;
    data->SetNickname(ZelString(nickname));
    data->SetURLs({ZelString(folderUrl)});
    return Process(cmd);
}

// A started host with Kestrum, the server, a mount-point root and a server
// for the test's folder.
class WorkgroupFixture : public ::testing::Test {
protected:
    void SetUp() override { InstallKestrum(); }

    std::unique_ptr<Host> Start(const std::string& folder, bool storyService = false,
                                std::vector<std::string> modules = {})
    {
        auto host = Restart(folder, storyService, std::move(modules));
        if (!folder.empty()) {
            EXPECT_EQ(CreateServer(host->Session(), "Server " + folder, {folder}), 0);
        }
        return host;
    }
    // The host again on the workspace of an earlier Start (folder), its
    // server already defined.
    std::unique_ptr<Host> Restart(const std::string& folder, bool storyService = false,
                                  std::vector<std::string> modules = {})
    {
        Server();
        auto host = std::make_unique<Host>(
            Host::Options{storyService, "workspace-" + folder + ".vws", true, {}, std::move(modules)});
        EXPECT_TRUE(host->Session() && host->Session()->IsConnected());
        EXPECT_EQ(host->Session()->SetMountPointRoot(ZelString(win32::ToWindowsPath((Root() / "mounts").string()))), 0);
        return host;
    }
    static std::string URL(const std::string& path) { return Server().BaseUrl() + "/dav/" + path; }
    static fs::path OnServer(const std::string& path) { return Server().DocumentRoot() / "dav" / path; }

    static UIDRef NewDocument(Host& host, int spreads)
    {
        UIDRef doc;
        EXPECT_EQ(host.HostFiles()->New(&doc), 0);
        IDataBase* db = doc.GetDataBase();
        db->BeginTransaction("Layout");
        for (int i = 0; i < spreads; ++i) {
            const UID spread = host::NewSpread(db, {0, 0, 1224, 792}, 2);
            host::NewFrame(db, spread, {72, 72, 300, 200});
        }
        db->EndTransaction();
        return doc;
    }
    // A new document added to the workgroup at the URL and opened from its
    // replica, not checked out.
    static UIDRef AddAndOpen(Host& host, const std::string& url)
    {
        UIDRef doc = NewDocument(host, 1);
        host.Provider<IAssetLinkService>()->AddDocument(&doc, ZelString(url), kFalse);
        EXPECT_EQ(host.Script().Alerts(), std::vector<std::string>{});
        host.Script().ExpectAlert(2); // no check out on open
        EXPECT_EQ(host.HostFiles()->Open(SysFile(Replica(host, url)), &doc), 0);
        return doc;
    }
    // The workgroup menu's entry chosen.
    static void Choose(Host& host, ActionID action)
    {
        InterfacePtr<ISession> session(host.Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IActionManager> actions(app, IActionManager::kDefaultIID);
        EXPECT_TRUE(actions->PerformAction(action));
    }
    // An edit of the document: a frame added on its first spread, in a step.
    static void EditDocument(const UIDRef& doc)
    {
        IDataBase* db = doc.GetDataBase();
        db->BeginTransaction("Edit");
        InterfacePtr<IHierarchy> root(doc, IHierarchy::kDefaultIID);
        host::NewFrame(db, root->GetChildUID(0), {400, 400, 500, 500});
        db->EndTransaction();
    }
    static UIDRef Front()
    {
        InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        return front ? front->GetFrontDocumentRef() : UIDRef();
    }
    static std::string Replica(Host& host, const std::string& url)
    {
        ZelString path;
        EXPECT_EQ(host.Session()->ReplicaPath(ZelString(url), path), 0);
        return win32::ToNativePath(path.GetPlatformString());
    }
};

} // namespace lumtest
