/*
 * Checks the WebDAV response-body reader against recorded server answers and hand-written bodies.
 * Many tests go through Read, which parses a complete body and copies its multistatus model into a
 * DavResponse, then look at the two lists this fills: responses with their property maps, and
 * statuses, where entry 0 is a line Read puts there itself. Others use the parser's model
 * directly, walking its Response objects, exporting properties or writing the lock discovery back
 * as XML. One test gives the parser a record up front and compares what arrives through its
 * callback with the model-based result.
 */
#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/xml/PropExporter.h"
#include "Workgroup/Kestrum/xml/TestFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum {
namespace {

// Parses a body and adds every response to a record with both lists, the
// status list starting with the response's own status line.
DavResponse Read(const std::string& body, bool* parsed = nullptr)
{
    DavResponseParser parser;
    const bool ok = parser.Parse(body, true);
    // A failed parse does not stop the helper; a caller that passes no pointer learns of it only
    // from what the lists hold.
    if (parsed)
        *parsed = ok;
    DavResponse response;
    // Both lists have to exist before AddResponsesTo: AddTo fills only members that are present,
    // and adds statuses only if the responses list is there too. With one status already in place,
    // those from the body start at index 1.
    response.statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
    response.responses.emplace();
    AddResponsesTo(parser.MultiStatus(), response);
    return response;
}

// Looks a property up by its full name, namespace and local part run together. An absent name is a
// non-fatal failure, so the test goes on with an empty record. The reference otherwise points into
// the entry, which must outlive it.
const PropertyRecord& Property(const ResourceProperties& entry, const std::string& name)
{
    // Static because a reference to it is returned.
    static const PropertyRecord missing;
    auto it = entry.properties.find(name);
    EXPECT_NE(it, entry.properties.end()) << name;
    return it == entry.properties.end() ? missing : it->second;
}

// Null both when the record has no value object and when the object is of another class. The
// record still owns what the pointer refers to.
template <class Value>
const Value* ValueOf(const PropertyRecord& record)
{
    return dynamic_cast<const Value*>(record.m_valueObject.get());
}

// An absent value object or one of another kind gives an empty list, so a caller's check of the
// size covers those cases as well.
std::vector<LockEntry> SupportedLocks(const PropertyRecord& record)
{
    std::vector<LockEntry> entries;
    if (auto* value = ValueOf<SupportedLockPropertyValue>(record))
        value->GetSupportedLocks(entries);
    return entries;
}

// The two servers escape the same file name differently, one leaving "&" as it is and the other
// sending "%26". Hrefs are therefore expected exactly as sent, without decoding or normalizing.
TEST(MultiStatus, ReadsCollectionListingsOfRealServers)
{
    struct Server {
        const char* fixture;
        const char* fileHref;
        // Distinct property names expected in the file's map, whatever their status.
        size_t propertiesOfFile;
    };
    const Server servers[] = {
        {"apache/propfind-allprop.xml", "/docs/b%20&%20c.txt", 8},
        {"lighttpd/propfind-allprop.xml", "/docs/b%20%26%20c.txt", 6},
    };
    for (const Server& server : servers) {
        SCOPED_TRACE(server.fixture);
        bool parsed = false;
        const DavResponse response = Read(Fixture(server.fixture), &parsed);
        ASSERT_TRUE(parsed);
        // Fatal, because the next line indexes the list.
        ASSERT_EQ(response.responses->size(), 4u);
        const ResourceProperties& folder = (*response.responses)[0];
        EXPECT_EQ(folder.href, "/docs/");
        const ResourceProperties* file = nullptr;
        // Only the folder's position is relied on; the file is searched for by href, so the order
        // of the other entries does not matter.
        for (const ResourceProperties& entry : *response.responses)
            if (entry.href == server.fileHref)
                file = &entry;
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->properties.size(), server.propertiesOfFile);

        // Text properties carry no value object; element content is XML.
        EXPECT_EQ(Property(*file, "DAV:getcontentlength").GetValue(), "14");
        EXPECT_EQ(Property(*file, "DAV:getcontentlength").m_valueObject, nullptr);
        EXPECT_EQ(Property(*file, "DAV:getlastmodified").GetValue(), "Mon, 21 Dec 2026 12:07:39 GMT");
        const auto* folderType = ValueOf<XmlPropertyValue>(Property(folder, "DAV:resourcetype"));
        ASSERT_NE(folderType, nullptr);
        EXPECT_NE(folderType->Text().find("<A:collection/>"), std::string::npos);

        const std::vector<LockEntry> locks = SupportedLocks(Property(*file, "DAV:supportedlock"));
        ASSERT_EQ(locks.size(), 2u);
        EXPECT_EQ(locks[0].lockScope, "exclusive");
        EXPECT_EQ(locks[1].lockScope, "shared");
        EXPECT_EQ(locks[1].lockType, "write");
        auto* discovery = ValueOf<LockDiscoveryPropertyValue>(Property(*file, "DAV:lockdiscovery"));
        ASSERT_NE(discovery, nullptr);
        EXPECT_FALSE(discovery->IsValid()); // no locks held

        // One status per property behind the response's own line.
        size_t properties = 0;
        // This sum matches the statuses only while no property is repeated within a response. A
        // repeated one adds a status but no map entry, as PropertyKindsAndDuplicates shows.
        for (const ResourceProperties& entry : *response.responses)
            properties += entry.properties.size();
        ASSERT_EQ(response.statuses->size(), 1 + properties);
        // Index 1 is the first status taken from the body, that of the folder's first property. A
        // property name is set because it comes from a propstat; statuses of href responses leave
        // it empty.
        const HttpStatus& second = (*response.statuses)[1];
        EXPECT_EQ(second.statusCode, 200);
        EXPECT_EQ(second.hrefs, std::vector<std::string>{"/docs/"});
        EXPECT_FALSE(second.propertyName.empty());
    }
}

