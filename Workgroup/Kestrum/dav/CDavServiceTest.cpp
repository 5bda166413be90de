#include "Workgroup/Kestrum/dav/CDavService.h"

#include "Workgroup/Kestrum/settings/TestFolder.h"
#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"

#include "Workgroup/Shared/SharedTestSupport.h"
#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrum {
namespace {

using wgtest::ScriptedHttpServer;

std::string RequestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

std::string Header(const std::string& request, const std::string& name)
{
    const std::string key = "\r\n" + name + ": ";
    const size_t at = request.find(key);
    if (at == std::string::npos)
        return "<none>";
    const size_t from = at + key.size();
    return request.substr(from, request.find("\r\n", from) - from);
}

std::string Raw(const std::string& statusLine, const std::string& headers, const std::string& body = "")
{
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

using wgtest::ReadFile;

const std::string kResourceType =
    "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/c/</D:href><D:propstat><D:prop>"
    "<D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
    "</D:response></D:multistatus>";

class DavServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InstallRavelin(RAVELIN_MODULE); }
    CDavService service{"", nullptr, ""};
    TestFolder folder{"davservice"};
};

TEST_F(DavServiceTest, HeadReadsTheResponseHeaders)
{
    ScriptedHttpServer server({{Raw("404 Not Found", "")},
                               {"HTTP/1.1 200 OK\r\nETag: W/\"abc\"\r\nContent-MD5: AAA=\r\n\r\n"}});
    int64_t size = 9;
    std::string type = "x", etag = "x", digest = "x", modified = "x";
    EXPECT_FALSE(service.Head(server.BaseUrl() + "/r", size, type, etag, digest, modified));
    EXPECT_EQ(service.LastHTTPStatus(), 404);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(type + etag + digest + modified, "");

    EXPECT_TRUE(service.Head(server.BaseUrl() + "/r", size, type, etag, digest, modified));
    EXPECT_EQ(etag, "abc");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(type, "application/octet-stream");
    EXPECT_EQ(digest, "AAA=");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(RequestLine(server.Requests()[0]), "HEAD /r HTTP/1.1");
    EXPECT_EQ(Header(server.Requests()[0], "User-Agent").rfind("Kestrum/2.8.1.19", 0), 0u)
        << Header(server.Requests()[0], "User-Agent");
}

TEST_F(DavServiceTest, FindOnePropFollowsOnlyTheSlashRedirect)
{
    std::string value;
    ScriptedHttpServer probe({ScriptedHttpServer::Text(207, "Multi-Status", kResourceType)});
    ASSERT_TRUE(service.FindOneProp(probe.BaseUrl() + "/c/", "DAV:resourcetype", value));
    EXPECT_NE(value.find("collection"), std::string::npos);

    // The Location names the server's own port, known once it listens.
    uint16_t port = 0;
    ScriptedHttpServer redirecting([&port](const std::string& request) {
        if (request.rfind("PROPFIND /c HTTP", 0) == 0)
            return ScriptedHttpServer::Text(301, "Moved", "",
                                            "Location: http://127.0.0.1:" + std::to_string(port) + "/c/\r\n");
        if (request.rfind("PROPFIND /d HTTP", 0) == 0)
            return ScriptedHttpServer::Text(301, "Moved", "", "Location: http://elsewhere/d/\r\n");
        return ScriptedHttpServer::Text(207, "Multi-Status", kResourceType);
    });
    port = redirecting.Port();
    ASSERT_TRUE(service.FindOneProp(redirecting.BaseUrl() + "/c", "DAV:resourcetype", value));
    EXPECT_EQ(service.LastHTTPStatus(), 207);
    ASSERT_EQ(redirecting.Requests().size(), 2u);
    EXPECT_EQ(RequestLine(redirecting.Requests()[1]), "PROPFIND /c/ HTTP/1.1");
    EXPECT_EQ(Header(redirecting.Requests()[1], "Depth"), "0");

    EXPECT_FALSE(service.FindOneProp(redirecting.BaseUrl() + "/d", "DAV:resourcetype", value));
    EXPECT_EQ(service.LastHTTPStatus(), 301);
    EXPECT_EQ(value, "");

    const size_t sent = redirecting.Requests().size();
    EXPECT_FALSE(service.FindOneProp(redirecting.BaseUrl() + "/c", "", value));
    EXPECT_EQ(service.LastHTTPStatus(), kDavBadParameters);
    EXPECT_EQ(redirecting.Requests().size(), sent);
}

