/*
 * Checks that a WebDAV answer body ends up in the caller's record, and that a failed read puts the
 * record back. The first tests read whole bodies from memory and look at lock selection, statuses
 * and error codes; the next compares a file with memory. The ResponseBodyReader tests feed one
 * small listing in pieces and compare records through Described. ListingRecord starts them with an
 * earlier response, so a rollback that empties the lists, instead of returning to their starting
 * sizes, is noticed.
 */
#include "Workgroup/Kestrum/dav/DavResponseBody.h"

#include "Workgroup/Kestrum/settings/TestFolder.h"
#include "Workgroup/Kestrum/xml/TestFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kestrum {
namespace {

std::string HeaderValue(const std::string& line)
{
    // Without a colon, find gives npos and npos + 1 is 0, so the whole line is the value. The
    // value must hold something other than spaces: otherwise the last substr gets npos as its
    // start and throws.
    std::string value = line.substr(line.find(':') + 1);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value.substr(value.find_first_not_of(' '));
}

// Put into the lock's depth before a read. The bodies here carry "0" or "1", so a "-" afterwards
// means no lock was copied into the record.
const std::string kUntouched = "-";

// With a null token the header map exists but lacks the entry, which makes the reader take the
// first lock. The name is set in lower case while the reader asks for "Lock-Token", so the lookup
// has to ignore case. An engaged lock member is what makes the reader look for a lock at all.
DavResponse LockResponse(const char* lockToken)
{
    DavResponse response;
    response.statuses.emplace(1, HttpStatus("HTTP/1.1 200 OK"));
    response.headers.emplace();
    if (lockToken)
        response.headers->Set("lock-token", lockToken);
    response.lock.emplace();
    return response;
}

TEST(ReadResponseBody, LockAnswersOfRealServers)
{
    for (const char* server : {"apache", "lighttpd"}) {
        SCOPED_TRACE(server);
        const std::string header = HeaderValue(Fixture(std::string(server) + "/lock-token.txt"));
        DavResponse response = LockResponse(header.c_str());
        ASSERT_EQ(ReadResponseBody(Fixture(std::string(server) + "/lock.xml"), response), 0);
        ASSERT_EQ(response.lock->lockToken.size(), 1u);
        // The header holds the token in angle brackets and the body holds it bare, so the brackets
        // are added before comparing.
        EXPECT_EQ("<" + response.lock->lockToken[0] + ">", header);
        EXPECT_EQ(response.lock->lockEntry.lockScope, "exclusive");
        EXPECT_EQ(response.lock->timeout, "Second-600");
    }
}

TEST(ReadResponseBody, MatchesTheLockTokenHeader)
{
    // The two locks differ in depth, 0 and 1, so the depth found afterwards tells which one was
    // copied.
    const std::string twoLocks =
        "<D:prop xmlns:D=\"DAV:\"><D:lockdiscovery>"
        "<D:activelock><D:lockscope><D:shared/></D:lockscope><D:locktype><D:write/></D:locktype><D:depth>0</D:depth>"
        "<D:locktoken><D:href>urn:one</D:href></D:locktoken></D:activelock>"
        "<D:activelock><D:lockscope><D:shared/></D:lockscope><D:locktype><D:write/></D:locktype><D:depth>1</D:depth>"
        "<D:locktoken><D:href>urn:two</D:href></D:locktoken></D:activelock>"
        "</D:lockdiscovery></D:prop>";
    struct Case {
        const char* header; // null: no header
        int32_t result;
        const char* depth; // of the lock member afterwards; "-" untouched
    };
    // "<urn:two>" picks the second lock. Without brackets no token is read, and "<urn:three>"
    // matches neither lock; both give 0 and leave the record's lock alone. With no header the
    // first lock is taken.
    const Case cases[] = {
        {"<urn:two>", 0, "1"},
        {"urn:two", 0, "-"},
        {"<urn:three>", 0, "-"},
        {nullptr, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header ? c.header : "no header");
        DavResponse response = LockResponse(c.header);
        response.lock->depth = kUntouched;
        EXPECT_EQ(ReadResponseBody(twoLocks, response), c.result);
        EXPECT_EQ(response.lock->depth, c.depth);
    }

    // No token and no lock is the one combination that gives kDavNoActiveLock, whether the header
    // map is empty or absent.
    DavResponse noLocks = LockResponse(nullptr);
    EXPECT_EQ(ReadResponseBody("<D:prop xmlns:D=\"DAV:\"><D:lockdiscovery/></D:prop>", noLocks), kDavNoActiveLock);
    DavResponse noHeaders;
    noHeaders.lock.emplace();
    EXPECT_EQ(ReadResponseBody("<D:prop xmlns:D=\"DAV:\"/>", noHeaders), kDavNoActiveLock);
    // With a token in the header, a well-formed body without locks is not an error: nothing
    // matches, so the result is 0.
    DavResponse emptyModel = LockResponse("<urn:x>");
    emptyModel.lock->depth = kUntouched;
    EXPECT_EQ(ReadResponseBody("<other/>", emptyModel), 0);
    EXPECT_EQ(emptyModel.lock->depth, kUntouched);
}

TEST(ReadResponseBody, MultistatusAndBrokenBodies)
{
    DavResponse response;
    response.statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
    response.responses.emplace();
    ASSERT_EQ(ReadResponseBody("<multistatus xmlns=\"DAV:\"><response><href>/a</href><propstat><prop><getetag>e"
                               "</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
                               "<responsedescription>all fine</responsedescription></multistatus>",
                               response),
              0);
    EXPECT_EQ(response.statuses->front().description, "all fine");
    // The 207 line comes first and receives the description; the status of the one property
    // follows it.
    ASSERT_EQ(response.statuses->size(), 2u);
    EXPECT_EQ((*response.statuses)[1].propertyName, "DAV:getetag");
    ASSERT_EQ(response.responses->size(), 1u);

    // The unclosed response makes the XML ill-formed, and both lists return to their sizes before
    // the read, 1 and 0.
    DavResponse broken;
    broken.statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
    broken.responses.emplace();
    EXPECT_EQ(ReadResponseBody("<multistatus xmlns=\"DAV:\"><response>", broken), kDavBadResponseXml);
    EXPECT_EQ(broken.statuses->size(), 1u);
    EXPECT_TRUE(broken.responses->empty());
    // The error code is given only to a record with a status list; this one has none, so even "not
    // xml" gives 0.
    DavResponse silent;
    EXPECT_EQ(ReadResponseBody("not xml", silent), 0);
}

// A body read from its file gives what the same bytes give in memory, and a
// body that breaks after complete responses keeps none of them.
TEST(ReadResponseBody, FromAFileAsFromMemory)
{
    const std::string response =
        "<response><href>/a</href><propstat><prop><getetag>e</getetag><resourcetype><collection/></resourcetype>"
        "</prop><status>HTTP/1.1 200 OK</status></propstat></response>";
    std::string whole = "<multistatus xmlns=\"DAV:\">";
    // One response is 164 bytes, so 2000 of them make 328000, more than the 256 KiB the file
    // reader hands over at once. The file is thus parsed in several pieces, with a cut inside the
    // body.
    for (int i = 0; i < 2000; ++i)
        whole += response;
    // Stops inside the href of response 2001, when 2000 complete ones have already gone into the
    // record.
    std::string broken = whole + "<response><href>/b";
    whole += "<responsedescription>done</responsedescription></multistatus>";
    TestFolder folder("responsebody");
    for (const std::string* body : {&whole, &broken}) {
        const std::string path = folder / "body.xml";
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is read. Binary mode keeps them unchanged, and opening again replaces the
        // previous body.
        std::ofstream(path, std::ios::binary) << *body;
        DavResponse fromFile, fromMemory;
        for (DavResponse* r : {&fromFile, &fromMemory}) {
            r->statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
            r->responses.emplace();
        }
        const int32_t read = ReadResponseBodyFile(path, fromFile);
        EXPECT_EQ(read, ReadResponseBody(*body, fromMemory));
        EXPECT_EQ(read, body == &whole ? 0 : kDavBadResponseXml);
        // Each response has two properties with a status of their own, so the whole body gives 1 +
        // 2 * 2000 = 4001 statuses. The broken one keeps just the status line it began with.
        ASSERT_EQ(fromFile.statuses->size(), body == &whole ? 1 + 2 * 2000u : 1u);
        ASSERT_EQ(fromFile.responses->size(), body == &whole ? 2000u : 0u);
        ASSERT_EQ(fromMemory.statuses->size(), fromFile.statuses->size());
        for (size_t i = 0; i < fromFile.statuses->size(); ++i) {
            EXPECT_EQ((*fromFile.statuses)[i].propertyName, (*fromMemory.statuses)[i].propertyName);
            EXPECT_EQ((*fromFile.statuses)[i].description, (*fromMemory.statuses)[i].description);
        }
        for (size_t i = 0; i < fromFile.responses->size(); ++i)
            for (const auto& [name, record] : (*fromFile.responses)[i].properties)
                EXPECT_EQ(record.m_xml, (*fromMemory.responses)[i].properties.at(name).m_xml);
    }
}

// Everything a read put into the record, as one text to compare.
std::string Described(const DavResponse& response)
{
    // Both lists are dereferenced, so the record must have them, as those from ListingRecord do.
    std::ostringstream out;
    for (const HttpStatus& status : *response.statuses)
        out << status.statusCode << ' ' << status.propertyName << " [" << status.description << "]\n";
    for (const ResourceProperties& resource : *response.responses) {
        out << "href " << resource.href << '\n';
        for (const auto& [name, record] : resource.properties)
            out << "  " << name << " = " << record.GetValue() << " | " << record.GetXml() << '\n';
    }
    return out.str();
}

// A record as a listing begins it: its status line, and one earlier
// response that no read may take away.
DavResponse ListingRecord()
{
    DavResponse response;
    response.statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
    response.responses.emplace(1);
    response.responses->front().href = "/earlier";
    return response;
}

// Names with a namespace declared on the root, text with an entity, a CDATA
// section and a character of three bytes, an XML property, a second
// propstat and a description: every kind of token a cut can fall inside.
const std::string kSmallListing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\" xmlns:x=\"urn:x\">"
    "<D:response><D:href>/c/caf%C3%A9 &amp; t\xe2\x82\xac.mrbd</D:href><D:propstat><D:prop>"
    "<D:getcontentlength>1234</D:getcontentlength><D:getlastmodified>Mon, 28 Dec 2026 04:00:00 GMT"
    "</D:getlastmodified><x:note><![CDATA[a<b]]></x:note></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
    "</D:propstat><D:propstat><D:prop><D:lockdiscovery/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status>"
    "</D:propstat></D:response>"
    "<D:response><D:href>/c/sub/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype>"
    "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
    "<D:responsedescription>two</D:responsedescription></D:multistatus>\n";

// A body cut into two pieces anywhere (inside a name, an entity, a CDATA
// section or a character) gives what it gives whole, and so does a body fed
// a byte at a time.
TEST(ResponseBodyReader, PiecesCutAnywhereGiveWhatTheWholeBodyGives)
{
    DavResponse whole = ListingRecord();
    ASSERT_EQ(ReadResponseBody(kSmallListing, whole), 0);
    // The earlier response plus the two of the listing.
    ASSERT_EQ(whole.responses->size(), 3u);
    const std::string expected = Described(whole);
    // Both ends are included: at 0 and at the full size one of the pieces is empty, which Feed
    // accepts without passing it to the parser.
    for (size_t cut = 0; cut <= kSmallListing.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        DavResponse pieces = ListingRecord();
        // The reader keeps a reference to the record, so the record is declared first and outlives
        // it. Finish marks the reader done; without that call its destructor would take the
        // responses out again.
        ResponseBodyReader reader(pieces);
        ASSERT_TRUE(reader.Feed(std::string_view(kSmallListing).substr(0, cut)));
        ASSERT_TRUE(reader.Feed(std::string_view(kSmallListing).substr(cut)));
        ASSERT_EQ(reader.Finish(), 0);
        ASSERT_EQ(Described(pieces), expected);
    }
    DavResponse bytes = ListingRecord();
    ResponseBodyReader reader(bytes);
    // The three-byte character and the entity are spread over several calls here, so the parser
    // has to carry unfinished tokens from one to the next.
    for (char c : kSmallListing)
        ASSERT_TRUE(reader.Feed(std::string_view(&c, 1)));
    ASSERT_EQ(reader.Finish(), 0);
    EXPECT_EQ(Described(bytes), expected);
}

// A body that never arrives whole leaves the record as it was, whether the
// transfer stops at any byte (Abandon, or the reader dropped unfinished) or
// the body breaks after complete responses (Finish).
TEST(ResponseBodyReader, ABodyThatNeverArrivesWholeLeavesTheRecordAsItWas)
{
    const std::string before = Described(ListingRecord());
    // The full size is left out. At the last cut just the final line break is missing, yet the
    // record must still be put back, because Finish was not reached.
    for (size_t cut = 0; cut < kSmallListing.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        DavResponse abandoned = ListingRecord(), dropped = ListingRecord();
        {
            ResponseBodyReader reader(abandoned);
            ASSERT_TRUE(reader.Feed(std::string_view(kSmallListing).substr(0, cut)));
            // Abandon marks the reader both failed and done: Feed then refuses further bytes, and
            // Finish returns 0 at once without reporting an error.
            reader.Abandon();
            EXPECT_FALSE(reader.Feed(std::string_view(kSmallListing).substr(cut))) << "nothing is read afterwards";
            EXPECT_EQ(reader.Finish(), 0);
        }
        {
            // The inner block ends the reader's life before the comparison below; its destructor
            // does the rollback, as neither Finish nor Abandon was called.
            ResponseBodyReader reader(dropped);
            ASSERT_TRUE(reader.Feed(std::string_view(kSmallListing).substr(0, cut)));
        }
        ASSERT_EQ(Described(abandoned), before);
        ASSERT_EQ(Described(dropped), before);
    }
    // Two complete responses, then an end tag where the root is still open, so there are added
    // entries to take back.
    const std::string broken = kSmallListing.substr(0, kSmallListing.find("<D:responsedescription>")) + "</D:response>";
    DavResponse refused = ListingRecord();
    ResponseBodyReader reader(refused);
    EXPECT_FALSE(reader.Feed(broken)) << "an end tag that does not match is refused at once";
    // After a failed Feed, Finish does not parse again; it restores the list sizes and gives the
    // code because the record has a status list.
    EXPECT_EQ(reader.Finish(), kDavBadResponseXml);
    EXPECT_EQ(Described(refused), before);
    DavResponse cut = ListingRecord();
    ResponseBodyReader unfinished(cut);
    // Half a body breaks no rule so far, so Feed accepts it. That the document is incomplete shows
    // when Finish tells the parser that no more bytes follow.
    EXPECT_TRUE(unfinished.Feed(kSmallListing.substr(0, kSmallListing.size() / 2)));
    EXPECT_EQ(unfinished.Finish(), kDavBadResponseXml) << "a body that stops inside is ill-formed";
    EXPECT_EQ(Described(cut), before);
}

} // namespace
} // namespace kestrum
