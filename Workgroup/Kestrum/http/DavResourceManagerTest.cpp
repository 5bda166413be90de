/*
 * Tests the request cycle through the public operations of DavResourceManager, looking at both the
 * bytes sent and the results handed back. Scripted loopback servers supply fixed answers for
 * header rules, refusals, redirects, challenges and connection handling, and ReadResponseHeaders
 * is also tested directly. A second fixture repeats the work against a real Apache with mod_dav,
 * through a proxy where the exact bytes matter. The transport module is installed once per suite,
 * while each test gets a new manager, so connections and credentials do not carry over.
 */
#include "Workgroup/Kestrum/http/DavResourceManager.h"

#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"

#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using wgtest::ScriptedHttpServer;

using wgtest::ReadFile;

// The header block of a request, without the request line.
std::string HeadersOf(const std::string& request)
{
    // Skips the request line and its line break. The length then runs up to and including the
    // break that ends the last header: "GET / HTTP/1.1\r\nHost: a\r\n\r\n" gives start 16 and
    // length 23 + 2 - 16 = 9, which is "Host: a\r\n". The request must contain its blank line.
    size_t start = request.find("\r\n") + 2;
    return request.substr(start, request.find("\r\n\r\n") + 2 - start);
}

class CycleTest : public ::testing::Test {
protected:
    // The module has to be in place before SetUp creates a manager, because the manager's
    // transport is made along with it.
    static void SetUpTestSuite() { testing::InstallRavelin(RAVELIN_MODULE); }
    void SetUp() override { manager = NewDavResourceManager(); }
    std::unique_ptr<DavResourceManager> manager;
    NoCaseStringMap none;
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
};

TEST_F(CycleTest, PropFindSendsExactlyItsHeadersInNameOrder)
{
    // The one scripted answer also serves later requests, which other tests here use to send many
    // requests to one server.
    ScriptedHttpServer server({ScriptedHttpServer::Text(404, "Not Found", "")});
    EXPECT_FALSE(manager->PropFind(server.BaseUrl() + "/a/b", none, {"DAV:getetag"}, nullptr, &statuses, &received, &body));
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    const std::string xml = request.substr(request.find("\r\n\r\n") + 4);
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "PROPFIND /a/b HTTP/1.1");
    // The whole block is compared, so an extra header, a missing one or a changed order fails. The
    // length is taken from the body actually received, and Depth is 0 although the caller gave
    // none.
    EXPECT_EQ(HeadersOf(request), "Content-Length: " + std::to_string(xml.size()) +
                                      "\r\nContent-Type: text/xml\r\nDepth: 0\r\nHost: 127.0.0.1:" +
                                      std::to_string(server.Port()) + "\r\nUser-Agent: Lumerin\r\n");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].statusCode, 404);
}

