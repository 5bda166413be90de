#include "Workgroup/Kestrum/http/DavAuthManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrum {
namespace {

// RFC 2617 §3.5.
TEST(DigestTest, AnswersTheWorkedExampleOfRfc2617)
{
    DavAuthRealm r = ParseChallenge("Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                                    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                                    "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
    ASSERT_TRUE(r.IsUsable());
    EXPECT_EQ(r.qop, DavAuthRealm::kQopBoth);
    r.userName = "Mufasa";
    r.password = "Circle Of Life";
    r.clientNonce = "0a4f113b";
    r.NextNonceCount();
    EXPECT_EQ(WriteAuthorizationHeader(r, "GET", "/dir/index.html"),
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", qop=\"auth\", nc=00000001, "
              "cnonce=\"0a4f113b\", response=\"6629fae49393a05397450978507c4ef1\", "
              "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", algorithm=\"MD5\"");
}

TEST(DigestTest, WithoutQopUsesTheShortFormulaAndQuotedValuesAreEscaped)
{
    DavAuthRealm r = ParseChallenge("Digest realm=\"a\\\"b\", nonce=\"n\"");
    r.userName = "u\"\\\r\nx";
    r.password = "p";
    r.NextNonceCount();
    const std::string header = WriteAuthorizationHeader(r, "GET", "/x");
    EXPECT_EQ(header.find("qop"), std::string::npos);
    EXPECT_EQ(header.find("cnonce"), std::string::npos);
    EXPECT_NE(header.find("username=\"u\\\"\\\\x\""), std::string::npos) << header;
    EXPECT_NE(header.find("realm=\"a\\\"b\""), std::string::npos) << header;
    EXPECT_EQ(header.find_first_of("\r\n"), std::string::npos);
}

TEST(ChallengeTest, ParsesSchemesAlgorithmsAndQop)
{
    struct Case {
        const char* text;
        int32_t scheme;
        int32_t algorithm;
        int32_t qop;
        bool usable;
        const char* realm;
    } cases[] = {
        {"Basic realm=\"R\"", 1, 3, 1, true, "R"},
        {"basic REALM=R", 1, 3, 1, true, "R"},
        {"Digest realm=\"R\", qop=\"auth-int,auth\"", 2, 0, 4, true, "R"},
        {"Digest realm=\"R\", qop=\"auth-int\"", 2, 0, 3, false, "R"},
        {"Digest realm=\"R\", qop=\"other\"", 2, 0, 0, false, "R"},
        {"Digest realm=\"R\", algorithm=MD5-sess, qop=auth", 2, 1, 2, true, "R"},
        {"Digest realm=\"R\", algorithm=SHA-256", 2, 2, 1, false, "R"},
        {"Basic realm=\"B\", Digest realm=\"D\"", 1, 3, 1, true, "B"},
        {"Negotiate", 0, 0, 1, false, ""},
        {"Digest realm", 2, 0, 1, true, ""}, // a name without a value at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DavAuthRealm r = ParseChallenge(c.text);
        EXPECT_EQ(r.scheme, c.scheme);
        if (c.scheme != 0) {
            EXPECT_EQ(r.algorithm, c.algorithm);
            EXPECT_EQ(r.qop, c.qop);
        }
        EXPECT_EQ(r.IsUsable(), c.usable);
        EXPECT_EQ(r.realm, c.realm);
    }
}

struct Asked {
    std::string rest;
    std::string realm;
    int32_t attempt;
};

class FakeProvider : public CredentialProvider {
public:
    bool OnChallenge(const std::string&, const std::string& rest, const DavAuthRealm& realm, std::string& user,
                     std::string& password, int32_t attempt) override
    {
        asked.push_back({rest, realm.realm, attempt});
        user = "alice";
        password = "pw";
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Detach() override { ++detached; }
    std::vector<Asked> asked;
    std::vector<bool> answers; // then true

    int detached = 0;
};

class AuthManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.SetProvider(&provider);
        manager.SetClientNonceSource([] { return std::string("cn"); });
    }
    FakeProvider provider;
    DavAuthManager manager;
    const std::string origin = "http://h:80";
};

TEST_F(AuthManagerTest, BasicRealmIsRememberedAndSentAheadBelowItsFolder)
{
    NoCaseStringMap headers;
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"R\"", origin, "h/a/b/file", "GET", headers, 0));
    ASSERT_EQ(provider.asked.size(), 1u);
    EXPECT_EQ(provider.asked[0].attempt, 0);
    std::string value;
    ASSERT_TRUE(headers.Get("Authorization", value));
    EXPECT_EQ(value, "Basic YWxpY2U6cHc=");

    NoCaseStringMap next;
    manager.AddPreemptiveAuthorization(origin, "h/a/b/other", "GET", next);
    EXPECT_TRUE(next.Contains("Authorization"));
    NoCaseStringMap outside;
    manager.AddPreemptiveAuthorization(origin, "h/a/c", "GET", outside);
    EXPECT_FALSE(outside.Contains("Authorization"));

    std::string realm, user;
    EXPECT_TRUE(manager.GetAuthenticationInfo(origin, "H/A/B/x", &realm, &user)) << "prefixes match without case";
    EXPECT_EQ(realm, "R");
    EXPECT_EQ(user, "alice");
}

