// The built Workflow module in a started host: the session over the built
// libKestrum.so (installed in a temporary shared Workflow folder) against
// Apache, the scripted login dialog, progress, enumerators, the document's
// workgroup data with undo and the open hooks, previews, Place Asset, and
// the safe forms of the shared folder and local paths.
#include "Plug-ins/Workflow/Shared/URLFormats.h"
#include "Plug-ins/Workflow/Shared/WorkflowInterfaces.h"
#include "Plug-ins/Workflow/Shared/WorkgroupTestEnvironment.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IHostRoleMarker.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Public/testing/PeerCommand.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"
#include "PluginFrame/ReloadedModulesLeakCheck.h"
#include "Workgroup/Shared/FileUtilities.h"
#include "Workgroup/Shared/WrenloClient.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

using namespace hosttest;

// ---- the process's environment ---------------------------------------------------

using WorkflowEnvironment = workgrouptest::Environment;
using workgrouptest::InstallKestrum;
using workgrouptest::ReadFile;
using workgrouptest::Server;
using workgrouptest::WorkflowFolder;

// googletest takes ownership of the environment and runs its set-up before the first test, so
// nothing here may delete it. The variable exists only to have the registration run during static
// initialisation, ahead of RUN_ALL_TESTS.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new WorkflowEnvironment);

// ---- the test's own host parts -------------------------------------------------------

std::vector<std::string> gServiceLog;

// The asset-management service as a test provider of class 0x9d04.
class CTestAssetService : public CZelImplementation<IAssetManagementService> {
public:
    explicit CTestAssetService(IZelUnknown* boss) : CZelImplementation(boss) {}
    ClassID GetDocumentURLDataClass() override { return 0x9d16; }
    ClassID GetAssetURLDataClass() override { return 0x9d1e; }
    ClassID GetURLDataClass() override { return 0x9d07; }
    ClassID GetDocFileHandlerClass() override { return 0x9d27; }
    ClassID GetReservedClass1() override { return kInvalidClass; }
    ClassID GetReservedClass2() override { return kInvalidClass; }
    ClassID GetReservedClass3() override { return kInvalidClass; }
    void DragPlaceLink(const UIDRef& target, const ZelString& url) override
    {
        gServiceLog.push_back("DragPlaceLink " + std::to_string(target.GetUID().Get()) + " " + url.GetPlatformString());
    }
    void DocumentOpened(const ZelString& path, const UIDRef& document) override
    {
        // Only the file name is logged, which keeps the entry independent of the temporary folder.
        // The suffix appears when the reference carries a database, so a test can tell an open
        // document from an empty reference.
        gServiceLog.push_back("DocumentOpened " + fs::path(path.GetPlatformString()).filename().string() +
                              (document.GetDataBase() ? " with document" : ""));
    }
    void BeforeOpenDocument(const SysFile& file) override
    {
        gServiceLog.push_back("BeforeOpenDocument " + fs::path(file.GetPath()).filename().string());
    }
    void CopyUpdateDesignDataA(const UIDRef&, int32_t) override {}
    void CopyUpdateDesignDataB(const UIDRef&, int32_t) override {}
    void SetRecoveredCheckOnOpen(bool16) override {}
    void SetCurrentCheckOnOpen(bool16) override {}
    void SetCheckOutDecided(bool16) override {}
    void SetCheckOutWanted(bool16) override {}
};

// Announces the service ID, while CTestAssetService does the work. RegisterTestParts puts both on
// one boss, so whoever finds the provider can query the service from it.
class CTestAssetProvider : public CServiceProvider {
public:
    explicit CTestAssetProvider(IZelUnknown* boss) : CServiceProvider(boss, kAssetManagementService) {}
};

