// The RTF reader.
#include "Platform/Orvelle/RtfReader.h"

#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>

namespace orvelle {

namespace {

// Turns an RTF stream into a publication root, a font list when there are fonts, and a parent
// story. Read loads all the bytes, turns the preferences into options and runs the parser in one
// pass: Parse handles braces and plain text, ControlWord splits off words and escapes, and Word
// changes the state or the story. Text bytes gather in a pending run, which Flush decodes and
// appends under the current character style, so it has to run before that style or the group
// changes. The font IDs given out while parsing are the ones Read later puts on the font elements.
constexpr uint32_t kRtfFileType = 0x52544620; // 'RTF '
constexpr size_t kMaxWordLetters = 32;
// Ten digits reach at most 9999999999, which int64_t holds, so the parameter cannot overflow while
// it is built up.
constexpr size_t kMaxDigits = 10;

struct RtfOptions {
    bool tocText = true;
    bool indexText = true;
    bool tableContents = true;
    bool footnotes = true;
    int32_t breaks = 1; // 1 page breaks, 2 column breaks, 0 none
};

// Options are looked up by position, not by ID: the group first, then the constituent, both from
// 0. Group 0, constituent 3 is "Table Contents" as FillDefaultPrefs builds the list, so a new
// order there needs the same change here.
RtfOptions ReadOptions(const OVPreferenceList& prefs)
{
    RtfOptions options;
    auto boolean = [&](int32_t index, bool& field) {
        const OVPreference* p = GetConstituent(&prefs, 0, index);
        // dynamic_cast passes null through, so a missing preference, a missing value and a value
        // of another kind all keep the default.
        if (const auto* value = dynamic_cast<const ValueBool16*>(p ? p->GetValue() : nullptr))
            field = value->Get() != 0;
    };
    boolean(0, options.tocText);
    boolean(1, options.indexText);
    boolean(3, options.tableContents);
    boolean(4, options.footnotes);
    const OVPreference* breaks = GetConstituent(&prefs, 1, 1);
    if (const auto* value = dynamic_cast<const ValueString*>(breaks ? breaks->GetValue() : nullptr)) {
        const std::string& text = value->GetString().Text();
        // Any other text, the default "Page Breaks" included, means page breaks.
        options.breaks = text == "Column Break" ? 2 : text == "No Break" ? 0 : 1;
    }
    return options;
}

// The code page of a font's character set; 0 for the document's own.
int32_t CodePageOfCharset(int64_t charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252; // symbol fonts: their bytes as they are
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    // TextByte then uses the document's page: text in a font with \fcharset1 in a document of page
    // 1250 is decoded as 1250.
    default: return 0;
    }
}

// The script byte of a font name in a code page.
int8_t ScriptOfCodePage(int32_t codePage)
{
    switch (codePage) {
    case 932: return 1;
    case 950: return 2;
    case 949: return 3;
    case 936: return 25;
    // Also the answer for 0, a font without a code page of its own.
    default: return 0;
    }
}

// Where text bytes go: kText to the story, kFontTable to the font entry being read, kSkip nowhere.
enum class Destination : uint8_t { kText, kSkip, kFontTable };

// What a group carries into its inner groups.
struct GroupState {
    Destination destination = Destination::kText;
    CharacterStyle character;
    ParagraphStyle paragraph;
    int32_t codePage = 0; // the font's; 0: the document's
    int32_t unicodeSkip = 1;
    bool inTable = false;
    bool starred = false; // \* seen: an unknown destination word skips the group
};

// One font of the table. The ID is that of the output element, not the number the file uses with
// \f.
struct FontEntry {
    uint32_t id = 0;
    int32_t codePage = 0;
    // The raw bytes from the file, not decoded here.
    std::string name;
};

// Destination words whose groups hold no body text.
bool IsSkippedDestination(std::string_view word)
{
    static constexpr std::string_view kWords[] = {
        "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "fldinst", "themedata", "colorschememapping", "latentstyles", "datastore",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "filetbl", "private",
        "userprops", "docvar", "nonshppict", "shpinst", "pgdsctbl", "mmathPr", "wgrffmtfilter", "bkmkstart", "bkmkend",
        "fontemb", "fontfile", "falt", "panose", "objdata", "blipuid", "annotation", "atnid", "atnauthor",
    };
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// The character of a symbol word; 0 when the word is none.
char16_t SymbolOf(std::string_view word)
{
    static constexpr std::pair<std::string_view, char16_t> kSymbols[] = {
        {"emdash", 0x2014},   {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019},   {"ldblquote", 0x201c}, {"rdblquote", 0x201d}, {"emspace", 0x2003},
        {"enspace", 0x2002},  {"qmspace", 0x2005},   {"zwj", 0x200d},       {"zwnj", 0x200c},
        {"ltrmark", 0x200e},  {"rtlmark", 0x200f},   {"line", StoryText::kLineBreak},
        {"tab", StoryText::kTab},
    };
    for (const auto& [name, symbol] : kSymbols)
        if (name == word)
            return symbol;
    return 0;
}

int32_t Clamp(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(std::clamp(value, low, high));
}

class RtfParser {
public:
    RtfParser(std::string_view input, const RtfOptions& options) : m_in(input), m_options(options) {}

    // False when the file is damaged.
    bool Parse();

    StoryText& Story() { return m_story; }
    const std::vector<FontEntry>& Fonts() const { return m_fonts; }
    uint32_t NextID() const { return m_nextFontID; }

private:
    // Takes one control word or symbol, from the backslash at m_at to just past its end. False
    // when the file is damaged.
    bool ControlWord();
    void Word(std::string_view word, bool hasParameter, int64_t parameter);
    void TextByte(char byte);
    void TextUnit(char16_t unit);
    // Enters the font entry read so far (its name ends at ';' or with its
    // group), once a number.
    void CommitFont();
    void Flush();
    void EndParagraph();
    int32_t DocumentCodePage() const { return m_documentCodePage; }
    int32_t FontID(int64_t number) const;
    int32_t FontCodePage(int64_t number) const;
    // Asked again for each piece of text, since \intbl and \pard can change the answer in the
    // middle of a group.
    bool Dropped() const { return m_state.inTable && !m_options.tableContents; }
    CharsetDecoder& DecoderFor(int32_t codePage);

    // Only a view: the caller's bytes must outlive the parser.
    std::string_view m_in;
    size_t m_at = 0;
    RtfOptions m_options;
    // The state of the innermost open group. m_stack keeps the outer ones as they stood when the
    // next group opened; what is outside GroupState, such as the document's code page, survives a
    // closing brace.
    GroupState m_state;
    std::vector<GroupState> m_stack;
    StoryText m_story;
    int32_t m_documentCodePage = 1252;
    // The number from \deff as the file gives it. It is looked up only at \plain, because \deff
    // normally stands before the font table.
    int64_t m_defaultFont = -1;
    int32_t m_skip = 0; // fallback characters of a \u still to skip

    // Text bytes not yet decoded, in one code page under one style.
    std::string m_pending;
    // Describes the bytes in m_pending; without meaning while that is empty.
    int32_t m_pendingCodePage = 0;
    std::map<int32_t, std::unique_ptr<CharsetDecoder>> m_decoders;
    std::u16string m_units;

    // From the file's font number to an index in m_fonts. The numbers may have gaps: fonts 0 and 5
    // get indexes 0 and 1, and IDs 3 and 4.
    std::map<int64_t, size_t> m_fontByNumber;
    std::vector<FontEntry> m_fonts;
    uint32_t m_nextFontID = 3; // 1 the root, 2 the font list
    FontEntry m_entry;
    // -1 until \f has given the entry a number.
    int64_t m_entryNumber = -1;

    // The break flags wait here for the next paragraph to end, which takes them and clears them.
    bool m_pageBreak = false;
    bool m_columnBreak = false;
};

CharsetDecoder& RtfParser::DecoderFor(int32_t codePage)
{
    // The lookup adds an empty slot for a page not met before, so a decoder is opened once per
    // page and reused for the rest of the parse.
    std::unique_ptr<CharsetDecoder>& decoder = m_decoders[codePage];
    if (!decoder) {
        decoder = std::make_unique<CharsetDecoder>();
        const char* charset = CharsetOfCodePage(codePage);
        // A page without a known charset, or one that does not open, is read as windows-1252
        // rather than failing the file.
        if (!charset || !decoder->Open(charset))
            decoder->Open("windows-1252");
    }
    return *decoder;
}

void RtfParser::Flush()
{
    if (m_pending.empty())
        return;
    m_units.clear();
    // Decoding the run as a whole keeps the two bytes of a double-byte character together,
    // although they arrive one at a time.
    DecoderFor(m_pendingCodePage).Decode(m_pending, m_units);
    m_pending.clear();
    m_story.Append(m_units, m_state.character);
}

int32_t RtfParser::FontID(int64_t number) const
{
    const auto found = m_fontByNumber.find(number);
    // -1 for a number the font table did not define.
    return found == m_fontByNumber.end() ? -1 : static_cast<int32_t>(m_fonts[found->second].id);
}

int32_t RtfParser::FontCodePage(int64_t number) const
{
    const auto found = m_fontByNumber.find(number);
    return found == m_fontByNumber.end() ? 0 : m_fonts[found->second].codePage;
}

void RtfParser::TextByte(char byte)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (m_state.destination == Destination::kFontTable) {
        // Names longer than 255 bytes are cut; the semicolon still ends the entry.
        if (byte == ';')
            CommitFont();
        else if (m_entry.name.size() < 255) {
            m_entry.name.push_back(byte);
        }
        return;
    }
    if (m_state.destination != Destination::kText || Dropped())
        return;
    const int32_t codePage = m_state.codePage ? m_state.codePage : m_documentCodePage;
    // A run has one code page, so bytes of another page must wait until the old run is decoded.
    if (!m_pending.empty() && codePage != m_pendingCodePage)
        Flush();
    m_pendingCodePage = codePage;
    m_pending.push_back(byte);
}

void RtfParser::CommitFont()
{
    // The first definition of a number stands; a repeated one is dropped and uses up no ID. The
    // index is taken before push_back, when the size equals the new position.
    if (m_entryNumber >= 0 && !m_fontByNumber.contains(m_entryNumber)) {
        m_entry.id = m_nextFontID++;
        m_fontByNumber[m_entryNumber] = m_fonts.size();
        m_fonts.push_back(m_entry);
    }
    // Cleared even when nothing was entered, so stray text between entries does not leak into the
    // next name.
    m_entry = FontEntry();
    m_entryNumber = -1;
}

void RtfParser::TextUnit(char16_t unit)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (m_state.destination != Destination::kText || Dropped())
        return;
    // The unit is already UTF-16, but the bytes before it must reach the story first or the text
    // would change order.
    Flush();
    m_story.Append(unit, m_state.character);
}

