#include "Workgroup/Kestrum/xml/Prop.h"

#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"
#include "Workgroup/Kestrum/xml/XmlWriter.h"

#include <string_view>
#include <vector>

namespace kestrum {

namespace {

// Keyed by the namespace, "/ /" and the local part; a few entries, found
// without building that text: every property read is looked up here.
struct RegistryEntry {
    std::string key;
    PropFactory factory;
};

std::vector<RegistryEntry>& Registry()
{
    static std::vector<RegistryEntry> registry;
    return registry;
}

bool KeyNames(const std::string& key, const NamespaceName& name)
{
    constexpr std::string_view kSeparator = "/ /";
    const std::string& ns = name.NamespaceRef();
    const std::string& local = name.LocalPartRef();
    return key.size() == ns.size() + kSeparator.size() + local.size() && key.compare(0, ns.size(), ns) == 0 &&
           key.compare(ns.size(), kSeparator.size(), kSeparator) == 0 &&
           key.compare(ns.size() + kSeparator.size(), local.size(), local) == 0;
}

} // namespace

void RegisterPropFactory(const NamespaceName& name, PropFactory factory)
{
    for (RegistryEntry& entry : Registry()) {
        if (KeyNames(entry.key, name)) {
            entry.factory = factory;
            return;
        }
    }
    Registry().push_back({name.NamespaceRef() + "/ /" + name.LocalPartRef(), factory});
}

PropFactory FindPropFactory(const NamespaceName& name)
{
    for (const RegistryEntry& entry : Registry())
        if (KeyNames(entry.key, name))
            return entry.factory;
    return nullptr;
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

void StringProp::Reuse(const NamespaceName& name)
{
    m_nsName = name;
    m_stringValue.clear();
    m_depth = 0;
}

std::unique_ptr<Prop> StringProp::Clone() const
{
    return std::make_unique<StringProp>(*this);
}

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a text written as element content reads back as itself: XML
// turns CR into LF, and the reader trims.
bool ReadsBackUnchanged(const std::string& text)
{
    if (text.find('\r') != std::string::npos)
        return false;
    return text.empty() || (!IsXmlBlank(text.front()) && !IsXmlBlank(text.back()));
}

} // namespace

void RecordTextSpans::SetRecord(PropertyRecord& record, SharedText name, const SharedText& texts) const
{
    record.Set(std::move(name), texts.Slice(valueAt, valueSize), texts.Slice(xmlAt, xmlSize), nullptr);
}

bool StringProp::AppendRecordTexts(std::string& out, RecordTextSpans& spans) const
{
    // Attribute values read back with white space turned into blanks; a
    // name with a parser of its own reads back as that kind of property.
    const std::string& ns = m_nsName.NamespaceRef();
    if (ns.empty() || ns.find_first_of("\t\n\r") != std::string::npos || !ReadsBackUnchanged(m_stringValue) ||
        FindPropFactory(m_nsName))
        return false;
    // What the property-record parser's capture writes: on a new line, the
    // writer's first prefix "A" declared on the element itself.
    const std::string& local = m_nsName.LocalPartRef();
    spans.xmlAt = out.size();
    out += "\r\n<A:";
    out += local;
    out += " xmlns:A=\"";
    AppendEscapedXml(out, ns, true);
    out += '"';
    spans.valueSize = m_stringValue.size();
    bool escaped = false;
    if (m_stringValue.empty()) {
        out += "/>";
    } else {
        out += '>';
        spans.valueAt = out.size();
        AppendEscapedXml(out, m_stringValue, false);
        escaped = out.size() - spans.valueAt != m_stringValue.size(); // escapes only lengthen
        out += "</A:";
        out += local;
        out += '>';
    }
    spans.xmlSize = out.size() - spans.xmlAt;
    if (escaped) {
        spans.valueAt = out.size();
        out += m_stringValue;
    }
    return true;
}

void StringProp::Export(PropertyRecord& record) const
{
    std::string texts;
    RecordTextSpans spans;
    if (!AppendRecordTexts(texts, spans)) {
        Prop::Export(record);
        return;
    }
    spans.SetRecord(record, m_nsName.FullName(), SharedText(texts));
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
        m_xmlValue = SharedText(m_stream->view());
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
