#include "Workgroup/Kestrum/dav/DavResponseValues.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

NoCaseStringMap Headers(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    NoCaseStringMap map;
    for (const auto& [name, value] : entries)
        map.Set(name, value);
    return map;
}

TEST(DavResponseValues, EntityTags)
{
    struct Case {
        const char* value;
        bool ok;
        const char* etag;
    } cases[] = {
        {"\"abc\"", true, "abc"},
        {"W/\"abc\"", true, "abc"},
        {"w/\"abc\"", true, "abc"},
        {"\"a\\\"b\"", true, "a\"b"},
        {"abc", false, ""},
        {"\"a\" \"b\"", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string etag = "old";
        EXPECT_EQ(DavResponseValues::extractETag(Headers({{"ETag", c.value}}), etag), c.ok);
        EXPECT_EQ(etag, c.etag);
    }
    std::string untouched = "old";
    EXPECT_FALSE(DavResponseValues::extractETag(Headers({}), untouched));
    EXPECT_EQ(untouched, "old");
}

TEST(DavResponseValues, DigestDateAndSize)
{
    const NoCaseStringMap headers = Headers({{"CONTENT-MD5", "1B2M2Y8AsgTpgAmY7PhCfg=="},
                                             {"last-modified", "Sun, 06 Nov 1994 08:49:37 GMT"},
                                             {"Content-Length", "3000000000"}});
    std::string text;
    ASSERT_TRUE(DavResponseValues::extractContentMD5(headers, text));
    EXPECT_EQ(text, "1B2M2Y8AsgTpgAmY7PhCfg==");
    ASSERT_TRUE(DavResponseValues::extractLastModified(headers, text));
    EXPECT_EQ(text, "Sun, 06 Nov 1994 08:49:37 GMT");
    int64_t size = 0;
    ASSERT_TRUE(DavResponseValues::extractSize(headers, size));
    EXPECT_EQ(size, 3000000000); // past 2 GiB

    size = 7;
    EXPECT_FALSE(DavResponseValues::extractSize(Headers({{"Content-Length", "-5"}}), size));
    EXPECT_EQ(size, 7);
    EXPECT_TRUE(DavResponseValues::extractSize(Headers({{"Content-Length", "0"}}), size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(DavResponseValues::extractSize(Headers({}), size));
    EXPECT_FALSE(DavResponseValues::extractContentMD5(Headers({}), text));
}

TEST(DavResponseValues, TimeoutTexts)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t seconds;
    } cases[] = {
        {"Infinite", true, 0},
        {"Infinite, Second-2147483648", true, 0},
        {"Second-3600", true, 3600},
        {"second-3600", true, 3600},
        {"Second- 604800", true, 604800},
        {"Second-4294967295", true, 4294967295u},
        {"Second-99999999999", true, 4294967295u},
        {"Second-abc", false, 99},
        {"", false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t seconds = 99;
        EXPECT_EQ(DavResponseValues::extractTimeout(c.text, seconds), c.ok);
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST(DavResponseValues, SlashRedirect)
{
    const std::string url = "http://h/dav/c";
    struct Case {
        int32_t status;
        const char* location;
        bool follows;
    } cases[] = {
        {301, "http://h/dav/c/", true},
        {302, "http://h/dav/c/", false},
        {301, "http://other/dav/c/", false},
        {301, "http://h/DAV/c/", false},
        {301, "http://h/dav/c", false},
        {301, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        std::string u = url;
        EXPECT_EQ(DavResponseValues::followSlashRedirect(u, c.status, Headers({{"Location", c.location}})), c.follows);
        EXPECT_EQ(u, c.follows ? url + "/" : url);
    }
}

} // namespace
} // namespace kestrum
