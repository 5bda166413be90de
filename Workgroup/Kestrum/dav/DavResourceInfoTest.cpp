/*
 * Checks how listing XML becomes resource entries, and the text helpers beneath that. Lock and
 * Response build XML fragments, Parse wraps them in a multistatus and runs the real body reader,
 * and the tests pass the resulting records to AppendResourceInfo or ExtractLockOwnerName. The
 * expected values therefore depend on the parser as well as on the conversion. The last two tests
 * call the URL and XML text functions directly, without a body.
 */
#include "Workgroup/Kestrum/dav/DavResourceInfo.h"

#include "Workgroup/Kestrum/dav/DavResponseBody.h"
#include "Workgroup/Kestrum/dav/XmlText.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The owner argument is a complete element or "", so a case can leave the owner out altogether.
// The D prefix is bound by the root that Parse adds.
std::string Lock(const std::string& owner, const std::string& token)
{
    return "<D:activelock><D:locktype><D:write/></D:locktype><D:lockscope><D:exclusive/></D:lockscope>"
           "<D:depth>0</D:depth>" + owner + "<D:timeout>Second-600</D:timeout>"
           "<D:locktoken><D:href>" + token + "</D:href></D:locktoken></D:activelock>";
}

std::string Response(const std::string& href, const std::string& props)
{
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props +
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

std::vector<ResourceProperties> Parse(const std::string& responses)
{
    DavResponse response;
    // The reader expects the answer's own status line as the first status, and the response list
    // must exist because it is dereferenced on return.
    response.statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
    response.responses.emplace();
    // EXPECT is used because gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_EQ(ReadResponseBody("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">" + responses +
                                   "</D:multistatus>",
                               response),
              0);
    return *response.responses;
}

