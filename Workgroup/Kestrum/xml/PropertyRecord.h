// PropertyRecord: the flat form of one WebDAV property: full name, text, the
// element as XML text and an optional typed value that the record owns.
#pragma once

#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/PropertyValue.h"

#include <memory>
#include <string>
#include <string_view>

namespace kestrum {

class PropertyRecord {
public:
    PropertyRecord() = default;
    // Copies clone the value object: no two records share one.
    PropertyRecord(const PropertyRecord& other);
    PropertyRecord& operator=(const PropertyRecord& other);
    PropertyRecord(PropertyRecord&&) noexcept = default;
    PropertyRecord& operator=(PropertyRecord&&) noexcept = default;
    ~PropertyRecord();

    // Takes the value object (may be null) and clears m_remove.
    void Set(std::string name, std::string value, std::string xml, std::unique_ptr<PropertyValue> valueObject);
    bool SetValueObject(std::unique_ptr<PropertyValue> valueObject);
    // Reads one property element. False, with the record unchanged, for an
    // empty or ill-formed text.
    bool SetFromXml(std::string_view xml);

    std::string GetValue() const { return m_value; }
    std::string GetXml() const { return m_xml; }
    NamespaceName GetNamespaceName() const { return NamespaceName::SplitQualifiedName(m_name); }

    std::string m_name;  // namespace immediately followed by local part
    std::string m_value; // text content
    std::string m_xml;   // the whole element with its own declarations
    std::unique_ptr<PropertyValue> m_valueObject;
    bool m_remove = false; // PROPPATCH: remove instead of set
};

} // namespace kestrum
