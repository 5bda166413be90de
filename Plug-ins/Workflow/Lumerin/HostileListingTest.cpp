// A folder listing from a hostile loopback server: members named with NUL,
// CR and LF, a name no local file can hold, members that climb, lie deeper
// or on another host. One table: what is listed and what downloading each
// does; nothing is written outside the replica folder.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"
#include "Plug-ins/Workflow/Lumerin/ServerFileText.h"

#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Workgroup/Shared/WrenloClient.h"
#include "Workgroup/Testing/LoopbackServers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::Root;
using wgtest::ScriptedHttpServer;
namespace fs = std::filesystem;

const std::string kLong = std::string(305, 'n') + ".mrbd";

struct Member {
    const char* name;  // for the trace
    std::string href;  // as the listing gives it
    bool listed;
    bool downloads;    // DownloadFromServer of the member's URL
};

std::string Response(const std::string& href, bool collection,
                     const std::string& modified = "Tue, 03 Mar 2026 10:04:05 GMT")
{
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop><D:resourcetype>" +
           std::string(collection ? "<D:collection/>" : "") +
           "</D:resourcetype><D:getcontentlength>4</D:getcontentlength>"
           "<D:getcontenttype>application/x-marrowby</D:getcontenttype>"
           "<D:getlastmodified>" + modified + "</D:getlastmodified></D:prop>"
           "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

std::string MultiStatus(const std::string& responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\">" + responses + "</D:multistatus>";
}

// Serves /dav/h/ with the members' listing; every member is a 4-byte file.
ScriptedHttpServer::Handler Hostile(std::vector<Member>& members)
{
    return [&members](const std::string& request) {
        const size_t space = request.find(' ');
        const std::string method = request.substr(0, space);
        const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
        const std::string xml = "Content-Type: text/xml; charset=utf-8\r\n";
        if (method == "PROPFIND" && (path == "/dav/h/" || path == "/dav/h")) {
            std::string all = Response("/dav/h/", true);
            if (request.find("Depth: 0") == std::string::npos)
                for (const Member& m : members)
                    all += Response(m.href, false);
            return ScriptedHttpServer::Text(207, "Multi-Status", MultiStatus(all), xml);
        }
        if (method == "PROPFIND")
            return ScriptedHttpServer::Text(207, "Multi-Status", MultiStatus(Response(path, false)), xml);
        if (method == "HEAD" || method == "GET") {
            ScriptedHttpServer::Reply r = ScriptedHttpServer::Text(200, "OK", "MRBD", "ETag: \"e1\"\r\n");
            if (method == "HEAD")
                r.bytes.resize(r.bytes.size() - 4);
            return r;
        }
        if (method == "OPTIONS")
            return ScriptedHttpServer::Text(200, "OK", "", "DAV: 1,2\r\nAllow: GET, HEAD, PROPFIND\r\n");
        return ScriptedHttpServer::Text(405, "Method Not Allowed", "");
    };
}

class HostileListing : public lumtest::WorkgroupFixture {};

// The loaded library as a Kestrum without EnumerateCollectionArriving
// offers its interface: the interface unregistered and its other methods
// registered again (the broker's count moves, so the session plug-in looks
// its tables up anew and finds no arriving listing); put back whole when
// it goes. The library stays loaded throughout: the procedures are its own.
class KestrumWithoutArrivals {
public:
    KestrumWithoutArrivals()
    {
        static const char* const kMethods[] = {
            "NewKestrum", "DeleteKestrum", "AddRef", "LastHTTPStatus", "GetAuthentication", "SetAuthentication",
            "SetTemporaryAuthentication", "SetChallengeAuthentication", "SetProgressUpdater", "Exists",
            "MountInfo", "Mount", "MountNamed", "ReplicaPath", "ResourcePath", "ServerState", "ReplicaState",
            "LockState", "VerifyReplicaState", "DownloadReplica", "CaptureReplica", "ObtainLocalLock",
            "CheckOutReplica", "UploadReplica", "ReleaseLocalLock", "CheckInReplica", "CancelLocalLock",
            "BeginMetadataEdit", "EndMetadataEdit", "BeginContentEdit", "EndContentEdit", "CompareURLs",
            "CanonicalizeURL", "RelativizeLink", "RelinkRelative", "UploadFile", "DownloadFile",
            "GetWorkflowOption", "SetWorkflowOption", "EnumerateCollection", "GetCollectionStampwise",
            "GetCollectionCount", "ReleaseCollection", "EnumerateCollection2", "GetCollectionStampwise2",
            "MakeCollection", "NameMountPoint", "Unmount", "ForgetMountPoint", "GetMountPointRoot",
            "SetMountPointRoot", "EnumerateMountPoints", "GetMountPointInfo", "GetMountCount",
            "ReleaseMountEnumeration", "PokeServer", "OpenBrowser", "DownloadFilePath", "SetCertErrorReporter",
            "DoCertErrorDialog", "GetCollectionStampwise3", "GetURLAuthentication"};
        for (const char* m : kMethods) {
            // The constructor and destructor are named without the prefix.
            const bool bare = m_procs.size() < 2;
            m_procs.push_back(bare ? std::string(m) + "Proc" : "Kestrum" + std::string(m) + "Proc");
            m_methods.push_back(m);
        }
        for (size_t i = 0; i < m_methods.size(); ++i)
            m_older.push_back({m_methods[i], m_procs[i].c_str(), Proc(m_methods[i], m_procs[i].c_str())});
        m_arriving = {kArriving, kArrivingProc, Proc(kArriving, kArrivingProc)};
        WrenloUnregisterInterface(kInterface);
        EXPECT_TRUE(WrenloRegisterMethods(m_older.data(), m_older.size(), kInterface));
        EXPECT_EQ(Proc(kArriving, kArrivingProc), nullptr) << "the broker still offers the arriving listing";
    }
    ~KestrumWithoutArrivals()
    {
        WrenloUnregisterInterface(kInterface);
        m_older.push_back(m_arriving);
        EXPECT_TRUE(WrenloRegisterMethods(m_older.data(), m_older.size(), kInterface));
    }
    KestrumWithoutArrivals(const KestrumWithoutArrivals&) = delete;
    KestrumWithoutArrivals& operator=(const KestrumWithoutArrivals&) = delete;

private:
    static constexpr const char* kInterface = "KestrumInterface";
    static constexpr const char* kArriving = "EnumerateCollectionArriving";
    static constexpr const char* kArrivingProc = "KestrumEnumerateCollectionArrivingProc";

    // Straight from the broker: null when missing, never thrown.
    static WrenloProc Proc(const char* method, const char* proc)
    {
        return workgrouptest::Environment::s_broker(kInterface, method, proc);
    }

    std::vector<const char*> m_methods;
    std::vector<std::string> m_procs;
    std::vector<WrenloMethodTriple> m_older;
    WrenloMethodTriple m_arriving{};
};

TEST_F(HostileListing, OnlyMembersThatCanBeLocalFilesAreListedAndNothingIsWrittenOutsideTheReplicaFolder)
{
    std::vector<Member> members;
    ScriptedHttpServer server(Hostile(members));
    const std::string base = server.BaseUrl();
    members = {
        {"plain", "/dav/h/good.mrbd", true, true},
        {"NUL", "/dav/h/nul%00.mrbd", false, false},
        {"CR LF", "/dav/h/a%0D%0Ab.mrbd", false, true}, // its replica's name keeps the bytes escaped
        {"305 characters", "/dav/h/" + kLong, true, false},
        {"climbing", "/dav/h/../climb.mrbd", false, false},
        {"climbing escaped", "/dav/h/%2E%2E/climb2.mrbd", false, false},
        {"deeper", "/dav/h/sub/deeper.mrbd", false, true},
        {"another host", "http://other.invalid/dav/h/x.mrbd", false, false},
        {"another port", "http://127.0.0.1:1/dav/h/y.mrbd", false, false},
    };
    auto host = Restart("hostile");
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateServerCmdBoss));
        InterfacePtr<IWorkgroupServerData> data(cmd, IWorkgroupServerData::kDefaultIID);
        data->SetNickname(ZelString("Hostile"));
        data->SetURLs({ZelString(base + "/dav/h/")});
        ASSERT_EQ(lumtest::Process(cmd), 0);
    }
    InterfacePtr<IServerFileList> list(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
    ASSERT_TRUE(list->Load(ZelString(base + "/dav/h/"), ZelString(base + "/dav/h/"), 0, kFalse));
    std::map<std::string, std::string> listed; // URL -> name
    for (IServerFileEntry* e : list->GetEntries())
        listed[e->GetURL().GetPlatformString()] = e->GetName().GetPlatformString();
    for (const auto& [url, name] : listed)
        for (char c : url + name)
            EXPECT_FALSE(uint8_t(c) < 0x20) << "a listed text with a control character: " << url;

    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    const fs::path mounts = Root() / "mounts";
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const std::string url = m.href.rfind("http", 0) == 0 ? m.href : base + m.href;
        std::string hostURL;
        ASSERT_EQ(workflow::UnescapeURLKeepingBytes(url, hostURL), 0);
        EXPECT_EQ(listed.count(hostURL), m.listed ? 1u : 0u) << hostURL;
        if (m.href.rfind("http", 0) == 0)
            continue; // not asked of another server
        const size_t before = host->Script().Alerts().size();
        EXPECT_EQ(links->DownloadFromServer(ZelString(hostURL)) != kFalse, m.downloads);
        const auto alerts = host->Script().Alerts();
        EXPECT_EQ(alerts.size() - before, m.downloads ? 0u : 1u) << "one alert for a failure";
        if (!m.downloads && alerts.size() > before) {
            EXPECT_EQ(alerts.back().rfind("Download Link From Server failed because", 0), 0u) << alerts.back();
        }
    }
    // What was written lies in the replica folder, under names without
    // control characters; nothing climbed out of it.
    size_t replicas = 0;
    for (auto it = fs::recursive_directory_iterator(Root()); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        for (char c : name)
            EXPECT_FALSE(uint8_t(c) < 0x20) << it->path();
        if (name.find("climb") != std::string::npos || name == "deeper.mrbd" || name == "good.mrbd") {
            EXPECT_EQ(it->path().string().rfind(mounts.string(), 0), 0u) << it->path();
            replicas += name == "good.mrbd" || name == "deeper.mrbd";
        }
    }
    EXPECT_EQ(replicas, 2u);
    EXPECT_FALSE(fs::exists(mounts / "climb.mrbd"));
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// Dates in every form a server may send, good and bad: each member shows
// the date text its raw date gives (FormatModifiedText, compiled into this
// test), whoever made it; and the listing's bar counts every member once.
TEST_F(HostileListing, EachListedDateShowsTheTextItsRawDateGives)
{
    static const char* const kDates[] = {
        "Tue, 03 Mar 2026 10:04:05 GMT",     // RFC 1123
        "Tuesday, 03-Mar-26 10:04:05 GMT",   // RFC 850
        "Tue Mar  3 10:04:05 2026",          // asctime
        "2026-03-03T10:04:05Z",              // ISO 8601
        "Sun, 31 Dec 2095 23:59:59 GMT",     // past 2038
        "Thu, 01 Jan 1970 00:00:00 GMT",     // the epoch itself
        "Tue, 3 Mar 2026 10:00:00",          // a server's own form, read by hand
        "Thu, 3 Jul 1969 10:04:05",          // before 1970: read by hand
        "Thu, 31 Feb 1969 10:04:05",         // no such day
        "Tue, 03 Mar 2026 24:00:00 GMT",     // hour 24
        "yesterday",
        "",
    };
    std::string listing = Response("/dav/d/", true);
    for (size_t i = 0; i < std::size(kDates); ++i)
        listing += Response("/dav/d/f" + std::to_string(i) + ".mrbd", false, kDates[i]);
    constexpr size_t kPlain = 150; // enough members for the bar to move by several batches
    for (size_t i = 0; i < kPlain; ++i)
        listing += Response("/dav/d/p" + std::to_string(i) + ".mrbd", false);
    ScriptedHttpServer server([&listing](const std::string& request) {
        if (request.rfind("PROPFIND", 0) != 0)
            return ScriptedHttpServer::Text(405, "Method Not Allowed", "");
        return ScriptedHttpServer::Text(207, "Multi-Status", MultiStatus(listing),
                                        "Content-Type: text/xml; charset=utf-8\r\n");
    });
    const std::string folder = server.BaseUrl() + "/dav/d/";
    auto host = Restart("dates");
    host->Progress().Clear();
    InterfacePtr<IServerFileList> list(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
    ASSERT_TRUE(list->Load(ZelString(folder), ZelString(folder), 0, kFalse));
    ASSERT_EQ(list->GetEntries().size(), std::size(kDates) + kPlain);
    for (IServerFileEntry* e : list->GetEntries()) {
        const std::string name = e->GetName().GetPlatformString();
        if (name[0] == 'p') {
            EXPECT_EQ(e->GetModified(kTrue).GetPlatformString(), FormatModifiedText("Tue, 03 Mar 2026 10:04:05 GMT"));
            continue;
        }
        const size_t i = size_t(std::stoi(name.substr(1)));
        ASSERT_LT(i, std::size(kDates));
        SCOPED_TRACE(kDates[i]);
        EXPECT_EQ(e->GetModified(kFalse).GetPlatformString(), kDates[i]);
        EXPECT_EQ(e->GetModified(kTrue).GetPlatformString(), FormatModifiedText(kDates[i]));
    }
    // The folder and its members: one step each in all.
    const auto& bars = host->Progress().Bars();
    const int32_t members = int32_t(std::size(kDates) + kPlain) + 1;
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](const host::ProgressRecord& b) {
        return b.maximum == members && b.TasksDone() == members;
    }));
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
}