// Records made once per distinct property and copied after are those that
// writing and reading back each property gives.
TEST(MultiStatus, SharedRecordsAreThoseOfEachProperty)
{
    for (const char* fixture : {"apache/propfind-allprop.xml", "lighttpd/propfind-allprop.xml",
                                "apache/propfind-locks.xml", "lighttpd/propfind-locks.xml"}) {
        SCOPED_TRACE(fixture);
        DavResponseParser parser;
        ASSERT_TRUE(parser.Parse(Fixture(fixture), true));
        // One exporter serves all responses and both passes, so that it meets properties it has
        // exported before.
        PropExporter exporter;
        std::vector<const Response*> responses;
        parser.MultiStatus().GetResponses(responses);
        size_t compared = 0;
        // In the second pass each property has been through the exporter already, which puts
        // repeated exports to the test against a fresh Export of the property itself.
        for (int pass = 0; pass < 2; ++pass) {
            for (const Response* response : responses) {
                std::vector<PropStat> propStats;
                // A response of another kind leaves propStats empty and adds nothing to the
                // comparison.
                if (auto* withProps = dynamic_cast<const PropStatResponse*>(response))
                    withProps->GetPropStats(propStats);
                for (const PropStat& propStat : propStats) {
                    std::vector<const Prop*> props;
                    propStat.GetProps(props);
                    for (const Prop* prop : props) {
                        // Fresh records for each property, so a member that an export fails to set
                        // cannot pass with the value of the one before.
                        PropertyRecord shared, own;
                        exporter.Export(*prop, shared);
                        prop->Export(own);
                        EXPECT_EQ(shared.m_name, own.m_name);
                        EXPECT_EQ(shared.m_value, own.m_value);
                        EXPECT_EQ(shared.m_xml, own.m_xml);
                        // The value objects are compared through their dumps, as the pointers
                        // themselves may differ. A null object leaves its string empty and so
                        // differs from one that dumps text.
                        std::ostringstream sharedValue, ownValue;
                        if (shared.m_valueObject)
                            shared.m_valueObject->Dump(sharedValue);
                        if (own.m_valueObject)
                            own.m_valueObject->Dump(ownValue);
                        EXPECT_EQ(sharedValue.str(), ownValue.str());
                        ++compared;
                    }
                }
            }
        }
        // Without this the test would pass on a body in which no property was found. Both passes
        // count the same properties, so the total is even and more than 4 means at least 3
        // properties per pass.
        EXPECT_GT(compared, 4u);
    }
}

