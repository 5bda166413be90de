/*
 * Turns a tree of nodes into HTML text, with CSS rules as nodes of the same tree. Writing starts
 * at the document node, which makes a writer over its sink and hands it down; each node emits
 * itself and a container calls its children in order. The writer carries the shared state, the
 * current sink and the indentation depth, so code that changes either puts it back before its
 * caller goes on. Attribute values are escaped when they are set, while text nodes are emitted as
 * the bytes they hold.
 */
#include "Plug-ins/Filters/Webberly/HTMLElements.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Platform/Public/IZelStream.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace webberly {

namespace {

// A channel below 256 is used as it is; a larger one gives its high byte. So 255 becomes FF,
// 0x8000 becomes 80, and 256 becomes 01.
void AppendHexByte(std::string& out, uint16_t channel)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned value = channel < 256 ? channel : static_cast<unsigned>(channel >> 8);
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

std::string DecimalText(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
    return buffer;
}

} // namespace

// Red 255, green 0x8000 and blue 0 give "#FF8000"; there are always six digits, as each channel
// adds two.
std::string HTMLColorText(const RGBColor16& color)
{
    std::string text = "#";
    AppendHexByte(text, color.red);
    AppendHexByte(text, color.green);
    AppendHexByte(text, color.blue);
    return text;
}