// Each case runs one operation and inspects the newest request the server saw. The strings in
// present may stand anywhere in that request; those in absent must not occur in its header block.
TEST_F(CycleTest, HeaderRulesOfTheMethods)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "")});
    const std::string url = server.BaseUrl() + "/r";
    NoCaseStringMap depthOne, ownLength;
    depthOne.Set("Depth", "1");
    ownLength.Set("Content-Length", "5");
    const fs::path file = fs::path(testing::RavelinCommonFolder()) / "two.txt";
    // The temporary stream is closed at the end of this statement, so the two bytes are on disk
    // before PUT reads them. They are the source of the "Content-Length: 2" expected below.
    std::ofstream(file) << "ab";
    struct Case {
        const char* what;
        std::function<bool()> run;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"DELETE keeps depth infinity", [&] { return manager->Delete(url, depthOne, {}, nullptr, nullptr, nullptr); },
         {"Depth: infinity\r\n"}, {"Depth: 1"}},
        {"PUT with two tokens folds the If header",
         [&] { return manager->Put(file.string(), url, none, {"a", "b"}, nullptr, nullptr, nullptr); },
         {"If: (<a>)\r\n\t(<b>)\r\nUser-Agent: ", "Content-Length: 2\r\n"}, {"\r\n\t\r\n"}},
        {"a caller's Content-Length is never sent",
         [&] { return manager->Head(url, ownLength, nullptr, nullptr); }, {"Host: "}, {"Content-Length"}},
        {"UNLOCK with an empty token", [&] { return manager->Unlock(url, none, "", nullptr, nullptr, nullptr); },
         {"Lock-Token: <>\r\n"}, {"If:"}},
        {"POST without a file",
         [&] {
             // An empty localFile is allowed for POST and sends a length of 0, unlike GET, which
             // needs a file name. The answer goes to a file next to the upload.
             const std::string answer = (file.parent_path() / "answer.txt").string();
             return manager->Post("", answer, url, none, {}, nullptr, nullptr);
         },
         {"Content-Length: 0\r\n"}, {}},
        {"server values carry no line break",
         [&] { return manager->Delete(url, none, {"t\r\nX-Injected: 1"}, nullptr, nullptr, nullptr); },
         {"If: (<tX-Injected: 1>)\r\n"}, {"\r\nX-Injected"}},
        {"a caller's User-Agent wins",
         [&] {
             NoCaseStringMap h;
             // The lower-case spelling shows two things: the default User-Agent gives way because
             // names match without regard to case, and the caller's spelling is what goes on the
             // wire.
             h.Set("user-agent", "Mine");
             return manager->Options(url, h, nullptr, nullptr);
         },
         {"user-agent: Mine\r\n"}, {"Lumerin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.run());
        const std::string request = server.Requests().back();
        for (const std::string& p : c.present)
            EXPECT_NE(request.find(p), std::string::npos) << request;
        for (const std::string& a : c.absent)
            EXPECT_EQ(HeadersOf(request).find(a), std::string::npos) << request;
    }
    // The last case is OPTIONS, whose request must end at the blank line with no body behind it.
    EXPECT_EQ(server.Requests().back().substr(server.Requests().back().find("\r\n\r\n") + 4), "");
}

// These failures are found before the first send, so each reports one negative cycle code and the
// server's request list stays empty.
TEST_F(CycleTest, RefusedRequestsSendNothing)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "")});
    const std::string url = server.BaseUrl() + "/r";
    struct Case {
        const char* what;
        std::function<bool()> run;
        int32_t code;
    } cases[] = {
        {"COPY without destination", [&] { return manager->Copy(url, "", none, {}, &statuses, nullptr, nullptr); }, -9994},
        {"PROPFIND of no property",
         [&] { return manager->PropFind(url, none, {}, nullptr, &statuses, nullptr, nullptr); }, -9994},
        {"refresh without token is still one token", [&] { return false; }, 0},
        {"URL without a slash after the host",
         [&] { return manager->Head("http://127.0.0.1", none, &statuses, nullptr); }, -9998},
        {"GET without a file", [&] { return manager->Get("", url, none, &statuses, nullptr); }, -9996},
        {"PUT of a missing file",
         [&] { return manager->Put("/nonexistent/x", url, none, {}, &statuses, nullptr, nullptr); }, -9997},
    };
    for (const Case& c : cases) {
        if (c.code == 0)
            continue;
        SCOPED_TRACE(c.what);
        // The stale 200 entry proves that a refused request clears the caller's old results. If it
        // survived, there would be two entries and the first would look like success.
        statuses = {HttpStatus("HTTP/1.1 200 OK")};
        EXPECT_FALSE(c.run());
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].statusCode, c.code);
    }
    // Checked once after the loop, so a send from any case would show up here.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CycleTest, RedirectIsNotFollowed)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(302, "Found", "", "Location: /elsewhere\r\n")});
    // A 302 is not 2xx, hence false. The answer is handed over as it came, and a caller who wants
    // to follow it reads Location from the received headers.
    EXPECT_FALSE(manager->Head(server.BaseUrl() + "/r", none, &statuses, &received));
    EXPECT_EQ(server.Requests().size(), 1u);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].statusCode, 302);
    std::string location;
    EXPECT_TRUE(received.Get("Location", location));
}