// A response as text: its href and each property's name, value, XML and
// value object, in the map's order.
std::string Described(const ResourceProperties& entry)
{
    std::ostringstream out;
    out << entry.href << '\n';
    for (const auto& [name, record] : entry.properties) {
        out << name << " = [" << record.m_value.View() << "] [" << record.m_xml.View() << "]";
        // A null object adds nothing to the line, so having one on only one side shows up as a
        // difference.
        if (record.m_valueObject)
            record.m_valueObject->Dump(out);
        out << '\n';
    }
    return out.str();
}

// Two statuses give the same text when code, property name, description and the hrefs in their
// order agree. The reason phrase is not part of it.
std::string Described(const HttpStatus& status)
{
    std::ostringstream out;
    out << status.statusCode << ' ' << status.propertyName << ' ' << status.description;
    for (const std::string& href : status.hrefs)
        out << ' ' << href;
    return out.str();
}

// Responses handed over as they complete, whether the record keeps them or
// only tells them, are those of the body's whole model: the objects one
// response leaves serve the next without anything of it showing there.
TEST(MultiStatus, ResponsesHandedOverAreThoseOfTheWholeModel)
{
    // The property counts run 4, none, 2, 7, then a refused response, then 1. Storage passed from
    // one response to the next thus has to shrink, grow and shrink again, and anything left over
    // would appear in the descriptions.
    const std::string mixed =
        "<D:multistatus xmlns:D=\"DAV:\" xmlns:Z=\"urn:z\">"
        // text properties, one of them long, and a missing one
        "<D:response><D:href>/m/one</D:href><D:propstat><D:prop>"
        "<D:getcontentlength>12</D:getcontentlength>"
        "<D:getcontenttype>application/x-a-rather-long-content-type-name</D:getcontenttype>"
        "<Z:note>first note</Z:note></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "<D:propstat><D:prop><D:lockdiscovery/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status>"
        "</D:propstat></D:response>"
        // an href response between two with properties
        "<D:response><D:href>/m/gone</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>"
        // fewer properties, one of them XML, one short text where a long one was
        "<D:response><D:href>/m/two/</D:href><D:propstat><D:prop>"
        "<D:resourcetype><D:collection/></D:resourcetype><D:getcontenttype>x/y</D:getcontenttype>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status><D:responsedescription>fine</D:responsedescription>"
        "</D:propstat><D:responsedescription>a folder</D:responsedescription></D:response>"
        // more properties than any before, in three propstats, one empty text
        "<D:response><D:href>/m/three</D:href>"
        "<D:propstat><D:prop><Z:a>1</Z:a><Z:b></Z:b><Z:c>3</Z:c><Z:d>4</Z:d></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "<D:propstat><D:prop><Z:e>5</Z:e><Z:f><Z:g>seven</Z:g></Z:f></D:prop>"
        "<D:status>HTTP/1.1 403 Forbidden</D:status></D:propstat>"
        "<D:propstat><D:prop><D:getcontentlength>99</D:getcontentlength></D:prop>"
        "<D:status>HTTP/1.1 424 Failed Dependency</D:status></D:propstat></D:response>"
        // a propstat without a status is refused whole
        "<D:response><D:href>/m/bad</D:href><D:propstat><D:prop><Z:a>x</Z:a></D:prop></D:propstat>"
        "</D:response>"
        // and the one after it starts clean
        "<D:response><D:href>/m/four</D:href><D:propstat><D:prop><Z:note>second</Z:note></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "</D:multistatus>";
    const std::string bodies[] = {Fixture("apache/propfind-allprop.xml"), Fixture("lighttpd/propfind-allprop.xml"),
                                  Fixture("apache/propfind-locks.xml"), Fixture("lighttpd/propfind-locks.xml"),
                                  mixed};
    for (const std::string& body : bodies) {
        // The bodies have no names, so the first 120 characters identify the one that failed.
        SCOPED_TRACE(body.substr(0, 120));
        bool parsed = false;
        // The reference result: this parser gets no record, and the lists are filled from its
        // model after the whole body has been read.
        const DavResponse whole = Read(body, &parsed);
        ASSERT_TRUE(parsed);
        // Makes sure that there is something to compare, since two empty results would agree as
        // well.
        ASSERT_FALSE(whole.responses->empty());
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(keep ? "kept" : "told only");
            DavResponse record;
            record.statuses.emplace(1, HttpStatus("HTTP/1.1 207 Multi-Status"));
            record.responses.emplace();
            // Set before parsing, as responses are handed over while the body is being read. When
            // false, the callback still gets each response but the list stays empty.
            record.keepResponses = keep;
            std::vector<std::string> told;
            std::vector<size_t> indices;
            record.onResponse = [&](const ResourceProperties& entry, size_t index) {
                // Turned into text inside the callback and not kept by reference, because the
                // parser may use the same object for the next response.
                told.push_back(Described(entry));
                indices.push_back(index);
            };
            // The parser works on the record through this pointer, so the record has to outlive
            // the parse. No AddResponsesTo follows: the lists and the callback are served during
            // Parse.
            DavResponseParser parser(&record);
            ASSERT_TRUE(parser.Parse(body, true));
            // Fatal, since the loop below indexes both lists by the same number.
            ASSERT_EQ(told.size(), whole.responses->size());
            for (size_t i = 0; i < told.size(); ++i) {
                EXPECT_EQ(told[i], Described((*whole.responses)[i])) << "response " << i;
                // The index counts responses with properties, not all those in the body. "/m/two/"
                // is the third response of the mixed body but comes with index 1, because
                // "/m/gone" has only a status and is not told. The count goes on even when nothing
                // is kept.
                EXPECT_EQ(indices[i], i);
            }
            EXPECT_EQ(record.responses->size(), keep ? whole.responses->size() : 0u);
            // Statuses are collected in both modes, including those of href responses, for which
            // the callback is not called.
            ASSERT_EQ(record.statuses->size(), whole.statuses->size());
            for (size_t i = 0; i < whole.statuses->size(); ++i)
                EXPECT_EQ(Described((*record.statuses)[i]), Described((*whole.statuses)[i])) << "status " << i;
        }
    }
}