std::string EscapeAttributeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    // True between an escape sequence that selects two-byte JIS and one that leaves it. In there a
    // byte equal to a quote, an ampersand or a less-than sign is half of a character, and
    // replacing it would destroy the text.
    bool jisSegment = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The three bytes of the sequence are copied whole, so its own "$", "(" and "B" are not
        // looked at again. An escape byte with fewer than two bytes after it is treated as an
        // ordinary character.
        if (c == '\x1B' && i + 2 < value.size()) {
            if (value[i + 1] == '$' && (value[i + 2] == 'B' || value[i + 2] == '@'))
                jisSegment = true;
            else if (value[i + 1] == '(')
                jisSegment = false;
            out.append(value.substr(i, 3));
            i += 2;
            continue;
        }
        if (jisSegment) {
            out += c;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void HTMLFileSink::Put(const char* bytes, size_t length)
{
    // The stream takes a signed 32-bit length, so a longer run is handed over in several parts; a
    // length of 0 makes no call.
    constexpr size_t kChunk = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    while (length > 0) {
        const size_t part = std::min(length, kChunk);
        m_stream->XferBytes(const_cast<char*>(bytes), static_cast<int32_t>(part));
        bytes += part;
        length -= part;
    }
}

void HTMLWriter::Indent()
{
    if (m_depth > 0)
        Emit(std::string(static_cast<size_t>(m_depth), '\t'));
}

// Returns the sink that was in use, which the caller must swap back in when done; the buffer it
// put in is usually a local.
HTMLOutputSink& HTMLWriter::SwapSink(HTMLOutputSink& sink)
{
    HTMLOutputSink& old = *m_sink;
    m_sink = &sink;
    return old;
}

// --- elements -------------------------------------------------------------

void HTMLElement::SetColorAttribute(const char* name, const RGBColor16& color)
{
    // Needs no escaping, as the text is a number sign and hex digits. Like the other setters it
    // appends: setting a name twice writes the attribute twice.
    m_attributes.emplace_back(name, HTMLColorText(color));
}

// Passes through SetAttribute, so quotes within a declaration are escaped and cannot end the
// attribute value.
void HTMLElement::SetStyleAttribute(const char* name, const CSSRule& rule)
{
    std::string declarations;
    rule.GetDeclarations(declarations);
    SetAttribute(name, declarations);
}

void HTMLElement::SetIntAttribute(const char* name, int32_t value) { m_attributes.emplace_back(name, DecimalText(value)); }

void HTMLElement::SetAttribute(const char* name, std::string_view value)
{
    m_attributes.emplace_back(name, EscapeAttributeValue(value));
}

// Values are emitted as stored; escaping them here would turn an ampersand that is already an
// entity into a second one.
void HTMLElement::WriteStartTagAttributes(HTMLWriter& writer) const
{
    for (const auto& [name, value] : m_attributes) {
        if (m_attributesOnSeparateLines)
            writer.Indent();
        else
            writer.Emit(" ");
        writer.Emit(name);
        writer.Emit("=\"");
        writer.Emit(value);
        writer.Emit("\"");
        if (m_attributesOnSeparateLines)
            writer.LineEnd();
    }
}

// Writes a start tag only, with no children and no end tag, which suits META and HR.
void HTMLElement::Write(HTMLWriter& writer)
{
    const bool separate = m_attributesOnSeparateLines;
    if (separate) {
        writer.LineEnd();
        writer.Indent();
    } else if (m_ownLine) {
        writer.Indent();
    }
    writer.Emit("<");
    writer.Emit(m_tag);
    WriteStartTagAttributes(writer);
    if (separate)
        writer.Indent();
    writer.Emit(">");
    if (separate || m_ownLine)
        writer.LineEnd();
}

// --- containers -----------------------------------------------------------

HTMLNode* HTMLContainer::AppendChild(std::unique_ptr<HTMLNode> node)
{
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

// The position counts from 1 and is the place the new child will have: 3 in a list of a, b, c
// gives a, b, new, c. Zero, or a position beyond the last child, appends.
HTMLNode* HTMLContainer::InsertChild(std::unique_ptr<HTMLNode> node, size_t position)
{
    if (position < 1 || position > m_children.size())
        return AppendChild(std::move(node));
    auto before = m_children.begin();
    size_t at = 1;
    // Rising positions continue from the last insertion instead of the front: after one at 5,
    // position 7 takes two steps. This needs iterators that stay valid across insertions, and a
    // remembered position that still matches its child. Appending shifts no child, so AppendChild
    // need not update the pair.
    if (m_lastInsertPosition != 0 && position >= m_lastInsertPosition) {
        before = m_lastInsert;
        at = m_lastInsertPosition;
    }
    for (; at < position; ++at)
        ++before;
    m_lastInsert = m_children.insert(before, std::move(node));
    m_lastInsertPosition = position;
    return m_lastInsert->get();
}

void HTMLContainer::WriteChildren(HTMLWriter& writer)
{
    // Put back after each child, so neither the next child nor this container's end tag depends on
    // what a child did to the depth.
    const int32_t depth = writer.Depth();
    for (auto& child : m_children) {
        // Inline content carries no indentation wherever the container sits.
        writer.SetDepth(m_block ? depth + 1 : 0);
        child->Write(writer);
        writer.SetDepth(depth);
    }
}

void HTMLContainer::Write(HTMLWriter& writer)
{
    if (m_block) {
        writer.LineEnd();
        writer.Indent();
    } else if (m_ownLine) {
        writer.Indent();
    }
    writer.Emit("<");
    writer.Emit(m_tag);
    WriteStartTagAttributes(writer);
    writer.Emit(">");
    if (m_block) {
        writer.LineEnd();
        // The comment marks stand on lines of their own, inside the tags and around all children;
        // without the block form they are not written.
        if (m_commentWrapped) {
            writer.Indent();
            writer.Emit("<!--");
            writer.LineEnd();
        }
    }
    WriteChildren(writer);
    if (m_block) {
        writer.LineEnd();
        if (m_commentWrapped) {
            writer.Indent();
            writer.Emit("-->");
            writer.LineEnd();
        }
        writer.Indent();
    }
    writer.Emit("</");
    writer.Emit(m_tag);
    writer.Emit(">");
    if (m_block || m_ownLine)
        writer.LineEnd();
}

// Collects the children's output alone, without this container's tags, and one level deeper
// whether or not the container is a block. The real sink receives nothing.
void HTMLContainer::RenderChildren(HTMLWriter& writer, std::string& out)
{
    HTMLStringSink buffer;
    HTMLOutputSink& saved = writer.SwapSink(buffer);
    const int32_t depth = writer.Depth();
    for (auto& child : m_children) {
        writer.SetDepth(depth + 1);
        child->Write(writer);
        writer.SetDepth(depth);
    }
    writer.SwapSink(saved);
    buffer.CopyTo(out);
}

// The whole element is gathered in memory and then passed on in one go. The saved sink may itself
// be a buffer, so such containers can nest.
void HTMLBufferedContainer::Write(HTMLWriter& writer)
{
    HTMLStringSink buffer;
    HTMLOutputSink& saved = writer.SwapSink(buffer);
    HTMLContainer::Write(writer);
    writer.SwapSink(saved);
    buffer.FlushTo(saved);
}

// --- text and rules -------------------------------------------------------

void HTMLTextNode::Write(HTMLWriter& writer)
{
    if (m_reindent) {
        // Old tabs go first, so writing the node again, even at another depth, does not pile up
        // indentation. This removes every tab, also those inside a line.
        std::erase(m_text, '\t');
        const std::string indentation(static_cast<size_t>(std::max(writer.Depth(), 0)), '\t');
        if (!indentation.empty()) {
            std::string out;
            out.reserve(m_text.size());
            for (size_t i = 0; i < m_text.size(); ++i) {
                out += m_text[i];
                // Tabs are added only after a CR LF pair that has text behind it. At depth 2, "a",
                // CR LF, "b", CR LF gets two tabs before "b" and none at the end; the first line
                // gets its tabs from Indent below.
                if (m_text[i] == '\n' && i > 0 && m_text[i - 1] == '\r' && i + 1 < m_text.size())
                    out += indentation;
            }
            m_text = std::move(out);
        }
    }
    writer.Indent();
    writer.Emit(m_text);
}

// Giving a selector also switches the rule to the single-line form.
void CSSRule::SetSelector(std::string selector)
{
    m_selector = std::move(selector);
    m_singleLine = true;
    m_withSelector = true;
}

void CSSRule::AddColor(const char* property, const RGBColor16& color)
{
    m_declarations.emplace_back(property, HTMLColorText(color));
}

// A null unit leaves the bare number: 12 with "pt" gives "12pt", 12 with null gives "12".
void CSSRule::AddNumber(const char* property, int32_t value, const char* unit)
{
    m_declarations.emplace_back(property, DecimalText(value) + (unit ? unit : ""));
}

void CSSRule::AddDeclaration(const char* property, std::string value)
{
    m_declarations.emplace_back(property, std::move(value));
}

void CSSRule::AddURL(const char* property, const std::string& url)
{
    m_declarations.emplace_back(property, "url(" + url + ")");
}

// Replaces what the string held. The separator stands only between declarations, as in "color:
// #FF0000; margin: 0", and no declarations give an empty string.
void CSSRule::GetDeclarations(std::string& out) const
{
    out.clear();
    for (size_t i = 0; i < m_declarations.size(); ++i) {
        if (i > 0)
            out += "; ";
        out += m_declarations[i].first;
        out += ": ";
        out += m_declarations[i].second;
    }
}

void CSSRule::Write(HTMLWriter& writer)
{
    if (!m_singleLine)
        writer.Indent();
    if (m_withSelector) {
        writer.Indent();
        writer.Emit(m_selector);
        writer.Emit(" {");
    }
    const int32_t depth = writer.Depth();
    for (size_t i = 0; i < m_declarations.size(); ++i) {
        if (i > 0) {
            writer.Emit("; ");
            if (!m_singleLine) {
                writer.LineEnd();
                // Later declarations stand one level deeper than the rule; the depth is put back
                // at once, so the next node is not affected.
                writer.SetDepth(depth + 1);
                writer.Indent();
                writer.SetDepth(depth);
            }
        }
        writer.Emit(m_declarations[i].first);
        writer.Emit(": ");
        writer.Emit(m_declarations[i].second);
    }
    // Without a selector a single-line rule is just its declarations, so no brace is closed and
    // the line is left open.
    if (m_singleLine && !m_withSelector)
        return;
    writer.Emit("}");
    writer.LineEnd();
}

// --- the document and the fixed kinds ---------------------------------------

HTMLDocumentNode::HTMLDocumentNode(IZelStream* stream)
    : HTMLContainer("HTML", false, false), m_fileSink(std::make_unique<HTMLFileSink>(stream)), m_sink(m_fileSink.get())
{
}

// The sink is borrowed and must outlive the node; the stream constructor instead makes a file sink
// that the node owns.
HTMLDocumentNode::HTMLDocumentNode(HTMLOutputSink& sink) : HTMLContainer("HTML", false, false), m_sink(&sink) {}

HTMLDocumentNode::~HTMLDocumentNode() = default;

void HTMLDocumentNode::Write()
{
    HTMLWriter writer(*m_sink);
    Write(writer);
}

// Emits the HTML tags itself instead of using the container's Write, so attributes set on this
// node are not written.
void HTMLDocumentNode::Write(HTMLWriter& writer)
{
    writer.Emit("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\r\n");
    writer.Emit("\"http://www.w3.org/TR/REC-html40/strict.dtd\">\r\n");
    writer.Emit("<HTML>\r\n");
    const int32_t depth = writer.Depth();
    for (auto& child : m_children) {
        writer.SetDepth(depth + 1);
        child->Write(writer);
        writer.SetDepth(depth);
    }
    writer.Emit("</HTML>\r\n");
}

// An encoding not listed is declared as UTF-8, so a new one needs its case here to be announced
// correctly.
const char* HTMLCharsetName(int32_t encoding)
{
    switch (encoding) {
    case kHTMLEncodingISO8859_1: return "iso-8859-1";
    case kHTMLEncodingShiftJIS: return "Shift_JIS";
    case kHTMLEncodingISO2022JP: return "ISO-2022-JP";
    case kHTMLEncodingEUCJP: return "EUC-JP";
    default: return "UTF-8";
    }
}

void HTMLHead::Write(HTMLWriter& writer)
{
    auto meta = MakeHTMLMeta();
    meta->SetAttribute("http-equiv", "Content-Style-Type");
    meta->SetAttribute("content", "text/css");
    // Each of the three goes in at position 1, so they come out in reverse: generator,
    // Content-Type, Content-Style-Type, then the children added earlier. The charset is thereby
    // declared before a title. Writing changes the node: each further Write would insert three
    // more.
    InsertChild(std::move(meta), 1);
    meta = MakeHTMLMeta();
    meta->SetAttribute("http-equiv", "Content-Type");
    meta->SetAttribute("content", std::string("text/html; charset=") + HTMLCharsetName(m_encoding));
    InsertChild(std::move(meta), 1);
    meta = MakeHTMLMeta();
    meta->SetAttribute("name", "generator");
    meta->SetAttribute("content", "Veltrane Marrowby HTML Export Plug-in");
    InsertChild(std::move(meta), 1);
    HTMLContainer::Write(writer);
}

void HTMLStyle::Write(HTMLWriter& writer)
{
    // Added at write time, so it follows the attributes set before.
    SetAttribute("type", "text/css");
    HTMLContainer::Write(writer);
}

CSSRule* HTMLStyle::AppendRule(std::unique_ptr<CSSRule> rule)
{
    // The cast holds because AppendChild returns the very node it was given. The style owns the
    // rule; the pointer is for filling it in.
    return static_cast<CSSRule*>(AppendChild(std::move(rule)));
}

// The text is emitted unchanged, so the caller must have encoded and escaped it; the same holds
// for the link text below.
std::unique_ptr<HTMLContainer> MakeHTMLTitle(std::string encodedTitle)
{
    auto title = std::make_unique<HTMLContainer>("TITLE", false, true);
    title->AppendChild(std::make_unique<HTMLTextNode>(std::move(encodedTitle)));
    return title;
}

std::unique_ptr<HTMLContainer> MakeHTMLBody() { return std::make_unique<HTMLContainer>("BODY", true, false); }

std::unique_ptr<HTMLContainer> MakeHTMLDiv() { return std::make_unique<HTMLContainer>("DIV", true, true); }

std::unique_ptr<HTMLContainer> MakeHTMLLink(std::string encodedText)
{
    auto link = std::make_unique<HTMLContainer>("A", false, false);
    link->AppendChild(std::make_unique<HTMLTextNode>(std::move(encodedText)));
    return link;
}

std::unique_ptr<HTMLContainer> MakeHTMLAnchor() { return std::make_unique<HTMLContainer>("A", false, false); }

std::unique_ptr<HTMLElement> MakeHTMLMeta() { return std::make_unique<HTMLElement>("META", true); }

std::unique_ptr<HTMLElement> MakeHTMLRule() { return std::make_unique<HTMLElement>("HR", true); }

} // namespace webberly