TEST_F(DavServiceTest, UnreadableMultistatusIsAFailure)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(207, "Multi-Status", "<D:multistatus xmlns:D=\"DAV:\"><oops")});
    std::string value;
    EXPECT_FALSE(service.FindOneProp(server.BaseUrl() + "/c/", "DAV:resourcetype", value));
    std::vector<KestrumResourceInfo> entries;
    EXPECT_FALSE(service.EnumerateCollection(server.BaseUrl() + "/c/", entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(DavServiceTest, DownloadsReplaceTheTargetOnlyOnSuccess)
{
    const std::string target = folder / "file.txt";
    std::ofstream(target) << "old";
    ScriptedHttpServer server({ScriptedHttpServer::Text(404, "Not Found", "gone"),
                               ScriptedHttpServer::Text(204, "No Content", ""),
                               ScriptedHttpServer::Text(200, "OK", "new", "ETag: \"e1\"\r\nContent-Type: text/plain\r\n")});
    std::string type, etag, digest;
    EXPECT_FALSE(service.GetFileFromURL(server.BaseUrl() + "/f", "a=1", target, type, etag, digest));
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_TRUE(service.GetFileFromURL(server.BaseUrl() + "/f", "", target, type, etag, digest));
    EXPECT_EQ(service.LastHTTPStatus(), 204);
    EXPECT_EQ(ReadFile(target), "old") << "no content replaces nothing";
    EXPECT_TRUE(service.GetFileFromURL(server.BaseUrl() + "/f", "", target, type, etag, digest));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(etag, "e1");
    EXPECT_EQ(type, "text/plain");
    EXPECT_EQ(RequestLine(server.Requests()[0]), "GET /f?a=1 HTTP/1.1");

    EXPECT_FALSE(service.GetFileFromURL(server.BaseUrl() + "/f", "", "", type, etag, digest));
    EXPECT_EQ(service.LastHTTPStatus(), kDavBadParameters);
}

// The body is received into a fresh name of the target's folder: a file
// that happens to bear a temporary's name is no temporary of ours, while
// what an interrupted download left goes with the next download.
TEST_F(DavServiceTest, DownloadsTouchNoOtherFileBesideTheTarget)
{
    namespace fs = std::filesystem;
    const std::string target = folder / "report.txt";
    const std::string lookalikes[] = {target + ".download", target + ".download.part", target + ".download.partABC",
                                      target + ".download.partABCDEF.tmp", folder / "other.txt.download.partABCDEF"};
    for (const std::string& name : lookalikes)
        std::ofstream(name) << "mine";
    const std::string stale[] = {target + ".download.partA1b2C3", target + ".download.partA1b2C3.partZ9y8X7"};
    for (const std::string& name : stale)
        std::ofstream(name) << "left over";
    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "new"), ScriptedHttpServer::Text(500, "Oops", "no")});
    std::string type, etag, digest;
    ASSERT_TRUE(service.GetFileFromURL(server.BaseUrl() + "/f", "", target, type, etag, digest));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_FALSE(service.GetFileFromURL(server.BaseUrl() + "/f", "", target, type, etag, digest));
    EXPECT_EQ(ReadFile(target), "new");
    for (const std::string& name : lookalikes)
        EXPECT_EQ(ReadFile(name), "mine") << name;
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(name)) << name;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(lookalikes) + 1) << "no temporary is left";
}