// A browser list over a loopback server whose listings the test sets: rows
// are made and filled while a listing arrives, and what the list shows must
// be what the listing gives, whatever the batches were.
class StreamedRows : public HostileListing {
protected:
    void SetUp() override
    {
        HostileListing::SetUp();
        m_server = std::make_unique<ScriptedHttpServer>([this](const std::string& request) { return Answer(request); });
        // The server list outlives a host: a nickname and workspace per test.
        m_nickname = "Rows " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_host = Restart(m_nickname);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateServerCmdBoss));
        InterfacePtr<IWorkgroupServerData> data(cmd, IWorkgroupServerData::kDefaultIID);
        data->SetNickname(ZelString(m_nickname));
        data->SetURLs({ZelString(Folder(""))});
        ASSERT_EQ(lumtest::Process(cmd), 0);
    }
    void TearDown() override
    {
        m_host.reset();
        m_server.reset();
        HostileListing::TearDown();
    }
    std::string Folder(const std::string& name) { return m_server->BaseUrl() + "/dav/" + name; }

    // A browser list of its own on folder, as a browse dialog makes one.
    InterfacePtr<IControlView> NewBrowser(const std::string& folder)
    {
        InterfacePtr<ISession> session(m_host->Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IControlView> widget(
            dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserListView}));
        InterfacePtr<IBrowseLocation> where(widget, IBrowseLocation::kDefaultIID);
        where->SetFilter(1, kFalse); // All Documents
        // (GoTo may go to the folder remembered for the server.)
        where->GoTo(ZelString(Folder("")), ZelString(m_nickname), 0, kFalse);
        where->SetFolder(ZelString(Folder(folder)), 1 - where->GetDepth(), 0, kFalse, kFalse);
        return widget;
    }
    // Each shown row's four texts, in the list box's order.
    static std::vector<std::array<std::string, 4>> Shown(IControlView* browser)
    {
        std::vector<std::array<std::string, 4>> out;
        InterfacePtr<IPanelControlData> rows(vistrel::FindRelatedWidget(browser, kBrowserRowsWidgetID),
                                             IPanelControlData::kDefaultIID);
        for (int32_t i = 0; rows && i < rows->Length(); ++i) {
            InterfacePtr<IPanelControlData> cells(rows->GetWidget(i), IPanelControlData::kDefaultIID);
            std::array<std::string, 4> texts;
            const WidgetID ids[] = {kRowNameWidgetID, kRowOwnerWidgetID, kRowSizeWidgetID, kRowDateWidgetID};
            for (size_t c = 0; c < 4; ++c) {
                InterfacePtr<ITextControlData> text(cells ? cells->FindWidget(ids[c]) : nullptr,
                                                    ITextControlData::kDefaultIID);
                texts[c] = text ? text->GetString().GetPlatformString() : "?";
            }
            out.push_back(texts);
        }
        return out;
    }
    // What the rows of folder must show: its entries as a list of its own
    // loads them, sorted by name as text, ties in listing order.
    std::vector<std::array<std::string, 4>> Expected(const std::string& folder)
    {
        InterfacePtr<IServerFileList> list(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
        EXPECT_TRUE(list->Load(ZelString(Folder("")), ZelString(Folder(folder)), 0, kFalse));
        std::vector<std::array<std::string, 4>> out;
        for (IServerFileEntry* e : list->GetEntries())
            out.push_back({e->GetName().GetPlatformString(), e->GetOwner(kTrue).GetPlatformString(),
                           e->GetSize(kTrue).GetPlatformString(), e->GetModified(kTrue).GetPlatformString()});
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
        return out;
    }

    // Members with odd names and dates, count of them, under /dav/name/.
    static std::string Listing(const std::string& name, size_t count)
    {
        static const char* const kNames[] = {"caf%E9.mrbd", "a%20b.mrbd", "%25.mrbd", "Z.mrbd", "aa.mrbd",
                                             "%C3%A9t%C3%A9.mrbd", "x.txt", "0x9e_0079", "%FF%FE.mrbd"};
        static const char* const kDates[] = {"Tue, 03 Mar 2026 10:04:05 GMT", "Tuesday, 03-Mar-26 10:04:05 GMT",
                                             "2026-03-03T10:04:05Z", "Tue, 3 Mar 2026 10:00:00",
                                             "Thu, 3 Jul 1969 10:04:05", "yesterday", ""};
        std::string all = Response("/dav/" + name + "/", true);
        for (size_t i = 0; i < count; ++i) {
            const std::string member = std::to_string(i % 97) + "-" + kNames[i % std::size(kNames)];
            all += Response("/dav/" + name + "/" + member + (i % 50 == 7 ? "/" : ""), i % 50 == 7,
                            kDates[i % std::size(kDates)]);
        }
        return MultiStatus(all);
    }

    ScriptedHttpServer::Reply Answer(const std::string& request)
    {
        const size_t space = request.find(' ');
        const std::string method = request.substr(0, space);
        std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
        const std::string xml = "Content-Type: text/xml; charset=utf-8\r\n";
        if (method != "PROPFIND")
            return ScriptedHttpServer::Text(405, "Method Not Allowed", "");
        if (path.back() != '/')
            path += '/';
        std::lock_guard lock(m_mutex);
        if (request.find("Depth: 0") != std::string::npos)
            return ScriptedHttpServer::Text(207, "Multi-Status", MultiStatus(Response(path, true)), xml);
        const auto found = m_listings.find(path);
        if (found == m_listings.end())
            return ScriptedHttpServer::Text(404, "Not Found", "");
        if (!m_cut.count(path))
            return ScriptedHttpServer::Text(207, "Multi-Status", found->second, xml);
        // Half the body of a longer one, then the connection closes.
        ScriptedHttpServer::Reply reply{"HTTP/1.1 207 Multi-Status\r\n" + xml + "Content-Length: " +
                                        std::to_string(found->second.size()) + "\r\n\r\n" +
                                        found->second.substr(0, found->second.size() / 2)};
        reply.close = true;
        return reply;
    }
    void Serve(const std::string& name, size_t count, bool cut = false)
    {
        std::lock_guard lock(m_mutex);
        m_listings["/dav/" + name + "/"] = Listing(name, count);
        if (cut)
            m_cut.insert("/dav/" + name + "/");
        else
            m_cut.erase("/dav/" + name + "/");
    }

    std::unique_ptr<ScriptedHttpServer> m_server;
    std::string m_nickname;
    std::unique_ptr<Host> m_host;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_listings;
    std::set<std::string> m_cut;
};

