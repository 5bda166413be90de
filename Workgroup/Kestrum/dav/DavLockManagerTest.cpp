#include "Workgroup/Kestrum/dav/DavLockManager.h"

#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"

#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/LoopbackServers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using wgtest::ScriptedHttpServer;

ActiveLock LockWith(std::vector<std::string> tokens)
{
    ActiveLock lock;
    lock.lockEntry = {"exclusive", "write"};
    lock.lockToken = std::move(tokens);
    return lock;
}

std::string Multistatus(const std::string& href, const std::string& propstat)
{
    return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>" + href + "</D:href>" +
           propstat + "</D:response></D:multistatus>";
}

std::string Discovered(const std::vector<std::string>& tokens)
{
    std::string locks;
    for (const std::string& t : tokens)
        locks += "<D:activelock><D:locktype><D:write/></D:locktype><D:lockscope><D:exclusive/></D:lockscope>"
                 "<D:depth>0</D:depth><D:timeout>Second-60</D:timeout><D:locktoken><D:href>" +
                 t + "</D:href></D:locktoken></D:activelock>";
    return "<D:propstat><D:prop><D:lockdiscovery>" + locks +
           "</D:lockdiscovery></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>";
}

ScriptedHttpServer::Reply MultiStatusReply(const std::string& xml)
{
    return ScriptedHttpServer::Text(207, "Multi-Status", xml, "Content-Type: text/xml\r\n");
}

class LockManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InstallRavelin(RAVELIN_MODULE); }
    void SetUp() override
    {
        resources = NewDavResourceManager();
        locks = NewDavLockManager(*resources);
    }
    std::unique_ptr<DavResourceManager> resources;
    std::unique_ptr<DavLockManager> locks;
    NoCaseStringMap none;
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
};

