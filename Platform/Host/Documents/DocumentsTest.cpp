// Documents on a started host: new, save, close, open with signals and
// announcements, a refused open, the front document, the structure, and the
// session workspace whose data outlive a run.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace hosttest;

// Runs whole hosts against a temporary folder and checks what they show from outside: return
// codes, the global error text, files on disk and a log of events. Host registers the parts and
// test classes, then starts up, and its destruction ends the session. The responder and the
// observer append to gLog, while gRefuse turns the responder into one that cancels opens. Both
// globals outlive a test, so the fixture resets them. Tests compare the whole log, so an extra
// event fails as surely as a lacking one.
std::vector<std::string> gLog;
bool gRefuse = false;

class CLogResponder : public CResponder {
public:
    explicit CLogResponder(IZelUnknown* boss) : CResponder(boss) {}
    // Logs first and refuses after, so a refused open still leaves its line in gLog. The text is
    // the signal number in decimal, the bare file name, then optional words for the document and
    // the kind.
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        // Just the last part of the path goes into the log, so expected lines hold whatever folder
        // the test runs in.
        gLog.push_back("signal " + std::to_string(mgr->GetSignal().Get()) + " " +
                       std::filesystem::path(data->GetFile().GetPath()).filename().string() +
                       (data->GetDocument().GetDataBase() ? " with document" : "") +
                       (data->GetKind() == IDocumentSignalData::kOpenedByCommand ? " by command"
                        : data->GetKind() == IDocumentSignalData::kOpenedToRead  ? " to read"
                                                                                 : ""));
        // Both signals come through here, but only the before-open one is aborted; with gRefuse
        // set, an after-open signal would pass unchanged.
        if (gRefuse && mgr->GetSignal() == kBeforeOpenDocSignalResponderService)
            mgr->SetAborted(kTrue);
    }
};

// The service number is a template parameter because an implementation is built from its boss
// alone. Each number thus gives a separate class that can be registered under its own
// implementation ID.
template <uint32_t service>
class CProvider : public CServiceProvider {
public:
    explicit CProvider(IZelUnknown* boss) : CServiceProvider(boss, ServiceID(service)) {}
};

// Records the change and the protocol of each announcement in decimal. It ignores the subject, so
// the log does not tell which document spoke.
class CDocWatcher : public CObserver {
public:
    explicit CDocWatcher(IZelUnknown* boss) : CObserver(boss, IObserver::kDefaultIID) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        gLog.push_back("announce " + std::to_string(change.Get()) + " on " + std::to_string(protocol.Get()));
    }
};

// One run of the host program, from start-up to session end. Declare it before the interface
// pointers taken from it: locals are destroyed in reverse order, so they release their references
// while the host still lives. Two of these must not overlap, since they share one environment
// variable.
class Host {
public:
    explicit Host(const std::string& workspace) : m_env(workspace)
    {
        // Set before registration and start-up, so the host finds this path when it looks for its
        // workspace. The final 1 overwrites a value already in the environment, which would
        // otherwise lead the test to a real workspace.
        setenv("VELTRANE_WORKSPACE", workspace.c_str(), 1);
        EXPECT_EQ(host::RegisterCoreParts(m_host), "");
        RegisterItems(m_host.Model());
        // The lambda returns the joined error texts of its three Class calls. An empty string
        // therefore means that all three succeeded, and a failure shows its text in the test
        // output.
        EXPECT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CLogResponder>(0xfe90);
            r.Implementation<CProvider<0xe0a>>(0xfe91);
            r.Implementation<CProvider<0xe0b>>(0xfe92);
            r.Implementation<CDocWatcher>(0xfe93);
            r.AddIn(kSessionWorkspaceBoss, {{0xfe70, 0xfe70}}); // a persistent item on the workspace
            // Classes 0xfe90 and 0xfe91 share the logging responder and differ only in their
            // provider, 0xfe91 for service 0xe0a and 0xfe92 for 0xe0b. One responder class thus
            // hears both open signals. Class and implementation IDs reuse the same numbers here
            // but are separate types.
            std::string e = r.Class(0xfe90, kInvalidClass, {{0x124, 0xfe91}, {0x169, 0xfe90}});
            e += r.Class(0xfe91, kInvalidClass, {{0x124, 0xfe92}, {0x169, 0xfe90}});
            e += r.Class(0xfe92, kInvalidClass, {{0xfe30, 0xfe93}});
            return e;
        }),
                  "");
        // Start-up comes after every registration, so the test's responders and the workspace's
        // extra item are known when the session begins.
        EXPECT_EQ(m_host.StartUp(), "");
    }
    // The body runs before the members are destroyed, so the variable is already unset while
    // m_host shuts down.
    ~Host() { unsetenv("VELTRANE_WORKSPACE"); }
    host::PlugInHost& Get() { return m_host; }