void RtfParser::EndParagraph()
{
    Flush();
    // A copy, so that a break marks one paragraph and does not stay in the group's style for the
    // following ones.
    ParagraphStyle paragraph = m_state.paragraph;
    paragraph.pageBreakBefore = m_pageBreak;
    paragraph.columnBreakBefore = m_columnBreak;
    m_pageBreak = m_columnBreak = false;
    m_story.EndParagraph(m_state.character, paragraph);
}

void RtfParser::Word(std::string_view word, bool hasParameter, int64_t parameter)
{
    // The star counts for the very next word only, so it is taken and cleared before any return.
    const bool starred = m_state.starred;
    m_state.starred = false;
    if (m_state.destination == Destination::kSkip)
        return;
    if (m_skip > 0) {
        --m_skip; // a control word stands for one fallback character
        return;
    }
    // For toggles: \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParameter || parameter != 0;

    if (m_state.destination == Destination::kFontTable) {
        if (word == "f") {
            // Starts a new entry and discards an unfinished one, so \fcharset and \cpg count only
            // after the \f they belong to.
            m_entryNumber = parameter;
            m_entry = FontEntry();
            m_entry.codePage = 0;
        } else if (word == "fcharset") {
            m_entry.codePage = CodePageOfCharset(parameter);
        } else if (word == "cpg") {
            // An unknown page is ignored and keeps what \fcharset chose.
            if (CharsetOfCodePage(Clamp(parameter, 0, 65535)))
                m_entry.codePage = Clamp(parameter, 0, 65535);
        } else if (starred || IsSkippedDestination(word)) {
            // Such as an alternative name inside an entry. Only the inner group is skipped; its
            // closing brace brings back the font table, with the entry still being read.
            m_state.destination = Destination::kSkip;
        }
        return;
    }

    if (word == "fonttbl") {
        m_state.destination = Destination::kFontTable;
    } else if (IsSkippedDestination(word) || (word == "footnote" && !m_options.footnotes) ||
               (word == "xe" && !m_options.indexText) || ((word == "tc" || word == "tcn") && !m_options.tocText)) {
        // With its option on, a footnote, index or contents word goes to the last branch instead.
        // Unless it was starred, its group's text then runs into the body where it stands.
        m_state.destination = Destination::kSkip;
    } else if (word == "ansi") {
        m_documentCodePage = 1252;
    } else if (word == "mac") {
        m_documentCodePage = 10000;
    } else if (word == "pc") {
        m_documentCodePage = 437;
    } else if (word == "pca") {
        m_documentCodePage = 850;
    } else if (word == "ansicpg") {
        if (CharsetOfCodePage(Clamp(parameter, 0, 65535)))
            m_documentCodePage = Clamp(parameter, 0, 65535);
    } else if (word == "deff") {
        m_defaultFont = parameter;
    } else if (word == "par" || word == "sect" || word == "row") {
        // A dropped table must not leave empty paragraphs behind for its rows.
        if (!Dropped())
            EndParagraph();
    } else if (word == "page" || word == "column") {
        if (m_options.breaks == 0)
            return;
        // The text so far ends as a paragraph first; only then is the flag set, so the break falls
        // before the text that follows. The option picks the kind of break for both words.
        EndParagraph();
        (m_options.breaks == 1 ? m_pageBreak : m_columnBreak) = true;
    } else if (word == "cell") {
        // Cells become tabs and the row a paragraph: a\cell b\cell\row gives "a", tab, "b", tab in
        // one paragraph.
        TextUnit(StoryText::kTab);
    } else if (const char16_t symbol = SymbolOf(word)) {
        TextUnit(symbol);
    } else if (word == "u") {
        const int32_t value = Clamp(parameter, -32768, 65535);
        TextUnit(static_cast<char16_t>(value < 0 ? value + 65536 : value));
        // Set after TextUnit, which would otherwise count the character itself as fallback.
        m_skip = m_state.unicodeSkip;
    } else if (word == "uc") {
        m_state.unicodeSkip = Clamp(parameter, 0, 16);
    } else {
        // Formatting: the text before it keeps its own.
        Flush();
        CharacterStyle& c = m_state.character;
        ParagraphStyle& p = m_state.paragraph;
        if (word == "plain") {
            // Font and code page change together here and at \f; otherwise the bytes that follow
            // would be decoded in the page of the former font.
            c = CharacterStyle();
            c.font = FontID(m_defaultFont);
            m_state.codePage = FontCodePage(m_defaultFont);
        } else if (word == "f") {
            c.font = FontID(parameter);
            m_state.codePage = FontCodePage(parameter);
        } else if (word == "fs") {
            // \fs0 or \fs without a number keeps the current size.
            if (parameter > 0)
                c.halfPoints = Clamp(parameter, 1, 32767);
        } else if (word == "b") {
            c.bold = on;
        } else if (word == "i") {
            c.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash") {
            c.underline = on;
        } else if (word == "ulnone") {
            c.underline = false;
        } else if (word == "pard") {
            // Resets the paragraph only, not the character style. It also leaves the table, so
            // text after a dropped table is kept again.
            p = ParagraphStyle();
            m_state.inTable = false;
        } else if (word == "intbl") {
            m_state.inTable = true;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            p.alignment = word == "qc" ? 1 : word == "qr" ? 2 : word == "qj" ? 3 : 0;
        } else if (word == "li") {
            // A parameter can have ten digits and exceed int32_t; the bounds make the narrowing in
            // Clamp exact.
            p.leftIndent = Clamp(parameter, -1000000, 1000000);
        } else if (word == "ri") {
            p.rightIndent = Clamp(parameter, -1000000, 1000000);
        } else if (word == "fi") {
            p.firstIndent = Clamp(parameter, -1000000, 1000000);
        } else if (word == "sb") {
            p.spaceBefore = Clamp(parameter, 0, 1000000);
        } else if (word == "sa") {
            p.spaceAfter = Clamp(parameter, 0, 1000000);
        } else if (starred) {
            m_state.destination = Destination::kSkip; // a destination we do not read
        }
    }
}

