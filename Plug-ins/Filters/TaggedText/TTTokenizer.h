// The tokenizer and tag parser: one line of UTF-16 (ending in its carriage
// return) becomes deliveries to the story builder, runs of text and tags
// with their codes. Tags nest three deep; nested tags become a flat chain
// behind the outermost one, and text between two nested tags joins the
// value of the one before. A tag never spans a line: an unclosed one goes
// into the story as text (error 2). The parse state lives across calls: the
// driver calls ParseLine until the state is kTTStateEndOfLine.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTErrorList.h"
#include "Plug-ins/Filters/TaggedText/TTHandlerTable.h"
#include "Plug-ins/Filters/TaggedText/TTTagVocabulary.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taggedtext {

enum TTParseState : int32_t {
    kTTStateTagStart = 1,
    kTTStateText = 2,
    kTTStateNested = 3,
    kTTStateCloseInText = 4,
    kTTStateEndOfLine = 7,
    kTTStateEscape = 8,
    kTTStateEndOfFile = 11,
};

// Results of the tokenizer (and of the import driver, which passes them on).
constexpr int kTTOK = 0;
constexpr int kTTOutOfMemory = 8;
constexpr int kTTStopped = 10;

struct TTTagNode {
    std::u16string name;                 // raw: the characters before the first unescaped ":"
    std::optional<std::u16string> value; // after that colon, escapes kept; none without a colon
    TTTagCode code = kTTUnknownTag;
};

// One delivery, in the three forms of the vocabulary: (value, chain, code),
// (value, none, code), (name, value, code); text is (none, text, kTTText),
// an abort (none, none, kTTAbort).
struct TTDelivery {
    TTTagCode code = kTTText;
    const std::u16string* first = nullptr;
    const std::u16string* second = nullptr;
    std::span<const TTTagNode> chain;
};

class TTDeliverySink {
public:
    virtual ~TTDeliverySink() = default;
    // 1 when handled; kTTInsertAsText asks for the tag as text.
    virtual int Deliver(const TTDelivery& delivery) = 0;
};

bool IsEscapeCharacter(char16_t c);
// The text with its escape characters removed (an escape keeps the
// character after it; one that ends the text stays).
std::u16string Unescape(std::u16string_view text);

struct TTSplit {
    std::u16string name; // escapes removed
    int32_t count = -1;  // characters copied; -1 without a separator
    int32_t index = -1;  // of the separator in the source; -1 without one
};
TTSplit SplitAtSeparator(std::u16string_view source, char16_t separator);
// The first unescaped occurrence, or text.size().
size_t FindUnescaped(std::u16string_view text, char16_t c);

class TTTokenizer {
public:
    // handlers may be null: then no tag is an attribute tag.
    TTTokenizer(TTDeliverySink& sink, const TTHandlerTable* handlers, TTErrorList& errors)
        : m_sink(sink), m_handlers(handlers), m_errors(errors)
    {
    }

    TTParseState State() const { return m_state; }
    void SetState(TTParseState state) { m_state = state; }

    // Processes the line from position; 0, 8 or 10.
    [[nodiscard]] int ParseLine(std::u16string_view line, size_t& position);
    // The driver's loop over one line: a new line starts in kTTStateText.
    [[nodiscard]] int ParseWholeLine(std::u16string_view line);

    // Fills the node from the text of one tag or fragment.
    void ParseTagText(TTTagNode& node, std::u16string_view text, TTTagCode outerCode) const;

private:
    int ReadTextRun(std::u16string_view line, size_t& position);
    int ReadTag(std::u16string_view line, size_t& position);
    int DeliverText(const std::u16string& text);
    TTTagNode& NextNode();

    TTDeliverySink& m_sink;
    const TTHandlerTable* m_handlers;
    TTErrorList& m_errors;
    TTParseState m_state = kTTStateText;
    // Reused from tag to tag and line to line.
    std::u16string m_buffer;
    // Nodes are reused from tag to tag; the first m_chainSize are the tag's.
    std::vector<TTTagNode> m_chain;
    size_t m_chainSize = 0;
};

} // namespace taggedtext
