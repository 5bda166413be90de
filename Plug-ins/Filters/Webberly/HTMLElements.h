// The HTML element tree of one exported file and its one-pass writer.
// Every string in the tree is bytes of the output encoding: element text is
// encoded and escaped before it goes into a node (HTMLTextEncoding.h); an
// attribute value is escaped once, when it is set, and written as stored.
// Lines end in CRLF; one tab per indentation level.
#pragma once

#include "Plug-ins/Filters/Webberly/HTMLColor.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IZelStream;

namespace webberly {

// "#RRGGBB": a channel below 256 as it is, else its high byte.
std::string HTMLColorText(const RGBColor16& color);

// Escapes `&`, `"` and `<` of an attribute value. Bytes inside an
// ISO-2022-JP double-byte segment (after ESC $ B, until ESC ( B or ESC ( J)
// are JIS codes, not characters, and pass unchanged.
std::string EscapeAttributeValue(std::string_view value);

class HTMLOutputSink {
public:
    virtual ~HTMLOutputSink() = default;
    void Write(std::string_view bytes) { Put(bytes.data(), bytes.size()); }
    virtual void Put(const char* bytes, size_t length) = 0;
};

// Writes into a host write stream the caller opened and closes; a failed
// stream stays failed (the caller reads its state after the root's Write).
class HTMLFileSink final : public HTMLOutputSink {
public:
    explicit HTMLFileSink(IZelStream* stream) : m_stream(stream) {}
    void Put(const char* bytes, size_t length) override;

private:
    IZelStream* m_stream; // borrowed
};

class HTMLStringSink final : public HTMLOutputSink {
public:
    void Put(const char* bytes, size_t length) override { m_text.append(bytes, length); }
    void FlushTo(HTMLOutputSink& sink) const { sink.Write(m_text); }
    void CopyTo(std::string& out) const { out = m_text; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Write state of one document: the sink bytes go to and the depth. One per
// document being written, never shared between documents.
class HTMLWriter {
public:
    explicit HTMLWriter(HTMLOutputSink& sink) : m_sink(&sink) {}
    void Emit(std::string_view bytes) { m_sink->Write(bytes); }
    void LineEnd() { Emit("\r\n"); }
    void Indent();
    int32_t Depth() const { return m_depth; }
    void SetDepth(int32_t depth) { m_depth = depth; }
    HTMLOutputSink& Sink() const { return *m_sink; }
    // Returns the sink it replaces.
    HTMLOutputSink& SwapSink(HTMLOutputSink& sink);

private:
    HTMLOutputSink* m_sink;
    int32_t m_depth = 0;
};

class HTMLNode {
public:
    virtual ~HTMLNode() = default;
    virtual void Write(HTMLWriter&) {}
};

class CSSRule;

class HTMLElement : public HTMLNode {
public:
    explicit HTMLElement(std::string tag, bool ownLine = false, bool attributesOnSeparateLines = false)
        : m_tag(std::move(tag)), m_ownLine(ownLine), m_attributesOnSeparateLines(attributesOnSeparateLines)
    {
    }
    void Write(HTMLWriter& writer) override;

    void SetColorAttribute(const char* name, const RGBColor16& color);
    // The rule's declarations text (CSSRule::GetDeclarations).
    void SetStyleAttribute(const char* name, const CSSRule& rule);
    void SetIntAttribute(const char* name, int32_t value);
    // value: bytes of the output encoding, not yet escaped.
    void SetAttribute(const char* name, std::string_view value);

    const std::string& Tag() const { return m_tag; }
    const std::vector<std::pair<const char*, std::string>>& Attributes() const { return m_attributes; }

protected:
    void WriteStartTagAttributes(HTMLWriter& writer) const;

    std::string m_tag;
    std::vector<std::pair<const char*, std::string>> m_attributes; // insertion order, duplicates kept
    bool m_ownLine;
    bool m_attributesOnSeparateLines;
};

class HTMLContainer : public HTMLElement {
public:
    HTMLContainer(std::string tag, bool block, bool ownLine, bool commentWrapped = false)
        : HTMLElement(std::move(tag), ownLine), m_block(block), m_commentWrapped(commentWrapped)
    {
    }
    void Write(HTMLWriter& writer) override;

    HTMLNode* AppendChild(std::unique_ptr<HTMLNode> node);
    // position counts from 1: the node goes before that child, or last when
    // there are fewer children. Inserting at the position after the last
    // insert costs a constant (the layer rules go in front of the STYLE's
    // other rules one after another); other positions walk from the nearer
    // of the front and the last insert.
    HTMLNode* InsertChild(std::unique_ptr<HTMLNode> node, size_t position);
    // Writes the children, each at depth + 1, into out instead of the sink.
    void RenderChildren(HTMLWriter& writer, std::string& out);
    size_t ChildCount() const { return m_children.size(); }

protected:
    void WriteChildren(HTMLWriter& writer);

    std::list<std::unique_ptr<HTMLNode>> m_children;
    // The child the last InsertChild put in, and its position (0: none).
    std::list<std::unique_ptr<HTMLNode>>::iterator m_lastInsert;
    size_t m_lastInsertPosition = 0;
    bool m_block;
    bool m_commentWrapped;
};

// A container that renders its children into a buffer first and writes
// them in one piece (what a table cell's exporter fills in parts).
class HTMLBufferedContainer : public HTMLContainer {
public:
    using HTMLContainer::HTMLContainer;
    void Write(HTMLWriter& writer) override;
};

class HTMLTextNode : public HTMLNode {
public:
    explicit HTMLTextNode(std::string text, bool reindent = false) : m_text(std::move(text)), m_reindent(reindent) {}
    void Write(HTMLWriter& writer) override;
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    bool m_reindent;
};

class CSSRule : public HTMLNode {
public:
    // A rule for a STYLE element: selector, one line, braces.
    explicit CSSRule(std::string selector) { SetSelector(std::move(selector)); }
    // A declaration list for a `style` attribute.
    CSSRule() = default;
    void Write(HTMLWriter& writer) override;

    void SetSelector(std::string selector);
    void AddColor(const char* property, const RGBColor16& color);
    // "12px" for 12 with "px"; the bare number with an empty unit.
    void AddNumber(const char* property, int32_t value, const char* unit);
    void AddDeclaration(const char* property, std::string value);
    void AddURL(const char* property, const std::string& url);
    // "p: v; q: w" (no braces, no trailing separator; empty for none).
    void GetDeclarations(std::string& out) const;

    const std::string& Selector() const { return m_selector; }
    size_t DeclarationCount() const { return m_declarations.size(); }

private:
    std::string m_selector;
    std::vector<std::pair<const char*, std::string>> m_declarations;
    bool m_singleLine = false;
    bool m_withSelector = false;
};

// The root of one file: the HTML 4.0 Strict document type, then HTML.
class HTMLDocumentNode : public HTMLContainer {
public:
    // Writes into a host write stream (the stream stays the caller's).
    explicit HTMLDocumentNode(IZelStream* stream);
    // Writes into a sink of the caller's (tests, a buffer).
    explicit HTMLDocumentNode(HTMLOutputSink& sink);
    ~HTMLDocumentNode() override;
    void Write();

private:
    void Write(HTMLWriter& writer) override;

    std::unique_ptr<HTMLFileSink> m_fileSink;
    HTMLOutputSink* m_sink;
};

// The charset name of an encoding value of the export options; "UTF-8" for
// any value that is not one of the five.
const char* HTMLCharsetName(int32_t encoding);

// The element kinds with fixed flags and content.
class HTMLHead final : public HTMLContainer {
public:
    explicit HTMLHead(int32_t encoding) : HTMLContainer("HEAD", true, false), m_encoding(encoding) {}
    // Puts the generator, Content-Type and Content-Style-Type METAs in front
    // of the children, so a HEAD is written once.
    void Write(HTMLWriter& writer) override;

private:
    int32_t m_encoding;
};

class HTMLStyle final : public HTMLContainer {
public:
    HTMLStyle() : HTMLContainer("STYLE", true, true, true) {}
    void Write(HTMLWriter& writer) override;
    CSSRule* AppendRule(std::unique_ptr<CSSRule> rule);
};

std::unique_ptr<HTMLContainer> MakeHTMLTitle(std::string encodedTitle);
std::unique_ptr<HTMLContainer> MakeHTMLBody();
std::unique_ptr<HTMLContainer> MakeHTMLDiv();
// An A holding one text (already encoded).
std::unique_ptr<HTMLContainer> MakeHTMLLink(std::string encodedText);
std::unique_ptr<HTMLContainer> MakeHTMLAnchor();
std::unique_ptr<HTMLElement> MakeHTMLMeta();
std::unique_ptr<HTMLElement> MakeHTMLRule(); // HR

} // namespace webberly