bool RtfParser::ControlWord()
{
    // At the backslash.
    ++m_at;
    // A lone backslash at the very end is ignored, not taken as damage.
    if (m_at >= m_in.size())
        return true;
    const char first = m_in[m_at];
    auto isLetter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (!isLetter(first)) {
        ++m_at;
        switch (first) {
        case '\'': {
            auto hex = [](char ch) -> int {
                if (ch >= '0' && ch <= '9')
                    return ch - '0';
                if (ch >= 'a' && ch <= 'f')
                    return ch - 'a' + 10;
                if (ch >= 'A' && ch <= 'F')
                    return ch - 'A' + 10;
                return -1;
            };
            const int high = m_at < m_in.size() ? hex(m_in[m_at]) : -1;
            const int low = m_at + 1 < m_in.size() ? hex(m_in[m_at + 1]) : -1;
            // Only the backslash and the quote are used up; what follows is read as ordinary text.
            if (high < 0 || low < 0)
                return true; // not a byte: nothing
            m_at += 2;
            // \'e9 gives 14 * 16 + 9 = 233, a byte in the current code page and not yet a
            // character.
            if (m_state.destination != Destination::kSkip)
                TextByte(static_cast<char>(high * 16 + low));
            return true;
        }
        case '\\':
        case '{':
        case '}':
            // An escaped brace is text and must not reach Parse, which would open or close a
            // group.
            if (m_state.destination != Destination::kSkip)
                TextByte(first);
            return true;
        case '~': TextUnit(0x00a0); return true;
        case '-': TextUnit(0x00ad); return true;
        case '_': TextUnit(0x2011); return true;
        case '*': m_state.starred = true; return true;
        case '\r':
        // A backslash before a line end means the same as \par.
        case '\n': Word("par", false, 0); return true;
        // Other control symbols are passed over without an effect.
        default: return true;
        }
    }
    const size_t start = m_at;
    while (m_at < m_in.size() && isLetter(m_in[m_at]))
        ++m_at;
    if (m_at - start > kMaxWordLetters)
        return false;
    const std::string_view word = m_in.substr(start, m_at - start);
    bool hasParameter = false;
    bool negative = false;
    int64_t parameter = 0;
    // The minus belongs to the word only when a digit follows; otherwise it stays in the input as
    // text.
    if (m_at < m_in.size() && m_in[m_at] == '-' && m_at + 1 < m_in.size() && isDigit(m_in[m_at + 1])) {
        negative = true;
        ++m_at;
    }
    const size_t digits = m_at;
    while (m_at < m_in.size() && isDigit(m_in[m_at])) {
        parameter = parameter * 10 + (m_in[m_at] - '0');
        ++m_at;
        if (m_at - digits > kMaxDigits)
            return false;
    }
    // Tells \b from \b0, which both leave parameter at 0.
    hasParameter = m_at > digits;
    if (negative)
        parameter = -parameter;
    // One space ends the word and is part of it; a second one is text.
    if (m_at < m_in.size() && m_in[m_at] == ' ')
        ++m_at;
    // Handled here and not in Word, which returns early in skipped groups: braces and backslashes
    // among a picture's raw bytes must be jumped over there too.
    if (word == "bin") {
        // Raw bytes: their length checked against what is left.
        if (parameter < 0 || static_cast<uint64_t>(parameter) > m_in.size() - m_at)
            return false;
        m_at += static_cast<size_t>(parameter);
        return true;
    }
    Word(word, hasParameter, parameter);
    return true;
}

