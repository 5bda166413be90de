// XmlWriter: pending text is written only when the element ends or a child
// starts, so text before a child lands on its own line.
#include "Workgroup/Kestrum/xml/XmlWriter.h"

namespace kestrum {

// Double quotes are escaped in attributes only, because WriteAttribute delimits values with them;
// single quotes can stay in both places.
void AppendEscapedXml(std::string& out, std::string_view text, bool inAttribute)
{
    // Runs without a character to escape are appended whole.
    size_t run = 0;
    // For "a<b" the run "a" and "&lt;" are appended at i = 1 and run becomes 2; the append after
    // the loop adds "b".
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = inAttribute ? "&quot;" : nullptr; break;
        default: break;
        }
        if (!entity)
            continue;
        out.append(text.substr(run, i - run));
        out += entity;
        run = i + 1;
    }
    out.append(text.substr(run));
}

std::string EscapeXml(std::string_view text, bool inAttribute)
{
    std::string out;
    out.reserve(text.size());
    AppendEscapedXml(out, text, inAttribute);
    return out;
}

XmlWriter::XmlWriter(std::ostream& out, bool compact, bool indent)
    : m_out(out), m_compact(compact), m_indent(indent)
{
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::SetDepth(int32_t depth) { m_depth = depth; }
void XmlWriter::SetCompact(bool compact) { m_compact = compact; }
void XmlWriter::SetIndent(bool indent) { m_indent = indent; }

void XmlWriter::WriteDeclaration()
{
    m_out << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
}

// The text goes out unescaped, so it must already be markup. Stripping drops every tab, CR and LF,
// those inside its element texts and attribute values included.
void XmlWriter::WriteRaw(std::string_view text, bool stripLineBreaks)
{
    CloseStartTag();
    FlushText(true);
    NewLine();
    if (!stripLineBreaks) {
        m_out << text;
        return;
    }
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            kept += c;
    m_out << kept;
}

// The text is escaped here and only held back. A second call with text before the flush replaces
// the first.
void XmlWriter::SetText(std::string_view text)
{
    if (!text.empty())
        m_pendingText = EscapeXml(text, false);
}

// The parent's tag and pending text must go out first. The line break uses the depth before it is
// raised, which puts the child one level inside its parent.
void XmlWriter::StartElement(std::string_view name)
{
    if (name.empty())
        return;
    CloseStartTag();
    FlushText(true);
    NewLine();
    m_out << '<' << name;
    m_startTagOpen = true;
    ++m_depth;
}

// A start tag that is still open means nothing was written inside the element: it ends as "/>"
// when compact and without text, else its text and end tag stay on the same line. Once a child or
// raw text has closed the tag, remaining text and the end tag get lines of their own. No stack of
// names is kept, so the caller must pass the name it started with.
void XmlWriter::EndElement(std::string_view name)
{
    if (name.empty())
        return;
    const bool empty = m_compact && m_startTagOpen && m_pendingText.empty();
    bool hadChildren = false;
    if (empty) {
        m_out << "/>";
        m_startTagOpen = false;
    } else if (m_startTagOpen) {
        CloseStartTag();
        FlushText(false);
    } else {
        hadChildren = true;
        FlushText(true);
    }
    // Lowered after the text is flushed, so text is indented like a child and the end tag lines up
    // with its start tag.
    --m_depth;
    if (empty)
        return;
    if (hadChildren)
        NewLine();
    m_out << "</" << name << '>';
}

// Attributes are dropped once a child or raw text has closed the start tag. SetText doesn't close
// it, so they may still follow that call.
void XmlWriter::WriteAttribute(std::string_view name, std::string_view value)
{
    if (name.empty() || !m_startTagOpen)
        return;
    m_out << ' ' << name << "=\"" << EscapeXml(value, true) << '"';
}

void XmlWriter::NewLine()
{
    if (!m_indent)
        return;
    m_out << "\r\n";
    for (int32_t i = 0; i < m_depth; ++i)
        m_out << '\t';
}

void XmlWriter::CloseStartTag()
{
    if (m_startTagOpen) {
        m_out << '>';
        m_startTagOpen = false;
    }
}

// Clearing the text keeps it from being written again by the next child or the end tag.
void XmlWriter::FlushText(bool onNewLine)
{
    if (m_pendingText.empty())
        return;
    if (onNewLine)
        NewLine();
    m_out << m_pendingText;
    m_pendingText.clear();
}

} // namespace kestrum