// Each fixture describes one file under one exclusive write lock. The expected token is read from
// a file stored beside the answer and not written into the test, so the two have to belong
// together.
TEST(MultiStatus, ReadsLockDiscoveryOfRealServers)
{
    struct Server {
        const char* fixture;
        const char* tokenFile;
        const char* depth;
        // Whether the owner text is checked for this server.
        bool ownerKept;
    };
    const Server servers[] = {
        {"apache/propfind-locks.xml", "apache/lock-token.txt", "infinity", true},
        {"lighttpd/propfind-locks.xml", "lighttpd/lock-token.txt", "0", false},
    };
    for (const Server& server : servers) {
        SCOPED_TRACE(server.fixture);
        const DavResponse response = Read(Fixture(server.fixture));
        ASSERT_EQ(response.responses->size(), 1u);
        const ResourceProperties& file = response.responses->front();
        EXPECT_EQ(file.href, "/docs/a.txt");
        auto* discovery = ValueOf<LockDiscoveryPropertyValue>(Property(file, "DAV:lockdiscovery"));
        ASSERT_NE(discovery, nullptr);
        std::vector<ActiveLock> locks;
        discovery->GetActiveLocks(locks);
        ASSERT_EQ(locks.size(), 1u);
        const std::string header = Fixture(server.tokenFile);
        // Cuts out what stands between the first "<" and the last ">". For "<ab>" these are at 0
        // and 3, so 3 - 0 - 1 = 2 characters are taken from position 1, giving "ab". The body is
        // expected to carry the token without the brackets.
        const std::string token = header.substr(header.find('<') + 1, header.rfind('>') - header.find('<') - 1);
        EXPECT_EQ(locks[0].lockToken, std::vector<std::string>{token});
        EXPECT_EQ(locks[0].lockEntry.lockScope, "exclusive");
        EXPECT_EQ(locks[0].lockEntry.lockType, "write");
        EXPECT_EQ(locks[0].depth, server.depth);
        EXPECT_EQ(locks[0].timeout, "Second-600");
        if (server.ownerKept) {
            // The owner is kept as raw XML: entities stay escaped, and the line break in front of
            // the element belongs to the text.
            EXPECT_EQ(locks[0].owner.Text(), "\r\n<A:owner xmlns:A=\"DAV:\">j&amp;d &lt;x&gt; (MountID:1234)</A:owner>");
        }
        EXPECT_EQ(SupportedLocks(Property(file, "DAV:supportedlock")).size(), 2u);

        // The unknown property comes back in a 404 propstat under its own
        // namespace.
        const HttpStatus* missing = nullptr;
        // A status names its property by the full name, so the namespace "urn:x:" and "missing"
        // stand together without a separator.
        for (const HttpStatus& status : *response.statuses)
            if (status.propertyName == "urn:x:missing")
                missing = &status;
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->statusCode, 404);
        EXPECT_EQ(missing->reasonPhrase, "Not Found");
        // A property answered with 404 still gets a record in the map. Whether the resource really
        // has it can be told only from the status.
        EXPECT_EQ(Property(file, "urn:x:missing").m_xml, "\r\n<A:missing xmlns:A=\"urn:x:\"/>");
    }
}