TEST_F(LockManagerTest, CacheAndIndexKeepOnlyTheFirstToken)
{
    EXPECT_FALSE(locks->AddLock("u", LockWith({"a", "b"})));
    std::vector<ActiveLock> out;
    locks->GetLocks("u", out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(locks->AddLock("u", LockWith({"a"})));
    ASSERT_TRUE(locks->AddLock("u", LockWith({"b"})));
    EXPECT_EQ(locks->UrlOfToken("b"), "u");
    EXPECT_TRUE(locks->ForgetLocks("u"));
    locks->GetLocks("u", out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(locks->UrlOfToken("a"), "");
}

TEST_F(LockManagerTest, DiscoveryReplacesTheCacheAndTellsNewLocks)
{
    std::string answer = Multistatus("/r", Discovered({"t1", "t2"}));
    ScriptedHttpServer server([&](const std::string&) { return MultiStatusReply(answer); });
    const std::string url = server.BaseUrl() + "/r";

    EXPECT_TRUE(locks->DetectNewLocks(url, none, &statuses, &received, &body));
    EXPECT_FALSE(locks->DetectNewLocks(url, none, &statuses, &received, &body)) << "the same answer again";
    std::vector<std::string> tokens;
    locks->GetLockTokens(url, tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"t1", "t2"}));

    // A lock taken now joins the two discovered ones; only its token stays indexed.
    ASSERT_TRUE(locks->AddLock(url, LockWith({"t3"})));
    std::vector<ActiveLock> out;
    locks->GetLocks(url, out);
    EXPECT_EQ(out.size(), 3u);

    struct Case {
        const char* what;
        std::string answer;
        bool kept; // the URL still has an (empty) entry
    } cases[] = {
        {"empty lockdiscovery", Multistatus("/r", "<D:propstat><D:prop><D:lockdiscovery/></D:prop>"
                                                  "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"), true},
        {"property missing", Multistatus("/r", "<D:propstat><D:prop><D:lockdiscovery/></D:prop>"
                                               "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>"), true},
        {"property forbidden", Multistatus("/r", "<D:propstat><D:prop><D:lockdiscovery/></D:prop>"
                                                 "<D:status>HTTP/1.1 403 Forbidden</D:status></D:propstat>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(locks->AddLock(url, LockWith({"again"})));
        answer = c.answer;
        out = {LockWith({"stale"})};
        EXPECT_TRUE(locks->DiscoverLocks(url, none, &statuses, &received, out));
        EXPECT_TRUE(out.empty());
        locks->GetLocks(url, out);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(locks->UrlOfToken("again"), url) << "a failed check leaves the index alone";
}

TEST_F(LockManagerTest, DiscoveryOfACollectionOrOfAMissingResource)
{
    std::vector<ScriptedHttpServer::Reply> replies = {
        MultiStatusReply("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/c/</D:href>" +
                         Discovered({"x"}) + "</D:response><D:response><D:href>/c/f</D:href>" + Discovered({"y"}) +
                         "</D:response></D:multistatus>"),
        ScriptedHttpServer::Text(404, "Not Found", "")};
    ScriptedHttpServer server(replies);
    const std::string url = server.BaseUrl() + "/c/";
    std::vector<ActiveLock> out = {LockWith({"kept"})};
    EXPECT_TRUE(locks->DiscoverLocks(url, none, &statuses, nullptr, out));
    EXPECT_TRUE(out.empty()) << "two responses give no discovered locks";

    out = {LockWith({"kept"})};
    ASSERT_TRUE(locks->AddLock(url, LockWith({"mine"})));
    EXPECT_FALSE(locks->DiscoverLocks(url, none, &statuses, nullptr, out));
    EXPECT_EQ(out.size(), 1u) << "a failed request leaves the output as it was";
    locks->GetLocks(url, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(LockManagerTest, RefreshOfUnknownTokensSendsNothing)
{
    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "")});
    std::vector<std::string> urls, bodies;
    std::vector<HttpStatus> out;
    std::vector<NoCaseStringMap> headers;
    EXPECT_FALSE(locks->RefreshLocks(none, {LockWith({"nowhere"}), LockWith({"a", "b"})}, urls, out, headers, bodies));
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "");
    EXPECT_EQ(out[0].statusCode, -9994);
    EXPECT_EQ(out[1].statusCode, -9994);
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_TRUE(server.Requests().empty());
}

class ApacheLockTest : public LockManagerTest {
protected:
    static void SetUpTestSuite()
    {
        LockManagerTest::SetUpTestSuite();
        s_apache = wgtest::ApacheDavServer::Start().release();
    }
    static void TearDownTestSuite() { delete s_apache; }
    static wgtest::ApacheDavServer* s_apache;

    std::string Upload(const std::string& name)
    {
        const std::string file = (fs::path(testing::RavelinCommonFolder()) / name).string();
        std::ofstream(file) << name;
        const std::string url = s_apache->BaseUrl() + "/dav/" + name;
        EXPECT_TRUE(resources->Put(file, url, none, {}, &statuses, nullptr, &body));
        return url;
    }
    LockRequest Request() const
    {
        return LockRequest{LockEntry{"exclusive", "write"}, XmlPropertyValue("DAV:owner", "tester (MountID:7)")};
    }
};
wgtest::ApacheDavServer* ApacheLockTest::s_apache = nullptr;

TEST_F(ApacheLockTest, LocksAreTakenRefreshedAndReleasedOnTheServer)
{
    const std::string url = Upload("locked.txt");
    NoCaseStringMap timeout;
    timeout.Set("Timeout", "Second-120");
    ASSERT_TRUE(locks->Lock(url, timeout, Request(), &statuses, &received, &body)) << statuses.at(0).statusCode;
    std::vector<ActiveLock> held;
    locks->GetLocks(url, held);
    ASSERT_EQ(held.size(), 1u);
    ASSERT_EQ(held[0].lockToken.size(), 1u);
    const std::string token = held[0].lockToken[0];
    EXPECT_EQ(token.rfind("opaquelocktoken:", 0), 0u) << token;

    // The server reports the same lock, so nothing is new.
    EXPECT_FALSE(locks->DetectNewLocks(url, none, &statuses, &received, &body));

    // Refresh through the "If" header.
    std::vector<std::string> urls, bodies;
    std::vector<HttpStatus> results;
    std::vector<NoCaseStringMap> headers;
    ASSERT_TRUE(locks->RefreshLocks(timeout, held, urls, results, headers, bodies));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], url);
    EXPECT_EQ(results[0].statusCode, 200);
    locks->GetLocks(url, held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].lockToken, std::vector<std::string>{token}) << "the refreshed lock replaced the cached one";

    // Without the token the resource cannot be written; with it, it can.
    const std::string file = (fs::path(testing::RavelinCommonFolder()) / "new.txt").string();
    std::ofstream(file) << "new content";
    EXPECT_FALSE(resources->Put(file, url, none, {}, &statuses, nullptr, &body));
    EXPECT_EQ(statuses.at(0).statusCode, 423);
    std::vector<std::string> tokens;
    locks->GetLockTokens(url, tokens);
    EXPECT_TRUE(resources->Put(file, url, none, tokens, &statuses, nullptr, &body)) << statuses.at(0).statusCode;

    ASSERT_TRUE(locks->Unlock(url, none, token, &statuses, &received, &body));
    locks->GetLocks(url, held);
    EXPECT_TRUE(held.empty());
    std::vector<ActiveLock> discovered = {LockWith({"x"})};
    EXPECT_TRUE(locks->DiscoverLocks(url, none, &statuses, &received, discovered));
    EXPECT_TRUE(discovered.empty()) << "the server holds no lock any more";
}

TEST_F(ApacheLockTest, TwoTokenIfHeaderIsUnderstoodByTheServer)
{
    // Two shared locks on one resource: a write needs the "If" header to name
    // a lock of the resource; both lists go out, on two folded lines.
    const std::string url = Upload("shared.txt");
    LockRequest shared = Request();
    shared.lockEntry.lockScope = "shared";
    ASSERT_TRUE(locks->Lock(url, none, shared, &statuses, &received, &body)) << statuses.at(0).statusCode;
    ASSERT_TRUE(locks->Lock(url, none, shared, &statuses, &received, &body));
    std::vector<ActiveLock> held;
    locks->GetLocks(url, held);
    ASSERT_EQ(held.size(), 2u);
    std::vector<std::string> tokens;
    locks->GetLockTokens(url, tokens);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_EQ(locks->UrlOfToken(tokens[0]), "") << "a new lock unindexes the URL's earlier ones";

    const std::string file = (fs::path(testing::RavelinCommonFolder()) / "shared-new.txt").string();
    std::ofstream(file) << "both";
    EXPECT_FALSE(resources->Put(file, url, none, {}, &statuses, nullptr, &body));
    EXPECT_EQ(statuses.at(0).statusCode, 423);
    EXPECT_TRUE(resources->Put(file, url, none, tokens, &statuses, nullptr, &body)) << statuses.at(0).statusCode;

    for (const std::string& token : tokens)
        EXPECT_TRUE(locks->Unlock(url, none, token, &statuses, nullptr, &body));
    EXPECT_FALSE(locks->Unlock(url, none, tokens[0], &statuses, nullptr, &body)) << "already released";
}

} // namespace
} // namespace kestrum
