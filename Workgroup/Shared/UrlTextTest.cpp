#include "Workgroup/Shared/UrlText.h"

#include "Platform/Win32/CodePages.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlText, EscapeURLSegmentUsesItsSet)
{
    EXPECT_EQ(EscapeURLSegment(""), "");
    EXPECT_EQ(EscapeURLSegment("AZaz09!'()*+,-."), "AZaz09!'()*+,-.");
    EXPECT_EQ(EscapeURLSegment(" \"#$%&/:;<=>?@[\\]^_`{|}~"),
              "%20%22%23%24%25%26%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%5F%60%7B%7C%7D%7E");
    EXPECT_EQ(EscapeURLSegment(std::string("\x01\x1F\x7F\xC3\xA9", 5)), "%01%1F%7F%C3%A9");
}

TEST(UrlText, UnescapeURL)
{
    struct Case {
        const char* text;
        bool keepSlash;
        const char* result;
    } cases[] = {
        {"a%2Fb", true, "a%2Fb"},  {"a%2fb", true, "a%2fb"}, {"a%2Fb", false, "a/b"},
        {"%41%62%c3%A9", false, "Ab\xC3\xA9"},
        {"100%", false, "100%"},   {"%4", false, "%4"},      {"%zz%41", false, "%zzA"},
        {"%%41", false, "%A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnescapeURL(c.text, c.keepSlash), c.result);
    }
}

class UrlCodePageTest : public ::testing::Test {
protected:
    void TearDown() override { win32::SetACP(0); }
};

TEST_F(UrlCodePageTest, LocalNamesFromUrlText)
{
    win32::SetACP(1252);
    struct Case {
        const char* url;
        const char* local;
    } cases[] = {
        {"caf%C3%A9.txt", "caf\xE9.txt"},     // escaped UTF-8
        {"caf\xC3\xA9.txt", "caf\xE9.txt"},   // raw UTF-8
        {"caf\xE9.txt", "caf\xE9.txt"},       // raw Windows-1252
        {"caf%E9.txt", "caf\xE9.txt"},        // escaped Windows-1252
        {"%E2%82%AC", "\x80"},                // the euro sign is 0x80 in 1252
        {"%E4%B8%AD.txt", ""},                // no such character in the code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Cp1252ToAnsi(c.url), c.local);
    }
    EXPECT_EQ(AnsiToEscapedUTF8("caf\xE9 1"), "caf%C3%A9%201");

    win32::SetACP(win32::CP_UTF8);
    EXPECT_EQ(Cp1252ToAnsi("caf%E9.txt"), "caf\xC3\xA9.txt");
    EXPECT_EQ(Cp1252ToAnsi("%E4%B8%AD"), "\xE4\xB8\xAD");
    EXPECT_EQ(AnsiToEscapedUTF8("\xE4\xB8\xAD"), "%E4%B8%AD");
}

// Names of letters, digits and "-_. " are their own bytes in every code
// page; a name with any other byte still goes through the code page.
TEST_F(UrlCodePageTest, PlainNamesAreTheirOwnBytesInEveryCodePage)
{
    for (uint32_t codePage : {1252u, 932u, uint32_t(win32::CP_UTF8)}) {
        SCOPED_TRACE(codePage);
        win32::SetACP(codePage);
        EXPECT_EQ(Cp1252ToAnsi("file-00001.mrbd"), "file-00001.mrbd");
        EXPECT_EQ(Cp1252ToAnsi("A%20b_C.Z"), "A b_C.Z");
        EXPECT_EQ(Cp1252ToAnsi(""), "");
        EXPECT_EQ(Cp1252ToAnsi("%E4%B8%AD.txt"), codePage == 1252 ? "" : codePage == 932 ? "\x92\x86.txt" : "\xE4\xB8\xAD.txt");
    }
}

TEST_F(UrlCodePageTest, LocalPathToURLPath)
{
    win32::SetACP(1252);
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"a\\b c\\d.txt", "a/b%20c/d.txt"},
        {"\\a", "/a"},
        {"a\\\\b", "a//b"},
        {"a\\", "a/"},
        {"caf\xE9", "caf%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LocalPathToURLPath(c.path), c.url);
    }
}

// A replica's local name leads back to the server's own bytes; one that
// could not, or that would hold a control character, is named by them.
TEST_F(UrlCodePageTest, ReplicaNamesLeadBackToTheServersBytes)
{
    win32::SetACP(win32::CP_UTF8);
    struct Case {
        const char* segment;
        const char* local;
        const char* backOut;
    } cases[] = {
        {"caf%C3%A9.mrbd", "caf\xC3\xA9.mrbd", "caf%C3%A9.mrbd"},
        {"caf%E9.mrbd", "caf%E9.mrbd", "caf%E9.mrbd"},      // Latin-1: not UTF-8
        {"%FF%FE.mrbd", "%FF%FE.mrbd", "%FF%FE.mrbd"},      // no text at all
        {"a%0D%0Ab.mrbd", "a%0D%0Ab.mrbd", "a%0D%0Ab.mrbd"}, // no control character locally
        {"caf%25E9.mrbd", "caf%25E9.mrbd", "caf%25E9.mrbd"}, // would read as the Latin-1 one
        {"100%25.mrbd", "100%.mrbd", "100%25.mrbd"},         // a plain "%"
        {"my%20doc.mrbd", "my doc.mrbd", "my%20doc.mrbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        const std::string local = ReplicaLocalName(c.segment);
        EXPECT_EQ(local, c.local);
        EXPECT_EQ(LocalPathToURLPath(local), c.backOut);
    }
}

TEST(UrlText, HostIsTheOneAConnectionReaches)
{
    struct Case {
        const char* url;
        const char* host;
    } cases[] = {
        {"http://a.trusted.test/x", "a.trusted.test"},
        {"https://a.trusted.test:8443/x", "a.trusted.test"},
        {"a.trusted.test/x", "a.trusted.test"},
        {"http://a.trusted.test:x@evil.test/", "evil.test"},
        {"http://user@a.trusted.test/", "a.trusted.test"},
        {"http://evil.test?.trusted.test/", "evil.test"},
        {"http://evil.test#.trusted.test", "evil.test"},
        {"http://[::1]:80/", "[::1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string host;
        GetURLHost(c.url, host);
        EXPECT_EQ(host, c.host);
    }
}

TEST(UrlText, TrustedDomainTest)
{
    EXPECT_FALSE(HostHasDomainSuffix("http://a.trusted.test/")); // nothing trusted until configured
    SetTrustedDomainSuffix(".trusted.test");
    struct Case {
        const char* url;
        bool trusted;
    } cases[] = {
        {"http://a.trusted.test/x", true},
        {"https://deep.a.trusted.test:443/", true},
        {"http://trusted.test/", false},                  // the domain itself, without its dot
        {"http://.trusted.test/", false},                 // nothing before the suffix
        {"http://a.trusted.test.evil.test/", false},      // suffix in the middle
        {"http://eviltrusted.test/", false},
        {"http://a.trusted.test:x@evil.test/", false},    // user information
        {"http://evil.test?.trusted.test", false},
        {"http://evil.test#.trusted.test", false},
        {"http://evil.test/.trusted.test", false},
        {"http://evil.test\\@a.trusted.test/", false},  // a browser goes to evil.test
        {"http://a.trusted.test\\@evil.test/", false},  // the transport goes to evil.test
        {"http://a.trusted.test/x\\y", true},           // a backslash in the path is harmless
        {"http://A.TRUSTED.TEST/", false},                // case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HostHasDomainSuffix(c.url), c.trusted);
    }
    SetTrustedDomainSuffix("");
}

} // namespace