private:
    std::string m_env;
    host::PlugInHost m_host;
};

// The folder belongs to the fixture and so outlives a Host declared in a test body. A workspace
// saved at session end still has a place to go.
class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(), gRefuse = false; }
    // The global error code is process-wide; a test that provokes a failure would otherwise hand
    // it to the next one.
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }
    std::string Path(const char* name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    win32::TempFolder m_folder;
};

// Follows one document through its life, then opens the same file in three further ways: refused,
// missing, and read only to be closed again. The steps build on each other, so the log and the
// error code are cleared between them.
TEST_F(DocumentsTest, DocumentsAreMadeSavedClosedAndOpenedWithSignalsAndAnnouncements)
{
    Host host(Path("workspace.vws"));
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_TRUE(files);
    UIDRef doc;
    ASSERT_EQ(files->New(&doc), 0);
    ASSERT_TRUE(doc.GetDataBase());
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Layout");
    const UID spread = host::NewSpread(db, {0, 0, 1224, 792}, 2);
    const UID frame = host::NewFrame(db, spread, {10, 20, 110, 220});
    db->EndTransaction();
    const SysFile one(Path("one.doc"));
    ASSERT_EQ(files->SaveAs(doc, &one, 0, 0), 0);
    // An empty reference names no document and must give an error. The code is cleared on the next
    // line so that the following steps start without it.
    EXPECT_FALSE(files->Save(UIDRef(), 0) == 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);

    InterfacePtr<IObserver> watcher(CreateObjectTyped<IObserver>(ClassID(0xfe92)));
    // Attached only after SaveAs, so the log can hold nothing that was announced on the document's
    // subject before this point.
    InterfacePtr<ISubject>(doc, ISubject::kDefaultIID)->AttachObserver(watcher, IID_IDOCUMENTPROTOCOL, IObserver::kDefaultIID);
    // Taken before the close, since db must not be used afterwards. The plain number can still be
    // looked up later to show that it no longer leads to a database.
    const int32_t closedValue = db->GetValue32();
    ASSERT_EQ(files->Close(doc, 0, kFalse, kTrue), 0);
    // The whole log is one line, which also shows that New and SaveAs sent neither of the two open
    // signals. In hexadecimal the numbers are 0xe06 and 0xe02.
    EXPECT_EQ(gLog, std::vector<std::string>{"announce 3590 on 3586"}) << "the close is announced first";
    Utils<IFrontDocUtils> front;
    EXPECT_EQ(front->GetFrontDocumentRef(), UIDRef());

    gLog.clear();
    UIDRef again;
    ASSERT_EQ(files->Open(SysFile(Path("one.doc")), &again), 0);
    // 3594 and 3595 are 0xe0a and 0xe0b, the two services registered in Host. The first line has
    // no document because the signal comes before the database is opened.
    EXPECT_EQ(gLog, (std::vector<std::string>{"signal 3594 one.doc by command", "signal 3595 one.doc with document by command"}));
    EXPECT_EQ(front->GetFrontDocumentRef(), again);
    Utils<IDataBaseTable> table; // a database by its 32-bit value, for Parts that pass it so
    EXPECT_EQ(table->FromValue32(again.GetDataBase()->GetValue32()), again.GetDataBase());
    EXPECT_EQ(table->FromValue32(closedValue), nullptr) << "the closed document's value names nothing";
    InterfacePtr<IDocument> document(again, IDocument::kDefaultIID);
    ZelString name;
    document->GetName(&name);
    EXPECT_EQ(name.GetPlatformString(), "one.doc");
    EXPECT_FALSE(document->IsModified());
    const UID workspace = document->GetDocWorkSpace();
    EXPECT_EQ(again.GetDataBase()->GetClass(workspace), kDocWorkspaceBoss) << "the document's workspace is kept";
    EXPECT_TRUE(InterfacePtr<IWorkspace>(again.GetDataBase(), workspace, IWorkspace::kDefaultIID));

    // The structure came back: spread, pages, frame, bounds.
    InterfacePtr<IHierarchy> root(again, IHierarchy::kDefaultIID);
    ASSERT_EQ(root->GetChildCount(), 1);
    InterfacePtr<IHierarchy> spreadTree(root->QueryChild(0));
    // Two pages and one frame. The pages were added first, so they hold indexes 0 and 1 and the
    // frame index 2.
    EXPECT_EQ(spreadTree->GetChildCount(), 3);
    EXPECT_EQ(spreadTree->GetChildUID(2), frame);
    InterfacePtr<IGeometry> frameBounds(again.GetDataBase(), frame, IGeometry::kDefaultIID);
    EXPECT_EQ(frameBounds->GetBounds(), (ZelRect{10, 20, 110, 220}));
    InterfacePtr<IHierarchy> page(spreadTree->QueryChild(1));
    // The spread is 1224 wide with two pages side by side, so each is 612 wide and the second runs
    // from 612 to 1224.
    EXPECT_EQ(InterfacePtr<IGeometry>(page, IGeometry::kDefaultIID)->GetBounds(), (ZelRect{612, 0, 1224, 792}));
    EXPECT_EQ(page->GetParentUID(), spread);

    // A responder that refuses: the open is cancelled (2) and nothing opens.
    gRefuse = true;
    UIDRef refused;
    // A refusal is reported as a cancel, distinct from the failure that a missing file gives
    // below.
    EXPECT_EQ(files->Open(SysFile(Path("one.doc")), &refused), IErrorUtils::kCancel);
    EXPECT_EQ(refused, UIDRef());
    ErrorUtils::ZelSetGlobalErrorCode(0);
    InterfacePtr<IApplication> app(InterfacePtr<ISession>(host.Get().HostObject(), ISession::kDefaultIID)->QueryApplication());
    // The one document is the earlier one, still open; the refused open added none.
    EXPECT_EQ(app->CountDocuments(), 1);
    gRefuse = false;
    // The refusal is switched off first, so this result comes from the missing file and not from
    // the responder.
    EXPECT_EQ(files->Open(SysFile(Path("missing.doc")), &refused), IErrorUtils::kFailure);
    ErrorUtils::ZelSetGlobalErrorCode(0);

    // A file the host reads and closes again is signalled as such.
    ASSERT_EQ(files->Close(again, 0, kFalse, kTrue), 0);
    gLog.clear();
    InterfacePtr<host::IDocumentStore> store(host::QueryDocumentStore(host.Get().HostObject()));
    UIDRef read;
    // Goes to the store directly because the file handler's Open marks its signals as made by the
    // command. The false means this is no revert.
    ASSERT_EQ(store->OpenDocument(SysFile(Path("one.doc")), false, IDocumentSignalData::kOpenedToRead, &read), 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"signal 3594 one.doc to read", "signal 3595 one.doc with document to read"}));
    EXPECT_EQ(store->CloseDocument(read.GetDataBase()), 0);
}

