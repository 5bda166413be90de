// NamespaceXmlWriter: an XmlWriter that takes namespace URIs and local parts,
// invents the prefixes, declares each on the start tag where it is first
// needed and forgets it when that element ends. WriteRaw re-prefixes a
// ready-made fragment so that its prefixes agree with the writer's.
#pragma once

#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/NamespaceScopes.h"
#include "Workgroup/Kestrum/xml/XmlWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class NamespaceXmlWriter : public XmlWriter {
public:
    NamespaceXmlWriter(std::ostream& out, bool compact, bool indent);
    ~NamespaceXmlWriter() override;

    using XmlWriter::EndElement;
    using XmlWriter::StartElement;
    using XmlWriter::WriteAttribute;

    // Rewrites the prefix of each "xmlns:p" declaration of the fragment (and
    // of its start and end tags) to this writer's prefix for that URI. A
    // declaration without a quoted, non-empty URI makes it write nothing.
    void WriteRaw(std::string_view fragment, bool stripLineBreaks) override;

    virtual void StartElement(std::string_view uri, std::string_view localPart);
    virtual void StartElement(const NamespaceName& name);
    virtual void EndElement(std::string_view uri, std::string_view localPart);
    virtual void EndElement(const NamespaceName& name);
    virtual void WriteAttribute(std::string_view uri, std::string_view localPart, std::string_view value);
    virtual void WriteAttribute(const NamespaceName& name, std::string_view value);
    // The prefix for the URI; a new one is queued for declaration. The empty
    // URI has the empty prefix.
    virtual std::string PrefixFor(std::string_view uri);
    virtual std::string QualifiedName(std::string_view uri, std::string_view localPart);
    virtual void FlushNamespaceDeclarations();

    // Writes text through the plain writer's raw operation: no declaration
    // scan, no re-prefixing. For escaped text that stands where an element
    // could.
    void WriteRawText(std::string_view text, bool stripLineBreaks) { XmlWriter::WriteRaw(text, stripLineBreaks); }

private:
    NamespaceScopes m_scopes;
    std::vector<std::string> m_pendingDeclarations; // pairs: attribute name, URI
};

} // namespace kestrum
