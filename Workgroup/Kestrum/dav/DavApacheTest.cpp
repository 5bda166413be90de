// Our bodies against a real peer: Apache httpd with mod_dav, once for this
// test binary.
#include "Workgroup/Kestrum/dav/DavRequestBodies.h"
#include "Workgroup/Kestrum/dav/DavResponseBody.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrum {
namespace {

// One HTTP reply as Request collects it. The status stays 0 when the transfer fails, so comparing
// it with an expected code also catches an unreachable server.
struct Answer {
    long status = 0;
    std::string body;
    NoCaseStringMap headers;
};

// libcurl delivers the body in pieces without a terminating NUL, hence the append by count.
// Returning any other number would abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Called by libcurl once per header line. The status line and the closing blank line have no colon
// and are skipped. The split is at the first colon, so a value keeps its own: "X: a:b" is stored
// as X with "a:b".
size_t CollectHeader(char* data, size_t size, size_t count, void* user)
{
    std::string line(data, size * count);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        value.erase(0, value.find_first_not_of(' '));
        static_cast<NoCaseStringMap*>(user)->Set(line.substr(0, colon), value);
    }
    return size * count;
}

// Starts the server before the first test and releases it after the last. The tests share one
// a.txt, so each must leave it usable for the others.
class Apache : public ::testing::Environment {
public:
    static inline std::string s_base; // the server's unauthenticated DAV folder, without a trailing slash

    void SetUp() override
    {
        m_server = wgtest::ApacheDavServer::Start();
        s_base = m_server->BaseUrl() + "/dav";
        // Made through the server, so that its files belong to the server.
        ASSERT_EQ(Request("MKCOL", s_base + "/docs/", "", {}).status, 201);
        // PUT answers 201 only when it creates the resource, so this also requires that no a.txt
        // was there before.
        ASSERT_EQ(Request("PUT", s_base + "/docs/a.txt", "hello\n", {}).status, 201);
    }

    void TearDown() override { m_server.reset(); }

