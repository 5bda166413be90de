// PropertyRecordParser: reads one property element (the document root) into
// a PropertyRecord: a typed parser (registered, or StringProp) and an XmlProp
// capture run side by side; a property with child elements ends up XML.
#pragma once

#include "Workgroup/Kestrum/xml/Prop.h"
#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/XmlParser.h"

#include <memory>

namespace kestrum {

class PropertyRecordParser : public XmlParser {
public:
    PropertyRecordParser();
    ~PropertyRecordParser() override;

    // Fills the record from what was parsed; nothing when either parser was
    // dropped.
    virtual void GetResult(PropertyRecord* record) const;

protected:
    bool OnStartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes) override;
    bool OnEndElement(const NamespaceName& name) override;

private:
    Prop* ValueProp() const { return m_valueIsXmlProp ? m_xmlProp.get() : m_valueProp.get(); }

    std::unique_ptr<Prop> m_valueProp;
    std::unique_ptr<XmlProp> m_xmlProp;
    bool m_valueIsXmlProp = false; // the value parser is m_xmlProp itself
    bool m_usedStringProp = false;
};

// Enters the lock property parsers into the factory registry, once.
void RegisterLockProps();

} // namespace kestrum