// A new list, then the same list relisting more, fewer and again more
// members (rows made while the listing arrives, rows shown before filled
// anew, rows taken away): each time the rows show what the listing gives.
TEST_F(StreamedRows, RowsShowWhatTheListingGivesHoweverTheyWereMade)
{
    static const size_t kCounts[] = {700, 1300, 300, 2000, 2000};
    InterfacePtr<IControlView> widget = NewBrowser("r/");
    InterfacePtr<IServerBrowserList> browser(widget, IServerBrowserList::kDefaultIID);
    ASSERT_TRUE(browser);
    for (size_t count : kCounts) {
        SCOPED_TRACE(count);
        Serve("r", count);
        browser->Populate();
        const auto expected = Expected("r/");
        EXPECT_EQ(expected.size(), count) << "every member is listed once";
        EXPECT_EQ(Shown(widget), expected);
        EXPECT_EQ(browser->SelectedCount(), 0);
    }
    EXPECT_EQ(m_host->Script().Alerts(), std::vector<std::string>{});
}

// A Kestrum without the arriving listing: the session plug-in falls back to
// the whole listing at once, and the rows, new and relisted, show what they
// show with it.
TEST_F(StreamedRows, WithoutTheArrivingListingRowsShowTheSame)
{
    static const size_t kCounts[] = {700, 1300, 300};
    KestrumWithoutArrivals older;
    InterfacePtr<IControlView> widget = NewBrowser("r/");
    InterfacePtr<IServerBrowserList> browser(widget, IServerBrowserList::kDefaultIID);
    ASSERT_TRUE(browser);
    for (size_t count : kCounts) {
        SCOPED_TRACE(count);
        Serve("r", count);
        browser->Populate();
        const auto expected = Expected("r/");
        EXPECT_EQ(expected.size(), count);
        EXPECT_EQ(Shown(widget), expected);
    }
    EXPECT_EQ(m_host->Script().Alerts(), std::vector<std::string>{});
}