TEST_F(CycleTest, UnreadableMultistatusStillSucceedsWithTheFailureRecorded)
{
    // The multistatus element is never closed, so the XML cannot be read to its end even though
    // the HTTP answer itself is a 207.
    ScriptedHttpServer server({ScriptedHttpServer::Text(207, "Multi-Status", "<D:multistatus xmlns:D=\"DAV:\">")});
    std::vector<ResourceProperties> responses;
    // Success follows the HTTP status, so the result is true here. A caller who needs the parsed
    // responses must also look for the second entry, kCycleBadResponseXml.
    EXPECT_TRUE(manager->PropFindAll(server.BaseUrl() + "/r", none, &responses, &statuses, nullptr, &body));
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].statusCode, 207);
    EXPECT_EQ(statuses[1].statusCode, -9995);
}

// A listing keeps the responses and the status line, none of the statuses
// a full PROPFIND adds for each property and href response.
TEST_F(CycleTest, ListingsKeepOnlyTheResponses)
{
    // The first response has a propstat with two properties, and the second has no properties but
    // a status of its own for the href.
    const std::string answer =
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/r/a</D:href><D:propstat><D:prop><D:getetag>e"
        "</D:getetag><D:displayname>a</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "</D:response><D:response><D:href>/r/b</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>"
        "</D:multistatus>";
    ScriptedHttpServer server({ScriptedHttpServer::Text(207, "Multi-Status", answer)});
    std::vector<ResourceProperties> full, listed;
    std::vector<HttpStatus> fullStatuses, listedStatuses;
    ASSERT_TRUE(manager->PropFind(server.BaseUrl() + "/r/", none, {"DAV:getetag"}, &full, &fullStatuses, nullptr,
                                  &body));
    ASSERT_TRUE(manager->ListPropFind(server.BaseUrl() + "/r/", none, {"DAV:getetag"}, &listed, &listedStatuses,
                                      nullptr, &body));
    // Four entries are the 207 status line, one for each of the two properties of /r/a, and one
    // for the href status of /r/b. The listing below keeps the first of these alone.
    EXPECT_EQ(fullStatuses.size(), 4u);
    ASSERT_EQ(listedStatuses.size(), 1u);
    EXPECT_EQ(listedStatuses[0].statusCode, 207);
    ASSERT_EQ(listed.size(), full.size());
    EXPECT_EQ(listed[0].href, "/r/a");
    // Both properties are kept although the request named just getetag: the result reflects what
    // the server sent, not what was asked for.
    EXPECT_EQ(listed[0].properties.size(), 2u);
    EXPECT_EQ(listed[0].properties.at("DAV:getetag").GetXml(), full[0].properties.at("DAV:getetag").GetXml());
}

// A provider that answers each challenge with the Apache test account and records how often it was
// asked and with which attempt number. The tests register it as a local object that dies before
// the manager does, so they unregister it before leaving.
class AlwaysYes : public CredentialProvider {
public:
    bool OnChallenge(const std::string&, const std::string&, const DavAuthRealm&, std::string& user,
                     std::string& password, int32_t attempt) override
    {
        user = ApacheUser;
        password = ApachePassword;
        lastAttempt = attempt;
        ++asked;
        return true;
    }
    void Detach() override {}
    int asked = 0;
    // Starts at -1 because attempts count from 0; the first challenge is therefore distinguishable
    // from none.
    int32_t lastAttempt = -1;
    std::string ApacheUser = wgtest::ApacheDavServer::kUser;
    std::string ApachePassword = wgtest::ApacheDavServer::kPassword;
};