bool RtfParser::Parse()
{
    while (m_at < m_in.size()) {
        const char c = m_in[m_at];
        if (c == '{') {
            Flush();
            // Bounds the stack for deeply nested input; the file then counts as damaged.
            if (m_stack.size() >= static_cast<size_t>(RtfReader::kMaxNesting))
                return false;
            m_stack.push_back(m_state);
            // The inner group inherits everything but the star, which would otherwise make its
            // first unknown word skip it.
            m_state.starred = false;
            m_skip = 0;
            ++m_at;
        } else if (c == '}') {
            // Must come before m_state is restored, or the last text would get the outer group's
            // style.
            Flush();
            m_skip = 0;
            ++m_at;
            // For a name without its semicolon. After a semicolon the entry is empty, so the font
            // is not entered twice.
            if (m_state.destination == Destination::kFontTable && !m_entry.name.empty())
                CommitFont();
            // A closing brace without an open group ends the reading; the text so far is kept.
            if (m_stack.empty())
                break;
            m_state = m_stack.back();
            m_stack.pop_back();
            if (m_stack.empty())
                break; // the document's group is closed
        } else if (c == '\\') {
            if (!ControlWord())
                return false;
        } else {
            ++m_at;
            if (c != '\r' && c != '\n')
                TextByte(c);
        }
    }
    // Matters for a file that stops with groups still open: it is accepted, and its last run still
    // gets into the story.
    Flush();
    m_story.Finish(m_state.paragraph);
    return true;
}

} // namespace