TEST(MultiStatus, LockAnswerGoesToTheLockDiscovery)
{
    for (const char* fixture : {"apache/lock.xml", "lighttpd/lock.xml"}) {
        SCOPED_TRACE(fixture);
        DavResponseParser parser;
        ASSERT_TRUE(parser.Parse(Fixture(fixture), true));
        // A lock answer parses successfully without being a multistatus, so a true result from
        // Parse does not say which of the two models was filled. The multistatus one is then
        // empty, not an error to ask for.
        EXPECT_FALSE(parser.IsMultiStatus());
        EXPECT_EQ(parser.GetMultiStatus().ResponseCount(), 0u);
        const LockDiscoveryProp discovery = parser.GetLockDiscovery();
        ASSERT_EQ(discovery.ActiveLocks().size(), 1u);
        EXPECT_EQ(discovery.ActiveLocks()[0].lockToken.size(), 1u);
    }

    // Written back: owner raw without line breaks, under the writer's prefix.
    DavResponseParser parser;
    ASSERT_TRUE(parser.Parse(Fixture("apache/lock.xml"), true));
    std::ostringstream out;
    NamespaceXmlWriter writer(out, true, false);
    parser.LockDiscovery().Write(writer);
    // The prefix is declared once on the outer element and used by the elements below. The owner
    // repeats the declaration because its stored text is inserted as it is.
    EXPECT_EQ(out.str(), "<A:lockdiscovery xmlns:A=\"DAV:\"><A:activelock><A:lockscope><A:exclusive/></A:lockscope>"
                         "<A:locktype><A:write/></A:locktype><A:depth>infinity</A:depth>"
                         "<A:owner xmlns:A=\"DAV:\">j&amp;d &lt;x&gt; (MountID:1234)</A:owner>"
                         "<A:timeout>Second-600</A:timeout><A:locktoken>"
                         "<A:href>opaquelocktoken:f6dfe25e-ffd8-489d-885b-0a275f6f3a07</A:href>"
                         "</A:locktoken></A:activelock></A:lockdiscovery>");
}