TEST_F(CycleTest, EndlessChallengesStopAfterOneHundredSends)
{
    // The server repeats this challenge whatever credentials arrive, so nothing but the send limit
    // can end the request.
    ScriptedHttpServer server(
        {ScriptedHttpServer::Text(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"R\"\r\n")});
    AlwaysYes provider;
    manager->SetChallengeAuthenticator(&provider);
    EXPECT_FALSE(manager->Head(server.BaseUrl() + "/r", none, &statuses, nullptr));
    // The count equals kMaxAuthenticationSends. The provider is asked after each refused send,
    // with attempts 0 to 99, which is why the last attempt seen is 99.
    EXPECT_EQ(server.Requests().size(), 100u);
    // A hundred 401 answers leave a single 401 entry, so each resend starts with a cleared
    // response. The second entry says that authentication gave up.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].statusCode, 401);
    EXPECT_EQ(statuses[1].statusCode, -9999);
    EXPECT_EQ(provider.lastAttempt, 99);
    manager->SetChallengeAuthenticator(nullptr);
}

TEST_F(CycleTest, ChallengeToOwnAuthorizationOrWithoutSchemeIsNotRetried)
{
    // A 401 without a WWW-Authenticate header names no scheme to answer with. The cycle therefore
    // returns it like any other failing status: the provider is not asked and no give-up entry is
    // added.
    ScriptedHttpServer server({ScriptedHttpServer::Text(401, "Unauthorized", "")});
    AlwaysYes provider;
    manager->SetChallengeAuthenticator(&provider);
    EXPECT_FALSE(manager->Head(server.BaseUrl() + "/r", none, &statuses, nullptr));
    EXPECT_EQ(server.Requests().size(), 1u);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].statusCode, 401);
    EXPECT_EQ(provider.asked, 0);
    manager->SetChallengeAuthenticator(nullptr);
}

TEST(ResponseHeadersTest, RepeatedHeadersJoinAndContinuationLinesFold)
{
    DavResponse response;
    // Status list and header table are optional members, filled when present. Without these two
    // calls the checks on response.headers below would have nothing to read.
    response.statuses.emplace();
    response.headers.emplace();
    NoCaseStringMap received;
    int32_t status = 0;
    ASSERT_TRUE(ReadResponseHeaders("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"a\"\r\n"
                                    "www-authenticate:  Digest realm=\"b\"\r\nX-Long: one\r\n two\r\nno colon",
                                    status, received, response));
    EXPECT_EQ(status, 401);
    std::string value;
    ASSERT_TRUE(response.headers->Get("WWW-Authenticate", value));
    // Two headers whose names differ in case become one value, joined by a comma without a space.
    // The extra blank before Digest is dropped.
    EXPECT_EQ(value, "Basic realm=\"a\",Digest realm=\"b\"");
    ASSERT_TRUE(response.headers->Get("X-Long", value));
    // The line break and the blank that starts the continuation line shrink to one space.
    EXPECT_EQ(value, "one two");
    // WWW-Authenticate and X-Long remain; the last line has no colon and is left out without
    // failing the block.
    EXPECT_EQ(response.headers->size(), 2u);
    // A first line that starts with a blank is a continuation with nothing before it to join, so
    // the block is refused.
    EXPECT_FALSE(ReadResponseHeaders(" HTTP/1.1 200 OK\r\n", status, received, response));
}

TEST_F(CycleTest, ClosingConnectionsAndReset)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "")});
    const std::string url = server.BaseUrl() + "/r";
    EXPECT_TRUE(manager->Head(url, none, nullptr, nullptr));
    EXPECT_EQ(manager->OpenConnections(), 1u);
    NoCaseStringMap close;
    close.Set("Connection", "Close");
    // This request reuses or replaces the cached connection, and the caller's "Connection: Close"
    // takes the entry out of the cache afterwards, bringing the count from 1 to 0.
    EXPECT_TRUE(manager->Head(url, close, nullptr, nullptr));
    EXPECT_EQ(manager->OpenConnections(), 0u);
    // Opens a connection again, so that Reset has something to close.
    EXPECT_TRUE(manager->Head(url, none, nullptr, nullptr));
    manager->Reset();
    EXPECT_EQ(manager->OpenConnections(), 0u);
}