RtfReader::RtfReader() : BufferedReader(Format("rtf", kRtfFileType, 0)) {}

bool16 RtfReader::CanReadStream(COVStreamRead& stream)
{
    char head[5];
    // A stream shorter than the five bytes is not RTF. The test uses up those bytes.
    return stream.Read(head, sizeof head) == sizeof head && std::memcmp(head, "{\\rtf", sizeof head) == 0;
}

void RtfReader::FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream)
{
    CheckReadable(stream);
    prefs.Clear();
    // The IDs name the options for callers, while ReadOptions goes by the order of the
    // AddPreference calls below.
    auto boolean = [](int32_t id, const char* name, bool on) {
        return std::make_unique<OVValuePreference>(VT::kBoolean, id, OVString(name),
                                                   std::make_unique<ValueBool16>(bool16(on ? 1 : 0)));
    };
    auto include = std::make_unique<OVGroupPreference>(1, OVString("Include"));
    include->GetConstituents().AddPreference(boolean(11, "Table of Contents Text", true));
    include->GetConstituents().AddPreference(boolean(12, "Index Text", true));
    include->GetConstituents().AddPreference(boolean(13, "Hyperlink Formatting", true));
    include->GetConstituents().AddPreference(boolean(14, "Table Contents", true));
    include->GetConstituents().AddPreference(boolean(15, "Footnotes/Endnotes", true));
    prefs.AddPreference(std::move(include));
    auto convert = std::make_unique<OVGroupPreference>(2, OVString("Convert"));
    for (auto [id, name, value] : {std::tuple{21, "Condensed/Expanded Spacing to", "Tracking"},
                                   std::tuple{22, "User-Defined Page Breaks to", "Page Breaks"}})
        convert->GetConstituents().AddPreference(std::make_unique<OVValuePreference>(
            VT::kEnumeration, id, OVString(name), std::make_unique<ValueString>(OVString(value))));
    prefs.AddPreference(std::move(convert));
    prefs.AddPreference(boolean(3, "Double-Byte Names", false));
}

