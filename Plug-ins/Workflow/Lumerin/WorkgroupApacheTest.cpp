// Lumerin's operations through the loaded modules against the real Kestrum
// and Apache: servers and preferences, adding, checking out and checking in
// a document with its auxiliary files, another client's lock, the open
// hook's questions, saves into mounted folders, and managed links. The
// server is checked apart from Kestrum: PROPFIND for locks (curl), the
// files under its document root, xmllint and identify.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISubject.h"
#include "PluginFrame/ReloadedModulesLeakCheck.h"
#include "Plug-ins/Architecture/Provenor/ProvenorIDs.h"

#include <sys/stat.h>

#include <map>

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::ReadFile;
using lumtest::Root;
using lumtest::Server;
namespace fs = std::filesystem;

// The engine test registers the environment; this file shares it.

int Tool(const std::string& program, std::initializer_list<std::string> args) { return wgtest::RunProgram(program, args); }

// Runs identify through the shell because its output has to be redirected into a file. The path
// stands in single quotes there, so it must not hold one itself. Error output goes into the same
// file, so a missing or broken image comes back as text that fails the comparison, with no
// separate check of the exit status.
std::string Identify(const fs::path& file)
{
    // One fixed name that the next call overwrites, so the text must be read before Identify runs
    // again.
    const fs::path out = Root() / "identify.txt";
    (void)wgtest::RunProgram("/bin/sh", {"-c", "/usr/bin/identify -format '%m %w %h' '" + file.string() + "' > '" +
                                                  out.string() + "' 2>&1"});
    return ReadFile(out);
}

using lumtest::CreateServer;
using lumtest::Process;
using Workgroup = lumtest::WorkgroupFixture;

TEST_F(Workgroup, ThreeURLsMakeSixStepsAndThePreferencesOutliveARestart)
{
    {
        // The first host lives in this inner block, so it is destroyed before the second one
        // starts. What the second host then reads must have come from storage and not from a live
        // object.
        auto host = Start("");
        host->Progress().Clear();
        ASSERT_EQ(CreateServer(host->Session(), "Team", {"team-a", "team-b", "team-c"}), 0);
        const auto& bars = host->Progress().Bars();
        auto it = std::find_if(bars.begin(), bars.end(),
                               [](const host::ProgressRecord& b) { return b.title == "Creating workgroup server Team"; });
        // Stops the test here if no bar has that title, since the end iterator is dereferenced
        // next.
        ASSERT_NE(it, bars.end());
        const auto& bar = *it;
        // Three folders make six steps, so each URL counts for two of them.
        EXPECT_EQ(bar.maximum, 6);
        EXPECT_EQ(bar.TasksDone(), 6);
        InterfacePtr<IWorkgroupServerList> servers = host->OnSession<IWorkgroupServerList>();
        const int32_t i = servers->IndexOfNickname(ZelString("Team"));
        ASSERT_GE(i, 0);
        InterfacePtr<IWorkgroupServerData> team(servers->GetServer(i));
        ASSERT_EQ(team->GetURLs().size(), 3u);
        // The folder was given as team-c and reads back with a trailing slash. The lookup of
        // team-a below uses the same form.
        EXPECT_EQ(team->GetURLs()[2].GetPlatformString(), URL("team-c/"));
        EXPECT_EQ(servers->IndexOfURL(ZelString(URL("team-a/"))), i);

        InterfacePtr<IWorkgroupPrefs> prefs = host->Workspace<IWorkgroupPrefs>();
        ASSERT_TRUE(prefs);
        // These are the values of a workspace nobody has changed. The five numbers below differ
        // from the ones applied next (1 to 2, 0 to 1, 3 to 0, 0 to 2, 2 to 0), so a setting that
        // was not applied shows up.
        EXPECT_TRUE(prefs->IsEnabled());
        EXPECT_EQ(prefs->GetCheckOutOnOpen(), 1);
        EXPECT_EQ(prefs->GetUpdateOnOpen(), 0);
        EXPECT_EQ(prefs->GetUpdateLinksOnOpen(), 3);
        EXPECT_EQ(prefs->GetUpdateLinkOnPlace(), 0);
        EXPECT_EQ(prefs->GetReplaceLinkedFile(), 2);
        EXPECT_TRUE(prefs->IsOnline());

        // The command carries the wanted values in its own IWorkgroupPrefs, the same interface the
        // workspace has. Filling it in changes nothing in the workspace until the command is
        // processed.
        InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyWorkgroupOptionsCmdBoss));
        InterfacePtr<IWorkgroupPrefs> wanted(apply, IWorkgroupPrefs::kDefaultIID);
        wanted->SetEnabled(kTrue);
        wanted->SetCheckOutOnOpen(2);
        wanted->SetUpdateOnOpen(1);
        wanted->SetUpdateLinksOnOpen(0);
        wanted->SetUpdateLinkOnPlace(2);
        wanted->SetReplaceLinkedFile(0);
        ASSERT_EQ(Process(apply), 0);
        EXPECT_EQ(prefs->GetCheckOutOnOpen(), 2);
        EXPECT_EQ(prefs->GetReplaceLinkedFile(), 0);
        // Processing swaps the two sets. Check out on open was 1 in the workspace and 2 in the
        // command; afterwards the workspace holds 2 and the command holds 1.
        EXPECT_EQ(wanted->GetCheckOutOnOpen(), 1) << "the data keeps the old values";
        EXPECT_EQ(host->Script().Unexpected(), 0);
    }
    // Started with the same argument as the first host, so it picks up the workspace and the mount
    // points which that one left.
    auto again = Start("");
    InterfacePtr<IWorkgroupPrefs> prefs = again->Workspace<IWorkgroupPrefs>();
    EXPECT_EQ(prefs->GetCheckOutOnOpen(), 2);
    EXPECT_EQ(prefs->GetUpdateOnOpen(), 1);
    EXPECT_EQ(prefs->GetUpdateLinksOnOpen(), 0);
    EXPECT_EQ(prefs->GetUpdateLinkOnPlace(), 2);
    EXPECT_EQ(prefs->GetReplaceLinkedFile(), 2) << "not saved: back at Never";
    InterfacePtr<IWorkgroupServerList> servers = again->OnSession<IWorkgroupServerList>();
    EXPECT_GE(servers->IndexOfNickname(ZelString("Team")), 0) << "the mount points outlive the host";
}

