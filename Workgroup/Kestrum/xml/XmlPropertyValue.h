// XmlPropertyValue: a property kept as one XML element text with the full
// name of that element. Parsing constructors store the text as our writer
// re-writes it (prefixes "A", "B", ...), so equal inputs compare equal.
// Copies share the texts: a listing's folders share one resource type.
#pragma once

#include "Workgroup/Kestrum/xml/PropertyValue.h"
#include "Workgroup/Kestrum/xml/SharedText.h"

#include <memory>
#include <string>
#include <string_view>

namespace kestrum {

class XmlPropertyValue : public PropertyValue {
public:
    XmlPropertyValue() = default;
    // Parses the text; invalid and empty when it is not one well-formed
    // element.
    explicit XmlPropertyValue(std::string_view xml);
    // An element of the given full name ("DAV:owner") whose content is
    // `text`, escaped: a user name holding "<" or "&" stays text.
    XmlPropertyValue(std::string_view qualifiedName, std::string_view text);
    // Stored as given, without parsing.
    XmlPropertyValue(SharedText xml, SharedText elementName, bool valid);
    XmlPropertyValue(const XmlPropertyValue&) = default;
    XmlPropertyValue& operator=(const XmlPropertyValue&) = default;
    XmlPropertyValue(XmlPropertyValue&&) noexcept = default;
    XmlPropertyValue& operator=(XmlPropertyValue&&) noexcept = default;

    bool IsValid() const override { return m_isValid; }
    void Dump(std::ostream& out) const override;
    std::unique_ptr<PropertyValue> Clone() const override;
    virtual std::string Text() const { return m_xmlString.String(); }
    virtual std::string ElementName() const { return m_elementName.String(); }

private:
    SharedText m_xmlString;
    SharedText m_elementName;
    bool m_isValid = false;
};

// Byte-equal XML texts.
bool PropertyValuesEqual(const XmlPropertyValue& a, const XmlPropertyValue& b);

} // namespace kestrum