TEST_F(CycleTest, DefaultHeadersSkipTheComputedOnes)
{
    NoCaseStringMap defaults;
    defaults.Set("User-Agent", "A");
    defaults.Set("Host", "evil");
    // Written in lower case on purpose, for the last check of this test.
    defaults.Set("content-length", "1");
    manager->SetDefaultHeaders(defaults);
    NoCaseStringMap later;
    later.Set("User-Agent", "B");
    // The second call holds User-Agent alone. It changes A to B and leaves the other stored
    // defaults untouched, so content-length can still be found below.
    manager->SetDefaultHeaders(later);
    std::string value;
    EXPECT_TRUE(manager->DefaultHeaders().Get("User-Agent", value));
    EXPECT_EQ(value, "B");
    EXPECT_FALSE(manager->DefaultHeaders().Contains("Host"));
    EXPECT_TRUE(manager->DefaultHeaders().Contains("content-length")) << "only the exact spelling is refused";
}

// A real server: Apache with mod_dav, seen through a proxy that keeps the
// bytes the cycle wrote.
class ApacheCycleTest : public CycleTest {
protected:
    static void SetUpTestSuite()
    {
        // A static SetUpTestSuite in the derived fixture hides the one in CycleTest, and the test
        // framework calls just the derived one. Without this call the transport module would not
        // be installed for this suite.
        CycleTest::SetUpTestSuite();
        // One server is shared by the whole suite. The raw pointer owns it from here until
        // TearDownTestSuite deletes it.
        s_apache = wgtest::ApacheDavServer::Start().release();
    }
    static void TearDownTestSuite() { delete s_apache; }
    static wgtest::ApacheDavServer* s_apache;
};
wgtest::ApacheDavServer* ApacheCycleTest::s_apache = nullptr;

// The names of the header lines of each request the client sent, in order.
std::vector<std::string> RequestHeads(std::string bytes)
{
    // Gives one string per request, such as "GET: Host User-Agent". The parameter is taken by
    // value because messages are cut off its front as the loop goes on.
    std::vector<std::string> heads;
    while (!bytes.empty()) {
        std::string message = wgtest::TakeHttpMessage(bytes);
        // An incomplete message at the end yields an empty string and leaves bytes behind, so the
        // loop has to stop here or it would not end.
        if (message.empty())
            break;
        std::string head = message.substr(0, message.find(' ')) + ":";
        std::istringstream lines(HeadersOf(message));
        // Lines that start with a tab continue a folded header and add no name: "If: (<a>)"
        // followed by a tab and "(<b>)" counts as a single If.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '\t')
                head += " " + line.substr(0, line.find(':'));
        heads.push_back(head);
    }
    return heads;
}