TEST_F(Workgroup, ACheckInPutsTheSavedDocumentAndItsRenditionsOnTheServerAndReleasesTheLock)
{
    // The second argument turns on the story service, which the design update file (.DUD) depends
    // on. The test after this one starts without it and finds no such file.
    auto host = Start("docs", true);
    // The pattern builds the URL of an auxiliary file from the document's. For docs/issue.mrbd and
    // the rendition pubinfo, %p is the folder docs, %n is issue.mrbd and %r is pubinfo, which
    // gives docs/issue.mrbd.pubinfo.
    ASSERT_EQ(host->Session()->SetWorkflowOption(ZelString("Rendition-Pattern"), ZelString("%p/%n.%r")), 0);
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    ASSERT_TRUE(links);
    const std::string url = URL("docs/issue.mrbd");

    // The 3 returns further down as the three master_preview files, numbered from 1.
    UIDRef doc = NewDocument(*host, 3);
    links->AddDocument(&doc, ZelString(url), kFalse);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    ASSERT_TRUE(fs::exists(OnServer("docs/issue.mrbd")));

    // Check out: open from the server with a check out; the server holds a lock.
    links->OpenFromServer(ZelString(url), kTrue);
    // Adding closed the document it was given, so the reference has to be taken again from the one
    // that is now in front.
    doc = Front();
    ASSERT_TRUE(doc.GetDataBase());
    // The server itself is asked for the lock. A WebDAV server lists an activelock element in the
    // lockdiscovery property for a lock it holds, so finding the word is enough.
    EXPECT_NE(lumtest::LockDiscovery(url).find("activelock"), std::string::npos) << lumtest::LockDiscovery(url);

    // Edit, check in.
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Edit");
    InterfacePtr<IHierarchy> root(doc, IHierarchy::kDefaultIID);
    // Gives the check in something to upload. The second round below leaves this step out and
    // expects no PUT.
    host::NewFrame(db, root->GetChildUID(0), {400, 400, 500, 500});
    db->EndTransaction();
    const std::string replica = Replica(*host, url);
    links->CheckIn(doc);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    // Compares the contents byte for byte, so the upload must have been made from the replica
    // after the edit was saved into it.
    EXPECT_EQ(ReadFile(OnServer("docs/issue.mrbd")), ReadFile(replica)) << "the server file is the saved document";
    EXPECT_EQ(lumtest::LockDiscovery(url).find("activelock"), std::string::npos) << "the lock is gone";
    // With --noout xmllint prints no document, and its exit status of 0 means that the file parsed
    // as XML.
    EXPECT_EQ(Tool("/usr/bin/xmllint", {"--noout", OnServer("docs/issue.mrbd.pubinfo").string()}), 0);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Identify(OnServer("docs/issue.mrbd.master_preview_" + std::to_string(i))), "JPEG 918 594");
    }
    EXPECT_TRUE(fs::exists(OnServer("docs/issue.mrbd.DUD")));
    EXPECT_NE(ReadFile(OnServer("docs/issue.mrbd.DUD")).find("DesignUpdate 1"), std::string::npos);

    // Out and in again without a change: nothing is uploaded.
    links->OpenFromServer(ZelString(url), kTrue);
    doc = Front();
    // The access log grows at its end, so cutting off the length it has now leaves the requests of
    // the check in alone.
    const std::string before = Server().AccessLog();
    links->CheckIn(doc);
    const std::string log = Server().AccessLog().substr(before.size());
    // The quote is part of the search text because a request line starts with one in the log. A
    // file name that happens to contain PUT does not match.
    EXPECT_EQ(log.find("\"PUT "), std::string::npos) << log;
    // Shows that the check in did reach the server, so the missing PUT is not just a check in that
    // did nothing.
    EXPECT_NE(log.find("\"UNLOCK "), std::string::npos) << log;
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(Workgroup, WithoutTheStoryServiceTheRenditionsGoUpButNoDesignUpdate)
{
    auto host = Start("plain");
    ASSERT_EQ(host->Session()->SetWorkflowOption(ZelString("Rendition-Pattern"), ZelString("%p/%n.%r")), 0);
    UIDRef doc = NewDocument(*host, 1);
    host->Provider<IAssetLinkService>()->AddDocument(&doc, ZelString(URL("plain/page.mrbd")), kFalse);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(OnServer("plain/page.mrbd")));
    EXPECT_EQ(Tool("/usr/bin/xmllint", {"--noout", OnServer("plain/page.mrbd.pubinfo").string()}), 0);
    EXPECT_EQ(Identify(OnServer("plain/page.mrbd.master_preview_1")), "JPEG 918 594");
    // The pubinfo and the preview were found above, so the missing .DUD is not the result of a
    // failed upload. It belongs to the story service, which this host was started without.
    EXPECT_FALSE(fs::exists(OnServer("plain/page.mrbd.DUD")));
}

constexpr int32_t kNo = 2, kCancel = 3; // the alert buttons these tests press

