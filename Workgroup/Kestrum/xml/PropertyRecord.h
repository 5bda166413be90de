// PropertyRecord: the flat form of one WebDAV property: full name, text, the
// element as XML text and an optional typed value that the record owns. The
// texts are shared, not copied, between copies of a record: a listing's
// records share their names, and a text property's value is a slice of its
// XML text where that holds it unescaped.
#pragma once

#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/PropertyValue.h"
#include "Workgroup/Kestrum/xml/SharedText.h"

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
    void Set(SharedText name, SharedText value, SharedText xml, std::unique_ptr<PropertyValue> valueObject);
    bool SetValueObject(std::unique_ptr<PropertyValue> valueObject);
    // Reads one property element. False, with the record unchanged, for an
    // empty or ill-formed text.
    bool SetFromXml(std::string_view xml);

    std::string GetValue() const { return m_value.String(); }
    std::string GetXml() const { return m_xml.String(); }
    NamespaceName GetNamespaceName() const { return NamespaceName::SplitQualifiedName(m_name); }

    SharedText m_name;  // namespace immediately followed by local part
    SharedText m_value; // text content
    SharedText m_xml;   // the whole element with its own declarations
    std::unique_ptr<PropertyValue> m_valueObject;
    bool m_remove = false; // PROPPATCH: remove instead of set
};

} // namespace kestrum