// A listing cut off mid-body, by the list alone and into a browser list,
// new or one that showed a folder: nothing of it is shown or kept, and it
// is reported once. The
// rows shown before stay as they were until the location's change (to no
// folder) lists again, as a dialog's observer does. (A case a test: each
// on a location that remembers no folder.)
class CutListing : public StreamedRows {
protected:
    void Check(const std::string& before)
    {
        Serve("cut", 3000, true);
        Serve("good", 400);
        InterfacePtr<IControlView> widget = NewBrowser(before.empty() ? "cut/" : before);
        InterfacePtr<IServerBrowserList> browser(widget, IServerBrowserList::kDefaultIID);
        InterfacePtr<IBrowseLocation> where(widget, IBrowseLocation::kDefaultIID);
        std::vector<std::array<std::string, 4>> shown;
        if (!before.empty()) {
            browser->Populate();
            shown = Shown(widget);
            EXPECT_EQ(shown.size(), 400u);
            where->SetFolder(ZelString(Folder("cut/")), 0, 0, kFalse, kFalse);
        }
        const size_t alerts = m_host->Script().Alerts().size();
        browser->Populate();
        EXPECT_EQ(m_host->Script().Alerts().size() - alerts, 1u) << "reported once";
        EXPECT_EQ(Shown(widget), shown) << "the rows shown before, untouched";
        InterfacePtr<IServerFileList> files(widget, IServerFileList::kDefaultIID);
        EXPECT_TRUE(files->GetEntries().empty()) << "no entry of the cut listing is kept";
        EXPECT_TRUE(where->GetFolder().IsEmpty());
        browser->Populate();
        EXPECT_EQ(Shown(widget).size(), 0u);
        EXPECT_EQ(browser->EntryAt(0), nullptr);
        EXPECT_EQ(m_host->Script().Alerts().size() - alerts, 1u);

        InterfacePtr<IServerFileList> list(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
        const size_t before2 = m_host->Script().Alerts().size();
        EXPECT_FALSE(list->Load(ZelString(Folder("")), ZelString(Folder("cut/")), 0, kFalse));
        EXPECT_TRUE(list->GetEntries().empty());
        EXPECT_EQ(m_host->Script().Alerts().size() - before2, 1u) << "the list alone reports it once";
    }
};

TEST_F(CutListing, IntoANewListKeepsNothing) { Check(""); }
TEST_F(CutListing, IntoAListThatShowedAFolderKeepsItsRowsUntouchedAndNothingOfTheListing) { Check("good/"); }
TEST_F(CutListing, WithoutTheArrivingListingKeepsNothingEither)
{
    KestrumWithoutArrivals older;
    Check("good/");
}

} // namespace