// A listing's answer is parsed as it arrives and written nowhere; one
// longer than the transport takes fails the listing as such.
TEST_F(DavServiceTest, ListingsAreBoundedAndWriteNoTemporaryFile)
{
    namespace fs = std::filesystem;
    shared_test::EnvScope temporary("TMPDIR", folder.Path());
    const std::string listing =
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/c/f.txt</D:href><D:propstat><D:prop>"
        "<D:getcontentlength>5</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "</D:response></D:multistatus>";
    const uint64_t padding = ravelin::kMaxResponseBody;
    ScriptedHttpServer server([&](const std::string& request) {
        if (request.rfind("PROPFIND /small/", 0) == 0)
            return ScriptedHttpServer::Text(207, "Multi-Status", listing);
        // The same listing with more blank space inside than the limit.
        ScriptedHttpServer::Reply reply;
        reply.bytes = "HTTP/1.1 207 Multi-Status\r\nContent-Length: " + std::to_string(listing.size() + padding) +
                      "\r\n\r\n" + listing.substr(0, listing.find("<D:response>"));
        reply.more = [&listing, sent = uint64_t(0), blanks = padding]() mutable {
            if (sent >= blanks + 1)
                return std::string();
            if (sent == blanks) {
                sent += 1;
                return listing.substr(listing.find("<D:response>"));
            }
            const uint64_t piece = std::min<uint64_t>(1 << 20, blanks - sent);
            sent += piece;
            return std::string(piece, ' ');
        };
        return reply;
    });
    std::vector<KestrumResourceInfo> entries;
    ASSERT_TRUE(service.EnumerateCollection(server.BaseUrl() + "/small/", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].contentLength, "5");
    entries.clear();
    EXPECT_FALSE(service.EnumerateCollection(server.BaseUrl() + "/large/", entries));
    EXPECT_EQ(service.LastHTTPStatus(), ravelin::kRavelinTooLarge - kTransportStatusBase);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "no answer file is left";
}

