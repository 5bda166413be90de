/*
 * Checks how the HttpStatus constructors split a status line into protocol, code and reason,
 * malformed lines included, and how the three-argument form keeps its property name and
 * description.
 */
#include "Workgroup/Kestrum/xml/HttpStatus.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(HttpStatus, SplitsStatusLines)
{
    struct Case {
        const char* line;
        const char* protocol;
        int32_t code;
        const char* reason;
    };
    // Without a space to split at, the whole line serves as the reason, and so it does for
    // "HTTP/1.1 200", which has only one. A code that does not begin with a digit reads as 0, and
    // one too large for int32_t stops at 2147483647.
    const Case cases[] = {
        {"HTTP/1.1 207 Multi-Status", "HTTP/1.1", 207, "Multi-Status"},
        {"HTTP/1.1 423 Locked Resource", "HTTP/1.1", 423, "Locked Resource"},
        {"HTTP/1.1 200", "HTTP/1.1", 200, "HTTP/1.1 200"},
        {"garbage", "garbage", 0, "garbage"},
        {"404notes", "404notes", 404, "404notes"},
        {"", "", 0, ""},
        {"HTTP/1.1 x99 Odd", "HTTP/1.1", 0, "Odd"},
        {"HTTP/1.1 99999999999 Big", "HTTP/1.1", 2147483647, "Big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HttpStatus status(c.line);
        EXPECT_EQ(status.protocol, c.protocol);
        EXPECT_EQ(status.statusCode, c.code);
        EXPECT_EQ(status.reasonPhrase, c.reason);
        EXPECT_TRUE(status.hrefs.empty());
    }
}

TEST(HttpStatus, KeepsPropertyAndDescription)
{
    HttpStatus status("HTTP/1.1 404 Not Found", "DAV:getetag", "none");
    EXPECT_EQ(status.statusCode, 404);
    EXPECT_EQ(status.propertyName, "DAV:getetag");
    EXPECT_EQ(status.description, "none");
    status.SetDescription("other");
    EXPECT_EQ(status.description, "other");
}

} // namespace
} // namespace kestrum
