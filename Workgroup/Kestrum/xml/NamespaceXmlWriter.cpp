#include "Workgroup/Kestrum/xml/NamespaceXmlWriter.h"

namespace kestrum {

namespace {

// Replaces every `from` with `to`, scanning on after each replacement, and
// moves `mark` along with the text it points into.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to, size_t& mark)
{
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        if (pos < mark)
            mark = mark + to.size() - from.size();
        pos += to.size();
    }
}

} // namespace

NamespaceXmlWriter::NamespaceXmlWriter(std::ostream& out, bool compact, bool indent) : XmlWriter(out, compact, indent)
{
}

NamespaceXmlWriter::~NamespaceXmlWriter() = default;

std::string NamespaceXmlWriter::PrefixFor(std::string_view uri)
{
    // No namespace: an unprefixed name, since this writer never declares a
    // default namespace (and "xmlns:p=\"\"" is not allowed, Namespaces in
    // XML 1.0 §3).
    if (uri.empty())
        return std::string();
    bool created = false;
    std::string prefix = m_scopes.FindOrCreatePrefix(uri, &created);
    if (created) {
        m_pendingDeclarations.push_back(prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix);
        m_pendingDeclarations.emplace_back(uri);
    }
    return prefix;
}

std::string NamespaceXmlWriter::QualifiedName(std::string_view uri, std::string_view localPart)
{
    std::string prefix = PrefixFor(uri);
    if (prefix.empty())
        return std::string(localPart);
    return prefix + ":" + std::string(localPart);
}

void NamespaceXmlWriter::StartElement(std::string_view uri, std::string_view localPart)
{
    m_scopes.PushScope();
    XmlWriter::StartElement(QualifiedName(uri, localPart));
    FlushNamespaceDeclarations();
}

void NamespaceXmlWriter::StartElement(const NamespaceName& name)
{
    StartElement(name.NamespaceRef(), name.LocalPartRef());
}

void NamespaceXmlWriter::EndElement(std::string_view uri, std::string_view localPart)
{
    XmlWriter::EndElement(QualifiedName(uri, localPart));
    m_scopes.PopScope();
}

void NamespaceXmlWriter::EndElement(const NamespaceName& name)
{
    EndElement(name.NamespaceRef(), name.LocalPartRef());
}

void NamespaceXmlWriter::WriteAttribute(std::string_view uri, std::string_view localPart, std::string_view value)
{
    if (uri.empty()) {
        XmlWriter::WriteAttribute(localPart, value);
        return;
    }
    std::string qualified = QualifiedName(uri, localPart);
    FlushNamespaceDeclarations();
    XmlWriter::WriteAttribute(qualified, value);
}

void NamespaceXmlWriter::WriteAttribute(const NamespaceName& name, std::string_view value)
{
    WriteAttribute(name.NamespaceRef(), name.LocalPartRef(), value);
}

void NamespaceXmlWriter::FlushNamespaceDeclarations()
{
    for (size_t i = 0; i + 1 < m_pendingDeclarations.size(); i += 2)
        XmlWriter::WriteAttribute(m_pendingDeclarations[i], m_pendingDeclarations[i + 1]);
    m_pendingDeclarations.clear();
}

void NamespaceXmlWriter::WriteRaw(std::string_view fragment, bool stripLineBreaks)
{
    std::string work(fragment);
    size_t at = work.find("xmlns");
    while (at != std::string::npos) {
        const size_t open = work.find('"', at);
        const size_t close = open == std::string::npos ? open : work.find('"', open + 1);
        if (close == std::string::npos || close == open + 1)
            return;
        const std::string uri = work.substr(open + 1, close - open - 1);
        const std::string newPrefix = m_scopes.FindOrCreatePrefix(uri);
        const size_t colon = work.find(':', at);
        const size_t equals = work.find('=', at);
        if (colon == std::string::npos || equals == std::string::npos || equals < colon || equals == colon + 1) {
            XmlWriter::WriteRaw(work, true);
            return;
        }
        const std::string oldPrefix = work.substr(colon + 1, equals - colon - 1);
        work.replace(colon + 1, oldPrefix.size(), newPrefix);
        size_t next = close + newPrefix.size() - oldPrefix.size() + 1;
        ReplaceAll(work, "<" + oldPrefix + ":", "<" + newPrefix + ":", next);
        ReplaceAll(work, "</" + oldPrefix + ":", "</" + newPrefix + ":", next);
        at = work.find("xmlns", next);
    }
    XmlWriter::WriteRaw(work, stripLineBreaks);
}

} // namespace kestrum
