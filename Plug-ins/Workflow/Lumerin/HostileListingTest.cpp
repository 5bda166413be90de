// A folder listing from a hostile loopback server: members named with NUL,
// CR and LF, a name no local file can hold, members that climb, lie deeper
// or on another host. One table: what is listed and what downloading each
// does; nothing is written outside the replica folder.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"
#include "Plug-ins/Workflow/Lumerin/ServerFileText.h"

#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "Workgroup/Testing/LoopbackServers.h"

#include <map>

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

} // namespace
