/*
 * Reads one property element by offering each parse event to two candidates: a typed property in
 * m_valueProp and an XML capture in m_xmlProp. Both are made at the root, and one that refuses a
 * start is dropped. The root's end succeeds only if a value and the capture remain, and GetResult
 * then takes the value from the one and the XML text from the other.
 */
#include "Workgroup/Kestrum/xml/PropertyRecordParser.h"

#include "Workgroup/Kestrum/xml/LockProps.h"

namespace kestrum {

void RegisterLockProps()
{
    RegisterSupportedLockProp();
    RegisterLockDiscoveryProp();
}

PropertyRecordParser::PropertyRecordParser()
{
    // Thread-safe once per process.
    static const bool registered = (RegisterLockProps(), true);
    (void)registered;
}

PropertyRecordParser::~PropertyRecordParser() = default;

bool PropertyRecordParser::OnStartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes)
{
    const int32_t depth = Depth();
    if (depth == 0) {
        // A registered name gets its own kind of property; any other starts as text and may still
        // turn into XML.
        if (PropFactory factory = FindPropFactory(name)) {
            m_valueProp = factory(name);
            m_usedStringProp = false;
        } else {
            m_valueProp = std::make_unique<StringProp>(name);
            m_usedStringProp = true;
        }
        m_valueIsXmlProp = false;
        m_xmlProp = std::make_unique<XmlProp>(name);
    }
    // Once m_valueIsXmlProp is set the capture is itself the value, so a refusal must drop that
    // object.
    if (Prop* value = ValueProp(); value && !value->StartElement(name, attributes, Text(), depth)) {
        if (m_valueIsXmlProp) {
            m_xmlProp.reset();
            m_valueIsXmlProp = false;
        } else {
            m_valueProp.reset();
        }
    }
    // Skipped when the capture is the value, as it has already been fed above and would see the
    // element twice.
    if (m_xmlProp && !m_valueIsXmlProp && !m_xmlProp->StartElement(name, attributes, Text(), depth))
        m_xmlProp.reset();
    // Comes after the capture has taken this child, so nothing is lost in the switch. In a
    // resourcetype holding a collection, the collection at depth 1 triggers it. Registered kinds
    // are never switched: one that refuses a child leaves no value, and the parse fails at the
    // root's end.
    if (depth == 1 && m_usedStringProp && m_xmlProp) {
        // Child elements make it an XML property.
        m_valueProp.reset();
        m_valueIsXmlProp = true;
    }
    return true;
}

bool PropertyRecordParser::OnEndElement(const NamespaceName& name)
{
    const int32_t depth = Depth();
    bool accepted = true;
    if (Prop* value = ValueProp(); value && !value->EndElement(name, Text(), depth))
        accepted = false;
    // The capture sees every end, even one the typed parser refused, so the
    // XML text it keeps stays well-formed.
    if (m_xmlProp && !m_valueIsXmlProp && !m_xmlProp->EndElement(name, Text(), depth))
        accepted = false;
    return accepted && (depth != 0 || (ValueProp() && m_xmlProp));
}

void PropertyRecordParser::GetResult(PropertyRecord* record) const
{
    Prop* value = ValueProp();
    // Without both candidates the record is left untouched.
    if (!record || !value || !m_xmlProp)
        return;
    record->Set(value->GetName().FullName(), value->GetStringValue(), m_xmlProp->GetXmlValue(),
                value->CreatePropertyValue());
}

} // namespace kestrum
