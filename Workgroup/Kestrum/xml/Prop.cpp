#include "Workgroup/Kestrum/xml/Prop.h"

#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

#include <map>

namespace kestrum {

namespace {

std::map<std::string, PropFactory>& Registry()
{
    static std::map<std::string, PropFactory> registry;
    return registry;
}

std::string RegistryKey(const NamespaceName& name)
{
    return name.NamespaceRef() + "/ /" + name.LocalPartRef();
}

} // namespace

void RegisterPropFactory(const NamespaceName& name, PropFactory factory)
{
    Registry()[RegistryKey(name)] = factory;
}

PropFactory FindPropFactory(const NamespaceName& name)
{
    const auto& registry = Registry();
    auto it = registry.find(RegistryKey(name));
    return it == registry.end() ? nullptr : it->second;
}

void Prop::Export(PropertyRecord& record) const
{
    std::ostringstream stream;
    NamespaceXmlWriter writer(stream, true, false);
    Write(writer);
    record.SetFromXml(stream.str());
}

void Prop::Dump(std::ostream& out) const
{
    out << "Prop:m_nsName:\n" << m_nsName;
}

std::ostream& operator<<(std::ostream& out, const Prop& prop)
{
    prop.Dump(out);
    return out;
}

bool StringProp::StartElement(const NamespaceName& name, const std::vector<XmlAttribute>&, const std::string&,
                              int32_t depth)
{
    if (name == m_nsName)
        m_depth = depth;
    return depth == m_depth;
}

bool StringProp::EndElement(const NamespaceName&, const std::string& text, int32_t depth)
{
    if (depth != m_depth)
        return false;
    m_stringValue = text;
    return true;
}

std::unique_ptr<Prop> StringProp::Clone() const
{
    return std::make_unique<StringProp>(*this);
}

void StringProp::Write(NamespaceXmlWriter& writer) const
{
    writer.StartElement(m_nsName);
    writer.SetText(m_stringValue);
    writer.EndElement(m_nsName);
}

void StringProp::Dump(std::ostream& out) const
{
    Prop::Dump(out);
    out << "StringProp::m_stringValue  = " << m_stringValue << '\n';
}

XmlProp::XmlProp(NamespaceName name) : Prop(std::move(name)) {}

XmlProp::~XmlProp() = default;

NamespaceXmlWriter& XmlProp::Writer()
{
    if (!m_writer) {
        m_stream = std::make_unique<std::ostringstream>();
        m_writer = std::make_unique<NamespaceXmlWriter>(*m_stream, true, true);
    }
    return *m_writer;
}

bool XmlProp::StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes,
                           const std::string& text, int32_t depth)
{
    if (name == m_nsName)
        m_depth = depth;
    if (depth < m_depth)
        return false;
    m_stringValue += text;
    NamespaceXmlWriter& writer = Writer();
    writer.SetText(text);
    writer.StartElement(name);
    for (const XmlAttribute& attribute : attributes)
        writer.WriteAttribute(attribute.NameRef(), attribute.ValueRef());
    return true;
}

bool XmlProp::EndElement(const NamespaceName& name, const std::string& text, int32_t depth)
{
    if (depth < m_depth)
        return false;
    m_stringValue += text;
    NamespaceXmlWriter& writer = Writer();
    writer.SetText(text);
    writer.EndElement(name);
    if (depth == m_depth) {
        m_xmlValue = m_stream->str();
        m_stream->str(std::string());
    }
    return true;
}

std::unique_ptr<Prop> XmlProp::Clone() const
{
    auto clone = std::make_unique<XmlProp>(m_nsName);
    clone->Assign(*this);
    return clone;
}

void XmlProp::Assign(const XmlProp& other)
{
    if (this == &other)
        return;
    m_nsName = other.m_nsName;
    m_stringValue = other.m_stringValue;
    m_xmlValue = other.m_xmlValue;
    m_writer.reset();
    m_stream.reset();
    m_depth = 0;
}

std::unique_ptr<PropertyValue> XmlProp::CreatePropertyValue() const
{
    return std::make_unique<XmlPropertyValue>(m_xmlValue, m_nsName.FullName(), true);
}

void XmlProp::Write(NamespaceXmlWriter& writer) const
{
    writer.WriteRaw(m_xmlValue, true);
}

void XmlProp::Dump(std::ostream& out) const
{
    Prop::Dump(out);
    out << "XmlProp::m_xmlValue:" << m_xmlValue << '\n';
}

} // namespace kestrum