TEST_F(DocumentsTest, TheSessionWorkspaceKeepsItsDataAcrossRuns)
{
    // Nothing in the test creates the folder "ws", so the file found after the first run shows
    // that the host makes the missing folder too.
    const std::string workspace = Path("ws/workspace.vws");
    {
        Host first(workspace);
        InterfacePtr<ISession> session(first.Get().HostObject(), ISession::kDefaultIID);
        // The item is the 0xfe70 add-in that Host puts on the workspace boss. QueryWorkspace
        // returns an untyped result for the requested interface, hence the cast; the pointer then
        // holds the reference.
        InterfacePtr<IItem> item(static_cast<IItem*>(session->QueryWorkspace(IItem::kDefaultIID)));
        ASSERT_TRUE(item);
        IDataBase* db = session->GetWorkspaceDataBase();
        db->BeginTransaction("Remember");
        item->SetValue(42);
        db->EndTransaction();
        Utils<ICmdUtils> cmds;
        EXPECT_EQ(cmds->GetUndoCount(), 1) << "workspace changes are steps like any";
    } // the session ends: the workspace is saved
    ASSERT_TRUE(std::filesystem::exists(workspace));
    // Starts only after the first host is gone. The value 42 can therefore come only from the
    // file, not from memory the two runs share.
    Host second(workspace);
    InterfacePtr<ISession> session(second.Get().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IItem> item(static_cast<IItem*>(session->QueryWorkspace(IItem::kDefaultIID)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Value(), 42);
}

// The undo history's bound is a preference of the session workspace: set
// through the command utilities, it joins no undo step, is saved when the
// session ends and is the bound of the next session.
TEST_F(DocumentsTest, TheUndoHistoryLimitIsAPreferenceThatOutlivesTheSession)
{
    const std::string workspace = Path("ws/workspace.vws");
    constexpr int64_t kBytes = int64_t(1) << 20;
    {
        Host first(workspace);
        InterfacePtr<ISession> session(first.Get().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IItem> item(static_cast<IItem*>(session->QueryWorkspace(IItem::kDefaultIID)));
        ASSERT_TRUE(item);
        IDataBase* db = session->GetWorkspaceDataBase();
        db->BeginTransaction("Remember");
        item->SetValue(42);
        db->EndTransaction();
        Utils<ICmdUtils> cmds;
        ASSERT_EQ(cmds->GetUndoCount(), 1);
        ASSERT_EQ(cmds->SetUndoHistoryLimit(3, kBytes), 0);
        // Zero steps is out of range. The call must leave the 3 set just before in place, which
        // the reads further down confirm.
        EXPECT_EQ(cmds->SetUndoHistoryLimit(0, kBytes), IErrorUtils::kFailure) << "refused: the preference stays";
        EXPECT_EQ(cmds->GetUndoCount(), 1) << "a preference change is no undo step";
        // Undoes the item's change, the only step in the history. Had the limit joined that step
        // or made its own, this would have put the old limit back.
        ASSERT_EQ(cmds->Undo(), 0);
        int32_t steps = 0;
        int64_t bytes = 0;
        cmds->GetUndoHistoryLimit(&steps, &bytes);
        EXPECT_EQ(steps, 3) << "undoing an earlier step leaves the preference";
        // Reads the preference on the workspace itself, to show that it agrees with what the
        // command utilities report.
        InterfacePtr<host::IUndoHistoryPrefs> prefs(
            static_cast<host::IUndoHistoryPrefs*>(session->QueryWorkspace(host::IUndoHistoryPrefs::kDefaultIID)));
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetMaxSteps(), 3);
        EXPECT_EQ(prefs->GetMaxBytes(), kBytes);
    } // the session ends: the workspace is saved
    Host second(workspace);
    Utils<ICmdUtils> cmds;
    int32_t steps = 0;
    int64_t bytes = 0;
    // Read before this run sets any limit, so both numbers come from the saved workspace.
    cmds->GetUndoHistoryLimit(&steps, &bytes);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(bytes, kBytes);
    InterfacePtr<ISession> session(second.Get().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IItem> item(static_cast<IItem*>(session->QueryWorkspace(IItem::kDefaultIID)));
    IDataBase* db = session->GetWorkspaceDataBase();
    // Five transactions make five steps against a bound of 3, so the count goes 1, 2, 3, 3, 3 as
    // the oldest steps drop out.
    for (int32_t v = 1; v <= 5; ++v) {
        db->BeginTransaction("Step");
        item->SetValue(v);
        db->EndTransaction();
    }
    EXPECT_EQ(cmds->GetUndoCount(), 3) << "the bound holds in the new session";
}

// A stored limit out of range (a damaged workspace), none at all, or a
// workspace file that cannot be read (a new one replaces it) reads as the
// default, each limit on its own.
TEST_F(DocumentsTest, AnAbsentOrDamagedUndoHistoryLimitReadsAsTheDefault)
{
    constexpr int32_t kSteps = host::CommandProcessor::kDefaultMaxSteps;
    constexpr int64_t kBytes = host::CommandProcessor::kDefaultMaxBytes;
    // The stored values matter only for kStored; the last two fields are what the next session
    // must report. For example, 5 steps stored with -1 bytes must read as 5 steps and the default
    // bytes, so one bad limit does not spoil the other.
    struct Case {
        const char* name;
        enum { kNoFile, kStored, kUnreadable } file;
        int32_t storedSteps;
        int64_t storedBytes;
        int32_t steps;
        int64_t bytes;
    } const cases[] = {
        {"no workspace yet", Case::kNoFile, 0, 0, kSteps, kBytes},
        {"unreadable workspace", Case::kUnreadable, 0, 0, kSteps, kBytes},
        {"steps zero", Case::kStored, 0, 4096, kSteps, 4096},
        {"steps negative", Case::kStored, -7, 4096, kSteps, 4096},
        {"bytes zero", Case::kStored, 5, 0, 5, kBytes},
        {"bytes negative", Case::kStored, 5, -1, 5, kBytes},
        {"both damaged", Case::kStored, INT32_MIN, INT64_MIN, kSteps, kBytes},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, ws0, ws1 and so on, keeps a case from reading the workspace that an
        // earlier one left behind.
        const std::string workspace = Path(("ws" + std::to_string(n++) + "/workspace.vws").c_str());
        if (c.file == Case::kUnreadable) {
            std::filesystem::create_directories(std::filesystem::path(workspace).parent_path());
            std::FILE* f = std::fopen(workspace.c_str(), "wb");
            ASSERT_TRUE(f);
            std::fputs("not a workspace", f);
            std::fclose(f);
        }
        if (c.file == Case::kStored) {
            Host first(workspace);
            InterfacePtr<ISession> session(first.Get().HostObject(), ISession::kDefaultIID);
            InterfacePtr<host::IUndoHistoryPrefs> prefs(
                static_cast<host::IUndoHistoryPrefs*>(session->QueryWorkspace(host::IUndoHistoryPrefs::kDefaultIID)));
            ASSERT_TRUE(prefs);
            // Writes to the preference directly, since SetUndoHistoryLimit refuses a value such as
            // 0. The enclosing block then ends the first session, which saves the numbers for the
            // second.
            prefs->Set(c.storedSteps, c.storedBytes); // what a damaged file holds
        }
        Host second(workspace);
        int32_t steps = 0;
        int64_t bytes = 0;
        Utils<ICmdUtils>()->GetUndoHistoryLimit(&steps, &bytes);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(bytes, c.bytes);
    }
}

} // namespace

namespace {

TEST_F(DocumentsTest, UniqueFilesAreNewPrivateAndStayInTheirFolder)
{
    namespace fs = std::filesystem;
    Host host(Path("workspace.vws"));
    Utils<IHostFiles> files;
    ASSERT_TRUE(files);
    const SysFile folder(m_folder.Path());
    SysFile a, b;
    ASSERT_TRUE(files->CreateUniqueFile(folder, ZelString("Story"), ZelString(".dud"), &a));
    // The same arguments as before; the first file is still there, so a second name has to be
    // found.
    ASSERT_TRUE(files->CreateUniqueFile(folder, ZelString("Story"), ZelString(".dud"), &b));
    EXPECT_NE(a.GetPath(), b.GetPath());
    for (const SysFile* f : {&a, &b}) {
        const fs::path p(f->GetPath());
        EXPECT_EQ(p.parent_path(), fs::path(m_folder.Path()));
        EXPECT_EQ(p.extension(), ".dud");
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "Story-".
        EXPECT_EQ(p.filename().string().rfind("Story-", 0), 0u) << p;
        EXPECT_EQ(fs::file_size(p), 0u);
        // Exactly read and write for the owner, mode 0600; a bit for group or others would fail
        // the comparison.
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // A base name that would leave the folder is replaced; an extension that
    // would is refused.
    SysFile c;
    ASSERT_TRUE(files->CreateUniqueFile(folder, ZelString("../escape"), ZelString(".tmp"), &c));
    EXPECT_EQ(fs::path(c.GetPath()).parent_path(), fs::path(m_folder.Path()));
    EXPECT_FALSE(files->CreateUniqueFile(folder, ZelString("x"), ZelString("/../y"), &c));
    // A missing folder is refused rather than created.
    EXPECT_FALSE(files->CreateUniqueFile(SysFile(Path("no/such/folder")), ZelString("x"), ZelString(".tmp"), &c));
}

// Tree links as a damaged file may hold them: children set without their
// parents following.
void ListChild(IDataBase* db, UID parent, UID child)
{
    InterfacePtr<IHierarchy> tree(db, parent, IHierarchy::kDefaultIID);
    InterfacePtr<IHierarchy> below(db, child, IHierarchy::kDefaultIID);
    // Read before AddChild and put back after it, because AddChild makes the child name its new
    // parent. For a frame listed under itself this leaves the spread as its parent while its own
    // child list holds it.
    const UID was = below->GetParentUID();
    tree->AddChild(child);
    below->SetParentUID(was);
}

TEST_F(DocumentsTest, AFileWhoseTreeLinksDisagreeIsRefusedWithItsReason)
{
    // Each case damages a fresh tree through a plain function pointer, so the lambdas capture
    // nothing. The reason is a fragment expected in the error text; null marks the control case,
    // which must open.
    struct Case {
        const char* name;
        void (*damage)(IDataBase* db, UID spread, UID frame, UID other);
        const char* reason;
    };
    static const Case cases[] = {
        {"a frame its own child, twice",
         [](IDataBase* db, UID, UID frame, UID) {
             // The frame under itself is wrong twice over: it was reached before, and its parent
             // is still the spread. The expected text shows that the repeat is reported ahead of
             // the parent.
             ListChild(db, frame, frame);
             ListChild(db, frame, frame);
         },
         "as a child, which the tree holds already"},
        {"a frame under two parents", [](IDataBase* db, UID, UID frame, UID other) { ListChild(db, other, frame); },
         "as a child, which the tree holds already"},
        {"a child that names another parent",
         [](IDataBase* db, UID, UID frame, UID other) {
             // Changes the upward link alone. The frame is still listed just once, by the spread,
             // so only the parent comparison can catch it.
             InterfacePtr<IHierarchy>(db, frame, IHierarchy::kDefaultIID)->SetParentUID(other);
         },
         "as a child, whose parent is"},
        {"two frames in a cycle",
         [](IDataBase* db, UID spread, UID frame, UID other) {
             // Moves other from the spread to below frame, then lists frame below other. From the
             // root the way is spread, frame, other and frame again, where the repeat is found.
             InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->RemoveChild(other);
             InterfacePtr<IHierarchy>(db, frame, IHierarchy::kDefaultIID)->AddChild(other);
             ListChild(db, other, frame);
         },
         "as a child, which the tree holds already"},
        {"nothing wrong", [](IDataBase*, UID, UID, UID) {}, nullptr},
    };
    Host host(Path("workspace.vws"));
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    InterfacePtr<IApplication> app(InterfacePtr<ISession>(host.Get().HostObject(), ISession::kDefaultIID)->QueryApplication());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDRef doc;
        ASSERT_EQ(files->New(&doc), 0);
        IDataBase* db = doc.GetDataBase();
        db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(db, {0, 0, 612, 792}, 1);
        const UID frame = host::NewFrame(db, spread, {10, 20, 110, 220});
        const UID other = host::NewFrame(db, spread, {200, 20, 300, 220});
        c.damage(db, spread, frame, other);
        db->EndTransaction();
        // Every case writes over the same file, which works because each document is closed before
        // the next case begins.
        const SysFile file(Path("tree.doc"));
        ASSERT_EQ(files->SaveAs(doc, &file, 0, 0), 0);
        ASSERT_EQ(files->Close(doc, 0, kFalse, kTrue), 0);
        // Counted after the close, so a refused file must bring the number back to exactly this.
        const int32_t before = app->CountDocuments();
        const auto bytes = std::filesystem::file_size(file.GetPath());

        UIDRef opened;
        const int32_t result = files->Open(file, &opened);
        if (!c.reason) {
            EXPECT_EQ(result, 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
            ASSERT_EQ(files->Close(opened, 0, kFalse, kTrue), 0);
            // The control case ends here, with its document closed again; what follows applies to
            // refused files only.
            continue;
        }
        EXPECT_EQ(result, IErrorUtils::kFailure);
        EXPECT_EQ(opened, UIDRef());
        const std::string why = ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        // The first fragment tells the user what kind of damage was met, the second names the very
        // link. Both must be in the one message.
        EXPECT_NE(why.find("damaged page items"), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(app->CountDocuments(), before) << "nothing opens";
        EXPECT_EQ(std::filesystem::file_size(file.GetPath()), bytes) << "the file is left as it was";
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

TEST_F(DocumentsTest, WalksDownTheTreeVisitEachObjectOnce)
{
    Host host(Path("workspace.vws"));
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef doc;
    ASSERT_EQ(files->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Layout");
    // No pages, so the spread's descendants are the frames alone and can be compared with the
    // chain directly.
    const UID spread = host::NewSpread(db, {0, 0, 612, 792}, 0);
    // A chain of frames each listed twice by its parent: 2^20 paths to the
    // last, 20 objects.
    std::vector<UID> chain;
    UID parent = spread;
    for (int32_t i = 0; i < 20; ++i) {
        const UID frame = host::NewFrame(db, parent, {double(i), 0, double(i) + 10, 10});
        // The frame already names this parent, so only the child list gains a second entry. A walk
        // following every entry would make 2 + 4 + ... + 2^20 = 2097150 visits instead of 20.
        ListChild(db, parent, frame);
        chain.push_back(frame);
        parent = frame;
    }
    db->EndTransaction();
    InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
    ASSERT_EQ(tree->GetDescendantItems().UIDs(), chain) << "each item once, before its children";
    InterfacePtr<IGeometry> bounds(db, chain.front(), IGeometry::kDefaultIID);
    // Frame i spans i to i + 10, so the last, with i = 19, ends at 29 and the union of all twenty
    // runs from 0 to 29.
    EXPECT_EQ(bounds->GetPaintedBBox({}), (ZelRect{0, 0, 29, 10}));

    // The last frame its own child, twice: the walks end, upward ones too.
    db->BeginTransaction("Damage");
    ListChild(db, chain.back(), chain.back());
    ListChild(db, chain.back(), chain.back());
    // Closes the upward links into a ring: the first frame now names the last as its parent
    // instead of the spread. The child lists are not touched, so the downward results below must
    // stay the same.
    InterfacePtr<IHierarchy>(db, chain.front(), IHierarchy::kDefaultIID)->SetParentUID(chain.back());
    db->EndTransaction();
    EXPECT_EQ(tree->GetDescendantItems().UIDs(), chain);
    EXPECT_EQ(bounds->GetPaintedBBox({}), (ZelRect{0, 0, 29, 10}));
    InterfacePtr<IHierarchy> last(db, chain.back(), IHierarchy::kDefaultIID);
    EXPECT_EQ(last->GetDescendantItems().Length(), 0) << "itself is not below itself";
    EXPECT_EQ(last->GetSpreadUID(), kInvalidUID) << "the way up turns in a circle and finds no spread";
    // Going up from the last frame passes the other 19 and then arrives back at the start, which
    // is not counted as its own ancestor.
    EXPECT_EQ(last->GetAncestorItems().Length(), 19) << "each ancestor once";
}

} // namespace