TEST_F(AuthManagerTest, CredentialsNeverCrossToAnotherSchemeOrPort)
{
    NoCaseStringMap headers;
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"R\"", "https://h:443", "h/a/", "GET", headers, 0));
    for (const char* other : {"http://h:80", "http://h:443", "https://h:8443"}) {
        SCOPED_TRACE(other);
        NoCaseStringMap plain;
        manager.AddPreemptiveAuthorization(other, "h/a/x", "GET", plain);
        EXPECT_FALSE(plain.Contains("Authorization"));
        std::string realm = "untouched";
        EXPECT_FALSE(manager.GetAuthenticationInfo(other, "h/a/x", &realm, nullptr));
        EXPECT_EQ(realm, "untouched");
    }
    NoCaseStringMap sameHostOtherCase;
    manager.AddPreemptiveAuthorization("https://H:443", "h/a/x", "GET", sameHostOtherCase);
    EXPECT_TRUE(sameHostOtherCase.Contains("Authorization"));
}

TEST_F(AuthManagerTest, RefusedCredentialsAskAgainAndADeclineForgetsTheRealm)
{
    NoCaseStringMap headers;
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"R\"", origin, "h/x", "GET", headers, 0));
    provider.answers = {false};
    EXPECT_FALSE(manager.OnChallenge("Basic realm=\"R\"", origin, "h/x", "GET", headers, 1));
    ASSERT_EQ(provider.asked.size(), 2u);
    EXPECT_EQ(provider.asked[1].attempt, 1);
    EXPECT_FALSE(manager.GetAuthenticationInfo(origin, "h/x", nullptr, nullptr));
}

TEST_F(AuthManagerTest, StaleDigestRetriesWithTheNewNonceWithoutAsking)
{
    NoCaseStringMap headers;
    ASSERT_TRUE(manager.OnChallenge("Digest realm=\"R\", nonce=\"n1\", qop=\"auth\"", origin, "h/x", "GET", headers, 0));
    std::string first;
    headers.Get("Authorization", first);
    EXPECT_NE(first.find("nc=00000001"), std::string::npos);
    NoCaseStringMap again;
    manager.AddPreemptiveAuthorization(origin, "h/y", "GET", again);
    again.Get("Authorization", first);
    EXPECT_NE(first.find("nc=00000002"), std::string::npos) << "preemptive headers count too";

    ASSERT_TRUE(manager.OnChallenge("Digest realm=\"R\", nonce=\"n2\", qop=\"auth\", stale=TRUE", origin, "h/x", "GET",
                                    headers, 1));
    EXPECT_EQ(provider.asked.size(), 1u);
    std::string value;
    headers.Get("Authorization", value);
    EXPECT_NE(value.find("nonce=\"n2\""), std::string::npos);
    EXPECT_NE(value.find("nc=00000001"), std::string::npos);
}

TEST_F(AuthManagerTest, EveryDigestHeaderGetsAFreshClientNonce)
{
    DavAuthManager fresh;
    fresh.SetProvider(&provider);
    NoCaseStringMap a, b;
    ASSERT_TRUE(fresh.OnChallenge("Digest realm=\"R\", nonce=\"n\", qop=auth", origin, "h/x", "GET", a, 0));
    fresh.AddPreemptiveAuthorization(origin, "h/x", "GET", b);
    std::string va, vb;
    a.Get("Authorization", va);
    b.Get("Authorization", vb);
    auto cnonce = [](const std::string& v) { return v.substr(v.find("cnonce=\"") + 8, 32); };
    EXPECT_EQ(cnonce(va).size(), 32u);
    EXPECT_NE(cnonce(va), cnonce(vb));
    fresh.SetProvider(nullptr);
}

TEST_F(AuthManagerTest, RealmsDifferingInCaseAreTwoAndAShorterFolderWidensThePrefix)
{
    NoCaseStringMap h1, h2, h3;
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"R\"", origin, "h/a/b/f", "GET", h1, 0));
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"r\"", origin, "h/a/b/f", "GET", h2, 0));
    EXPECT_EQ(provider.asked.size(), 2u);
    // Challenged again for host/c without a header sent: the prefix widens.
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"R\"", origin, "h/c/f", "GET", h3, 0));
    EXPECT_EQ(provider.asked.size(), 2u);
    NoCaseStringMap below;
    manager.AddPreemptiveAuthorization(origin, "h/c/g", "GET", below);
    EXPECT_TRUE(below.Contains("Authorization"));
}

TEST_F(AuthManagerTest, NewProviderDetachesTheOldOneAndForgetsEverything)
{
    NoCaseStringMap headers;
    ASSERT_TRUE(manager.OnChallenge("Basic realm=\"R\"", origin, "h/x", "GET", headers, 0));
    FakeProvider other;
    manager.SetProvider(&other);
    EXPECT_EQ(provider.detached, 1);
    EXPECT_FALSE(manager.GetAuthenticationInfo(origin, "h/x", nullptr, nullptr));
    manager.SetProvider(&provider);
    EXPECT_EQ(other.detached, 1);
}

} // namespace
} // namespace kestrum