// A transfer progress display that counts and answers as told.
int gProgressCalls = 0;
// Shared by every progress object, because the boss is created by class ID and a test has no other
// handle on its implementation. A test that sets it to false must set it back to true, or later
// transfers are cancelled too.
bool gProgressGoesOn = true;
class CTestProgress : public CZelImplementation<IWorkflowTransferProgress> {
public:
    explicit CTestProgress(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 Update(const TransferProgressRecord& record) override
    {
        ++gProgressCalls;
        // The download test is the only one that transfers data while this object is set, so GET
        // is the one method expected. Reusing the object for an upload would fail here.
        EXPECT_EQ(record.method.GetPlatformString(), "GET");
        return gProgressGoesOn ? kTrue : kFalse;
    }
};

// Replaces the document's management record by a new one (IUIDData: the document).
class CReplaceRecordCmd : public Command {
public:
    explicit CReplaceRecordCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Creating the new record and switching the document to it happen in one command, so one Undo
    // has to take back both. The save and undo test relies on this: afterwards the old UID is
    // valid again and the new one is not.
    void Do() override
    {
        InterfacePtr<IUIDData> doc(this, IUIDData::kDefaultIID);
        IDataBase* db = doc->GetItemDataBase();
        const UID record = db->NewUID(kItemBoss);
        // The item holds its own UID as its value, so two records never have the same content and
        // a mix-up would show in the saved bytes.
        InterfacePtr<IItem>(db, record, IItem::kDefaultIID)->SetValue(int32_t(record.Get()));
        // The old record is not deleted here. SetRecord does that itself, which the test checks by
        // asking whether the first UID is still valid after the command.
        InterfacePtr<IWorkflowDocumentData>(doc->GetRef(), IWorkflowDocumentData::kDefaultIID)->SetRecord(record);
    }
    ZelString* CreateName() override { return new ZelString("Replace Record"); }
};

constexpr ClassID kTestProgressBoss{0xfe66};
constexpr ClassID kReplaceRecordCmdBoss{0xfe67};

// Collects the error text of each class registration; an empty result means that all of them
// succeeded. The implementations are registered first because the class tables below refer to them
// by number.
std::string RegisterTestParts(host::HostRegistrar& r)
{
    r.Implementation<CTestAssetService>(0xfe65);
    r.Implementation<CTestAssetProvider>(0xfe68);
    r.Implementation<CTestProgress>(0xfe66);
    r.Implementation<CReplaceRecordCmd>(0xfe67);
    // Each pair is an interface ID and the implementation that answers it. 0xfe68 is the provider
    // and 0xfe65 the service. The same number may serve as class and implementation, as 0xfe66
    // does, since these are different kinds of ID.
    std::string e = r.Class(kAssetManagementServiceProviderBoss, kInvalidClass, {{0x124, 0xfe68}, {0x811b, 0xfe65}});
    e += r.Class(kTestProgressBoss, kInvalidClass, {{0x8124, 0xfe66}});
    // 0xfe67 is the command itself. The other pair names an implementation that is not registered
    // in this function, so the host parts must already be in place when this runs.
    e += r.Class(kReplaceRecordCmdBoss, kInvalidClass, {{0x1001, 0xfe67}, {0x1004, 0x100d}});
    return e;
}

// A started host with the Workflow module loaded.
class WorkflowHost {
public:
    explicit WorkflowHost(bool withProvider = true)
    {
        // The cookie has to be set before the module is loaded: the plug-in's Load reads it from
        // the host and passes it to the broker client, and a failure there makes the whole load
        // fail.
        m_host.SetBrokerCookie(reinterpret_cast<void*>(WorkflowEnvironment::s_broker));
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        RegisterItems(m_host.Model());
        if (withProvider) {
            // EXPECT is used throughout because the ASSERT macros return from the function, which
            // a constructor does not allow. After a failure here the test body still runs, so the
            // first message reported is the one to read.
            EXPECT_EQ(m_host.RegisterHostPart(RegisterTestParts), "");
        }
        const host::LoadResult r = m_host.LoadPlugIn(WORKFLOW_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    // The global error code belongs to the process, not to one host. Clearing it keeps an error
    // left by one test from making commands fail in the next.
    ~WorkflowHost() { ErrorUtils::ZelSetGlobalErrorCode(0); }

    host::PlugInHost& Host() { return m_host; }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // Looks the session up on first use and keeps it, so repeated calls give the same object. The
    // caller gets a plain pointer without a reference of its own; it is good only as long as this
    // WorkflowHost lives.
    IKestrumSession* Session()
    {
        if (!m_session) {
            InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
            m_session = InterfacePtr<IKestrumSession>(
                static_cast<IKestrumSession*>(session->QueryWorkspace(IKestrumSession::kDefaultIID)));
        }
        return m_session;
    }
    InterfacePtr<IWorkflowUtils> Utils() { return InterfacePtr<IWorkflowUtils>(m_host.HostObject(), IWorkflowUtils::kDefaultIID); }
    InterfacePtr<IDocFileHandler> Files() { return InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss)); }

private:
    host::PlugInHost m_host;
    // Declared after m_host so that it is destroyed first. The session's code lives in the loaded
    // module, and its reference must be gone before the host is taken down.
    InterfacePtr<IKestrumSession> m_session;
};

// ---- tests ---------------------------------------------------------------------------

TEST(WorkflowSession, WithoutTheLibraryEveryOperationAnswersMinusOne)
{
    // Must come before the host starts, so that no library can be found when the session looks for
    // it. Removing a file that is not there is no error, and the tests that need the library
    // install it themselves, so test order does not matter.
    fs::remove(WorkflowFolder() / "libKestrum.so");
    WorkflowHost host;
    IKestrumSession* s = host.Session();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsConnected());
    ZelString t, u;
    bool16 f = kFalse;
    int32_t n = 0;
    const ZelString url("http://127.0.0.1/dav/x");
    // The operations are held as functions so that one loop can check them all and name the one
    // that fails. They share the output variables above, which is harmless because only the return
    // value is looked at.
    const std::vector<std::pair<const char*, std::function<int32_t()>>> ops = {
        {"LastHTTPStatus", [&] { return s->LastHTTPStatus(&n); }},
        {"GetAuthentication", [&] { return s->GetAuthentication(t, &f, u); }},
        {"SetAuthentication", [&] { return s->SetAuthentication(ZelString("a"), ZelString("b")); }},
        {"Exists", [&] { return s->Exists(url, &f, &f); }},
        {"Exists with an empty URL", [&] { return s->Exists(ZelString(), &f, &f); }},
        {"Reserved11", [&] { return s->Reserved11(url, url); }},
        {"ReplicaPath", [&] { return s->ReplicaPath(url, t); }},
        {"ResourcePath", [&] { return s->ResourcePath(ZelString("/x"), t); }},
        {"LockState", [&] { return s->LockState(url, &f, &f, &f, t, t, t, t, t, nullptr); }},
        {"CheckOutReplica", [&] { return s->CheckOutReplica(url, &f, &n, &f, nullptr, 0, 0, 0, 0, nullptr); }},
        {"CompareURLs", [&] { return s->CompareURLs(url, url, &f); }},
        {"RelinkRelative", [&] { return s->RelinkRelative(url, url, url, t); }},
        {"UploadFile", [&] { return s->UploadFile(url, ZelString("/x"), ZelString("text/plain"), nullptr); }},
        {"DownloadFile", [&] { return s->DownloadFile(url, ZelString("/x"), nullptr, nullptr); }},
        {"GetWorkflowOption", [&] { return s->GetWorkflowOption(ZelString("a"), t); }},
        {"SetWorkflowOption", [&] { return s->SetWorkflowOption(ZelString("a"), ZelString("b")); }},
        {"MakeCollection", [&] { return s->MakeCollection(url); }},
        {"GetMountPointRoot", [&] { return s->GetMountPointRoot(t); }},
        {"NameMountPoint", [&] { return s->NameMountPoint(t, t); }},
        {"MountNamed", [&] { return s->MountNamed(url, t); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        EXPECT_EQ(op(), -1);
    }
    // Without a library the enumeration still yields an object, with a count of 0, rather than
    // null. Callers can therefore loop over the result without a special case.
    InterfacePtr<IKestrumCollectionEnumerator> e(s->EnumerateCollection(url, url));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Count(), 0);

    // The held progress object works without a library, with one reference of the session's.
    InterfacePtr<IWorkflowTransferProgress> progress(CreateObjectTyped<IWorkflowTransferProgress>(kTestProgressBoss));
    s->SetProgress(progress);
    s->SetProgress(progress); // the same object again: still alive, still one reference
    // GetProgress hands out a reference that the caller has to release, hence the InterfacePtr.
    // After SetProgress(nullptr) it answers null, which shows that the session gave up its hold.
    InterfacePtr<IWorkflowTransferProgress> held(s->GetProgress());
    EXPECT_EQ(held.get(), progress.get());
    s->SetProgress(nullptr);
    EXPECT_FALSE(InterfacePtr<IWorkflowTransferProgress>(s->GetProgress()));
}

TEST(WorkflowSession, EmptyURLsMakeNoRequestAndURLsArriveEscaped)
{
    InstallKestrum();
    wgtest::ApacheDavServer& server = Server();
    WorkflowHost host;
    IKestrumSession* s = host.Session();
    ASSERT_TRUE(s && s->IsConnected());
    // The log is compared as a whole before and after the calls, so a request of any kind would be
    // noticed, not just those these operations normally send.
    const std::string before = server.AccessLog();
    bool16 exists = kFalse, collection = kFalse;
    ZelString text;
    EXPECT_EQ(s->Exists(ZelString(), &exists, &collection), 1);
    EXPECT_EQ(s->MakeCollection(ZelString()), 1);
    EXPECT_EQ(s->DownloadFile(ZelString(), ZelString("/tmp/x"), nullptr, nullptr), 1);
    EXPECT_EQ(s->ReplicaPath(ZelString(), text), 1);
    EXPECT_EQ(server.AccessLog(), before) << "no request for an empty URL";
    bool16 same = kTrue;
    // CompareURLs is the exception among these calls: it does not answer 1 for an empty URL but
    // passes it on. Only the result is checked; the value left in same is not.
    EXPECT_NE(s->CompareURLs(ZelString(), ZelString(server.BaseUrl() + "/dav/"), &same), 1) << "reaches Kestrum";

    const fs::path local = WorkflowEnvironment::s_root / "upload.txt";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // UploadFile reads it.
    std::ofstream(local) << "escaped";
    ASSERT_EQ(s->MakeCollection(ZelString(server.BaseUrl() + "/dav/my docs")), 0);
    ASSERT_EQ(s->UploadFile(ZelString(server.BaseUrl() + "/dav/my docs/a_b"), ZelString(local.string()),
                            ZelString("text/plain"), nullptr),
              0);
    const std::string log = server.AccessLog();
    // The searched text starts at the log's opening quote and ends with the space after the path,
    // so the whole path has to match. The folder URL was given without a final slash, yet the
    // request carries one.
    EXPECT_NE(log.find("\"MKCOL /dav/my%20docs/ "), std::string::npos) << log;
    // The space is sent as %20 and the underscore as %5F. The server decodes both, so the file on
    // disk is plainly "my docs/a_b", and the Exists call below finds it by the same unescaped URL.
    EXPECT_NE(log.find("\"PUT /dav/my%20docs/a%5Fb "), std::string::npos) << log;
    EXPECT_EQ(ReadFile(server.DocumentRoot() / "dav" / "my docs" / "a_b"), "escaped");
    ASSERT_EQ(s->Exists(ZelString(server.BaseUrl() + "/dav/my docs/a_b"), &exists, &collection), 0);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(collection);
}

TEST(WorkflowSession, EnumeratorsListAServerFolderAndAThreeURLMountPoint)
{
    InstallKestrum();
    wgtest::ApacheDavServer& server = Server();
    const fs::path folder = server.DocumentRoot() / "dav" / "list";
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "one.txt") << "1";
    std::ofstream(folder / "two words.txt") << "22";
    WorkflowHost host;
    IKestrumSession* s = host.Session();
    ASSERT_TRUE(s && s->IsConnected());
    const ZelString base(server.BaseUrl() + "/dav/");
    InterfacePtr<IKestrumCollectionEnumerator> e(s->EnumerateCollection(base, ZelString(server.BaseUrl() + "/dav/list/")));
    ASSERT_TRUE(e);
    // A set is used because the server's listing order is not part of what is tested. The URLs
    // come back unescaped, so "two words.txt" is looked up with its space.
    std::set<std::string> urls;
    for (int32_t i = 0; i < e->Count(); ++i, e->Next())
        urls.insert(e->GetURL().GetPlatformString());
    const std::string list = server.BaseUrl() + "/dav/list/";
    for (const std::string& wanted : {list + "one.txt", list + "two words.txt"})
        EXPECT_TRUE(urls.count(wanted)) << wanted;
    // The two files and the sub-folder make three. The bound is a minimum, and the form of the
    // sub-folder's URL is left open, so a further entry would not fail the test.
    EXPECT_GE(urls.size(), 3u) << "the sub-folder too";

