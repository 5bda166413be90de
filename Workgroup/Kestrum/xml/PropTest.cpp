/*
 * Checks property classes, their records and parsed values mostly by exact text: an element comes
 * out after a line break, with prefix A and its own declaration, whatever prefix it came in with.
 * Some tests drive property objects by hand with start and end events, others go through
 * SetFromXml or the XmlPropertyValue constructors. Constructing a PropertyRecordParser registers
 * the lock properties as a side effect, and two tests do so for that reason alone.
 */
#include "Workgroup/Kestrum/xml/Prop.h"

#include "Workgroup/Kestrum/xml/LockProps.h"
#include "Workgroup/Kestrum/xml/PropExporter.h"
#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/PropertyRecordParser.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum {
namespace {

TEST(PropertyRecord, ReadsEachKindOfProperty)
{
    PropertyRecord text;
    // The blanks around 1234 are dropped from both the value and the XML text, and the prefix D
    // becomes A.
    ASSERT_TRUE(text.SetFromXml("<D:getcontentlength xmlns:D=\"DAV:\">  1234 </D:getcontentlength>"));
    EXPECT_EQ(text.m_name, "DAV:getcontentlength");
    EXPECT_EQ(text.GetValue(), "1234");
    EXPECT_EQ(text.GetXml(), "\r\n<A:getcontentlength xmlns:A=\"DAV:\">1234</A:getcontentlength>");
    // An element with text alone has no typed value; the cases below get one through a child
    // element or a registered lock name.
    EXPECT_EQ(text.m_valueObject, nullptr);
    EXPECT_FALSE(text.m_remove);

    PropertyRecord xml;
    // The child element turns the property into an XML one, and its default namespace comes out as
    // prefix A on parent and child alike.
    ASSERT_TRUE(xml.SetFromXml("<resourcetype xmlns=\"DAV:\"><collection/></resourcetype>"));
    EXPECT_EQ(xml.m_name, "DAV:resourcetype");
    auto* value = dynamic_cast<XmlPropertyValue*>(xml.m_valueObject.get());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->IsValid());
    EXPECT_EQ(value->ElementName(), "DAV:resourcetype");
    EXPECT_EQ(value->Text(), "\r\n<A:resourcetype xmlns:A=\"DAV:\">\r\n\t<A:collection/>\r\n</A:resourcetype>");

    PropertyRecord lock;
    // No registration is needed first, since SetFromXml constructs a parser and that registers the
    // lock kinds.
    ASSERT_TRUE(lock.SetFromXml("<D:supportedlock xmlns:D=\"DAV:\"><D:lockentry><D:lockscope><D:shared/>"
                                "</D:lockscope><D:locktype><D:write/></D:locktype></D:lockentry></D:supportedlock>"));
    auto* locks = dynamic_cast<SupportedLockPropertyValue*>(lock.m_valueObject.get());
    ASSERT_NE(locks, nullptr);
    std::vector<LockEntry> entries;
    locks->GetSupportedLocks(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].lockScope, "shared");

    PropertyRecord untouched;
    untouched.m_name = "keep";
    // The empty text is refused before parsing and the crossed tags during it; neither reaches the
    // step that fills the record, so the name set above must survive.
    EXPECT_FALSE(untouched.SetFromXml(""));
    EXPECT_FALSE(untouched.SetFromXml("<a><b></a>"));
    EXPECT_EQ(untouched.m_name, "keep");
}

TEST(PropertyRecord, CopiesCloneTheValue)
{
    PropertyRecord record;
    record.Set("DAV:x", "v", "<x/>", std::make_unique<XmlPropertyValue>("<x/>", "DAV:x", true));
    record.m_remove = true;
    PropertyRecord copy(record);
    EXPECT_NE(copy.m_valueObject.get(), record.m_valueObject.get());
    EXPECT_TRUE(copy.m_remove);
    // Assigning a record to itself must not lose its value object, which the next assertion
    // checks.
    const PropertyRecord& self = record;
    record = self;
    ASSERT_NE(record.m_valueObject, nullptr);
    // Dropping the copy's value must leave the source's in place, which fails if the two share
    // ownership.
    copy.SetValueObject(nullptr);
    EXPECT_NE(record.m_valueObject, nullptr);
    EXPECT_EQ(record.GetNamespaceName(), NamespaceName("DAV:", "x"));
}

