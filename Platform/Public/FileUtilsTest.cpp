// File references as URLs: what HTML pages name their images and pages by.
#include "Platform/Public/FileUtils.h"

#include <gtest/gtest.h>

namespace {

// Backslashes become forward slashes, which stay unescaped, while a colon is escaped because the
// result is a path. Bytes outside ASCII are escaped one at a time, so E6 97 A5 gives %E6%97%A5.
TEST(FileUtils, ReferencesBecomePercentEncodedURLPaths)
{
    static const struct {
        const char* reference;
        const char* url;
    } kCases[] = {
        {"images\\image1.gif", "images/image1.gif"},
        {"images/a b.gif", "images/a%20b.gif"},
        {"Page: 3", "Page%3A%203"}, // no scheme
        {"a?b#c&d\"e<f>g'h", "a%3Fb%23c%26d%22e%3Cf%3Eg%27h"},
        {"100%.jpg", "100%25.jpg"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.gif", "%E6%97%A5%E6%9C%AC.gif"},
        {"A-Z_a.z~0", "A-Z_a.z~0"},
        {"", ""},
    };
    for (const auto& c : kCases) {
        // Names the failing case, since one EXPECT line serves the whole table.
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(FileUtils::ZelStringToURL(ZelString(c.reference)).GetPlatformString(), c.url);
    }
}

// Schemes match in either case, and "http:" needs both slashes where "MailTo:" needs none. A
// leading space is not trimmed away but refuses the URL.
TEST(FileUtilsTest, LinkTargetsAreTheWebAndMailSchemesWithoutControlCharacters)
{
    static const struct {
        const char* url;
        bool allowed;
    } kCases[] = {
        {"http://example.org/a", true}, {"HTTPS://example.org", true}, {"ftp://host/file", true},
        {"MailTo:someone@example.org", true}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
        {"http:/one-slash", false}, {"", false}, {"https://a\nb", false}, {"http://a\x7f", false},
        {" http://leading-space", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FileUtils::IsAllowedLinkURL(c.url), c.allowed);
    }
}

} // namespace