    // Runs one blocking request on a handle of its own, so no option carries over to the next.
    static Answer Request(const std::string& method, const std::string& url, const std::string& body,
                          const std::vector<std::string>& headers)
    {
        Answer answer;
        CURL* curl = curl_easy_init();
        curl_slist* list = curl_slist_append(nullptr, "Content-Type: text/xml");
        for (const std::string& header : headers)
            list = curl_slist_append(list, header.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        // POSTFIELDS alone would make this a POST; CUSTOMREQUEST keeps the given method name.
        // libcurl does not copy the data, so body has to outlive curl_easy_perform.
        if (!body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
        if (curl_easy_perform(curl) == CURLE_OK)
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        curl_slist_free_all(list);
        curl_easy_cleanup(curl);
        return answer;
    }

private:
    std::unique_ptr<wgtest::ApacheDavServer> m_server;
};

// Registered during static initialisation because GoogleTest must know its environments before
// RUN_ALL_TESTS. GoogleTest owns and deletes the object.
const auto* const g_apache = ::testing::AddGlobalTestEnvironment(new Apache);

// Fills in what the body does not carry, then parses. Entry 0 of statuses holds the HTTP status
// code, so per-property statuses start at index 1. The lock member is created only for the answer
// to a LOCK.
DavResponse Read(const Answer& answer, bool withLock = false)
{
    DavResponse response;
    response.statuses.emplace(1);
    response.statuses->front().statusCode = static_cast<int32_t>(answer.status);
    response.headers = answer.headers;
    response.responses.emplace();
    if (withLock)
        response.lock.emplace();
    EXPECT_EQ(ReadResponseBody(answer.body, response), 0) << answer.body;
    return response;
}

TEST(DavApache, ProppatchThenPropfindKeepsTheWholeLocalName)
{
    PropertyRecord set;
    ASSERT_TRUE(set.SetFromXml("<Z:my_prop xmlns:Z=\"urn:ns:\">v &amp; &lt;w&gt;</Z:my_prop>"));
    PropertyRecord remove;
    // No test sets this property; removing a missing one still counts as success in WebDAV.
    remove.m_name = "urn:ns:gone";
    remove.m_remove = true;
    const Answer patched = Apache::Request("PROPPATCH", Apache::s_base + "/docs/a.txt",
                                           ProppatchXml({set, remove}).GetText(), {});
    ASSERT_EQ(patched.status, 207) << patched.body;
    const DavResponse patch = Read(patched);
    // The 207 itself, then one status each for the set and the removed property.
    ASSERT_EQ(patch.statuses->size(), 3u);
    EXPECT_EQ((*patch.statuses)[1].propertyName, "urn:ns:my_prop");
    EXPECT_EQ((*patch.statuses)[1].statusCode, 200);

    const Answer found = Apache::Request(
        "PROPFIND", Apache::s_base + "/docs/a.txt",
        PropfindXml(std::vector<std::string>{"urn:ns:my_prop", "DAV:getcontentlength"}).GetText(), {"Depth: 0"});
    ASSERT_EQ(found.status, 207) << found.body;
    const DavResponse listing = Read(found);
    ASSERT_EQ(listing.responses->size(), 1u);
    const auto& properties = listing.responses->front().properties;
    ASSERT_EQ(properties.count("urn:ns:my_prop"), 1u);
    EXPECT_EQ(properties.at("urn:ns:my_prop").GetValue(), "v & <w>");
    // SetUp stored "hello\n", which is 6 bytes.
    EXPECT_EQ(properties.at("DAV:getcontentlength").GetValue(), "6");
}

TEST(DavApache, LockWithAHostileUserNameIsOurs)
{
    // The name contains < and &, which would break the request body if written unescaped, so the
    // comparisons below cover the escaping in both directions.
    const XmlPropertyValue owner("DAV:owner", "j<d & \"co\" (MountID:42)");
    ASSERT_TRUE(owner.IsValid());
    const Answer locked = Apache::Request("LOCK", Apache::s_base + "/docs/a.txt",
                                          LockInfoXml(LockRequest{LockEntry{"exclusive", "write"}, owner}).GetText(),
                                          {"Timeout: Second-60"});
    ASSERT_EQ(locked.status, 200) << locked.body;
    const DavResponse lock = Read(locked, true);
    ASSERT_EQ(lock.lock->lockToken.size(), 1u);
    std::string header;
    ASSERT_TRUE(lock.headers->Get("Lock-Token", header));
    // The header wraps the token in angle brackets while the body's token is bare. UNLOCK below
    // sends the bracketed form back.
    EXPECT_EQ("<" + lock.lock->lockToken[0] + ">", header);
    EXPECT_EQ(lock.lock->lockEntry.lockScope, "exclusive");
    // The owner comes back as the value we sent.
    EXPECT_TRUE(PropertyValuesEqual(lock.lock->owner, owner)) << lock.lock->owner.Text();

    const Answer discovered = Apache::Request("PROPFIND", Apache::s_base + "/docs/a.txt",
                                              PropfindXml(std::vector<std::string>{"DAV:lockdiscovery"}).GetText(),
                                              {"Depth: 0"});
    ASSERT_EQ(discovered.status, 207);
    const DavResponse listing = Read(discovered);
    // The pointer form of dynamic_cast yields null for another value type, which the assertion
    // catches before the dereference.
    const auto* value = dynamic_cast<const LockDiscoveryPropertyValue*>(
        listing.responses->front().properties.at("DAV:lockdiscovery").m_valueObject.get());
    ASSERT_NE(value, nullptr);
    std::vector<ActiveLock> locks;
    value->GetActiveLocks(locks);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_TRUE(PropertyValuesEqual(locks[0].owner, owner));

    // Leaves the file unlocked for the other tests; a PROPPATCH without the token would be refused
    // while the lock stood.
    const Answer unlocked =
        Apache::Request("UNLOCK", Apache::s_base + "/docs/a.txt", "", {"Lock-Token: " + header});
    EXPECT_EQ(unlocked.status, 204);
}

TEST(DavApache, ListingAndCopyBodies)
{
    const Answer listed = Apache::Request("PROPFIND", Apache::s_base + "/docs/",
                                          PropfindXml(PropfindXml::kAllProp).GetText(), {"Depth: 1"});
    ASSERT_EQ(listed.status, 207);
    const DavResponse listing = Read(listed);
    // Depth 1 returns the folder itself plus its members, so /docs/ and a.txt already make two.
    EXPECT_GE(listing.responses->size(), 2u);
    EXPECT_EQ(listing.responses->front().href, "/dav/docs/");

    const Answer names = Apache::Request("PROPFIND", Apache::s_base + "/docs/",
                                         PropfindXml(PropfindXml::kPropName).GetText(), {"Depth: 0"});
    EXPECT_EQ(names.status, 207);

    PropertyBehaviorXml keep(PropertyBehaviorXml::kKeepAliveListed);
    ASSERT_TRUE(keep.AddHref(Apache::s_base + "/docs/a.txt?x=1&y=2"));
    for (const std::string& body : {PropertyBehaviorXml(PropertyBehaviorXml::kOmit).GetText(),
                                    PropertyBehaviorXml(PropertyBehaviorXml::kKeepAliveAll).GetText(),
                                    keep.GetText()}) {
        const Answer copied = Apache::Request("COPY", Apache::s_base + "/docs/a.txt", body,
                                              {"Destination: " + Apache::s_base + "/docs/b.txt", "Overwrite: T"});
        // 201 when the copy creates b.txt, 204 when Overwrite: T lets a later round replace it.
        EXPECT_TRUE(copied.status == 201 || copied.status == 204) << copied.status << copied.body;
    }
}

} // namespace
} // namespace kestrum
