/*
 * Cuts a line of tagged text into text runs and tags and delivers each to m_sink, reporting
 * malformed input to m_errors. ParseWholeLine calls ParseLine until m_state says the line is
 * finished; ParseLine picks ReadTextRun or ReadTag by that state, and both move the caller's
 * position forward. ReadTag collects an outer tag and those nested in it in m_chain, where
 * ParseTagText gives each its name, value and code. Deliveries point into storage that is reused,
 * so their contents hold only during the call.
 */
#include "Plug-ins/Filters/TaggedText/TTTokenizer.h"

#include "Platform/Public/WideString.h"

namespace taggedtext {

namespace {
bool IsValidEscaped(char16_t c) { return c == u'<' || c == u'>' || IsEscapeCharacter(c); }
// The end of the stretch of characters from `from` that neither readers
// treats specially.
size_t PlainEnd(std::u16string_view line, size_t from)
{
    while (from < line.size() && !IsValidEscaped(line[from]))
        ++from;
    return from;
}
} // namespace

// U+00C4 escapes just like the backslash; it is what the converter's Mac table gives for byte
// 0x80.
bool IsEscapeCharacter(char16_t c) { return c == u'\\' || c == u'\u00C4'; }

std::u16string Unescape(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsEscapeCharacter(text[i]) && i + 1 < text.size())
            ++i;
        out.push_back(text[i]);
    }
    return out;
}

// The count is the length of the unescaped name, the index a position in the source: a\:b:c split
// at ":" gives the name a:b, count 3 and index 4. Without a separator the name holds the whole
// unescaped text and the other two keep their initial values.
TTSplit SplitAtSeparator(std::u16string_view source, char16_t separator)
{
    TTSplit split;
    split.name.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        char16_t c = source[i];
        if (IsEscapeCharacter(c) && i + 1 < source.size()) {
            split.name.push_back(source[++i]); // escaped: copied, never a separator
            continue;
        }
        if (c == separator) {
            split.count = int32_t(split.name.size());
            split.index = int32_t(i);
            return split;
        }
        split.name.push_back(c);
    }
    return split;
}

size_t FindUnescaped(std::u16string_view text, char16_t c)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsEscapeCharacter(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == c)
            return i;
    }
    return text.size();
}

// Splits at the first unescaped colon. The node keeps the raw name, escapes included, while
// recognition uses the unescaped name with white space stripped.
void TTTokenizer::ParseTagText(TTTagNode& node, std::u16string_view text, TTTagCode outerCode) const
{
    const size_t colon = FindUnescaped(text, u':');
    const std::u16string_view rawName = text.substr(0, colon);
    // Names without escapes are matched where they stand.
    std::u16string unescaped;
    std::u16string_view name = rawName;
    for (char16_t c : rawName)
        if (IsEscapeCharacter(c)) {
            unescaped = Unescape(rawName);
            name = unescaped;
            break;
        }
    const std::u16string_view recognition = zeltext::StripWhiteSpaceView(name, 2);
    node.name.assign(rawName);
    // No colon leaves the value absent; a colon with nothing behind it gives an empty value. The
    // difference counts below, where a defining tag without a value becomes unknown.
    if (colon >= text.size())
        node.value.reset();
    else if (node.value)
        node.value->assign(text.substr(colon + 1));
    else
        node.value.emplace(text.substr(colon + 1));
    if (const TTStructuralTag* tag = FindStructuralTag(recognition)) {
        node.code = tag->code;
        if (tag->defines) {
            if (!node.value) {
                node.code = kTTUnknownTag;
                return;
            }
            std::u16string& value = *node.value;
            // The "=" is cut off only when nothing but spaces follows it: "A=  " becomes "A",
            // while "A=b" stays whole.
            size_t eq = FindUnescaped(value, u'=');
            if (eq < value.size() && value.find_first_not_of(u' ', eq + 1) == std::u16string::npos)
                value.resize(eq);
        }
        return;
    }
    // Structural names were tried first, so a handler registered under one of them is not reached.
    if (m_handlers) {
        if (const TTHandlerEntry* e = m_handlers->Lookup(recognition)) {
            switch (e->kind) {
            case kTTHandlerTable: node.code = kTTTableAttribute; break;
            case kTTHandlerRow: node.code = kTTRowAttribute; break;
            case kTTHandlerColumn: node.code = kTTColumnAttribute; break;
            case kTTHandlerCell: node.code = kTTCellAttribute; break;
            default: node.code = e->level == 1 ? kTTParaAttribute : kTTCharAttribute; break;
            }
            return;
        }
    }
    // Unrecognised names count as colours when the outermost tag is the colour table.
    node.code = outerCode == kTTColorTable ? kTTColorDefinition : kTTUnknownTag;
}