// A listing whose answer stops after complete responses (the connection
// closed inside a body of known length, or before a chunked body's last
// chunk) fails once, as a network failure, and lists none of them; the
// next listing over the same service lists only its own members.
TEST_F(DavServiceTest, AListingCutOffMidBodyFailsOnceAndListsNothing)
{
    std::string members;
    for (int i = 0; i < 400; ++i)
        members += "<D:response><D:href>/cut/f" + std::to_string(i) +
                   ".txt</D:href><D:propstat><D:prop><D:getcontentlength>5</D:getcontentlength></D:prop>"
                   "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    const std::string whole = "<D:multistatus xmlns:D=\"DAV:\">" + members + "</D:multistatus>";
    const std::string sent = whole.substr(0, whole.size() / 2);
    auto hex = [](size_t n) {
        std::ostringstream out;
        out << std::hex << n;
        return out.str();
    };
    struct Case {
        const char* name;
        std::string reply;
    } cases[] = {
        {"known length", "HTTP/1.1 207 Multi-Status\r\nContent-Length: " + std::to_string(whole.size()) +
                             "\r\n\r\n" + sent},
        {"chunked", "HTTP/1.1 207 Multi-Status\r\nTransfer-Encoding: chunked\r\n\r\n" + hex(sent.size()) + "\r\n" +
                        sent + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server([&](const std::string& request) {
            if (request.rfind("PROPFIND /cut/", 0) == 0) {
                ScriptedHttpServer::Reply reply{c.reply};
                reply.close = true;
                return reply;
            }
            return ScriptedHttpServer::Text(
                207, "Multi-Status",
                "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/fine/a.txt</D:href><D:propstat><D:prop>"
                "<D:getcontentlength>7</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                "</D:propstat></D:response></D:multistatus>");
        });
        CDavService cutService{"", nullptr, ""};
        std::vector<KestrumResourceInfo> entries;
        EXPECT_FALSE(cutService.EnumerateCollection(server.BaseUrl() + "/cut/", entries));
        EXPECT_EQ(cutService.LastHTTPStatus(), ravelin::kRavelinNetworkError - kTransportStatusBase);
        EXPECT_TRUE(entries.empty()) << entries.size() << " members of a listing that never arrived whole";
        EXPECT_EQ(server.Requests().size(), 1u) << "a failed listing is not sent again";
        ASSERT_TRUE(cutService.EnumerateCollection(server.BaseUrl() + "/fine/", entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].contentLength, "7");

        // Handed as they arrive: the members told before the cut are taken
        // back by the failure.
        std::vector<KestrumResourceInfo> members;
        size_t told = 0, most = 0;
        EXPECT_FALSE(cutService.EnumerateCollectionArriving(server.BaseUrl() + "/cut/", members, [&](size_t n) {
            EXPECT_EQ(n, told + 1) << "one member more each time";
            EXPECT_EQ(members.size(), n);
            told = n;
            most = std::max(most, n);
        }));
        EXPECT_GT(most, 100u) << "members are handed while the body arrives";
        EXPECT_TRUE(members.empty());
    }
}

// A listing handed as it arrives ends as the same listing, told member by
// member, the last count its size.
TEST_F(DavServiceTest, AListingHandedAsItArrivesIsTheWholeListing)
{
    std::string members;
    for (int i = 0; i < 300; ++i)
        members += "<D:response><D:href>/all/f%25" + std::to_string(i) +
                   ".txt</D:href><D:propstat><D:prop><D:getcontentlength>" + std::to_string(i) +
                   "</D:getcontentlength><D:getlastmodified>Tue, 03 Mar 2026 10:04:05 GMT</D:getlastmodified>"
                   "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    const std::string whole = "<D:multistatus xmlns:D=\"DAV:\">" + members + "</D:multistatus>";
    ScriptedHttpServer server([&](const std::string&) { return ScriptedHttpServer::Text(207, "Multi-Status", whole); });
    CDavService service{"", nullptr, ""};
    std::vector<KestrumResourceInfo> listed, arriving;
    ASSERT_TRUE(service.EnumerateCollection(server.BaseUrl() + "/all/", listed));
    std::vector<size_t> told;
    ASSERT_TRUE(service.EnumerateCollectionArriving(server.BaseUrl() + "/all/", arriving,
                                                    [&](size_t n) { told.push_back(n); }));
    ASSERT_EQ(arriving.size(), listed.size());
    ASSERT_EQ(told.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i], i + 1);
        EXPECT_EQ(arriving[i].url, listed[i].url);
        EXPECT_EQ(arriving[i].contentLength, listed[i].contentLength);
        EXPECT_EQ(arriving[i].displayName, listed[i].displayName);
        EXPECT_EQ(arriving[i].modifiedText, listed[i].modifiedText);
    }
}

TEST_F(DavServiceTest, PostWritesTheAnswerToTheResponseFile)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "answer", "Content-Type: text/x-answer\r\n")});
    const std::string body = folder / "body.xml";
    std::ofstream(body) << "<ask/>";
    struct Case {
        const char* what;
        const char* requestFile;
        const char* contentType;
        const char* sentLength;
    } cases[] = {
        {"only a response file", nullptr, nullptr, "0"},
        {"an empty request file name", "", nullptr, "0"},
        {"a request file too", body.c_str(), "text/xml", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = folder / (std::string(c.what) + ".txt");
        std::string type;
        ASSERT_TRUE(service.Post(server.BaseUrl() + "/poke", c.requestFile, c.contentType, answer.c_str(), type));
        EXPECT_EQ(ReadFile(answer), "answer");
        EXPECT_EQ(type, "text/x-answer");
        EXPECT_EQ(RequestLine(server.Requests().back()), "POST /poke HTTP/1.1");
        EXPECT_EQ(Header(server.Requests().back(), "Content-Length"), c.sentLength);
    }
}