bool16 RtfReader::Read(COVStreamRead& stream, const OVPreferenceList& prefs)
{
    StartRead();
    // Taken once before parsing, so the parser does not depend on the preference list.
    const RtfOptions options = ReadOptions(prefs);
    std::string bytes;
    // The start is checked again, as Read does not rely on an earlier CanReadStream.
    if (!ReadWhole(stream, bytes) || bytes.compare(0, 5, "{\\rtf") != 0)
        return Fail(kOVCannotOpen);

    // The parser only views bytes, which is declared first and so outlives it.
    RtfParser parser(bytes, options);
    if (!parser.Parse())
        return Fail(kOVCannotOpen);

    // Nothing is built until the parse has succeeded, so damaged input yields no partial root from
    // here. IDs 1 and 2 are fixed; the parser numbers fonts from 3.
    auto root = std::make_unique<ORVPublication>();
    root->SetId(1);
    SetRoot(std::move(root));
    if (!parser.Fonts().empty()) {
        auto fonts = std::make_unique<ORVFontList>();
        fonts->SetId(2);
        for (const FontEntry& entry : parser.Fonts()) {
            auto font = std::make_unique<ORVFont>();
            // The character styles in the story refer to the font by this ID.
            font->SetId(entry.id);
            std::string name = entry.name;
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            // The name goes out in its own bytes, with the script byte of the font's code page
            // beside it.
            SetElementValue(*font, "GetName",
                            std::make_unique<ValueString>(OVString(name, ScriptOfCodePage(entry.codePage))));
            fonts->AddChild(std::move(font));
        }
        AddChunk(1, std::move(fonts));
    }
    // The story continues after the fonts: with two fonts, 3 and 4, this is 5. Without fonts it is
    // 3, and 2 stays unused.
    uint32_t nextID = parser.NextID();
    AddChunk(1, parser.Story().MakeParentStory(nextID, true));
    return 1;
}

} // namespace orvelle