TEST(ResourceInfo, ListingOfACollection)
{
    // The length is larger than a signed 32-bit number can hold; it comes through because it is
    // kept as text.
    const std::string file =
        "<D:getcontentlength>3000000000</D:getcontentlength>"
        "<D:getlastmodified>Sun, 06 Nov 1994 08:49:37 GMT</D:getlastmodified>"
        "<D:getcontenttype>text/plain</D:getcontenttype><D:resourcetype/>"
        "<D:lockdiscovery>" + Lock("<D:owner>alice (MountID:1234)</D:owner>", "opaquelocktoken:1") +
        "</D:lockdiscovery>";
    // Four kinds of member: a relative collection with an empty lock property and an unreadable
    // date, a locked file, an absolute href on another server, and a name with a colon and no
    // properties.
    const auto responses = Parse(
        Response("/dav/docs/", "<D:resourcetype><D:collection/></D:resourcetype><D:lockdiscovery/>"
                               "<D:getlastmodified>not a date</D:getlastmodified>") +
        Response("/dav/docs/my%20file.txt", file) +
        Response("http://other:81/x/y", "<D:getcontenttype>a/b</D:getcontenttype>") +
        Response("odd:name", ""));
    std::vector<KestrumResourceInfo> entries;
    AppendResourceInfo(ServerRootOf("http://h:8080/dav/docs"), responses, entries);
    ASSERT_EQ(entries.size(), 4u);

    EXPECT_EQ(entries[0].url, "http://h:8080/dav/docs/");
    EXPECT_TRUE(entries[0].isCollection);
    EXPECT_FALSE(entries[0].isLocked);
    EXPECT_EQ(entries[0].displayName, "docs");
    EXPECT_EQ(entries[0].modifiedTime, 0);
    EXPECT_EQ(entries[0].modifiedText, "");

    EXPECT_EQ(entries[1].url, "http://h:8080/dav/docs/my%20file.txt");
    EXPECT_FALSE(entries[1].isCollection);
    EXPECT_TRUE(entries[1].isLocked);
    EXPECT_EQ(entries[1].lockOwner, "alice");
    EXPECT_EQ(entries[1].contentLength, "3000000000");
    EXPECT_EQ(entries[1].contentType, "text/plain");
    EXPECT_EQ(entries[1].lastModified, "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(entries[1].modifiedTime, 784111777);
    // The text depends on the local time zone and format, so just its presence is checked; the
    // exact moment is pinned by modifiedTime.
    EXPECT_FALSE(entries[1].modifiedText.empty());
    EXPECT_EQ(entries[1].displayName, "my file.txt"); // a local name: escapes decoded

    EXPECT_EQ(entries[2].url, "http://other:81/x/y");
    EXPECT_EQ(entries[2].displayName, "y");
    EXPECT_EQ(entries[3].url, "odd:name"); // holds ':', so not made absolute
}

// A listing reads a date once for the members that share it; each member
// still gets the texts of its own date, whatever the members before had.
TEST(ResourceInfo, EachMemberGetsTheTextsOfItsOwnDateWhenNeighboursShareOrDiffer)
{
    // The order matters: a date repeated at once, a new one, a failed one twice, then the first
    // again after others and after an empty one. Keeping the texts of the previous member by
    // mistake would show here.
    const char* dates[] = {"Sun, 06 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT",
                           "Mon, 07 Nov 1994 10:00:00 GMT", "not a date",
                           "not a date",                    "Sun, 06 Nov 1994 08:49:37 GMT",
                           "",                              "Sun, 06 Nov 1994 08:49:37 GMT"};
    std::string body;
    // An empty string leaves the element out, so that member has no date property at all.
    for (size_t i = 0; i < std::size(dates); ++i)
        body += Response("/d/f" + std::to_string(i),
                         *dates[i] ? std::string("<D:getlastmodified>") + dates[i] + "</D:getlastmodified>" : "");
    const auto responses = Parse(body);
    ASSERT_EQ(responses.size(), std::size(dates));
    std::vector<KestrumResourceInfo> entries;
    AppendResourceInfo("http://h", responses, entries);
    ASSERT_EQ(entries.size(), responses.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(dates[i]);
        // This overload starts with an empty memo, so its result cannot come from a neighbour and
        // serves as the reference.
        const KestrumResourceInfo alone = ResourceInfoOf("http://h", responses[i]);
        EXPECT_EQ(entries[i].lastModified, dates[i]);
        EXPECT_EQ(entries[i].modifiedText, alone.modifiedText);
        EXPECT_EQ(entries[i].modifiedTime, alone.modifiedTime);
    }
    EXPECT_EQ(entries[0].modifiedTime, 784111777);
    // 25 hours, 10 minutes and 23 seconds after the first date: 784111777 + 90623.
    EXPECT_EQ(entries[2].modifiedTime, 784202400);
    EXPECT_NE(entries[2].modifiedText, entries[1].modifiedText);
    EXPECT_EQ(entries[3].modifiedTime, 0);
    EXPECT_EQ(entries[3].modifiedText, "");
    EXPECT_EQ(entries[5].modifiedText, entries[0].modifiedText);
    EXPECT_EQ(entries[6].modifiedText, "");
}

TEST(ResourceInfo, LockOwnerNames)
{
    // The name is cut at the first " (" when something stands between the parentheses, and
    // references are resolved after the cut. Without an owner, or with two locks, there is no
    // single name to give.
    struct Case {
        const char* what;
        std::string locks;
        const char* owner;
    } cases[] = {
        {"name and identifier", Lock("<D:owner>Bob Smith (MountID:9)</D:owner>", "t:1"), "Bob Smith"},
        {"check-out form", Lock("<D:owner>bob ([MountID:9])</D:owner>", "t:1"), "bob"},
        {"single word", Lock("<D:owner>carol</D:owner>", "t:1"), "carol"},
        {"empty parentheses", Lock("<D:owner>dave ()</D:owner>", "t:1"), "dave ()"},
        {"escaped text", Lock("<D:owner>a&amp;b &lt;x&gt; (MountID:9)</D:owner>", "t:1"), "a&b <x>"},
        {"no owner", Lock("", "t:1"), ""},
        {"two locks", Lock("<D:owner>a (1)</D:owner>", "t:1") + Lock("<D:owner>b (2)</D:owner>", "t:2"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto responses = Parse(Response("/r", "<D:lockdiscovery>" + c.locks + "</D:lockdiscovery>"));
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(ExtractLockOwnerName(responses[0]), c.owner);
        std::vector<KestrumResourceInfo> entries;
        AppendResourceInfo("http://h", responses, entries);
        // The lock flag comes from the text of the lock property, not from the owner, so it is set
        // even where the expected name is empty.
        EXPECT_TRUE(entries[0].isLocked);
    }
}

TEST(ResourceInfo, ServerRoot)
{
    EXPECT_EQ(ServerRootOf("http://h:8080/dav/x"), "http://h:8080");
    // The third slash may be the last character; with just the two of "//" there is no root.
    EXPECT_EQ(ServerRootOf("http://h/"), "http://h");
    EXPECT_EQ(ServerRootOf("http://h"), "");
    EXPECT_EQ(ServerRootOf(""), "");
}

TEST(XmlText, ReferencesResolved)
{
    EXPECT_EQ(UnescapeXmlText("a&lt;b&gt;&amp;&quot;&apos;"), "a<b>&\"'");
    // 65 is "A", hexadecimal 42 is "B", and E9 becomes the two UTF-8 bytes C3 A9.
    EXPECT_EQ(UnescapeXmlText("&#65;&#x42;&#xe9;"), "AB\xc3\xa9");
    // What does not form a valid reference stays as written: an unknown name, a bare "&", a
    // missing number, a surrogate code point, a missing semicolon.
    EXPECT_EQ(UnescapeXmlText("&bogus; & &#; &#xD800; &lt"), "&bogus; & &#; &#xD800; &lt");
    // Filled beforehand to show that a refused element leaves the output alone.
    std::string content = "kept";
    EXPECT_FALSE(OwnerElementContent("<a/>", content));
    EXPECT_EQ(content, "kept");
    EXPECT_TRUE(OwnerElementContent("<D:owner xmlns:D=\"DAV:\">x (1)</D:owner>", content));
    EXPECT_EQ(content, "x (1)");
}

} // namespace
} // namespace kestrum
