// XmlParser: expat without its namespace processing, plus our own: names
// resolved through NamespaceScopes, attributes sorted by name, character data
// trimmed and a depth counter. Derived parsers implement the two hooks.
//
// Trap: a hook that refuses an element changes neither the depth nor the
// text, so the next event still sees that text; the depth counts accepted
// starts only. The hooks never see what a refused element holds (its
// elements and text); its end comes at the depth of its start. Hostile input (entity declarations, nesting beyond
// kMaxXmlNesting) stops the parse with a failure.
#pragma once

#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/NamespaceScopes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct;

namespace kestrum {

// Text without leading and trailing space, tab, LF, VT, FF and CR.
std::string TrimWhitespace(std::string_view text);

class XmlParser {
public:
    XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;
    virtual ~XmlParser();

    // Clears this layer's state only; a failed parser stays failed.
    virtual void Reset();
    // Reads the file in chunks of 2048 bytes, or of `chunk` bytes; false
    // when it cannot be opened or does not parse.
    virtual bool ParseFile(const std::string& path);
    bool ParseFile(const std::string& path, size_t chunk);
    // Feeds one chunk; false once expat rejects the input.
    virtual bool Parse(const char* bytes, size_t length, bool isFinal);
    bool Parse(std::string_view bytes, bool isFinal) { return Parse(bytes.data(), bytes.size(), isFinal); }

    // Why the last parse failed, for diagnostics; empty after success.
    const std::string& ErrorText() const { return m_error; }

    // The bytes of input before the current event, and the input's whole
    // size where it is known (a file, or one final piece), else 0.
    uint64_t BytesRead() const;
    uint64_t InputSize() const { return m_inputSize; }

protected:
    virtual bool OnStartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes) = 0;
    virtual bool HandleStartElement(const char* rawName, const char** rawAttributes);
    virtual bool OnEndElement(const NamespaceName& name) = 0;
    virtual bool HandleEndElement(const char* rawName);
    virtual void HandleCharacterData(const char* bytes, int length);
    virtual void TrimText();

    int32_t Depth() const { return m_depth; }
    const std::string& Text() const { return m_text; }

private:
    struct Callbacks;
    void Abort(const char* why);
    // Parses the first length bytes of expat's buffer.
    bool ParseBuffered(size_t length, bool isFinal);
    void NoteExpatError();

    XML_ParserStruct* m_expatParser;
    int32_t m_depth = 0;
    NamespaceScopes m_scopes;
    std::string m_text;
    struct OpenElement {
        NamespaceName name;
        bool accepted = false; // did the start hook accept it
    };
    // The first m_openCount are open; the others keep their storage for the
    // next elements, so that names are resolved without allocating.
    std::vector<OpenElement> m_open;
    size_t m_openCount = 0;
    NamespaceName m_unopened; // the end of an element opened before a Reset
    bool m_skipping = false;      // inside an element whose start was refused
    int m_skipInner = 0;          // elements open inside it
    int m_nesting = 0;            // raw element nesting, accepted or not
    bool m_failed = false;
    std::string m_error;
    uint64_t m_bytesGiven = 0;
    uint64_t m_inputSize = 0;
};

} // namespace kestrum