// Nodes past m_chainSize are kept for reuse, so a new node may still hold an old name and value
// until ParseTagText replaces them. Growing the chain can move it and invalidate earlier
// references.
TTTagNode& TTTokenizer::NextNode()
{
    if (m_chainSize == m_chain.size())
        m_chain.emplace_back();
    TTTagNode& node = m_chain[m_chainSize++];
    node.code = kTTUnknownTag;
    return node;
}

int TTTokenizer::DeliverText(const std::u16string& text)
{
    TTDelivery d;
    d.code = kTTText;
    d.second = &text;
    return m_sink.Deliver(d);
}

int TTTokenizer::ParseWholeLine(std::u16string_view line)
{
    m_state = kTTStateText;
    size_t position = 0;
    while (m_state != kTTStateEndOfLine) {
        int rc = ParseLine(line, position);
        if (rc != kTTOK)
            return rc;
    }
    return kTTOK;
}

int TTTokenizer::ParseLine(std::u16string_view line, size_t& position)
{
    if (position >= line.size()) {
        m_state = kTTStateEndOfLine;
        return kTTOK;
    }
    if (m_state == kTTStateTagStart) {
        // Tags standing side by side are read in this loop, so no empty text run is delivered
        // between them.
        while (m_state == kTTStateTagStart) {
            int rc = ReadTag(line, position);
            if (rc != kTTOK)
                return rc;
            if (m_state != kTTStateEndOfLine && position < line.size() && line[position] == u'<')
                m_state = kTTStateTagStart;
        }
    } else if (m_state == kTTStateText) {
        if (line[position] == u'<')
            m_state = kTTStateTagStart;
        else
            return ReadTextRun(line, position);
    } else {
        m_state = kTTStateEndOfLine; // no line to read in any other state
    }
    return kTTOK;
}

int TTTokenizer::ReadTextRun(std::u16string_view line, size_t& position)
{
    std::u16string& text = m_buffer;
    text.clear();
    while (m_state == kTTStateText) {
        if (size_t plain = PlainEnd(line, position); plain > position) {
            text.append(line.substr(position, plain - position));
            position = plain;
            if (position >= line.size())
                m_state = kTTStateEndOfLine;
            continue;
        }
        if (IsEscapeCharacter(line[position])) {
            if (position + 1 >= line.size()) {
                // The escape ends the line: kept as it stands, as an invalid escape.
                text.push_back(line[position++]);
                m_errors.Report(5, text);
                m_state = kTTStateEndOfLine;
                break;
            }
            ++position;
            m_state = kTTStateEscape;
        }
        char16_t c = line[position];
        // The "<" stays unread, since ReadTag has to start on it.
        if (m_state == kTTStateText && c == u'<') {
            m_state = kTTStateTagStart;
            break;
        }
        if (c == u'>' && m_state != kTTStateEscape)
            m_state = kTTStateCloseInText;
        text.push_back(c);
        ++position;
        if (m_state == kTTStateEscape) {
            // Error 5 does not lose the character: it is already in the run, without its escape.
            if (!IsValidEscaped(c))
                m_errors.Report(5, text);
            m_state = kTTStateText;
        } else if (m_state == kTTStateCloseInText) {
            m_errors.Report(6, text);
            m_state = kTTStateText;
        }
        if (position >= line.size())
            m_state = kTTStateEndOfLine;
    }
    (void)DeliverText(text); // the builder's answer to text is not examined
    return kTTOK;
}