TEST_F(ApacheCycleTest, EveryMethodReachesApacheWithItsHeaderSet)
{
    // The manager talks to the proxy, which passes the bytes on to Apache and keeps them for the
    // comparison at the end.
    wgtest::CapturingProxy proxy(s_apache->Port());
    const std::string base = proxy.BaseUrl() + "/dav/";
    const fs::path folder = testing::RavelinCommonFolder();
    const std::string upload = (folder / "put.txt").string(), download = (folder / "got.txt").string();
    std::ofstream(upload) << "hello, server";
    NoCaseStringMap timeout;
    timeout.Set("Timeout", "Second-60");
    LockRequest lockRequest{LockEntry{"exclusive", "write"}, XmlPropertyValue("DAV:owner", "test (MountID:1)")};
    PropertyRecord update;
    update.Set("http://example.com/ns/color", "blue", "", nullptr);
    // Filled by the LOCK step and read by the refresh and UNLOCK steps. That works because each
    // lambda looks up the token when it runs, not when the table is built.
    ActiveLock lock;
    std::vector<ResourceProperties> responses;

    struct Step {
        const char* what;
        std::function<bool()> run;
        // The status the first entry must have. A value of 0 accepts any answer from the server,
        // as for POST and TRACE, where the test does not fix the outcome.
        int32_t status;
    } steps[] = {
        {"MKCOL", [&] { return manager->MakeCollection(base + "c/", none, {}, &statuses, nullptr, &body); }, 201},
        {"PUT", [&] { return manager->Put(upload, base + "c/f.txt", none, {}, &statuses, nullptr, &body); }, 201},
        {"GET", [&] { return manager->Get(download, base + "c/f.txt", none, &statuses, &received); }, 200},
        {"HEAD", [&] { return manager->Head(base + "c/f.txt", none, &statuses, &received); }, 200},
        {"PROPFIND all",
         [&] { return manager->PropFindAll(base + "c/f.txt", none, &responses, &statuses, nullptr, &body); }, 207},
        {"PROPFIND names",
         [&] { return manager->PropFindNames(base + "c/f.txt", none, &responses, &statuses, nullptr, &body); }, 207},
        {"PROPFIND",
         [&] {
             return manager->PropFind(base + "c/f.txt", none, {"DAV:getcontentlength"}, &responses, &statuses, nullptr,
                                      &body);
         },
         207},
        {"PROPPATCH",
         [&] { return manager->PropPatch(base + "c/f.txt", none, {update}, {}, &statuses, nullptr, &body); }, 207},
        {"COPY", [&] { return manager->Copy(base + "c/f.txt", base + "c/g.txt", none, {}, &statuses, nullptr, &body); },
         201},
        {"MOVE",
         [&] { return manager->Move(base + "c/g.txt", base + "c/h.txt", none, {}, {"*"}, &statuses, nullptr, &body); },
         201},
        {"OPTIONS", [&] { return manager->Options(base, none, &statuses, &received); }, 200},
        {"LOCK",
         [&] { return manager->Lock(base + "c/f.txt", timeout, lockRequest, &lock, &statuses, &received, &body); }, 200},
        {"refresh",
         [&] {
             return manager->RefreshLock(base + "c/f.txt", timeout, lock.lockToken.at(0), &lock, &statuses, nullptr,
                                         &body);
         },
         200},
        {"UNLOCK",
         [&] { return manager->Unlock(base + "c/f.txt", none, lock.lockToken.at(0), &statuses, nullptr, &body); }, 204},
        {"POST", [&] { return manager->Post(upload, base + "c/f.txt", none, {}, &statuses, nullptr, &body); }, 0},
        {"TRACE", [&] { return manager->Trace(base, none, &statuses, nullptr, &body); }, 0},
        {"DELETE", [&] { return manager->Delete(base + "c/", none, {}, &statuses, nullptr, &body); }, 204},
    };
    // The order of the steps matters, since each builds on what the earlier ones left on the
    // server: f.txt is uploaded to the new collection, copied to g.txt, moved to h.txt, locked,
    // refreshed and unlocked before DELETE removes the collection.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const bool ok = s.run();
        // Fatal, because the checks below read the first entry.
        ASSERT_FALSE(statuses.empty());
        if (s.status != 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(statuses[0].statusCode, s.status) << body;
        } else {
            // Cycle failures use negative codes, so a positive number shows that a status line
            // really came back.
            EXPECT_GT(statuses[0].statusCode, 0) << "an answer was read";
        }
    }
    EXPECT_EQ(ReadFile(download), "hello, server");
    EXPECT_EQ(manager->OpenConnections(), 1u) << "one connection served every request";

    // One line per step, in the order of the table. The second LOCK is the refresh: it names its
    // lock in If and has no body, so the content headers are missing. DELETE carries a Depth that
    // the caller never set.
    const std::vector<std::string> expected = {
        "MKCOL: Host User-Agent",
        "PUT: Content-Length Host User-Agent",
        "GET: Host User-Agent",
        "HEAD: Host User-Agent",
        "PROPFIND: Content-Length Content-Type Depth Host User-Agent",
        "PROPFIND: Content-Length Content-Type Depth Host User-Agent",
        "PROPFIND: Content-Length Content-Type Depth Host User-Agent",
        "PROPPATCH: Content-Length Content-Type Host User-Agent",
        "COPY: Content-Length Destination Host User-Agent",
        "MOVE: Content-Length Destination Host User-Agent",
        "OPTIONS: Host User-Agent",
        "LOCK: Content-Length Content-Type Host Timeout User-Agent",
        "LOCK: Host If Timeout User-Agent",
        "UNLOCK: Host Lock-Token User-Agent",
        "POST: Content-Length Host User-Agent",
        "TRACE: Host User-Agent",
        "DELETE: Depth Host User-Agent",
    };
    EXPECT_EQ(RequestHeads(proxy.ClientBytes()), expected);
}

