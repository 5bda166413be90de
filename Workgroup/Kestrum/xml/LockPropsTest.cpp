/*
 * Checks the reading of the two lock properties along three paths: XML text given to
 * LockDiscoveryPropertyValue::FromXml, XML held by a PropertyRecord, and start and end events fed
 * straight to LockDiscoveryProp with depths written by hand. A common thread is that a refused
 * event does not undo what was read before it, so incomplete locks remain in the results. The
 * hand-fed events must come in document order, since the parser fills the last lock started.
 */
#include "Workgroup/Kestrum/xml/LockProps.h"

#include "Workgroup/Kestrum/xml/PropertyRecord.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum {
namespace {

// FromXml never answers null, so text that holds no valid value simply gives an empty list.
std::vector<ActiveLock> LocksOf(const std::string& xml)
{
    std::vector<ActiveLock> locks;
    LockDiscoveryPropertyValue::FromXml(xml)->GetActiveLocks(locks);
    return locks;
}

TEST(LockDiscovery, ReadsLocksWithOwnersAndTokens)
{
    const std::string xml = "<D:lockdiscovery xmlns:D=\"DAV:\">"
                            "<D:activelock><D:lockscope><D:exclusive/></D:lockscope>"
                            "<D:locktype><D:write/></D:locktype><D:depth> infinity </D:depth>"
                            "<D:owner xmlns:o=\"urn:o\">me &amp; <o:x a=\"1\">you</o:x><D:href>http://h/</D:href></D:owner>"
                            "<D:timeout>Infinite, Second-4100000000</D:timeout>"
                            "<D:locktoken><D:href>opaquelocktoken:1</D:href><D:href>opaquelocktoken:2</D:href>"
                            "</D:locktoken></D:activelock>"
                            "<D:activelock><D:lockscope><D:shared/></D:lockscope></D:activelock>"
                            "</D:lockdiscovery>";
    auto value = LockDiscoveryPropertyValue::FromXml(xml);
    ASSERT_TRUE(value->IsValid());
    std::vector<ActiveLock> locks;
    value->GetActiveLocks(locks);
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].lockEntry.lockScope, "exclusive");
    EXPECT_EQ(locks[0].lockEntry.lockType, "write");
    // The source has a space on either side of the word; the value comes trimmed.
    EXPECT_EQ(locks[0].depth, "infinity");
    EXPECT_EQ(locks[0].timeout, "Infinite, Second-4100000000");
    EXPECT_EQ(locks[0].lockToken, (std::vector<std::string>{"opaquelocktoken:1", "opaquelocktoken:2"}));
    EXPECT_TRUE(locks[0].owner.IsValid());
    EXPECT_EQ(locks[0].owner.ElementName(), "DAV:owner");
    // The owner is written anew rather than copied: prefixes D and o become A and B, declared
    // where first needed, and line ends and tabs are added, while the escaped ampersand stays
    // escaped.
    EXPECT_EQ(locks[0].owner.Text(), "\r\n<A:owner xmlns:A=\"DAV:\">\r\n\tme &amp;\r\n\t<B:x xmlns:B=\"urn:o\" a=\"1\">"
                                     "you</B:x>\r\n\t<A:href>http://h/</A:href>\r\n</A:owner>");
    // An incomplete lock is still listed, with what it had.
    EXPECT_EQ(locks[1].lockEntry.lockScope, "shared");
    EXPECT_EQ(locks[1].lockEntry.lockType, "");
    EXPECT_FALSE(locks[1].owner.IsValid());

    // Built from a record: the record then holds the parsed value.
    PropertyRecord record;
    record.m_xml = xml;
    // A value of another type is put in first, so that the cast below shows the constructor has
    // replaced it.
    record.SetValueObject(std::make_unique<XmlPropertyValue>());
    LockDiscoveryPropertyValue fromRecord(record);
    EXPECT_TRUE(fromRecord.IsValid());
    EXPECT_NE(dynamic_cast<LockDiscoveryPropertyValue*>(record.m_valueObject.get()), nullptr);
}