// A nested tag is parsed when the next tag opens or the outermost closes, not at its own ">". In
// "<A:x<B:1><C:2>>" the buffer A:x is parsed at the second "<", B:1 at the third and C:2 at the
// last ">", which leaves A as the head with B and C behind it.
int TTTokenizer::ReadTag(std::u16string_view line, size_t& position)
{
    int depth = 0;
    bool escaped = false;
    size_t start = position;
    bool afterOpen = false; // the last character was an unescaped "<"
    int abortCode = kTTOK;
    std::u16string& buffer = m_buffer;
    buffer.clear();
    m_chainSize = 0;
    NextNode();
    while (m_state == kTTStateTagStart || m_state == kTTStateNested) {
        if (position >= line.size()) {
            m_state = kTTStateEndOfLine;
            break;
        }
        if (size_t plain = PlainEnd(line, position); plain > position) {
            buffer.append(line.substr(position, plain - position));
            // A plain character after an escape uses the escape up, so a following "<" or ">"
            // counts again.
            escaped = false;
            afterOpen = false;
            position = plain;
            if (position >= line.size())
                m_state = kTTStateEndOfLine;
            continue;
        }
        char16_t c = line[position];
        if (c == u'<' && !escaped) {
            ++position;
            if (afterOpen) {
                // "<<": the second "<" opens nothing.
            } else if (++depth > 3) {
                depth = 3;
                m_errors.Report(3, buffer);
            }
            if (!afterOpen) {
                if (m_state == kTTStateTagStart && depth == 1)
                    start = position - 1;
                if (depth >= 2) {
                    // The front code is still unknown while the outermost tag itself is parsed;
                    // nested tags, at either depth, see the code it was given.
                    ParseTagText(m_chain[m_chainSize - 1], buffer, m_chain.front().code);
                    m_state = kTTStateNested;
                    NextNode();
                    buffer.clear();
                }
            }
            afterOpen = true;
            if (position >= line.size())
                m_state = kTTStateEndOfLine;
            continue;
        }
        afterOpen = false;
        if (c == u'>' && !escaped) {
            --depth;
            if (m_state == kTTStateNested && depth == 1)
                m_state = kTTStateTagStart;
            if (depth == 0) {
                ParseTagText(m_chain[m_chainSize - 1], buffer, m_chain.front().code);
                const TTTagNode& head = m_chain.front();
                TTDelivery d;
                d.code = head.code;
                const std::u16string* value = head.value ? &*head.value : nullptr;
                switch (DeliveryFormOf(head.code)) {
                case kTTDeliverValueChain:
                    d.first = value;
                    // The head's value travels separately, so the chain starts behind the head and
                    // is empty when nothing was nested.
                    d.chain = std::span<const TTTagNode>(m_chain.data() + 1, m_chainSize - 1);
                    break;
                case kTTDeliverValue: d.first = value; break;
                case kTTDeliverNameValue:
                    d.first = &head.name;
                    d.second = value;
                    break;
                }
                int answer = m_sink.Deliver(d);
                if (answer == kTTInsertAsText) {
                    // The position still stands on the closing ">", hence the + 1: the copy has
                    // both brackets and the escapes as written.
                    std::u16string raw(line.substr(start, position + 1 - start));
                    (void)DeliverText(raw);
                }
                m_chainSize = 0;
                buffer.clear();
                m_state = kTTStateText;
            }
        } else if (IsEscapeCharacter(c)) {
            buffer.push_back(c);
            // Toggling lets an escaped escape end the effect, so in \\> the bracket closes the
            // tag. The escapes stay in the buffer for ParseTagText to resolve.
            escaped = !escaped;
        } else {
            buffer.push_back(c);
            escaped = false;
        }
        ++position;
        if (position >= line.size()) {
            m_state = kTTStateEndOfLine;
            if (escaped)
                abortCode = kTTStopped;
        }
    }
    // A line that ends inside a tag still delivers the buffered text, and answers kTTStopped
    // instead of kTTOK when its last character is an unpaired escape.
    if (depth != 0) {
        m_errors.Report(2, buffer);
        (void)DeliverText(buffer);
        m_chainSize = 0;
        return abortCode;
    }
    m_chainSize = 0;
    if (abortCode != kTTOK) {
        TTDelivery d;
        d.code = kTTAbort;
        (void)m_sink.Deliver(d);
        return kTTStopped;
    }
    return kTTOK;
}

} // namespace taggedtext
