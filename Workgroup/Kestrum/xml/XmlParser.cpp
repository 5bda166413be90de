#include "Workgroup/Kestrum/xml/XmlParser.h"

#include "Workgroup/Kestrum/xml/XmlLimits.h"

#include <expat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace kestrum {

namespace {

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string TrimWhitespace(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsXmlSpace(text[begin]))
        ++begin;
    while (end > begin && IsXmlSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

struct XmlParser::Callbacks {
    static void Start(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<XmlParser*>(userData);
        if (++self->m_nesting > kMaxXmlNesting) {
            self->Abort("elements nested too deeply");
            return;
        }
        self->HandleStartElement(name, attributes);
    }
    static void End(void* userData, const XML_Char* name)
    {
        auto* self = static_cast<XmlParser*>(userData);
        --self->m_nesting;
        self->HandleEndElement(name);
    }
    static void Characters(void* userData, const XML_Char* bytes, int length)
    {
        static_cast<XmlParser*>(userData)->HandleCharacterData(bytes, length);
    }
    // WebDAV bodies never need entity declarations; refusing them rules out
    // entity expansion attacks (and external entities) altogether.
    static void EntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<XmlParser*>(userData)->Abort("entity declarations are not accepted");
    }
};

XmlParser::XmlParser() : m_expatParser(XML_ParserCreate(nullptr))
{
    if (!m_expatParser)
        throw std::bad_alloc();
    XML_SetUserData(m_expatParser, this);
    XML_SetElementHandler(m_expatParser, &Callbacks::Start, &Callbacks::End);
    XML_SetCharacterDataHandler(m_expatParser, &Callbacks::Characters);
    XML_SetEntityDeclHandler(m_expatParser, &Callbacks::EntityDeclaration);
}

XmlParser::~XmlParser()
{
    XML_ParserFree(m_expatParser);
}

void XmlParser::Abort(const char* why)
{
    if (m_error.empty())
        m_error = why;
    m_failed = true;
    XML_StopParser(m_expatParser, XML_FALSE);
}

void XmlParser::Reset()
{
    m_openCount = 0;
    m_skipping = false;
    m_skipInner = 0;
    m_depth = 0;
    m_text.clear();
    m_scopes.Clear();
}

bool XmlParser::ParseBuffered(size_t length, bool isFinal)
{
    m_bytesGiven += length;
    if (XML_ParseBuffer(m_expatParser, static_cast<int>(length), isFinal) != XML_STATUS_OK) {
        NoteExpatError();
        return false;
    }
    return true;
}

void XmlParser::NoteExpatError()
{
    if (m_error.empty()) {
        m_error = XML_ErrorString(XML_GetErrorCode(m_expatParser));
        m_error += " at line " + std::to_string(XML_GetCurrentLineNumber(m_expatParser));
    }
    m_failed = true;
}

uint64_t XmlParser::BytesRead() const
{
    const XML_Index at = XML_GetCurrentByteIndex(m_expatParser);
    return at > 0 ? static_cast<uint64_t>(at) : 0;
}

bool XmlParser::Parse(const char* bytes, size_t length, bool isFinal)
{
    if (m_failed)
        return false;
    if (isFinal && m_bytesGiven == 0)
        m_inputSize = length;
    m_bytesGiven += length;
    do {
        const size_t chunk = std::min(length, kMaxXmlChunk);
        const bool last = chunk == length;
        if (XML_Parse(m_expatParser, bytes, static_cast<int>(chunk), last && isFinal) != XML_STATUS_OK) {
            NoteExpatError();
            return false;
        }
        bytes += chunk;
        length -= chunk;
    } while (length > 0);
    return true;
}

bool XmlParser::ParseFile(const std::string& path) { return ParseFile(path, 2048); }

bool XmlParser::ParseFile(const std::string& path, size_t chunk)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || chunk == 0)
        return false;
    if (const std::streamoff size = in.tellg(); size > 0 && m_bytesGiven == 0)
        m_inputSize = static_cast<uint64_t>(size);
    in.seekg(0);
    // The pieces go straight to expat's own buffer: nothing is read twice.
    for (;;) {
        void* buffer = XML_GetBuffer(m_expatParser, static_cast<int>(std::min(chunk, kMaxXmlChunk)));
        if (!buffer || m_failed)
            return false;
        in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(std::min(chunk, kMaxXmlChunk)));
        const size_t got = static_cast<size_t>(in.gcount());
        const bool last = got < std::min(chunk, kMaxXmlChunk);
        if (!ParseBuffered(got, last))
            return false;
        if (last)
            return true;
    }
}

