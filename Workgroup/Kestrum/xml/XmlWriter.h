// XmlWriter: turns element, attribute and text calls into XML text on a
// stream. It knows nothing of namespaces and never checks well-formedness;
// text is escaped, raw chunks are not. Text is bytes (UTF-8 passes through).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrum {

// Escapes "&", "<", ">" and, in attribute values, the quotation mark.
std::string EscapeXml(std::string_view text, bool inAttribute);
// EscapeXml onto the end of `out`.
void AppendEscapedXml(std::string& out, std::string_view text, bool inAttribute);

class XmlWriter {
public:
    // The stream is borrowed and must outlive the writer. With `compact` an
    // element without text or children becomes "<a/>"; with `indent` every
    // element starts on a new CRLF line indented by one tab per level.
    XmlWriter(std::ostream& out, bool compact, bool indent);
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;
    // Writes nothing: pending text is dropped, open elements stay open.
    virtual ~XmlWriter();

    virtual void SetDepth(int32_t depth);
    virtual void SetCompact(bool compact);
    virtual void SetIndent(bool indent);
    virtual void WriteDeclaration();
    // Writes ready-made XML verbatim on a new line; with `stripLineBreaks`
    // every tab, CR and LF byte of it is dropped.
    virtual void WriteRaw(std::string_view text, bool stripLineBreaks);
    // Replaces the pending text of the current element; empty text is ignored.
    virtual void SetText(std::string_view text);
    virtual void StartElement(std::string_view name);
    virtual void EndElement(std::string_view name);
    // Only while a start tag is open; dropped otherwise.
    virtual void WriteAttribute(std::string_view name, std::string_view value);
    virtual void NewLine();
    virtual void CloseStartTag();
    virtual void FlushText(bool onNewLine);

protected:
    std::ostream& m_out;
    bool m_compact;
    bool m_indent;
    bool m_startTagOpen = false;
    int32_t m_depth = 0;
    std::string m_pendingText;
};

} // namespace kestrum