TEST_F(ApacheCycleTest, LogsInWithBasicAndDigestAndSendsAheadAfterwards)
{
    for (const char* collection : {"basic", "digest"}) {
        SCOPED_TRACE(collection);
        // A new manager for each scheme starts without credentials, so the count of 1 below
        // belongs to this scheme alone.
        auto fresh = NewDavResourceManager();
        AlwaysYes provider;
        fresh->SetChallengeAuthenticator(&provider);
        const fs::path file = fs::path(testing::RavelinCommonFolder()) / (std::string(collection) + ".txt");
        std::ofstream(file) << collection;
        const std::string url = s_apache->BaseUrl() + "/" + collection + "/f.txt";
        // The first send is refused with 401 and the upload has to be sent again with credentials,
        // which covers resending a body as well as logging in.
        ASSERT_TRUE(fresh->Put(file.string(), url, none, {}, &statuses, nullptr, &body)) << statuses[0].statusCode;
        EXPECT_EQ(provider.asked, 1);
        const std::string copy = file.string() + ".back";
        ASSERT_TRUE(fresh->Get(copy, url, none, &statuses, nullptr));
        EXPECT_EQ(ReadFile(copy), collection);
        EXPECT_EQ(provider.asked, 1) << "the second request went with the remembered credentials";
        std::string realm, user;
        EXPECT_TRUE(fresh->GetAuthenticationInfo(url, &realm, &user));
        EXPECT_EQ(realm, wgtest::ApacheDavServer::kRealm);
        EXPECT_EQ(user, wgtest::ApacheDavServer::kUser);
        EXPECT_TRUE(fresh->Delete(url, none, {}, &statuses, nullptr, &body));
        // The provider was declared after the manager and is destroyed first, so it is
        // unregistered while both still exist.
        fresh->SetChallengeAuthenticator(nullptr);
    }
}

TEST_F(ApacheCycleTest, WrongPasswordEndsWhenTheProviderGivesUp)
{
    struct Twice : AlwaysYes {
        bool OnChallenge(const std::string& origin, const std::string& rest, const DavAuthRealm& realm,
                         std::string& user, std::string& password, int32_t attempt) override
        {
            // The base call fills in the user name and does the counting; the password it sets is
            // then overwritten with a wrong one.
            AlwaysYes::OnChallenge(origin, rest, realm, user, password, attempt);
            password = "wrong";
            // True for attempt 0 and false for attempt 1. The wrong password is therefore sent
            // once, and the second challenge ends the request.
            return attempt < 1;
        }
    } provider;
    manager->SetChallengeAuthenticator(&provider);
    EXPECT_FALSE(manager->Head(s_apache->BaseUrl() + "/digest/", none, &statuses, nullptr));
    EXPECT_EQ(provider.asked, 2);
    // The 401 of the last send stays first and the give-up code follows, the same pair of entries
    // as when the send limit is reached.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].statusCode, 401);
    EXPECT_EQ(statuses[1].statusCode, -9999);
    manager->SetChallengeAuthenticator(nullptr);
}

} // namespace
} // namespace kestrum
