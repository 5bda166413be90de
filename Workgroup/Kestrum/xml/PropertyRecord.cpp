/*
 * Copies, fills and reads records; reading runs a PropertyRecordParser, which hands its result
 * over through Set once the whole text has parsed.
 */
#include "Workgroup/Kestrum/xml/PropertyRecord.h"

#include "Workgroup/Kestrum/xml/PropertyRecordParser.h"

namespace kestrum {

PropertyRecord::PropertyRecord(const PropertyRecord& other)
    : m_name(other.m_name), m_value(other.m_value), m_xml(other.m_xml),
      m_valueObject(other.m_valueObject ? other.m_valueObject->Clone() : nullptr), m_remove(other.m_remove)
{
}

PropertyRecord& PropertyRecord::operator=(const PropertyRecord& other)
{
    if (this != &other) {
        // The copy is finished before this record changes, so a Clone that throws leaves it as it
        // was; the move that follows is noexcept.
        PropertyRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PropertyRecord::~PropertyRecord() = default;

void PropertyRecord::Set(SharedText name, SharedText value, SharedText xml, std::unique_ptr<PropertyValue> valueObject)
{
    m_name = std::move(name);
    m_value = std::move(value);
    m_xml = std::move(xml);
    m_valueObject = std::move(valueObject);
    // A caller that wants a removal must set the mark after this call, not before.
    m_remove = false;
}

bool PropertyRecord::SetValueObject(std::unique_ptr<PropertyValue> valueObject)
{
    // Null is accepted too, and drops the value held before.
    m_valueObject = std::move(valueObject);
    return true;
}

bool PropertyRecord::SetFromXml(std::string_view xml)
{
    if (xml.empty())
        return false;
    PropertyRecordParser parser;
    if (!parser.Parse(xml, true))
        return false;
    parser.GetResult(this);
    return true;
}

} // namespace kestrum