TEST(LockDiscovery, StructureThatDoesNotFit)
{
    // href at d+3 counts as a token whatever its parent.
    auto locks = LocksOf("<D:lockdiscovery xmlns:D=\"DAV:\"><D:activelock><D:lockscope><D:href>t</D:href>"
                         "</D:lockscope></D:activelock></D:lockdiscovery>");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].lockToken, std::vector<std::string>{"t"});

    // Two cases fail by the name of the root, where "dav:" differs from "DAV:" as namespaces
    // compare by case. One fails as XML, and one is well-formed with the right name but lists no
    // lock.
    const struct {
        const char* what;
        const char* xml;
    } invalid[] = {
        {"other root", "<D:prop xmlns:D=\"DAV:\"><D:activelock/></D:prop>"},
        {"ill-formed", "<D:lockdiscovery xmlns:D=\"DAV:\"><D:activelock></D:lockdiscovery>"},
        {"no locks", "<D:lockdiscovery xmlns:D=\"DAV:\"/>"},
        {"other namespace", "<D:lockdiscovery xmlns:D=\"dav:\"><D:activelock/></D:lockdiscovery>"},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LockDiscoveryPropertyValue::FromXml(c.xml)->IsValid());
    }

    // A locktoken without href refuses its end; the lock stays.
    LockDiscoveryProp prop(NamespaceName("DAV:", "lockdiscovery"));
    const NamespaceName root("DAV:", "lockdiscovery");
    // The property element is given depth 0, so the activelock belongs at 1, its parts at 2 and
    // hrefs at 3.
    ASSERT_TRUE(prop.StartElement(root, {}, "", 0));
    ASSERT_TRUE(prop.StartElement(NamespaceName("DAV:", "activelock"), {}, "", 1));
    ASSERT_TRUE(prop.StartElement(NamespaceName("DAV:", "locktoken"), {}, "", 2));
    EXPECT_FALSE(prop.EndElement(NamespaceName("DAV:", "locktoken"), "", 2));
    // Unknown parts are skipped whole, their hrefs too.
    EXPECT_TRUE(prop.StartElement(NamespaceName("DAV:", "lockroot"), {}, "", 2));
    EXPECT_TRUE(prop.StartElement(NamespaceName("DAV:", "href"), {}, "", 3));
    EXPECT_TRUE(prop.EndElement(NamespaceName("DAV:", "href"), "/r", 3));
    EXPECT_TRUE(prop.EndElement(NamespaceName("DAV:", "lockroot"), "", 2));
    // The "/r" of the lockroot would be listed here if the skip did not cover the href's end as
    // well as its start.
    EXPECT_TRUE(prop.ActiveLocks()[0].lockToken.empty());
    EXPECT_FALSE(prop.EndElement(NamespaceName("DAV:", "activelock"), "", 1)); // no scope, type, depth
    EXPECT_TRUE(prop.EndElement(root, "", 0));
    // The refused lock still counts, because validity asks only whether the list has a record.
    EXPECT_TRUE(prop.HasValue());
    EXPECT_TRUE(prop.CreatePropertyValue()->IsValid());
}

TEST(SupportedLock, IncompleteEntriesCarryOver)
{
    PropertyRecord record;
    // The parse succeeds as a whole although the ends of the first two entries are involved in a
    // carry-over: the first lacks a type and is refused.
    ASSERT_TRUE(record.SetFromXml("<D:supportedlock xmlns:D=\"DAV:\">"
                                  "<D:lockentry><D:lockscope><D:exclusive/></D:lockscope></D:lockentry>"
                                  "<D:lockentry><D:locktype><D:write/></D:locktype></D:lockentry>"
                                  "<D:lockentry><D:lockscope><D:shared/></D:lockscope><D:locktype><D:write/>"
                                  "</D:locktype></D:lockentry></D:supportedlock>"));
    std::vector<LockEntry> entries;
    dynamic_cast<SupportedLockPropertyValue&>(*record.m_valueObject).GetSupportedLocks(entries);
    // Three lockentry elements give two records: the first end finds no type, the second completes
    // the scope kept from the first, and the third is whole by itself.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].lockScope, "exclusive"); // the first entry's scope, the second's type
    EXPECT_EQ(entries[0].lockType, "write");
    EXPECT_EQ(entries[1].lockScope, "shared");
    // The record's XML still shows all three entries as they came, not the two that the value
    // holds.
    EXPECT_EQ(record.GetXml(), "\r\n<A:supportedlock xmlns:A=\"DAV:\">\r\n\t<A:lockentry>\r\n\t\t<A:lockscope>"
                               "\r\n\t\t\t<A:exclusive/>\r\n\t\t</A:lockscope>\r\n\t</A:lockentry>"
                               "\r\n\t<A:lockentry>\r\n\t\t<A:locktype>\r\n\t\t\t<A:write/>\r\n\t\t</A:locktype>"
                               "\r\n\t</A:lockentry>\r\n\t<A:lockentry>\r\n\t\t<A:lockscope>\r\n\t\t\t<A:shared/>"
                               "\r\n\t\t</A:lockscope>\r\n\t\t<A:locktype>\r\n\t\t\t<A:write/>\r\n\t\t</A:locktype>"
                               "\r\n\t</A:lockentry>\r\n</A:supportedlock>");
}

} // namespace
} // namespace kestrum