// Feeds both kinds of property the same events a parser would: root start, child start, child end,
// root end. The root stands at depth 4 and its child at 5, so neither class may assume that its
// own element starts at depth 0.
TEST(Prop, StringAndXmlCandidates)
{
    const NamespaceName name("DAV:", "resourcetype");
    const NamespaceName child("DAV:", "collection");
    StringProp text(name);
    XmlProp xml(name);
    EXPECT_TRUE(text.StartElement(name, {}, "", 4));
    EXPECT_TRUE(xml.StartElement(name, {}, "lead", 4)); // text before the element
    // A child element ends the text candidate's part, while the XML one takes it along with its
    // attributes.
    EXPECT_FALSE(text.StartElement(child, {}, "", 5));
    EXPECT_TRUE(xml.StartElement(child, {XmlAttribute(NamespaceName("", "k"), "v\"")}, "", 5));
    EXPECT_TRUE(xml.EndElement(child, "", 5));
    // The child's end does not complete the property; a value is there only after the root's own
    // end at depth 4.
    EXPECT_FALSE(xml.HasValue());
    EXPECT_TRUE(xml.EndElement(name, "", 4));
    // An end at depth 3 lies outside the root and is refused, without harm to the value already
    // captured.
    EXPECT_FALSE(xml.EndElement(name, "", 3));
    EXPECT_EQ(xml.GetStringValue(), "lead");
    // The text handed over with the root's start stands ahead of the element, and the quote in the
    // attribute value comes out escaped.
    EXPECT_EQ(xml.GetXmlValue(), "\r\nlead\r\n<A:resourcetype xmlns:A=\"DAV:\">\r\n\t<A:collection k=\"v&quot;\"/>"
                                 "\r\n</A:resourcetype>");

    // The clone has its own writer: feeding it leaves the source alone.
    std::unique_ptr<Prop> clone = xml.Clone();
    // The clone was copied from a finished property, yet it accepts a new root at another depth,
    // and its result then holds the new element alone.
    EXPECT_TRUE(clone->StartElement(name, {}, "", 0));
    EXPECT_TRUE(clone->EndElement(name, "", 0));
    EXPECT_EQ(static_cast<XmlProp&>(*clone).GetXmlValue(), "\r\n<A:resourcetype xmlns:A=\"DAV:\"/>");
    EXPECT_NE(xml.GetXmlValue(), static_cast<XmlProp&>(*clone).GetXmlValue());

    StringProp empty(name);
    EXPECT_TRUE(empty.StartElement(name, {}, "", 4));
    EXPECT_TRUE(empty.EndElement(name, "", 4));
    // Having no value does not stop the export: the record still carries the name and an empty
    // element.
    EXPECT_FALSE(empty.HasValue());
    PropertyRecord exported;
    empty.Export(exported);
    EXPECT_EQ(exported.m_name, "DAV:resourcetype");
    EXPECT_EQ(exported.GetXml(), "\r\n<A:resourcetype xmlns:A=\"DAV:\"/>");
}

// A text property's record is made without writing and reading it back,
// and must be what writing and reading back gives, whatever the text.
TEST(Prop, TextRecordsAreWhatReadingBackGives)
{
    // One property as namespace, local name and text. The rows cover markup characters, bytes
    // beyond ASCII, empty text, line breaks, blanks at the ends, namespaces that need escaping, no
    // namespace, and a name with a registered lock parser.
    struct Case {
        const char* ns;
        const char* local;
        const char* text;
    } cases[] = {
        {"DAV:", "getcontentlength", "1234"},
        {"DAV:", "getetag", "\"e-1\" & <W/'x'> ]]>"},
        {"DAV:", "displayname", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"},
        {"DAV:", "getcontenttype", ""},
        {"DAV:", "comment", "two\nlines\twith a tab"},
        {"DAV:", "comment", "carriage\rreturn"},
        {"DAV:", "comment", " blank at both ends "},
        {"urn:x:\"quoted\" & <angled>", "p", "v"},
        {"urn:x\ny", "p", "v"},
        {"", "bare", "no namespace"},
        {"DAV:", "lockdiscovery", ""},
    };
    // Constructed for its side effect alone; the object is not used afterwards.
    PropertyRecordParser registers; // the lock kinds have parsers of their own
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ns) + c.local + " = " + c.text);
        const NamespaceName name(c.ns, c.local);
        StringProp prop(name);
        ASSERT_TRUE(prop.StartElement(name, {}, "", 4));
        // The text arrives with the end event, as it does from a parser that gathers it up to the
        // closing tag.
        ASSERT_TRUE(prop.EndElement(name, c.text, 4));
        PropertyRecord direct, readBack;
        prop.Export(direct);
        // The qualified call bypasses virtual dispatch, so the base class's Export runs although
        // the object is a StringProp.
        prop.Prop::Export(readBack);
        EXPECT_EQ(direct.m_name, readBack.m_name);
        EXPECT_EQ(direct.m_value, readBack.m_value);
        EXPECT_EQ(direct.m_xml, readBack.m_xml);
        // Only the presence of a value is compared, since two records made separately hold
        // different objects.
        EXPECT_EQ(direct.m_valueObject != nullptr, readBack.m_valueObject != nullptr);
        // A new exporter for each row, so no record or name carries over from the row before.
        PropExporter exporter;
        PropertyRecord viaExporter;
        exporter.Export(prop, viaExporter);
        EXPECT_EQ(viaExporter.m_xml, readBack.m_xml);
    }
}