// A response with hrefs and a status but no propstat is read as an HrefResponse. The first body
// uses a default namespace and the second a prefix, and both have to be understood alike.
TEST(MultiStatus, HrefResponsesAndDescriptions)
{
    DavResponseParser parser;
    ASSERT_TRUE(parser.Parse("<multistatus xmlns=\"DAV:\">"
                             "<response><href>/a</href><href> /b </href><status>HTTP/1.1 423 Locked</status>"
                             "<responsedescription>busy &amp; locked</responsedescription></response>"
                             "<response><href>/c</href><status>HTTP/1.1 424 Failed Dependency</status></response>"
                             "<responsedescription>partial</responsedescription></multistatus>",
                             true));
    ASSERT_TRUE(parser.IsMultiStatus());
    EXPECT_EQ(parser.MultiStatus().GetDescription(), "partial");
    std::vector<const Response*> responses;
    parser.MultiStatus().GetResponses(responses);
    ASSERT_EQ(responses.size(), 2u);
    auto* first = dynamic_cast<const HrefResponse*>(responses[0]);
    ASSERT_NE(first, nullptr);
    // GetHref gives the first href and GetHrefs only those after it, here just "/b" with its
    // surrounding blanks removed. A caller that needs all of them has to ask both.
    EXPECT_EQ(first->GetHref(), "/a");
    std::vector<std::string> hrefs;
    first->GetHrefs(hrefs);
    EXPECT_EQ(hrefs, std::vector<std::string>{"/b"});
    EXPECT_EQ(first->GetDescription(), "busy & locked");

    const DavResponse response = Read("<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a</D:href>"
                                      "<D:href>/b</D:href><D:status>HTTP/1.1 423 Locked</D:status>"
                                      "</D:response><D:response><D:href>/c</D:href>"
                                      "<D:status>HTTP/1.1 404 Gone</D:status></D:response></D:multistatus>");
    // Href responses add no entry here, only statuses: the line from Read plus one for each of the
    // two responses makes 3.
    EXPECT_TRUE(response.responses->empty());
    ASSERT_EQ(response.statuses->size(), 3u);
    EXPECT_EQ((*response.statuses)[1].statusCode, 423);
    // In the status record the first href and the further ones are joined again, in document
    // order.
    EXPECT_EQ((*response.statuses)[1].hrefs, (std::vector<std::string>{"/a", "/b"}));
    // An empty property name marks a status that applies to the resources as a whole.
    EXPECT_TRUE((*response.statuses)[1].propertyName.empty());
    EXPECT_EQ((*response.statuses)[2].hrefs, std::vector<std::string>{"/c"});
}

TEST(MultiStatus, PropertyKindsAndDuplicates)
{
    const DavResponse response = Read(
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/f</D:href><D:propstat><D:prop>"
        "<D:getetag>\"1\"</D:getetag><D:getetag>\"2\"</D:getetag>"
        "<D:getcontenttype> text/plain </D:getcontenttype>"
        "<x:deep xmlns:x=\"urn:x:\"><x:a><x:b>t</x:b></x:a></x:deep>"
        "<plain>p</plain><bare><child/></bare>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>");
    ASSERT_EQ(response.responses->size(), 1u);
    const ResourceProperties& entry = response.responses->front();
    // Six elements, but the two getetag share one name and so one map entry.
    EXPECT_EQ(entry.properties.size(), 5u);
    EXPECT_EQ(Property(entry, "DAV:getetag").GetValue(), "\"1\""); // the first one kept
    // Blanks around a text value are removed, while the quotes of the etags above are part of the
    // value and stay.
    EXPECT_EQ(Property(entry, "DAV:getcontenttype").GetValue(), "text/plain");
    const auto* deep = ValueOf<XmlPropertyValue>(Property(entry, "urn:x:deep"));
    ASSERT_NE(deep, nullptr);
    // Element content is written anew, not copied: the prefix x becomes A, each nested element
    // gets a line of its own with one tab per level, and an element holding only text stays on one
    // line.
    EXPECT_EQ(deep->Text(), "\r\n<A:deep xmlns:A=\"urn:x:\">\r\n\t<A:a>\r\n\t\t<A:b>t</A:b>\r\n\t</A:a>\r\n</A:deep>");
    // Properties in no namespace keep their bare names.
    EXPECT_EQ(Property(entry, "plain").GetValue(), "p");
    // Without a namespace there is neither a prefix nor a declaration.
    EXPECT_EQ(Property(entry, "bare").GetXml(), "\r\n<bare>\r\n\t<child/>\r\n</bare>");
    // The line from Read plus one status for each of the six elements, repeated or not.
    EXPECT_EQ(response.statuses->size(), 7u); // both getetag entries have a status
}

// Taking an href at any depth would add "/moved", "/locked" or "/other" to "/f", and taking a
// response at any depth would add a second status for "/inner". Elements therefore count only in
// their proper place.
TEST(MultiStatus, UnknownElementsAreSkippedWithTheirContent)
{
    // RFC 4918 error and location elements hold hrefs of their own.
    const DavResponse response = Read(
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/f</D:href>"
        "<D:location><D:href>/moved</D:href></D:location>"
        "<D:propstat><D:prop><D:getetag>e</D:getetag></D:prop><D:status>HTTP/1.1 423 Locked</D:status>"
        "<D:error><D:lock-token-submitted><D:href>/locked</D:href></D:lock-token-submitted></D:error>"
        "</D:propstat><D:error><D:x><D:href>/other</D:href></D:x></D:error></D:response>"
        "<D:extension><D:response><D:href>/inner</D:href><D:status>HTTP/1.1 200 OK</D:status></D:response>"
        "</D:extension></D:multistatus>");
    ASSERT_EQ(response.responses->size(), 1u);
    EXPECT_EQ(response.responses->front().href, "/f");
    ASSERT_EQ(response.statuses->size(), 2u);
    EXPECT_EQ((*response.statuses)[1].statusCode, 423);
    EXPECT_EQ((*response.statuses)[1].hrefs, std::vector<std::string>{"/f"});
}