bool XmlParser::HandleStartElement(const char* rawName, const char** rawAttributes)
{
    if (m_skipping) {
        ++m_skipInner;
        return false;
    }
    m_scopes.PushScope();
    TrimText();
    std::vector<const char*> ordinary;
    // Every declaration of the element applies to all of its attributes,
    // whether it stands before or after them.
    for (const char** pair = rawAttributes; pair && pair[0]; pair += 2) {
        if (!m_scopes.ProcessAttribute(pair[0], pair[1])) {
            ordinary.push_back(pair[0]);
            ordinary.push_back(pair[1]);
        }
    }
    std::vector<XmlAttribute> attributes;
    attributes.reserve(ordinary.size() / 2);
    for (size_t i = 0; i < ordinary.size(); i += 2)
        attributes.emplace_back(m_scopes.Resolve(ordinary[i], true), ordinary[i + 1]);
    // Stable, so equal names keep their document order.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const XmlAttribute& a, const XmlAttribute& b) { return a.NameRef() < b.NameRef(); });
    // The end tag names the element again under the same declarations: its
    // name is kept rather than resolved twice.
    if (m_openCount == m_open.size())
        m_open.emplace_back();
    OpenElement& open = m_open[m_openCount++];
    m_scopes.ResolveInto(rawName, false, open.name);
    const bool accepted = OnStartElement(open.name, attributes);
    open.accepted = accepted;
    if (!accepted) {
        // What a refused element holds is skipped whole (RFC 4918 §17:
        // unknown elements are ignored with their content).
        m_skipping = true;
        m_skipInner = 0;
        return false;
    }
    m_text.clear();
    ++m_depth;
    return true;
}

bool XmlParser::HandleEndElement(const char* rawName)
{
    if (m_skipping) {
        if (m_skipInner > 0) {
            --m_skipInner;
            return false;
        }
        m_skipping = false; // the refused element itself ends
    }
    // The end of an element whose start was refused keeps the depth of that
    // start, so a refused element never shifts the depth of what follows.
    bool startAccepted = true;
    const NamespaceName* name = &m_unopened;
    if (m_openCount == 0) { // opened before a Reset
        m_scopes.ResolveInto(rawName, false, m_unopened);
    } else {
        const OpenElement& open = m_open[--m_openCount];
        startAccepted = open.accepted;
        name = &open.name;
    }
    if (startAccepted)
        --m_depth;
    TrimText();
    const bool accepted = OnEndElement(*name);
    // Declarations end with their element (Namespaces in XML 1.0 §6.1),
    // whatever the hook said.
    m_scopes.PopScope();
    if (!accepted)
        return false;
    m_text.clear();
    return true;
}

void XmlParser::HandleCharacterData(const char* bytes, int length)
{
    if (!m_skipping)
        m_text.append(bytes, static_cast<size_t>(length));
}

void XmlParser::TrimText()
{
    // In place: the text of every element passes here.
    size_t end = m_text.size();
    while (end > 0 && IsXmlSpace(m_text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsXmlSpace(m_text[begin]))
        ++begin;
    m_text.erase(end);
    m_text.erase(0, begin);
}

} // namespace kestrum