TEST_F(DavServiceTest, UploadWithoutEntityTagAsksWithHead)
{
    const std::string source = folder / "up.txt";
    std::ofstream(source) << "body";
    ScriptedHttpServer server({ScriptedHttpServer::Text(201, "Created", ""),
                               ScriptedHttpServer::Text(200, "OK", "", "ETag: \"after\"\r\n")});
    std::string etag, digest = "kept";
    ASSERT_TRUE(service.PutFileToURL(server.BaseUrl() + "/u", "", source, "text/plain", etag, digest, "urn:t1"));
    EXPECT_EQ(etag, "after");
    EXPECT_EQ(service.LastHTTPStatus(), 201);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(Header(server.Requests()[0], "If"), "(<urn:t1>)");
    EXPECT_EQ(Header(server.Requests()[0], "Content-Type"), "text/plain");
    EXPECT_EQ(RequestLine(server.Requests()[1]), "HEAD /u HTTP/1.1");

    EXPECT_FALSE(service.PutFileToURL(server.BaseUrl() + "/u", "", source, "", etag, digest, ""));
    EXPECT_EQ(service.LastHTTPStatus(), kDavBadParameters);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(DavServiceTest, LockHeadersAndArguments)
{
    EXPECT_EQ(LockTimeoutHeader(0), "Infinite, Second-2147483648");
    EXPECT_EQ(LockTimeoutHeader(3600), "Second-3600");

    ScriptedHttpServer server({ScriptedHttpServer::Text(423, "Locked", ""),
                               ScriptedHttpServer::Text(204, "No Content", "")});
    std::string token = "x";
    uint32_t timeout = 5;
    EXPECT_FALSE(service.Lock(server.BaseUrl() + "/r", "<D:owner xmlns:D=\"DAV:\">a</D:owner>", token, timeout, 0));
    EXPECT_EQ(service.LastHTTPStatus(), 423);
    EXPECT_EQ(Header(server.Requests()[0], "Timeout"), "Infinite, Second-2147483648");
    EXPECT_EQ(token, "");
    EXPECT_EQ(timeout, 0u);

    EXPECT_FALSE(service.Lock(server.BaseUrl() + "/r", "<owner>unclosed", token, timeout, 60));
    EXPECT_EQ(service.LastHTTPStatus(), kDavBadParameters);
    timeout = 77;
    EXPECT_FALSE(service.RefreshLock(server.BaseUrl() + "/r", "", timeout, 60));
    EXPECT_EQ(timeout, 77u);
    EXPECT_EQ(server.Requests().size(), 1u);

    EXPECT_TRUE(service.Unlock(server.BaseUrl() + "/r", "urn:t", true));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(Header(server.Requests()[1], "Lock-Token"), "<urn:t>");
    EXPECT_EQ(Header(server.Requests()[1], "X-Veltrane-undo-checkout"), "TRUE");
}

TEST_F(DavServiceTest, GrantedLockTimeouts)
{
    auto answer = [](const std::string& timeout, const std::string& token) {
        return ScriptedHttpServer::Text(
            200, "OK",
            "<?xml version=\"1.0\"?><D:prop xmlns:D=\"DAV:\"><D:lockdiscovery><D:activelock><D:locktype><D:write/>"
            "</D:locktype><D:lockscope><D:exclusive/></D:lockscope><D:depth>0</D:depth><D:owner>me</D:owner>"
            "<D:timeout>" + timeout + "</D:timeout><D:locktoken><D:href>" + token +
                "</D:href></D:locktoken></D:activelock></D:lockdiscovery></D:prop>",
            "Lock-Token: <" + token + ">\r\nContent-Type: text/xml\r\n");
    };
    ScriptedHttpServer server({answer("Second-604800", "urn:a"), answer("Infinite", "urn:b")});
    const std::string owner = "<D:owner xmlns:D=\"DAV:\">me</D:owner>";
    std::string token;
    uint32_t timeout = 1;
    ASSERT_TRUE(service.Lock(server.BaseUrl() + "/a", owner, token, timeout, 3600));
    EXPECT_EQ(token, "urn:a");
    EXPECT_EQ(timeout, 604800u);
    EXPECT_EQ(Header(server.Requests()[0], "Timeout"), "Second-3600");
    ASSERT_TRUE(service.Lock(server.BaseUrl() + "/b", owner, token, timeout, 0));
    EXPECT_EQ(token, "urn:b");
    EXPECT_EQ(timeout, 0u);

    std::string discovered, discoveredOwner;
    ScriptedHttpServer none({ScriptedHttpServer::Text(
        207, "Multi-Status",
        "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/r</D:href><D:propstat>"
        "<D:prop><D:lockdiscovery/></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "</D:multistatus>")});
    EXPECT_TRUE(service.DiscoverLocks(none.BaseUrl() + "/r", discovered, discoveredOwner));
    EXPECT_EQ(discovered + discoveredOwner, "") << "an unlocked resource";
}

TEST_F(DavServiceTest, PendingCredentialsAnswerOneChallenge)
{
    std::string user, realm;
    EXPECT_FALSE(service.GetAuthentication(user, realm));
    EXPECT_EQ(user + realm, "");
    EXPECT_FALSE(service.GetURLAuthentication("no-scheme", user, realm));
    EXPECT_FALSE(service.GetURLAuthentication("http:///path", user, realm));

    const auto challenge = ScriptedHttpServer::Text(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"R\"\r\n");
    ScriptedHttpServer server({challenge, challenge, challenge});
    service.SetAuthentication("u", nullptr, nullptr);
    int64_t size;
    std::string a, b, c, d;
    EXPECT_FALSE(service.Head(server.BaseUrl() + "/r", size, a, b, c, d));
    EXPECT_EQ(service.LastHTTPStatus(), 401);
    ASSERT_GE(server.Requests().size(), 2u);
    EXPECT_EQ(Header(server.Requests()[1], "Authorization"), "Basic dTo="); // "u:"
    // The second challenge asked the host, which has no authenticator: 2.
    EXPECT_EQ(service.LastAuthenticationResult(), 2);
    EXPECT_TRUE(service.GetAuthentication(user, realm) == false);
    EXPECT_EQ(realm, "R");
}

TEST_F(DavServiceTest, PendingCredentialsStayWithTheServerOfTheNextRequest)
{
    const auto challenge = ScriptedHttpServer::Text(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"R\"\r\n");
    const auto ok = ScriptedHttpServer::Text(200, "OK", "");
    ScriptedHttpServer other({challenge, challenge, ok});
    ScriptedHttpServer given({ScriptedHttpServer::Text(301, "Moved", "", "Location: " + other.BaseUrl() + "/r\r\n"),
                              challenge, ok});
    int64_t size;
    std::string a, b, c, d, user, realm;

    service.SetAuthentication("u", "p", nullptr);
    EXPECT_FALSE(service.Head(given.BaseUrl() + "/r", size, a, b, c, d));
    EXPECT_EQ(service.LastHTTPStatus(), 301);
    // The redirect leads to another server: its challenge goes to the host
    // (none here, so refused) and the credentials are neither sent nor spent.
    EXPECT_FALSE(service.Head(other.BaseUrl() + "/r", size, a, b, c, d));
    EXPECT_EQ(service.LastHTTPStatus(), 401);
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(Header(other.Requests()[0], "Authorization"), "<none>");
    EXPECT_EQ(service.LastAuthenticationResult(), 2);
    EXPECT_FALSE(service.GetAuthentication(user, realm));

    EXPECT_TRUE(service.Head(given.BaseUrl() + "/r", size, a, b, c, d));
    ASSERT_EQ(given.Requests().size(), 3u);
    EXPECT_EQ(Header(given.Requests()[2], "Authorization"), "Basic dTpw"); // "u:p"
    EXPECT_EQ(service.LastAuthenticationResult(), 0);
    EXPECT_TRUE(service.GetAuthentication(user, realm));
    EXPECT_EQ(user, "u");

    // New credentials belong to the server of the request that follows them.
    service.SetAuthentication("v", "q", nullptr);
    EXPECT_TRUE(service.Head(other.BaseUrl() + "/r", size, a, b, c, d));
    ASSERT_EQ(other.Requests().size(), 3u);
    EXPECT_EQ(Header(other.Requests()[2], "Authorization"), "Basic djpx"); // "v:q"
    EXPECT_TRUE(service.GetAuthentication(user, realm));
    EXPECT_EQ(user, "v");
}

} // namespace
} // namespace kestrum
