/*
 * Pins down how a URL is cut up and joined again, which URLs are refused and what counts as the
 * request URI. The main table gives one URL per row with the expected parts and the texts derived
 * from them, so a change in Split shows up in the server name and connection key as well.
 */
#include "Workgroup/Kestrum/http/UrlParts.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(UrlParts, SplitsAndReassembles)
{
    const struct {
        const char* url;
        const char* scheme;
        const char* host;
        const char* port;
        uint16_t portNumber;
        const char* serverName;
        const char* key;
    } cases[] = {
        {"http://dav.example/a/", "http:", "dav.example", "80", 80, "dav.example", "http:dav.example80"},
        {"http://dav.example:8080/a/b?q=1", "http:", "dav.example", "8080", 8080, "dav.example",
         "http:dav.example8080"},
        {"https://dav.example/a", "https:", "dav.example", "0", 0, "https://dav.example", "https:dav.example0"},
        {"http://h:/x", "http:", "h", "80", 80, "h", "http:h80"},
        {"https://h:/x", "https:", "h", "0", 0, "https://h", "https:h0"},
        {"HTTP://h/x", "HTTP:", "h", "0", 0, "HTTP://h", "HTTP:h0"},
        {"http://h:ab/x", "http:", "h", "ab", 0, "h", "http:hab"},
        {"http://h:99999/x", "http:", "h", "99999", 0, "h", "http:h99999"},
        {"//h/x", "", "h", "0", 0, "//h", "h0"},
        {"a//h/x", "", "h", "0", 0, "//h", "h0"},
        {"http://:81/x", "http:", ":81", "80", 80, ":81", "http::8180"}, // a colon at 0 stays in the host
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        UrlParts parts;
        ASSERT_EQ(parts.Split(c.url), 0);
        EXPECT_EQ(parts.scheme, c.scheme);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.PortNumber(), c.portNumber);
        EXPECT_EQ(parts.ServerName(), c.serverName);
        EXPECT_EQ(parts.ConnectionKey(), c.key);
        const std::string url = c.url;
        // `rest` keeps the port that Split takes off `host`; without it TargetUrl would lose the
        // port.
        EXPECT_EQ(parts.rest, url.substr(url.find("//") + 2));
        EXPECT_EQ(parts.TargetUrl(), parts.scheme + "//" + parts.rest);
    }
    UrlParts parts;
    ASSERT_EQ(parts.Split("http://h:8080/a/"), 0);
    EXPECT_EQ(parts.TargetUrl(), "http://h:8080/a/");
}

TEST(UrlParts, RefusesUrlsWithoutHostOrPath)
{
    for (const char* url : {"", "http:/h/x", "http://h", "h/x", "http://"}) {
        SCOPED_TRACE(url);
        UrlParts parts;
        // Shows that a refused URL still clears the old parts, since Split resets them before its
        // first check.
        parts.host = "stale";
        EXPECT_EQ(parts.Split(url), kUrlSplitFailure);
        EXPECT_NE(parts.host, "stale");
    }
}

TEST(UrlParts, RequestUriIsPathAndQuery)
{
    EXPECT_EQ(RequestUri("http://h:81/a/b?x=1"), "/a/b?x=1");
    // Without "//" the search starts at the beginning, so "h:81" is skipped up to the first slash.
    EXPECT_EQ(RequestUri("h:81/a"), "/a");
    EXPECT_EQ(RequestUri("/a/b"), "/a/b");
    EXPECT_EQ(RequestUri("http://h"), "");
}

} // namespace
} // namespace kestrum