// A managed document on the server, closed again (as adding leaves it).
void AddNewDocument(Host& host, const std::string& url, int spreads = 1)
{
    UIDRef doc;
    // A failing ASSERT in a helper returns from the helper alone, and the calling test runs on. If
    // a test then stops at a missing replica, look here first.
    ASSERT_EQ(host.HostFiles()->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    // Every spread gets one page and one frame, so it has two children. A later test counts on
    // this when it expects three after one edit.
    db->BeginTransaction("Layout");
    for (int i = 0; i < spreads; ++i)
        host::NewFrame(db, host::NewSpread(db, {0, 0, 612, 792}, 1), {72, 72, 300, 200});
    db->EndTransaction();
    host.Provider<IAssetLinkService>()->AddDocument(&doc, ZelString(url), kFalse);
    ASSERT_EQ(host.Script().Alerts(), std::vector<std::string>{});
}

// Writes straight into the workspace preferences without the apply command and leaves the other
// settings alone. Call it before the open it is meant to influence.
void SetPolicies(Host& host, int32_t checkOutOnOpen, int32_t updateOnOpen)
{
    InterfacePtr<IWorkgroupPrefs> prefs = host.Workspace<IWorkgroupPrefs>();
    prefs->SetCheckOutOnOpen(checkOutOnOpen);
    prefs->SetUpdateOnOpen(updateOnOpen);
}

// Adds one small frame to the first spread, which leaves the document modified and not saved. Each
// call adds one more child, which matters to a test that counts them.
void Edit(const UIDRef& doc)
{
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Edit");
    InterfacePtr<IHierarchy> root(doc, IHierarchy::kDefaultIID);
    host::NewFrame(db, root->GetChildUID(0), {10, 10, 20, 20});
    db->EndTransaction();
}

// Gives a URL the form it has in some alerts, with a space after the last slash of a run: "a//b/c"
// becomes "a// b/ c". The first of two slashes gets none because another slash follows it. The
// download and check out questions show the URL as it is, so they are compared without this
// function.
std::string Breakable(const std::string& url)
{
    std::string out;
    for (size_t i = 0; i < url.size(); ++i) {
        out += url[i];
        // The length is tested first, so a slash at the very end also gets its space and the next
        // character is not read past the end.
        if (url[i] == '/' && (i + 1 >= url.size() || url[i + 1] != '/'))
            out += ' ';
    }
    return out;
}

class WorkgroupLocks : public Workgroup {};

TEST_F(WorkgroupLocks, AnotherClientsLockNamesItsOwnerKeepsTheEditsAndLeavesOnlyTheDownloadQuestion)
{
    auto host = Start("locked");
    const std::string url = URL("locked/report.mrbd");
    AddNewDocument(*host, url);
    const SysFile replica(Replica(*host, url));

    // Opened without a check out (the question answered No), then edited.
    host->Script().ExpectAlert(kNo);
    UIDRef doc;
    // The No lets the document open without taking a lock on the server, which leaves the lock
    // free for the other client below.
    ASSERT_EQ(host->HostFiles()->Open(replica, &doc), 0);
    Edit(doc);
    // Taken after the open, so the session has not met this lock when the check out starts. The
    // token is kept because the server asks for it when the lock is released.
    const std::string token = lumtest::ForeignLock(url, "pat");

    // Drops the question from the open, so that the list compared next holds the alerts of the
    // check out alone.
    host->Script().Clear();
    host->Provider<IAssetLinkService>()->CheckOut(&doc, kFalse);
    EXPECT_EQ(host->Script().Alerts(),
              std::vector<std::string>{"The resource <" + Breakable(url) + "> is currently checked out by 'pat'."});
    // CheckOut gets a pointer to the reference and may change it. A reference that still has a
    // database shows that the refusal came before the document was touched.
    ASSERT_TRUE(doc.GetDataBase()) << "the document was never closed";
    EXPECT_TRUE(InterfacePtr<IDocument>(doc, IDocument::kDefaultIID)->IsModified()) << "its edits are still there";

    // Opening the replica now asks whether to download, and nothing else.
    ASSERT_EQ(host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // With both policies on ask, a check out question could appear as well. The other client's
    // lock is what leaves the download question as the single one.
    SetPolicies(*host, IWorkgroupPrefs::kAsk, IWorkgroupPrefs::kAsk);
    host->Script().Clear();
    host->Script().ExpectAlert(kNo);
    ASSERT_EQ(host->HostFiles()->Open(replica, &doc), 0);
    ASSERT_EQ(host->Script().Questions().size(), 1u);
    EXPECT_EQ(host->Script().Questions()[0].text,
              "Would you like to download the latest version of the managed file report.mrbd found at " + url + "?");
    EXPECT_EQ(host->Script().Unexpected(), 0);
    // Releases the lock with its own token, so it does not stay behind on the server.
    lumtest::ForeignUnlock(url, token);
}

// The File Information dialog's Summary of a managed document: its server
// URL, the replica, and the owner of the lock as the session last learned it
// from the server: nobody at first, then the other client's name once a
// check out met its lock (taken with curl).
TEST_F(WorkgroupLocks, TheFileInformationSummaryNamesTheLocksOwnerAndTheReplica)
{
    // The dialog belongs to the Provenor module, which has to be named here to be loaded along
    // with the host.
    auto host = Start("summary", false, {PROVENOR_MODULE});
    const std::string url = URL("summary/notes.mrbd");
    AddNewDocument(*host, url);
    const SysFile replica(Replica(*host, url));
    host->Script().ExpectAlert(kNo);
    UIDRef doc;
    ASSERT_EQ(host->HostFiles()->Open(replica, &doc), 0);
    // Opens the dialog with a scripted answer and returns the texts it showed, keyed by widget. It
    // is run twice, since the dialog shows what the session knew at the moment it was opened.
    auto summary = [&] {
        vistrel::DialogAnswer answer;
        answer.title = "File Information";
        answer.steps = {vistrel::DialogStep{vistrel::DialogStep::kSelectRows, provenor::kPanelListWidget, {2}}};
        // Cleared before the answer is queued, so the transcript read below comes from this run.
        // The answer must be waiting before the menu action is chosen.
        host->Script().Clear();
        host->Script().Expect(std::move(answer));
        Choose(*host, provenor::kDocInfoActionID);
        std::map<uint32_t, std::string> shown;
        // An answer still waiting would mean that the dialog did not come up.
        EXPECT_EQ(host->Script().Pending(), 0u);
        if (!host->Script().Transcripts().empty())
            for (const auto& [w, text] : host->Script().Transcripts().back().shown)
                shown[w.Get()] = text;
        return shown;
    };
    std::map<uint32_t, std::string> shown = summary();
    EXPECT_EQ(shown[provenor::kServerURLWidget.Get()], url);
    EXPECT_EQ(shown[provenor::kLocalFileWidget.Get()], replica.GetPath());
    // Looking up a widget that was not recorded also gives an empty string. The two checks above
    // are what show that the summary was really read.
    EXPECT_EQ(shown[provenor::kCheckedOutToWidget.Get()], "");

    const std::string token = lumtest::ForeignLock(url, "pat");
    host->Script().Clear();
    // This check out is expected to fail. It is the step that brings the owner's name into the
    // session, since taking the lock with another client tells Kestrum nothing.
    host->Provider<IAssetLinkService>()->CheckOut(&doc, kFalse);
    ASSERT_EQ(host->Script().Alerts().size(), 1u);
    shown = summary();
    EXPECT_EQ(shown[provenor::kCheckedOutToWidget.Get()], "pat");
    EXPECT_EQ(shown[provenor::kServerURLWidget.Get()], url);
    lumtest::ForeignUnlock(url, token);
    ASSERT_EQ(host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
}

TEST_F(WorkgroupLocks, CancelInTheOpenQuestionCancelsTheOpenAndSavesIntoMountedFoldersAreRefused)
{
    auto host = Start("refuse");
    const std::string url = URL("refuse/plan.mrbd");
    AddNewDocument(*host, url);
    const SysFile replica(Replica(*host, url));
    InterfacePtr<IApplication> app(InterfacePtr<ISession>(host->Raw().HostObject(), ISession::kDefaultIID)->QueryApplication());

    host->Script().Clear();
    host->Script().ExpectAlert(kCancel);
    UIDRef doc;
    // The result 2 stands for a cancelled operation here, and the refused Save As below returns it
    // too. The document count after it shows that nothing was left half open.
    EXPECT_EQ(host->HostFiles()->Open(replica, &doc), 2);
    EXPECT_EQ(app->CountDocuments(), 0);
    EXPECT_EQ(host->Script().Alerts(),
              std::vector<std::string>{"Would you like to check out the managed file plan.mrbd found at " + url + "?"})
        << "the question only, no alert after it";
    // The error code is global and outlasts the call that set it. It is reset so that the next
    // open starts without the cancelled one's error.
    ErrorUtils::ZelSetGlobalErrorCode(0);

    // Opened (No to the check out); Save As into the mounted folder is refused.
    host->Script().ExpectAlert(kNo);
    ASSERT_EQ(host->HostFiles()->Open(replica, &doc), 0);
    host->Script().Clear();
    // The target lies in the replica's own folder, which is what puts it inside the mounted part
    // of the disk.
    const SysFile inside((fs::path(replica.GetPath()).parent_path() / "copy.mrbd").string());
    InterfacePtr<IDocFileHandler> files = host->FilesOf(doc);
    EXPECT_EQ(files->SaveAs(doc, &inside, IDocFileHandler::kFullUI, 0), 2);
    EXPECT_FALSE(fs::exists(inside.GetPath()));
    ASSERT_EQ(host->Script().Alerts().size(), 1u);
    // The text names the full path of the file and gives the server by nickname, twice.
    // Start("refuse") made that nickname, "Server refuse", from its argument.
    EXPECT_EQ(host->Script().Alerts()[0],
              "You cannot save to the folder " + inside.GetPath() +
                  " because it is managed by the workgroup server Server refuse.\nIf you wish to save this file to "
                  "Server refuse, please use the Save As command in the Workgroup submenu.");
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(WorkgroupLocks, SavesOutsideTheWorkgroupLeaveTheManagementBehindOnlyWhereTheyWrite)
{
    auto host = Start("saves");
    const std::string url = URL("saves/book.mrbd");
    AddNewDocument(*host, url);
    host->Script().ExpectAlert(kNo);
    UIDRef doc;
    ASSERT_EQ(host->HostFiles()->Open(SysFile(Replica(*host, url)), &doc), 0);
    InterfacePtr<IDocFileHandler> files = host->FilesOf(doc);
    // A document counts as managed when its workflow data has a record. One without that interface
    // counts as unmanaged and does not crash the check.
    auto managed = [](const UIDRef& d) {
        InterfacePtr<IWorkflowDocumentData> data(d, IWorkflowDocumentData::kDefaultIID);
        return data && data->HasRecord();
    };
    ASSERT_TRUE(managed(doc));

    // A copy: unmanaged on disk, the open document stays managed.
    const SysFile copy((Root() / "book-copy.mrbd").string());
    ASSERT_EQ(files->SaveACopy(doc, &copy, IDocFileHandler::kFullUI, 0), 0);
    EXPECT_TRUE(managed(doc));
    const UID recordUID = InterfacePtr<IWorkflowDocumentData>(doc, IWorkflowDocumentData::kDefaultIID)->GetRecord();
    InterfacePtr<IWorkflowURLData> record(doc.GetDataBase(), recordUID, IWorkflowURLData::kDefaultIID);
    ASSERT_TRUE(record);
    // GetURL hands over a string that the caller must delete, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<ZelString> kept(record->GetURL());
    EXPECT_EQ(kept->GetPlatformString(), url) << "with its URL";
    // Lets go of the record before the saves below, which take the management out of this
    // document.
    record = InterfacePtr<IWorkflowURLData>();

    // A Save As that cannot write puts the management back.
    const SysFile nowhere((Root() / "no-such-folder" / "book.mrbd").string());
    // The folder does not exist, so the write fails. The management has to be there again
    // afterwards, or a failed save would turn the open document into an ordinary one.
    EXPECT_NE(files->SaveAs(doc, &nowhere, IDocFileHandler::kFullUI, 0), 0);
    // Clears the failed save's error, so the next one is judged by its own result.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_TRUE(managed(doc));

    // One that writes leaves an ordinary document.
    const SysFile plain((Root() / "book-plain.mrbd").string());
    ASSERT_EQ(files->SaveAs(doc, &plain, IDocFileHandler::kFullUI, 0), 0);
    EXPECT_FALSE(managed(doc));
    // Closed first, so that the loop below reads the files from disk and not the document still in
    // memory.
    ASSERT_EQ(host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    for (const SysFile& f : {copy, plain}) {
        SCOPED_TRACE(f.GetPath());
        UIDRef opened;
        ASSERT_EQ(host->HostFiles()->Open(f, &opened), 0);
        EXPECT_FALSE(managed(opened));
        ASSERT_EQ(host->HostFiles()->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    }
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

class WorkgroupLinks : public Workgroup {
protected:
    // A document on the server, checked out and open: its front document.
    UIDRef OpenCheckedOut(Host& host, const std::string& url)
    {
        UIDRef doc;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a UIDRef.
        EXPECT_EQ(host.HostFiles()->New(&doc), 0);
        IDataBase* db = doc.GetDataBase();
        db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(db, {0, 0, 612, 792}, 1);
        // Both UIDs are noted before the document goes to the server and are used again in the
        // checked out copy. That works because UIDs are stored with the document.
        m_frame = host::NewFrame(db, spread, {72, 72, 272, 172});
        m_empty = host::NewFrame(db, spread, {300, 300, 400, 400});
        db->EndTransaction();
        host.Provider<IAssetLinkService>()->AddDocument(&doc, ZelString(url), kFalse);
        host.Provider<IAssetLinkService>()->OpenFromServer(ZelString(url), kTrue);
        return Front();
    }
    // Returns an empty reference when the frame has no link and also when it has several, so a
    // caller gets a link only when there is no doubt which one is meant.
    static UIDRef LinkOf(const UIDRef& frame)
    {
        InterfacePtr<ILinkManager> links(CreateObjectTyped<ILinkManager>(kLinkManagerBoss));
        UIDList found;
        links->CollectItemLinks(frame, &found);
        return found.Length() == 1 ? found.GetRef(0) : UIDRef();
    }
    // The workgroup values do not sit on the link object but on the data link it points to, so the
    // way goes from the link to its data link UID and from there to the values.
    static InterfacePtr<IWorkgroupLinkData> ValuesOf(const UIDRef& link)
    {
        InterfacePtr<ILinkObject> l(link, ILinkObject::kDefaultIID);
        return InterfacePtr<IWorkgroupLinkData>(link.GetDataBase(), l ? l->GetDataLinkUID() : kInvalidUID,
                                                IWorkgroupLinkData::kDefaultIID);
    }
    // Returns the command's own result and then clears the global error code, so a relink that is
    // refused on purpose does not disturb the next command. The result has to be taken before the
    // reset.
    static int32_t Relink(const UIDRef& link, const std::string& file)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRelinkCmdBoss));
        InterfacePtr<IRelinkCmdData>(cmd, IRelinkCmdData::kDefaultIID)
            ->Set(link, SysFile(file), ZelString(fs::path(file).filename().string()), 0, 0, kFalse, 0, 0);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }

    // Set by OpenCheckedOut, so a test has to call that before it uses either of them.
    UID m_frame, m_empty;
};

TEST_F(WorkgroupLinks, ARelinkIntoAMountedFolderAdoptsTheLinkAndOneTheServerLacksIsRefused)
{
    auto host = Start("art");
    const std::string docURL = URL("art/layout.mrbd"), assetURL = URL("art/photo.txt");
    const UIDRef doc = OpenCheckedOut(*host, docURL);
    ASSERT_TRUE(doc.GetDataBase());
    IDataBase* db = doc.GetDataBase();
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});

    // An ordinary file placed, and the asset on the server with its replica.
    const fs::path outside = Root() / "outside-photo.txt";
    lumtest::WriteFile(outside, "local photo");
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceFileCmdBoss));
    InterfacePtr<IPlaceFileCmdData>(place, IPlaceFileCmdData::kDefaultIID)->Set(UIDRef(db, m_frame), SysFile(outside.string()));
    ASSERT_EQ(CmdUtils::ProcessCommand(place), 0);
    lumtest::WriteFile(Root() / "photo-upload.txt", "server photo");
    // Puts the asset on the server without a local file in the mounted folder. The download that
    // follows creates the replica. The session wants Windows paths, hence the conversion.
    ASSERT_EQ(host->Session()->UploadFile(ZelString(assetURL), ZelString(win32::ToWindowsPath((Root() / "photo-upload.txt").string())),
                                          ZelString("text/plain"), nullptr),
              0);
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    ASSERT_TRUE(links->DownloadFromServer(ZelString(assetURL)));
    const std::string replica = Replica(*host, assetURL);
    ASSERT_EQ(ReadFile(replica), "server photo");
    // An empty link URL is how these tests tell an ordinary link from a managed one.
    EXPECT_TRUE(ValuesOf(LinkOf(UIDRef(db, m_frame)))->GetLinkURL().IsEmpty()) << "an ordinary link";

    // Finds the frame's link again on every call, so it reports what the frame holds now even if a
    // relink has put another link in its place.
    auto linkedFile = [&] {
        InterfacePtr<ILinkObject> l(LinkOf(UIDRef(db, m_frame)), ILinkObject::kDefaultIID);
        SysFile linked;
        InterfacePtr<IDataLink>(db, l->GetDataLinkUID(), IDataLink::kDefaultIID)->GetFileInfo(&linked, nullptr, nullptr);
        return fs::path(linked.GetPath());
    };

    // A file of the mounted folder that the server lacks: refused, the link
    // as it was and still an ordinary one.
    const fs::path missing = fs::path(replica).parent_path() / "missing.txt";
    // The file lies beside the replica, so its place on disk stands for the URL art/missing.txt,
    // although nothing was uploaded there.
    lumtest::WriteFile(missing, "not on the server");
    EXPECT_NE(Relink(LinkOf(UIDRef(db, m_frame)), missing.string()), 0);
    ASSERT_EQ(host->Script().Alerts().size(), 1u);
    EXPECT_EQ(host->Script().Alerts()[0], "The local file missing.txt represents a resource, <" +
                                              Breakable(URL("art/missing.txt")) +
                                              ">, which does not yet exist on the server. Please use Add To Workflow "
                                              "to add the resource to the server.");
    EXPECT_TRUE(ValuesOf(LinkOf(UIDRef(db, m_frame)))->GetLinkURL().IsEmpty());
    EXPECT_EQ(linkedFile(), outside);
    host->Script().Clear();

    // Relinked to the asset's replica: adopted with the URL, the document's
    // URL and the replica's entity tag.
    ASSERT_EQ(Relink(LinkOf(UIDRef(db, m_frame)), replica), 0);
    EXPECT_EQ(linkedFile(), fs::path(replica));
    InterfacePtr<IWorkgroupLinkData> values = ValuesOf(LinkOf(UIDRef(db, m_frame)));
    EXPECT_EQ(values->GetLinkURL().GetPlatformString(), assetURL);
    // The link also records which document it stands in, and that is the server URL of the
    // document and not the path of its replica.
    EXPECT_EQ(values->GetDocURL().GetPlatformString(), docURL);
    ZelString version, digest;
    bool16 present = kFalse;
    ASSERT_EQ(host->Session()->ReplicaState(ZelString(assetURL), &present, version, digest, nullptr, nullptr, nullptr), 0);
    // Checked first because two empty strings would also be equal, and the comparison below would
    // then prove nothing.
    EXPECT_FALSE(version.IsEmpty());
    EXPECT_EQ(values->GetETag(), version) << "the entity tag of the replica";
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(WorkgroupLinks, SetDataLinkOnAnEmptyFrameAddsThePlaceholderThroughUndoRedoSaveAndReopen)
{
    auto host = Start("holder");
    const std::string docURL = URL("holder/pages.mrbd"), assetURL = URL("holder/later.tif");
    UIDRef doc = OpenCheckedOut(*host, docURL);
    ASSERT_TRUE(doc.GetDataBase());
    IDataBase* db = doc.GetDataBase();
    // Describes the empty frame in one string, so that undo, redo and reopening can be checked
    // with a single comparison. A frame without content gives "0"; one with a placeholder gives
    // the child count, the class, both URLs and whether the asset is placed. The database is a
    // parameter because reopening the document brings a new one.
    auto state = [&](IDataBase* d) {
        InterfacePtr<IHierarchy> frame(d, m_empty, IHierarchy::kDefaultIID);
        std::string s = std::to_string(frame->GetChildCount());
        if (frame->GetChildCount() == 1) {
            const UID child = frame->GetChildUID(0);
            s += d->GetClass(child) == kLinkPlaceholderBoss ? " placeholder" : " other";
            InterfacePtr<IWorkgroupLinkData> values = ValuesOf(LinkOf(UIDRef(d, m_empty)));
            if (values)
                s += " " + values->GetLinkURL().GetPlatformString() + " doc " + values->GetDocURL().GetPlatformString() +
                     (values->IsPlaced() ? " placed" : " waiting");
        }
        return s;
    };
    const std::string empty = state(db);
    EXPECT_EQ(empty, "0");

    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetDataLinkCmdBoss));
    // The URL travels as the command's string data, and the frame it is meant for goes into the
    // item list.
    InterfacePtr<IStringData>(set, IStringData::kDefaultIID)->Set(ZelString(assetURL));
    set->SetItemList(UIDList(db, {m_empty}));
    ASSERT_EQ(CmdUtils::ProcessCommand(set), 0);
    const std::string linked = state(db);
    // The state is waiting because this test neither uploads nor places the asset. The URL alone
    // is enough to make the placeholder.
    EXPECT_EQ(linked, "1 placeholder " + assetURL + " doc " + docURL + " waiting");
    {
        // Its bounds under a matrix: what it paints (nothing beyond its
        // geometry) and its own rectangle.
        const UID holder = InterfacePtr<IHierarchy>(db, m_empty, IHierarchy::kDefaultIID)->GetChildUID(0);
        InterfacePtr<IItemBounds> bounds(db, holder, IItemBounds::kDefaultIID);
        InterfacePtr<IGeometry> geometry(db, holder, IGeometry::kDefaultIID);
        ASSERT_TRUE(bounds && geometry);
        // Different factors for the two axes and a shift, so that swapped axes or an ignored
        // matrix would change the result.
        const ZelMatrix m = ZelMatrix::Scaling(2, 3) * ZelMatrix::Translation(10, -4);
        EXPECT_EQ(bounds->GetPathBoundingBox(m), m.TransformRect(geometry->GetBounds()));
        EXPECT_EQ(bounds->GetStrokeBoundingBox(m), geometry->GetPaintedBBox(m));
        // Two empty rectangles would pass the comparisons above, so this makes sure there is
        // something to compare.
        EXPECT_FALSE(RectIsEmpty(bounds->GetPathBoundingBox(m)));
    }

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    // One undo has to take away both the placeholder and its link, as the frame must read just as
    // it did before the command.
    EXPECT_EQ(state(db), empty);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(state(db), linked);

    ASSERT_EQ(host->FilesOf(doc)->Save(doc, IDocFileHandler::kSuppressUI), 0);
    // The path is read while the document is still open, because the reference is of no use once
    // it is closed.
    const SysFile file = InterfacePtr<IDocument>(doc, IDocument::kDefaultIID)->GetSysFile();
    ASSERT_EQ(host->FilesOf(doc)->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // No question is scripted for this open, and the empty alert list below confirms that none
    // came: the document is already checked out here.
    ASSERT_EQ(host->HostFiles()->Open(file, &doc), 0);
    EXPECT_EQ(state(doc.GetDataBase()), linked);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// A placeholder's sharers whose objects went are dropped when the document
// is read again, wherever they stand in the list; with none left, no list.
// Its lock state is kept with it.
TEST_F(Workgroup, APlaceholdersSharersWhoseObjectsWentAreDroppedOnReading)
{
    auto host = Start("");
    UIDRef doc = NewDocument(*host, 1);
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Placeholders");
    // The sharers are made as placeholders too. For this test they need nothing more than a UID
    // that can be listed and later deleted.
    const UID holder = db->NewUID(kLinkPlaceholderBoss);
    std::vector<UID> sharers;
    for (int i = 0; i < 4; ++i)
        sharers.push_back(db->NewUID(kLinkPlaceholderBoss));
    {
        InterfacePtr<IItemCommands> item(db, holder, IItemCommands::kDefaultIID);
        ASSERT_TRUE(item);
        for (UID u : sharers)
            ASSERT_TRUE(item->AddSharer(u));
        // A placeholder is a page item: it takes the lock the host's items take.
        InterfacePtr<IItemLock> lock(db, holder, IItemLock::kDefaultIID);
        ASSERT_TRUE(lock);
        lock->SetLocked(kTrue);
    }
    db->EndTransaction();
    const fs::path saved = Root() / "sharers.mrbd";
    const SysFile file(saved.string());
    // Deletes the given objects, then saves, closes and opens the document and returns the sharers
    // still listed. The open puts the new document into doc, so a second call carries on from
    // where the first one ended.
    auto reopen = [&](const std::vector<UID>& gone) {
        IDataBase* d = doc.GetDataBase();
        d->BeginTransaction("Gone");
        for (UID u : gone)
            EXPECT_TRUE(d->DeleteUID(u));
        d->EndTransaction();
        EXPECT_EQ(host->HostFiles()->SaveAs(doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
        EXPECT_EQ(host->HostFiles()->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
        EXPECT_EQ(host->HostFiles()->Open(file, &doc), 0);
        // The holder is found by the UID it had before the save, since UIDs survive in the file.
        InterfacePtr<IItemCommands> item(doc.GetDataBase(), holder, IItemCommands::kDefaultIID);
        std::string listed;
        if (item && item->GetSharers())
            for (UID u : item->GetSharers()->UIDs())
                listed += std::to_string(u.Get()) + " ";
        for (UID u : gone)
            EXPECT_FALSE(item && item->IsSharer(u));
        InterfacePtr<IItemLock> lock(doc.GetDataBase(), holder, IItemLock::kDefaultIID);
        EXPECT_TRUE(lock && lock->IsLocked()) << "the lock is stored with the placeholder";
        return item && item->HasSharers() ? listed : std::string("none");
    };
    // The second and the last go: both dropped, the others kept in order.
    EXPECT_EQ(reopen({sharers[1], sharers[3]}),
              std::to_string(sharers[0].Get()) + " " + std::to_string(sharers[2].Get()) + " ");
    // Removes the two that the first call left, so the list becomes empty and must be gone
    // altogether.
    EXPECT_EQ(reopen({sharers[0], sharers[2]}), "none");
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// When the document announces its close, its replica becomes a folder: the
// check out that follows cannot write the replica.
std::string gSpoiledReplica;

// Carries out the spoiling once and then disarms itself. The path is in a global variable because
// the host creates the object and its constructor takes nothing but the boss.
class CReplicaSpoiler : public CObserver {
public:
    explicit CReplicaSpoiler(IZelUnknown* boss) : CObserver(boss, ZelIID(0xfe71)) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        // Ignores other protocols, other changes and the time when no path is set, so an attached
        // observer does nothing until the test arms it.
        if (protocol != IID_IDOCUMENTPROTOCOL || change != kCloseDocCmdBoss || gSpoiledReplica.empty())
            return;
        std::error_code ec;
        // The file has to go first, because a folder cannot be created where a file of that name
        // exists. The folder inside it keeps a plain remove from clearing the way again. Errors
        // land in ec, so nothing is thrown through the host's notification.
        fs::remove(gSpoiledReplica, ec);
        fs::create_directories(fs::path(gSpoiledReplica) / "in-the-way", ec);
        // Disarms the observer, so that later closes leave the disk alone.
        gSpoiledReplica.clear();
    }
};

// Handed to the host in its options, so the class exists by the time the test creates the
// observer.
std::string RegisterSpoiler(host::HostRegistrar& r)
{
    r.Implementation<CReplicaSpoiler>(0xfe71);
    // Tells the host that the private interface ID has the type of IObserver. This lets the test
    // ask for the object under that ID and still use it as an observer.
    r.InterfaceType(ZelIID(0xfe71), IObserver::kDefaultIID);
    return r.Class(ClassID(0xfe71), kInvalidClass, {{0xfe71, 0xfe71}});
}

class WorkgroupSafeForms : public Workgroup {};

TEST_F(WorkgroupSafeForms, ACheckOutThatFailsAfterTheCloseKeepsThePrivateCopyOfTheEditsAndSaysWhere)
{
    // This test builds its host by hand because the spoiler class has to be passed in. The steps
    // therefore come in order here: the server, the host, the mount point root, and then the
    // workgroup server mounted below that root.
    Server();
    auto host = std::make_unique<Host>(Host::Options{false, "workspace-kept.vws", true, RegisterSpoiler});
    ASSERT_EQ(host->Session()->SetMountPointRoot(ZelString(win32::ToWindowsPath((Root() / "mounts").string()))), 0);
    ASSERT_EQ(CreateServer(host->Session(), "Server kept", {"kept"}), 0);
    const std::string url = URL("kept/draft.mrbd");
    AddNewDocument(*host, url);
    const std::string replica = Replica(*host, url);
    host->Script().ExpectAlert(kNo);
    UIDRef doc;
    ASSERT_EQ(host->HostFiles()->Open(SysFile(replica), &doc), 0);
    Edit(doc);
    // Held until the end of the test, so the observer still exists when the check out closes the
    // document.
    InterfacePtr<IObserver> spoiler(CreateObjectTyped<IObserver>(ClassID(0xfe71), ZelIID(0xfe71)));
    InterfacePtr<ISubject>(doc, ISubject::kDefaultIID)->AttachObserver(spoiler, IID_IDOCUMENTPROTOCOL, ZelIID(0xfe71));
    // Armed last, after the document was added, closed and opened again, so that the close inside
    // the check out is the one that sets it off.
    gSpoiledReplica = replica;

    host->Script().Clear();
    // The check out closes the edited document, which makes the spoiler act, and then fails to
    // write the replica. By then the edits exist nowhere but in the kept copy.
    host->Provider<IAssetLinkService>()->CheckOut(&doc, kFalse);
    const auto& alerts = host->Script().Alerts();
    ASSERT_EQ(alerts.size(), 2u) << (alerts.empty() ? "" : alerts[0]);
    EXPECT_NE(alerts[0].find("open"), std::string::npos) << "the failure first: " << alerts[0];
    // The alert ends with the path and a full stop, so cutting off this prefix and the last
    // character leaves the path alone.
    const std::string prefix = "The check out did not finish. Your unsaved changes to 'draft.mrbd' are kept in the file ";
    ASSERT_EQ(alerts[1].rfind(prefix, 0), 0u) << alerts[1];
    std::string kept = alerts[1].substr(prefix.size());
    kept.pop_back(); // the full stop
    ASSERT_TRUE(fs::is_regular_file(kept)) << kept;
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    // The mask leaves the permission bits, and 0600 lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "private";
    EXPECT_EQ(fs::path(kept).parent_path(), fs::path(replica).parent_path()) << "beside the replica";

    // The kept file is the edited document.
    UIDRef copy;
    ASSERT_EQ(host->HostFiles()->Open(SysFile(kept), &copy), 0);
    InterfacePtr<IHierarchy> root(copy, IHierarchy::kDefaultIID);
    InterfacePtr<IHierarchy> spread(copy.GetDataBase(), root->GetChildUID(0), IHierarchy::kDefaultIID);
    EXPECT_EQ(spread->GetChildCount(), 3) << "its page, its frame and the edit";
}

TEST_F(WorkgroupSafeForms, ARenditionURLThatIsTheDocumentsOwnIsNeverUploaded)
{
    auto host = Start("same", true);
    // A pattern without %r gives every rendition the document's own URL.
    ASSERT_EQ(host->Session()->SetWorkflowOption(ZelString("Rendition-Pattern-" + std::string("127.0.0.1") +
                                                           std::to_string(Server().Port())),
                                                 ZelString("%p/%n")),
              0);
    const std::string url = URL("same/cover.mrbd");
    // Two spreads give more than one preview, and together with the pubinfo they would all land on
    // same/cover.mrbd under this pattern.
    AddNewDocument(*host, url, 2);
    host->Provider<IAssetLinkService>()->OpenFromServer(ZelString(url), kTrue);
    UIDRef doc = Front();
    // Without a change the check in would upload nothing, and the count of one PUT below could not
    // be reached.
    Edit(doc);
    const std::string replica = Replica(*host, url);
    const std::string before = Server().AccessLog();
    host->Provider<IAssetLinkService>()->CheckIn(doc);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(OnServer("same/cover.mrbd")), ReadFile(replica)) << "the document, not a rendition over it";
    const std::string log = Server().AccessLog().substr(before.size());
    size_t puts = 0;
    // Searching on from one character past the last match finds each request once and ends when
    // none is left.
    for (size_t at = log.find("\"PUT "); at != std::string::npos; at = log.find("\"PUT ", at + 1))
        ++puts;
    // The one PUT is the document itself. A second would mean that a rendition had been sent to
    // the same URL.
    EXPECT_EQ(puts, 1u) << log;
    // Looks in the replica's folder for files with Workgroup- in their names, since renditions
    // that are not uploaded must still be cleaned up.
    for (const auto& entry : fs::directory_iterator(fs::path(replica).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("Workgroup-"), std::string::npos)
            << "no temporary file left: " << entry.path();
}

} // namespace
