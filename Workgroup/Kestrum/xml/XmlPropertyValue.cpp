/*
 * Turns XML or plain text into a property value by running it through the property-record parser
 * and keeping the element as that parser wrote it. Plain text is first escaped and wrapped in an
 * element of the wanted name. A value counts as valid only after a successful parse, or when the
 * caller of the storing constructor says so.
 */
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/PropertyRecordParser.h"
#include "Workgroup/Kestrum/xml/XmlWriter.h"

namespace kestrum {

namespace {

// Parses one element with a property-record parser; on success the record
// holds the re-written element.
bool ParseElement(std::string_view xml, PropertyRecord& record)
{
    PropertyRecordParser parser;
    // Passed as final, so an unclosed element or a second root fails here.
    if (!parser.Parse(xml, true))
        return false;
    parser.GetResult(&record);
    return true;
}

} // namespace

XmlPropertyValue::XmlPropertyValue(std::string_view xml)
{
    PropertyRecord record;
    if (!ParseElement(xml, record))
        return;
    m_elementName = record.m_name;
    m_xmlString = record.m_xml;
    m_isValid = true;
}

// For "DAV:owner" and the text "a&b" the wrapped form is <Z:owner
// xmlns:Z="DAV:">a&amp;b</Z:owner>. With an empty name or text the value stays invalid and without
// XML, though the name is kept.
XmlPropertyValue::XmlPropertyValue(std::string_view qualifiedName, std::string_view text)
    : m_elementName(qualifiedName)
{
    if (qualifiedName.empty() || text.empty())
        return;
    const NamespaceName name = NamespaceName::SplitQualifiedName(qualifiedName);
    std::string wrapped = "<Z:" + name.LocalPartRef() + " xmlns:Z=\"" + EscapeXml(name.NamespaceRef(), true) + "\">" +
                          EscapeXml(text, false) + "</Z:" + name.LocalPartRef() + ">";
    PropertyRecord record;
    if (!ParseElement(wrapped, record)) {
        // Escaping doesn't remove characters that XML forbids, such as most control characters, so
        // the parse can still fail. The wrapped text is then kept, but the value stays invalid.
        m_xmlString = std::move(wrapped);
        return;
    }
    m_xmlString = record.m_xml;
    m_isValid = true;
}

XmlPropertyValue::XmlPropertyValue(SharedText xml, SharedText elementName, bool valid)
    : m_xmlString(std::move(xml)), m_elementName(std::move(elementName)), m_isValid(valid)
{
}

void XmlPropertyValue::Dump(std::ostream& out) const
{
    out << "XmlPropertyValue::xmlString = " << m_xmlString << '\n' << std::flush;
    out << "XmlPropertyValue::isValid = " << (m_isValid ? 1 : 0) << '\n' << std::flush;
}

std::unique_ptr<PropertyValue> XmlPropertyValue::Clone() const
{
    return std::make_unique<XmlPropertyValue>(*this);
}

// Neither validity nor the stored element name takes part.
bool PropertyValuesEqual(const XmlPropertyValue& a, const XmlPropertyValue& b)
{
    return a.Text() == b.Text();
}

} // namespace kestrum