TEST(MultiStatus, BodiesThatDoNotFitLeaveNothingBehind)
{
    // The order matters: the second loop picks the last two cases by their index.
    const struct {
        const char* what;
        const char* body;
        size_t responses;
    } cases[] = {
        {"other namespace root", "<m:multistatus xmlns:m=\"urn:m\"><m:response><m:href>/a</m:href>"
                                 "<m:status>HTTP/1.1 200 OK</m:status></m:response></m:multistatus>",
         0},
        {"no namespace", "<multistatus><response><href>/a</href><status>HTTP/1.1 200 OK</status></response>"
                         "</multistatus>",
         0},
        {"dav: in lower case", "<multistatus xmlns=\"dav:\"><response><href>/a</href>"
                               "<status>HTTP/1.1 200 OK</status></response></multistatus>",
         0},
        // A response without an href is dropped and lends nothing to the next.
        {"empty href", "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:propstat><D:prop><D:getetag>x</D:getetag>"
                       "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
                       "<D:response><D:href>/b</D:href><D:status>HTTP/1.1 404 No</D:status></D:response>"
                       "</D:multistatus>",
         0},
        {"lone href", "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a</D:href></D:response>"
                      "<D:response><D:href>/b</D:href><D:status>HTTP/1.1 404 No</D:status></D:response>"
                      "</D:multistatus>",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool parsed = false;
        const DavResponse response = Read(c.body, &parsed);
        // Well-formed XML with an unexpected vocabulary is not a parse error; it just yields no
        // responses.
        EXPECT_TRUE(parsed);
        EXPECT_EQ(response.responses->size(), c.responses);
    }
    // The last two: the second response stands alone.
    for (size_t i = 3; i < 5; ++i) {
        const DavResponse response = Read(cases[i].body);
        // The line from Read and the status of "/b". Had the dropped response left its href
        // behind, the last case would give "/a" and "/b" together.
        ASSERT_EQ(response.statuses->size(), 2u);
        EXPECT_EQ((*response.statuses)[1].hrefs, std::vector<std::string>{"/b"});
    }
}

TEST(MultiStatus, AddToFillsOnlyTheMembersPresent)
{
    DavResponseParser parser;
    ASSERT_TRUE(parser.Parse(Fixture("apache/propfind-locks.xml"), true));
    std::vector<const Response*> responses;
    parser.MultiStatus().GetResponses(responses);
    ASSERT_EQ(responses.size(), 1u);

    DavResponse statusesOnly;
    statusesOnly.statuses.emplace();
    responses[0]->AddTo(statusesOnly);
    // A status list alone is left as it was, while a responses list alone is filled, as the next
    // lines show.
    EXPECT_TRUE(statusesOnly.statuses->empty()); // needs the responses list
    DavResponse responsesOnly;
    responsesOnly.responses.emplace();
    responses[0]->AddTo(responsesOnly);
    EXPECT_EQ(responsesOnly.responses->size(), 1u);

    // Copies are deep and carry no parse state.
    const MultiStatusResponse copy = parser.GetMultiStatus();
    std::vector<const Response*> copied;
    copy.GetResponses(copied);
    ASSERT_EQ(copied.size(), 1u);
    // Different addresses show that the copy has Response objects of its own and does not share
    // the parser's.
    EXPECT_NE(copied[0], responses[0]);
    std::ostringstream dump;
    copy.Dump(dump);
    EXPECT_NE(dump.str().find("MultiStatusResponse::m_responses[0]"), std::string::npos);
    EXPECT_NE(dump.str().find("PropStat::m_status = HTTP/1.1 404 Not Found"), std::string::npos);
}

} // namespace
} // namespace kestrum
