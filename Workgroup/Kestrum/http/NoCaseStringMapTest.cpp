/*
 * Checks the header table through its public calls: replacement across spellings, folding of
 * values, the order of the written block and the reading of a content length. The folding and
 * length tests walk tables of cases, with SCOPED_TRACE naming the input that failed. Each test
 * builds its own maps, so none depends on another having run.
 */
#include "Workgroup/Kestrum/http/NoCaseStringMap.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum {
namespace {

TEST(NoCaseStringMap, OneEntryPerNameUnderTheLatestSpelling)
{
    NoCaseStringMap map;
    map.Set("content-type", "text/plain");
    map.Set("Content-TYPE", "text/xml");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "Content-TYPE");
    std::string value = "untouched";
    EXPECT_TRUE(map.Get("CONTENT-type", value));
    EXPECT_EQ(value, "text/xml");
    // "Content" is only the beginning of the stored name, and a prefix must not count as a match.
    value = "untouched";
    EXPECT_FALSE(map.Get("Content", value));
    EXPECT_EQ(value, "untouched");
    // "[" and "_" sit between the capitals and the small letters: no folding for them.
    map.Set("a_", "1");
    map.Set("A[", "2");
    EXPECT_EQ(map.size(), 3u);
}

TEST(NoCaseStringMap, FoldsValuesSoEveryLineContinuesTheHeader)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"one\ntwo", "one\n\ttwo"},
        {"one\n\ttwo\n", "one\n\ttwo\n\t"},
        {"one\n two", "one\n two"},
        {"\n\n", "\n\t\n\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FoldHeaderValue(c.in), c.out);
        // The same case goes through Set as well, to show that the map stores the folded text and
        // not the text it was given.
        NoCaseStringMap map;
        map.Set("If", c.in);
        std::string value;
        ASSERT_TRUE(map.Get("if", value));
        EXPECT_EQ(value, c.out);
    }
}

TEST(NoCaseStringMap, HeaderBlockInNameOrder)
{
    NoCaseStringMap map;
    std::ostringstream empty;
    WriteHeaderBlock(empty, map);
    EXPECT_EQ(empty.str(), "");
    map.Set("Host", "example.com");
    map.SetDepthInfinity();
    map.Set("content-length", "12");
    std::ostringstream out;
    WriteHeaderBlock(out, map);
    // Plain byte order would put "Depth" before "content-length", since capitals come before small
    // letters; this order holds only if sorting ignores case.
    EXPECT_EQ(out.str(), "content-length: 12\r\nDepth: infinity\r\nHost: example.com\r\n");
    // Replaces the "infinity" set above.
    map.SetDepth(-1);
    map.SetContentType("text/xml");
    std::string value;
    ASSERT_TRUE(map.Get("DEPTH", value));
    EXPECT_EQ(value, "-1");
    ASSERT_TRUE(map.GetContentType(value));
    EXPECT_EQ(value, "text/xml");
}

TEST(NoCaseStringMap, ContentLengthReadsLikeAStream)
{
    // 5000000000 needs more than 32 bits, twenty nines overflow 64 bits and fail, and "- 3" fails
    // because a sign must be followed directly by a digit.
    const struct {
        const char* value;
        bool ok;
        int64_t length;
    } cases[] = {
        {"  1234 bytes", true, 1234}, {"+7", true, 7},   {"-3", true, -3}, {"5000000000", true, 5000000000},
        {"bytes 12", false, 0},      {"", false, 0},    {"- 3", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        NoCaseStringMap map;
        map.Set("Content-Length", c.value);
        int64_t length = 0;
        EXPECT_EQ(map.GetContentLength(length), c.ok);
        if (c.ok) {
            EXPECT_EQ(length, c.length);
        }
    }
    int64_t length = 0;
    EXPECT_FALSE(NoCaseStringMap().GetContentLength(length));
}

} // namespace
} // namespace kestrum