    const fs::path mounts = WorkflowEnvironment::s_root / "mounts";
    // The mount root is given in Windows form, so the temporary folder's path is converted first.
    // It has to be set before the MountNamed calls, which put their mount points below it.
    ASSERT_EQ(s->SetMountPointRoot(ZelString(win32::ToWindowsPath(mounts.string()))), 0);
    const std::vector<std::string> three = {server.BaseUrl() + "/dav/a/", server.BaseUrl() + "/dav/b c/",
                                            server.BaseUrl() + "/dav/d/"};
    // Three mounts under one name do not replace each other. They gather in a single mount point
    // whose URL list keeps the order of the calls, which the index comparison below depends on.
    for (const std::string& u : three)
        ASSERT_EQ(s->MountNamed(ZelString(u), ZelString("Team")), 0) << u;
    InterfacePtr<IKestrumMountEnumerator> m(s->EnumerateMountPoints());
    ASSERT_TRUE(m);
    bool found = false;
    for (int32_t i = 0; i < m->Count(); ++i, m->Next()) {
        if (m->GetName().GetPlatformString() != "Team")
            continue;
        found = true;
        // GetURLs hands the vector over to the caller, and the unique_ptr frees it. The size is
        // asserted before the loop because the loop indexes three elements.
        std::unique_ptr<std::vector<ZelString>> got(m->GetURLs());
        ASSERT_EQ(got->size(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ((*got)[k].GetPlatformString(), three[k]);
        EXPECT_FALSE(m->GetFolder().IsEmpty());
    }
    // Without this flag the test would also pass if no mount point named Team were listed, since
    // every other check sits inside the loop.
    EXPECT_TRUE(found);
}

TEST(WorkflowSession, DigestLoginRunsTheScriptedDialogAndAsksAgainAfterARefusal)
{
    InstallKestrum();
    wgtest::ApacheDavServer& server = Server();
    WorkflowHost host;
    IKestrumSession* s = host.Session();
    ASSERT_TRUE(s && s->IsConnected());
    vistrel::DialogScript& script = host.Script();
    using Answer = vistrel::DialogAnswer;
    // Answers are used in the order they are queued, and both must be queued before Exists,
    // because the dialogs run inside that one call. The wrong password makes the server refuse,
    // which brings up the second dialog.
    script.Expect(Answer{"Login", {{0x8100, wgtest::ApacheDavServer::kUser}, {0x8101, "wrong"}}, kOKButtonWidgetID});
    script.Expect(Answer{"Login", {{0x8100, wgtest::ApacheDavServer::kUser}, {0x8101, wgtest::ApacheDavServer::kPassword}},
                         kOKButtonWidgetID});
    bool16 exists = kFalse, collection = kFalse;
    // One call covers the challenge, the refusal, the second login and the final answer. The
    // caller sees just 0 and never learns of the failed attempt.
    ASSERT_EQ(s->Exists(ZelString(server.BaseUrl() + "/digest/"), &exists, &collection), 0);
    EXPECT_TRUE(exists);
    EXPECT_TRUE(collection);

    ASSERT_EQ(script.Transcripts().size(), 2u);
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(script.Alerts(), std::vector<std::string>{"The username or password was not accepted by the server. "
                                                        "Please verify them and try again."})
        << "shown before the second dialog only";
    const vistrel::DialogTranscript& first = script.Transcripts()[0];
    std::map<uint32_t, std::string> shown;
    for (const auto& [id, text] : first.shown)
        shown[id.Get()] = text;
    // rfind with position 0 can only match at the very start, so this tests that the prompt begins
    // with the phrase. The server's address is checked separately, because what surrounds it is
    // not fixed here.
    EXPECT_EQ(shown[0x8106].rfind("Please login to ", 0), 0u) << shown[0x8106];
    EXPECT_NE(shown[0x8106].find("127.0.0.1"), std::string::npos) << shown[0x8106];
    EXPECT_EQ(shown[0x8107], wgtest::ApacheDavServer::kRealm);
    EXPECT_EQ(shown[0x8101], "") << "both boxes start empty";
    // The last thing typed in the first dialog is the password, as its box is second in the
    // script. "wrong" has five letters, so five asterisks are expected.
    EXPECT_EQ(first.typed.back(), (std::pair<WidgetID, std::string>{0x8101, "*****"})) << "the password is masked";
    ZelString user, realm;
    bool16 handedOver = kFalse;
    ASSERT_EQ(s->GetAuthentication(user, &handedOver, realm), 0);
    EXPECT_EQ(user.GetPlatformString(), wgtest::ApacheDavServer::kUser);

    // Log-off: the next challenge asks again; Cancel answers 1. (What the
    // authenticator kept is wiped too; only the module can see that.)
    ASSERT_EQ(s->SetAuthentication(ZelString(), ZelString()), 0);
    script.Expect(Answer{"Login", {}, kCancelButtonWidgetID});
    EXPECT_EQ(s->Exists(ZelString(server.BaseUrl() + "/digest/other"), &exists, &collection), 1);
    EXPECT_EQ(script.Transcripts().size(), 3u);
    // A leftover answer would mean that a dialog expected by the script was never shown.
    EXPECT_EQ(script.Pending(), 0u);
}

TEST(WorkflowSession, AnUnscriptedLoginDialogIsCountedAndCancelled)
{
    InstallKestrum();
    wgtest::ApacheDavServer& server = Server();
    WorkflowHost host;
    IKestrumSession* s = host.Session();
    ASSERT_TRUE(s && s->IsConnected());
    bool16 exists = kFalse, collection = kFalse;
    // Nothing is scripted, so the dialog is cancelled at once instead of waiting for input. Exists
    // answers 1, the same as when a user presses Cancel, and the transcript is still recorded but
    // marked as not expected.
    EXPECT_EQ(s->Exists(ZelString(server.BaseUrl() + "/digest/"), &exists, &collection), 1);
    EXPECT_EQ(host.Script().Unexpected(), 1);
    ASSERT_EQ(host.Script().Transcripts().size(), 1u);
    EXPECT_FALSE(host.Script().Transcripts()[0].expected);
}

TEST(WorkflowLogin, ThePasswordBoxNeverMovesItsTextThroughTheClipboard)
{
    WorkflowHost host;
    Utils<IHostClipboard> clipboard;
    clipboard->SetText(ZelString("from elsewhere"));
    // The ordinary edit box is the control case. It shows that the same calls do move text, so the
    // refusals of the password box cannot come from a clipboard that does not work at all.
    struct Case {
        ClassID cls;
        bool moves;
    } cases[] = {{kEditBoxWidgetBoss, true}, {kPasswordEditBoxWidgetBoss, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls.Get());
        InterfacePtr<IScrapSuite> suite(CreateObjectTyped<IScrapSuite>(c.cls));
        ASSERT_TRUE(suite);
        // The text is set through the boss that carries the suite, so the suite and the text data
        // belong to one box. Each round creates a fresh boss.
        InterfacePtr<ITextControlData>(suite, ITextControlData::kDefaultIID)->SetString(ZelString("secret"));
        EXPECT_EQ(suite->CanCopy() != kFalse, c.moves);
        EXPECT_EQ(suite->CanPaste() != kFalse, c.moves);
        // The suite answers 0 when it acted and 1 when it refused. The clipboard is read straight
        // after Copy, before Cut could change it.
        EXPECT_EQ(suite->Copy(), c.moves ? 0 : 1);
        EXPECT_EQ(clipboard->GetText().GetPlatformString(), c.moves ? "secret" : "from elsewhere");
        EXPECT_EQ(suite->Cut(), c.moves ? 0 : 1);
        EXPECT_EQ(suite->Paste(), c.moves ? 0 : 1);
        // The edit box cut and pasted its text back; the password box kept it untouched.
        EXPECT_EQ(InterfacePtr<ITextControlData>(suite, ITextControlData::kDefaultIID)->GetString().GetPlatformString(),
                  "secret");
        // The edit box leaves "secret" on the clipboard. Without this reset the password round
        // would find it there and fail its "from elsewhere" check, although the password box had
        // copied nothing.
        clipboard->SetText(ZelString("from elsewhere"));
    }
    // The password view masks: its style is added when its control is made.
    InterfacePtr<IControlView> view(CreateObjectTyped<IControlView>(kPasswordEditBoxWidgetBoss));
    // Before CreateControl no bit of the password style may be set; afterwards all of them must
    // be, hence the comparison with the full mask.
    EXPECT_EQ(view->GetWindowStyle() & kPasswordStyle, 0u);
    view->CreateControl();
    EXPECT_EQ(view->GetWindowStyle() & kPasswordStyle, kPasswordStyle);
}

TEST(WorkflowSession, AProgressObjectThatAnswersFalseCancelsADownload)
{
    InstallKestrum();
    wgtest::ApacheDavServer& server = Server();
    // 4 << 20 is 4194304 bytes, which gives the transfer enough length to report progress before
    // it is complete. The stream is closed at the end of the statement, so the server sees the
    // whole file.
    std::ofstream(server.DocumentRoot() / "dav" / "big.bin", std::ios::binary) << std::string(4 << 20, 'x');
    WorkflowHost host;
    IKestrumSession* s = host.Session();
    ASSERT_TRUE(s && s->IsConnected());
    InterfacePtr<IWorkflowTransferProgress> progress(CreateObjectTyped<IWorkflowTransferProgress>(kTestProgressBoss));
    s->SetProgress(progress);
    const fs::path target = WorkflowEnvironment::s_root / "big.bin";
    gProgressCalls = 0;
    gProgressGoesOn = false;
    EXPECT_EQ(s->DownloadFile(ZelString(server.BaseUrl() + "/dav/big.bin"), ZelString(target.string()), nullptr, nullptr), 1);
    EXPECT_GE(gProgressCalls, 1);
    // A cancelled download may leave a partial file or none; only a complete one is wrong. The
    // existence test comes first because file_size throws for a file that is missing.
    EXPECT_FALSE(fs::exists(target) && fs::file_size(target) == size_t(4 << 20));
    gProgressGoesOn = true;
    // The second download uses the same session and the same target, so it also shows that a
    // cancelled transfer blocks neither and that a partial file is replaced.
    ASSERT_EQ(s->DownloadFile(ZelString(server.BaseUrl() + "/dav/big.bin"), ZelString(target.string()), nullptr, nullptr), 0);
    EXPECT_EQ(fs::file_size(target), size_t(4 << 20));
    // The session holds a reference to the progress object until it is given another or null.
    // Clearing it lets the object go while its host is still running.
    s->SetProgress(nullptr);
}

TEST(WorkflowDocuments, AManagedDocumentKeepsItsRecordThroughSaveUndoRedoAndReopen)
{
    WorkflowHost host;
    InterfacePtr<IDocFileHandler> files = host.Files();
    UIDRef doc;
    ASSERT_EQ(files->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IWorkflowDocumentData> data(doc, IWorkflowDocumentData::kDefaultIID);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->IsManaged());
    // SetRecord is called directly here, not from a command, so the test opens and closes the
    // transaction that creating the UID and storing it need.
    db->BeginTransaction("Manage");
    const UID first = db->NewUID(kItemBoss);
    data->SetRecord(first);
    db->EndTransaction();
    EXPECT_TRUE(data->IsManaged());
    // The flag separates two states of a document that has a record. With 1 only IsManagedWithFlag
    // answers true, with 0 only IsManaged, so code that asks one of them does not cover the other.
    data->SetFlag(1);
    EXPECT_TRUE(data->IsManagedWithFlag());
    EXPECT_FALSE(data->IsManaged());
    data->SetFlag(0);
    const fs::path a = WorkflowEnvironment::s_root / "managed.doc";
    const SysFile file(a.string());
    ASSERT_EQ(files->SaveAs(doc, &file, 0, 0), 0);
    // Kept for the comparison after Undo. The file has to come back byte for byte, which is
    // stricter than checking that the record's UID is the old one.
    const std::string bytesBefore = ReadFile(a);

    // Setting the same record again changes nothing.
    db->SetModified(kFalse);
    data->SetRecord(first);
    EXPECT_FALSE(db->IsModified());

    InterfacePtr<ICommand> replace(CmdUtils::CreateCommand(kReplaceRecordCmdBoss));
    InterfacePtr<IUIDData>(replace, IUIDData::kDefaultIID)->Set(doc);
    ASSERT_EQ(CmdUtils::ProcessCommand(replace), 0);
    const UID second = data->GetRecord();
    EXPECT_NE(second, first);
    EXPECT_FALSE(db->IsValidUID(first)) << "the replaced record is deleted";
    ASSERT_EQ(files->Save(doc, 0), 0);
    const std::string bytesAfter = ReadFile(a);

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(data->GetRecord(), first);
    EXPECT_TRUE(db->IsValidUID(first));
    // Undo also takes back the creation of the second record. If it stayed behind as an unused
    // object, the saved file would differ from the first one.
    EXPECT_FALSE(db->IsValidUID(second));
    ASSERT_EQ(files->Save(doc, 0), 0);
    EXPECT_EQ(ReadFile(a), bytesBefore);
    ASSERT_EQ(cmds->Redo(), 0);
    // Redo has to bring back the same UID, not make a new record. The byte comparison below would
    // fail with any other number.
    EXPECT_EQ(data->GetRecord(), second);
    ASSERT_EQ(files->Save(doc, 0), 0);
    EXPECT_EQ(ReadFile(a), bytesAfter);

    // Closed and opened again: still managed (the flag back at 0), and the
    // service saw the document before and after it opened.
    data->SetFlag(1);
    // The interface is given up before Close, since it refers to an object of the document that is
    // about to go. The subject and the reopened data below are released for the same reason.
    data = InterfacePtr<IWorkflowDocumentData>();
    ASSERT_EQ(files->Close(doc, 0, kFalse, kTrue), 0);
    gServiceLog.clear();
    UIDRef again;
    ASSERT_EQ(files->Open(SysFile(a.string()), &again), 0);
    // The whole list is compared, so this fixes the order and also that each hook runs once.
    // Entries from the earlier part of the test were cleared just before the call.
    EXPECT_EQ(gServiceLog, (std::vector<std::string>{"BeforeOpenDocument managed.doc",
                                                     "DocumentOpened managed.doc with document"}));
    InterfacePtr<IWorkflowDocumentData> reopened(again, IWorkflowDocumentData::kDefaultIID);
    EXPECT_TRUE(reopened->HasRecord());
    EXPECT_TRUE(reopened->IsManaged());
    EXPECT_TRUE(host.Utils()->IsManagedDocument(InterfacePtr<IDocument>(again, IDocument::kDefaultIID)));
    // The observer the responder attached goes when the document closes.
    InterfacePtr<ISubject> subject(again, ISubject::kDefaultIID);
    // Exactly one observer is expected on this protocol; two would mean that it was attached twice
    // during a single open.
    EXPECT_EQ(subject->CountObservers(IID_IDOCUMENTPROTOCOL), 1);
    subject = InterfacePtr<ISubject>();
    reopened = InterfacePtr<IWorkflowDocumentData>();
    ASSERT_EQ(files->Close(again, 0, kFalse, kTrue), 0);
}

// Returns format, width, height, both densities and their unit on one line, for instance "JPEG 612
// 792 72 72 PixelsPerInch". The format text ends without a line break, so the output can be
// compared directly.
std::string Identify(const fs::path& file)
{
    const std::string command = "/usr/bin/identify -format '%m %w %h %x %y %U' '" + file.string() + "'";
    return testing_peer::RunPeer(command).output;
}

TEST(WorkflowPreviews, ASpreadOf1224By792PointsBecomesA918By594JpegAt54Dpi)
{
    WorkflowHost host;
    UIDRef doc;
    ASSERT_EQ(host.Files()->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Layout");
    // The spread is 1224 by 792 points and holds two pages, so each page is 612 wide. The preview
    // sizes below follow from this.
    const UID spread = host::NewSpread(db, {0, 0, 1224, 792}, 2);
    host::NewFrame(db, spread, {72, 72, 500, 400});
    db->EndTransaction();
    InterfacePtr<IHierarchy> item(db, spread, IHierarchy::kDefaultIID);
    const fs::path base = WorkflowEnvironment::s_root / "master_preview_";
    std::unique_ptr<ZelString> path(host.Utils()->WritePreview(item, 1, ZelString(base.string())));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetPlatformString(), base.string() + "1.jpg");
    // At 72 dpi one point is one pixel, and the spread would be 1224 pixels wide. At 54 dpi it is
    // 1224 * 54 / 72 = 918 by 792 * 54 / 72 = 594. The number 1 from the call is appended to the
    // base name, followed by the extension.
    EXPECT_EQ(Identify(path->GetPlatformString()), "JPEG 918 594 54 54 PixelsPerInch");

    // A read-only file of that name is not overwritten.
    fs::permissions(path->GetPlatformString(), fs::perms::owner_read);
    EXPECT_EQ(host.Utils()->WritePreview(item, 1, ZelString(base.string())), nullptr);
    fs::permissions(path->GetPlatformString(), fs::perms::owner_all);
    // A page fits at 72 dpi.
    const fs::path page = WorkflowEnvironment::s_root / "page.jpg";
    // This call answers 1 for success, unlike the many calls here that answer 0. Child 0 of the
    // spread is its first page, and 612 by 792 points stay 612 by 792 pixels.
    ASSERT_EQ(host.Utils()->WritePreviewToFile(UIDRef(db, InterfacePtr<IHierarchy>(item)->GetChildUID(0)), SysFile(page.string())), 1);
    EXPECT_EQ(Identify(page), "JPEG 612 792 72 72 PixelsPerInch");
}

TEST(WorkflowAssets, PlaceAssetReadsTheBookmarkAndWalksToTheFrame)
{
    WorkflowHost host;
    UIDRef doc;
    ASSERT_EQ(host.Files()->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Layout");
    // The spread is made without pages, so the group is its only child and the frame is the
    // group's. PlaceAsset, given the spread, has to go down two levels to reach a frame.
    const UID spread = host::NewSpread(db, {0, 0, 612, 792}, 0);
    const UID group = db->NewUID(kGroupItemBoss);
    InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(group);
    const UID frame = host::NewFrame(db, group, {0, 0, 100, 100});
    db->EndTransaction();

    Utils<IHostClipboard> clipboard;
    const ExternalFormat bookmark = clipboard->RegisterFormat(workflow::kBookmarkURLFormat);
    const ExternalFormat locator = clipboard->RegisterFormat(workflow::kURLLocatorFormat);
    InterfacePtr<IPasteboardData> drop(CreateObjectTyped<IPasteboardData>(kPasteboardDataBoss));
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    drop->SetData(locator, bytes("http://srv/other.tif"));
    // The length is given because a string made from the literal alone would end at the embedded
    // zero. The URL takes 23 bytes, the line break 2, the title 10, the zero 1 and "junk" 4, which
    // makes 40; the literal's own zero is the 41st.
    drop->SetData(bookmark, bytes(std::string("http://srv/my%20pic.tif\r\nMy picture\0junk", 41)));

    InterfacePtr<IDataExchangeHandler> handler(CreateObjectTyped<IDataExchangeHandler>(kAssetURLScrapBoss));
    ASSERT_TRUE(handler);
    bool16 found = kFalse;
    EXPECT_EQ(handler->WhichFormat(drop, &found), bookmark) << "both offered: the bookmark wins";
    ASSERT_EQ(handler->ImportFrom(drop), 0);
    InterfacePtr<IAssetFrameData> url(handler, IAssetFrameData::kDefaultIID);
    EXPECT_EQ(url->PeekURL()->GetPlatformString(), "http://srv/my%20pic.tif") << "cut at the line break";

    // An LF alone cuts as well; plain text export has no terminating zero.
    drop->SetData(bookmark, bytes("http://srv/x\nmore"));
    // Import takes the format from the caller, while ImportFrom picks it through the handler's own
    // preference. Both are used so that the cut at the line break is checked on either way in.
    ASSERT_EQ(handler->Import(drop, bookmark), 0);
    EXPECT_EQ(url->PeekURL()->GetPlatformString(), "http://srv/x");
    InterfacePtr<IPasteboardData> out(CreateObjectTyped<IPasteboardData>(kPasteboardDataBoss));
    ASSERT_EQ(handler->Export(kTEXTExternalFlavor, out), 0);
    std::vector<uint8_t> text;
    ASSERT_TRUE(out->GetData(kTEXTExternalFlavor, text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "http://srv/x");
    ASSERT_EQ(handler->ImportFrom(drop), 0);
    drop->SetData(bookmark, bytes("http://srv/my%20pic.tif"));
    ASSERT_EQ(handler->ImportFrom(drop), 0);

    gServiceLog.clear();
    InterfacePtr<IHierarchy> target(db, spread, IHierarchy::kDefaultIID); // not a frame itself
    // PlaceAsset answers 0 once its command is scheduled. The service is reached only when the
    // scheduled commands are processed, so a caller must not expect the link to be placed on
    // return.
    ASSERT_EQ(host.Utils()->PlaceAsset(handler, target), 0);
    EXPECT_TRUE(gServiceLog.empty()) << "scheduled, not run yet";
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessScheduledCommands(), 0);
    // The handler keeps the URL escaped, as PeekURL showed, but the service receives it decoded:
    // %20 has become a space. The logged UID is the frame's, not that of the spread passed in.
    EXPECT_EQ(gServiceLog, std::vector<std::string>{"DragPlaceLink " + std::to_string(frame.Get()) + " http://srv/my pic.tif"});
}

TEST(WorkflowAssets, TheHostOnlyClassAndTheURLDatasMarkerAreTheHostsOwn)
{
    WorkflowHost host;
    InterfacePtr<IObjectModel> model(host.Host().HostObject(), IObjectModel::kDefaultIID);
    InterfacePtr<IClassInfo> service(model->QueryClassInfo(ClassID(0x8109)));
    ASSERT_TRUE(service) << "the class table holds the service class";
    EXPECT_EQ(service->GetPlugIn(), PluginID(0x8101));
    // CreateObject answers a general interface pointer. The cast is valid because the interface
    // asked for by ID is the one cast to.
    InterfacePtr<IK2ServiceProvider> provider(static_cast<IK2ServiceProvider*>(CreateObject(ClassID(0x8109), IK2ServiceProvider::kDefaultIID)));
    ASSERT_TRUE(provider);
    std::vector<ServiceID> ids;
    provider->GetServiceIDs(ids);
    EXPECT_TRUE(ids.empty()) << "a provider of no service";
    EXPECT_TRUE(InterfacePtr<IZelUnknown>(provider, ZelIID(0x2205)));

    // The URL data carries the host's persistence marker beside its handler,
    // and the handler still works on the boss that answers it.
    InterfacePtr<IDataExchangeHandler> handler(CreateObjectTyped<IDataExchangeHandler>(kAssetURLScrapBoss));
    ASSERT_TRUE(handler);
    EXPECT_TRUE(InterfacePtr<IZelUnknown>(handler, IID_IHOSTPERSISTENCEMARKER));
    Utils<IHostClipboard> clipboard;
    InterfacePtr<IPasteboardData> drop(CreateObjectTyped<IPasteboardData>(kPasteboardDataBoss));
    const std::string url = "http://srv/a.tif";
    // Only the locator format is offered this time. With no bookmark present the handler has to
    // fall back to it and take the whole text as the URL.
    drop->SetData(clipboard->RegisterFormat(workflow::kURLLocatorFormat), std::vector<uint8_t>(url.begin(), url.end()));
    ASSERT_EQ(handler->ImportFrom(drop), 0);
    EXPECT_EQ(InterfacePtr<IAssetFrameData>(handler, IAssetFrameData::kDefaultIID)->PeekURL()->GetPlatformString(), url);
}

TEST(WorkflowAssets, TheAssetURLPanelIsNeverNarrowerThan207AndAlways112High)
{
    WorkflowHost host;
    InterfacePtr<IControlView> panel(CreateObjectTyped<IControlView>(kAssetURLPanelBoss));
    ASSERT_TRUE(panel);
    struct Case {
        double width, height, allowedWidth, allowedHeight;
    };
    // The two cases near the bounds enclose the tolerance: a deviation of 1e-9 is accepted and
    // returned unchanged, one of 1e-7 is corrected. The results are compared exactly, so an
    // accepted value must not be rounded on the way.
    static const Case kCases[] = {
        {150, 300, 207, 112},                   // both out: the least width and the one height
        {400, 112, 400, 112},                   // allowed as it is
        {207, 50, 207, 112},                    // the least width itself is allowed
        {207 - 1e-9, 112 + 1e-9, 207 - 1e-9, 112 + 1e-9}, // within the tolerance: kept as given
        {207 - 1e-7, 112 - 1e-7, 207, 112},     // beyond it: moved onto the bounds
        {0, 0, 207, 112},
        {-5, 1e6, 207, 112},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ZelPoint allowed = panel->ConstrainDimensions(ZelPoint{c.width, c.height});
        EXPECT_EQ(double(allowed.x), c.allowedWidth);
        EXPECT_EQ(double(allowed.y), c.allowedHeight);
    }

    // Its palette resizes it only to what it allows.
    panel->Resize(150, 300);
    EXPECT_EQ(panel->GetWidth(), 207);
    EXPECT_EQ(panel->GetHeight(), 112);
    panel->Resize(640, 112);
    EXPECT_EQ(panel->GetWidth(), 640);
    EXPECT_EQ(panel->GetHeight(), 112);

    // Observers attach to its subject; its palette menu has no name until
    // a component that shows the panel gives it one.
    EXPECT_TRUE(InterfacePtr<ISubject>(panel, ISubject::kDefaultIID));
    InterfacePtr<IPanelMenuData> menu(panel, IPanelMenuData::kDefaultIID);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->GetMenuName().IsEmpty());
}

TEST(WorkflowFolders, URLsBecomeLocalPathsOnlyFromRealNames)
{
    WorkflowHost host;
    InterfacePtr<IWorkflowUtils> utils = host.Utils();
    SysFile folder;
    ASSERT_TRUE(utils->GetWorkflowFolder(folder));
    EXPECT_EQ(fs::path(folder.GetPath()), WorkflowFolder());
    struct Case {
        std::string url;
        const char* path; // below the Workflow folder; null: refused
    } cases[] = {
        {"http://srv/jobs/mag/issue1.mrbd", "srv/jobs/mag/issue1.mrbd"},
        {"http://srv:8080/root.mrbd", "srv:8080/root.mrbd"},
        {"http://srv/../escape.mrbd", nullptr},
        {"http://../x.mrbd", nullptr},
        {"http://srv/a/./b", nullptr},
        {"http://srv/a//b", nullptr},
        {"http://srv/a/", nullptr},            // no name
        {"http:///a", nullptr},                // no host
        {"http://srv/a\\..\\..\\b", nullptr},  // a backslash inside a name
        {"http://srv/a/..", nullptr},
        {std::string("http://srv/a\0b/c", 16), nullptr},
        {"http://srv/a\r\nb.mrbd", nullptr},  // a line break inside a name
        {"http://srv/a\tb/c.mrbd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::unique_ptr<ZelString> path(utils->URLToLocalPath(ZelString(c.url)));
        if (!c.path) {
            // The message dereferences the path, which is null when the check passes. That works
            // because googletest evaluates the streamed part only on failure, and then there is a
            // path to show.
            EXPECT_FALSE(path) << path->GetPlatformString();
            continue;
        }
        ASSERT_TRUE(path);
        EXPECT_EQ(fs::path(path->GetPlatformString()), WorkflowFolder() / c.path);
        // The conversion creates the folders above the file but not the file itself, so a caller
        // can write to the path straight away.
        EXPECT_TRUE(fs::is_directory(fs::path(path->GetPlatformString()).parent_path()));
        // The way back has to give the original URL, including a port: "srv:8080" is kept as the
        // name of the first folder, colon and all.
        std::unique_ptr<ZelString> back(utils->LocalPathToURL(*path));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetPlatformString(), "http://" + std::string(c.path));
    }
    // Refusing a URL must also leave no trace on disk. These are the places where the ".." and the
    // "a/./b" and "a//b" cases would have ended up if they had been joined to the folder as they
    // are.
    EXPECT_FALSE(fs::exists(WorkflowEnvironment::s_root / "common" / "Veltrane" / "escape.mrbd"));
    EXPECT_FALSE(fs::exists(WorkflowEnvironment::s_root / "common" / "Veltrane" / "Workflow" / "srv" / "a" / "b"));
}

TEST(WorkflowFolders, WithoutCommonFilesDirThereIsNoSharedFolder)
{
    const fs::path cwd = fs::current_path();
    win32::TempFolder here;
    // The test moves into an empty folder of its own. If an unusable setting were taken as a path
    // relative to the current folder, whatever was created would appear here and be found by the
    // is_empty check.
    fs::current_path(here.Path());
    // An empty value and a relative one both count as no folder. The value has to be written
    // before the host is made, since the session looks for its library below that folder.
    for (const char* value : {"", "relative\\common"}) {
        SCOPED_TRACE(value);
        win32::HKEY key = 0;
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, 0,
                                         nullptr, 0, win32::KEY_WRITE, nullptr, &key, nullptr),
                  0);
        ASSERT_EQ(win32::RegSetValueExA(key, "CommonFilesDir", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(value),
                                        uint32_t(std::strlen(value) + 1)),
                  0);
        {
            // The inner block ends the host before the folder is inspected, so anything written
            // during shutdown is caught too, and before the registry value it reads is deleted.
            WorkflowHost host;
            SysFile folder;
            EXPECT_FALSE(host.Utils()->GetWorkflowFolder(folder));
            EXPECT_TRUE(folder.GetPath().empty());
            EXPECT_FALSE(host.Utils()->URLToLocalPath(ZelString("http://srv/a.mrbd")));
            EXPECT_FALSE(host.Session()->IsConnected()) << "no library without the folder";
        }
        EXPECT_TRUE(fs::is_empty(here.Path())) << "nothing relative to the current folder";
        win32::RegDeleteValueA(key, "CommonFilesDir");
        win32::RegCloseKey(key);
    }
    // Goes back before the temporary folder is destroyed at the end of the test, so that the
    // process is not left in a folder that no longer exists.
    fs::current_path(cwd);
}

} // namespace