// The two factories serve as distinct addresses: the registry test compares pointers and calls
// neither.
std::unique_ptr<Prop> FirstFactory(const NamespaceName& name)
{
    return std::make_unique<StringProp>(name);
}
std::unique_ptr<Prop> SecondFactory(const NamespaceName& name)
{
    return std::make_unique<XmlProp>(name);
}

TEST(Prop, RegistryReplacesAndComparesExactly)
{
    const NamespaceName name("urn:test:", "registered");
    RegisterPropFactory(name, &FirstFactory);
    RegisterPropFactory(name, &SecondFactory);
    // A second registration under the same name replaces the first instead of being ignored.
    EXPECT_EQ(FindPropFactory(name), &SecondFactory);
    // Names differ by case, so a capital R finds nothing.
    EXPECT_EQ(FindPropFactory(NamespaceName("urn:test:", "Registered")), nullptr);
    // Both halves joined give the same full name as the registered one, so the lookup must compare
    // namespace and local part separately, not their concatenation.
    EXPECT_EQ(FindPropFactory(NamespaceName("urn:test:r", "egistered")), nullptr);
    PropertyRecordParser first; // registers the lock kinds
    EXPECT_NE(FindPropFactory(NamespaceName("DAV:", "lockdiscovery")), nullptr);
}

TEST(XmlPropertyValue, NameAndTextConstructorEscapes)
{
    const XmlPropertyValue owner("DAV:owner", "someone");
    // This constructor takes a full name and plain text, not XML, and writes the element itself.
    EXPECT_TRUE(owner.IsValid());
    EXPECT_EQ(owner.ElementName(), "DAV:owner");
    EXPECT_EQ(owner.Text(), "\r\n<A:owner xmlns:A=\"DAV:\">someone</A:owner>");

    // A user name with markup characters stays text.
    const XmlPropertyValue hostile("DAV:owner", "j<d & co</Z:owner><x/> (MountID:1)");
    EXPECT_TRUE(hostile.IsValid());
    EXPECT_EQ(hostile.Text(), "\r\n<A:owner xmlns:A=\"DAV:\">j&lt;d &amp; co&lt;/Z:owner&gt;&lt;x/&gt; (MountID:1)</A:owner>");

    // Empty text makes no element: the value is invalid and its XML empty, yet the name is kept.
    const XmlPropertyValue empty("DAV:owner", "");
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.ElementName(), "DAV:owner");
    EXPECT_EQ(empty.Text(), "");

    // The local part begins after the last colon, so the namespace is everything up to and
    // including it; its quote and ampersand must be escaped within the declaration.
    const XmlPropertyValue quoted("urn:a\"&b:p", "v");
    EXPECT_TRUE(quoted.IsValid());
    EXPECT_EQ(quoted.Text(), "\r\n<A:p xmlns:A=\"urn:a&quot;&amp;b:\">v</A:p>");
}

TEST(XmlPropertyValue, XmlConstructorNormalises)
{
    // The two texts differ in prefix, quote style and the blanks between elements, none of which
    // may count in the comparison below.
    const XmlPropertyValue a("<x:owner xmlns:x=\"DAV:\"><x:href>http://h/u</x:href></x:owner>");
    const XmlPropertyValue b("<owner xmlns='DAV:'>\n  <href>http://h/u</href>\n</owner>");
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.ElementName(), "DAV:owner");
    EXPECT_TRUE(PropertyValuesEqual(a, b));
    // The temporary clone lives until the end of the full expression, so the pointer into it stays
    // valid for the comparison.
    EXPECT_TRUE(PropertyValuesEqual(a, *static_cast<XmlPropertyValue*>(a.Clone().get())));

    // An element never closed is ill-formed, which gives an invalid value with empty text instead
    // of an exception.
    const XmlPropertyValue bad("<owner>");
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(bad.Text(), "");

    // A lock property root without the lock structure: accepted by the
    // parser, but no property could be formed.
    const XmlPropertyValue odd("<D:lockdiscovery xmlns:D=\"DAV:\"><D:other/></D:lockdiscovery>");
    // IsValid follows the parse alone, so a valid value may still have neither text nor name.
    EXPECT_TRUE(odd.IsValid());
    EXPECT_EQ(odd.Text(), "");
    EXPECT_EQ(odd.ElementName(), "");

    std::ostringstream dump;
    a.Dump(dump);
    EXPECT_NE(dump.str().find("XmlPropertyValue::isValid = 1\n"), std::string::npos);
}

} // namespace
} // namespace kestrum
