/*
 * Turns UTF-16 text into the escaped HTML bytes of one charset. EncodeHTMLText asks
 * ClassifyHTMLRun for the next run and gives it to EncodeRun, which joins surrogate pairs and
 * passes code points to AppendCodePoint; ASCII goes on to AppendEscapedASCII, the rest is coded by
 * charset. The Japanese charsets share the code from JISCodeOf and shift it to fit. m_afterCR and
 * m_inJIS carry state from one character to the next, so one encoder can't serve two threads at
 * once.
 */
#include "Plug-ins/Filters/Webberly/HTMLTextEncoding.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Platform/Win32/CodePages.h"

namespace webberly {

namespace {

// EUC-JP: JIS X 0208 codes with the high bit set on both bytes (the
// translator's code page for the set, through iconv).
constexpr uint32_t kCodePageEUCJP = 20932;
// Cannot clash with a real code, whose bytes both stay within 0x21-0x7E; 0 is already taken for
// not yet looked up.
constexpr uint16_t kNoJISCode = 0xFFFF;

// The class cuts runs and says nothing of the bytes written: U+203C is in it and takes three in
// UTF-8. U+0018 is in it too, so ClassifyHTMLRun has to test for that separately.
bool IsSingleByteUnit(char16_t c)
{
    return c <= 0x00A1 || (c >= 0x00A4 && c <= 0x00A6) || (c >= 0x203C && c <= 0x2102);
}
bool IsPrivateUse(char16_t c) { return c >= 0xE000 && c <= 0xF8FF; }
bool IsHalfwidthKatakanaUnit(char16_t c) { return c >= 0xFF60 && c <= 0xFF9F; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Controls other than tab, LF and CR have no place in HTML text (SGML
// declares them non-characters); they are dropped.
bool IsDroppedControl(uint32_t cp) { return (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || (cp >= 0x7F && cp <= 0x9F); }

constexpr char kEscToJIS[] = "\x1B$B";
constexpr char kEscToASCII[] = "\x1B(B";

void AppendNumericReference(uint32_t cp, std::string& out)
{
    out += "&#";
    out += std::to_string(cp);
    out += ';';
}

// Lone surrogates must be replaced before this point, as EncodeRun does. U+65E5 gives E6 97 A5.
void AppendUTF8(uint32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

HTMLRun ClassifyHTMLRun(const char16_t* text, size_t length)
{
    // The order of tests matters: U+0018 would otherwise pass as single-byte and a leading U+FEFF
    // as double-byte. Each result has a length of at least 1, which keeps the loop in
    // EncodeHTMLText moving.
    const char16_t first = text[0];
    if (first == 0x0018)
        return {HTMLRunClass::kPageNumber, 1};
    if (first == 0xFEFF)
        return {HTMLRunClass::kByteOrderMark, 1};
    size_t n = 1;
    if (IsPrivateUse(first)) {
        while (n < length && IsPrivateUse(text[n]))
            ++n;
        return {HTMLRunClass::kPrivateUse, n};
    }
    if (IsHalfwidthKatakanaUnit(first)) {
        while (n < length && IsHalfwidthKatakanaUnit(text[n]))
            ++n;
        return {HTMLRunClass::kHalfwidthKatakana, n};
    }
    if (IsSingleByteUnit(first)) {
        while (n < length && IsSingleByteUnit(text[n]) && text[n] != 0x0018)
            ++n;
        return {HTMLRunClass::kSingleByte, n};
    }
    // Surrogates fall in this class, so a pair is never cut in two. A U+FEFF after the first unit
    // stays in the run as well.
    while (n < length && !IsSingleByteUnit(text[n]) && !IsPrivateUse(text[n]) && !IsHalfwidthKatakanaUnit(text[n]))
        ++n;
    return {HTMLRunClass::kDoubleByte, n};
}

void ShiftJISToJIS(uint8_t& first, uint8_t& second)
{
    const unsigned s1 = first;
    const unsigned s2 = second;
    // A Shift_JIS lead byte covers two JIS rows, and a trail byte below 159 means the odd one. For
    // 93 FA there is no adjustment: 2 * (147 - 112) = 0x46 and 250 - 126 = 0x7C.
    const unsigned adjust = s2 < 159 ? 1 : 0;
    first = static_cast<uint8_t>(2 * (s1 - (s1 < 160 ? 112 : 176)) - adjust);
    second = static_cast<uint8_t>(s2 - (adjust ? (s2 < 128 ? 31 : 32) : 126));
}

void JISToShiftJIS(uint8_t& first, uint8_t& second)
{
    const unsigned j1 = first;
    const unsigned j2 = second;
    // Rows above 0x5E jump past the bytes A0-DF, where halfwidth katakana sits: 0x5E gives 9F,
    // 0x5F gives E0. In odd rows the trail byte skips 7F.
    first = static_cast<uint8_t>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
    if (j1 & 1)
        second = static_cast<uint8_t>(j2 + (j2 >= 0x60 ? 0x20 : 0x1F));
    else
        second = static_cast<uint8_t>(j2 + 0x7E);
}

void EscapeHTML(std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    bool afterCR = false;
    for (const char c : bytes) {
        const bool cr = c == '\r';
        switch (c) {
        case '\t': out += ' '; break;
        case '\r': out += "<BR>"; break;
        case '\n':
            if (!afterCR)
                out += "<BR>";
            break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
        // Set after the switch so that LF sees the byte before it: CR LF gives one break, LF CR
        // two.
        afterCR = cr;
    }
    bytes = std::move(out);
}

// The range test needs the encoding constants to be consecutive, with UTF-8 lowest and EUC-JP
// highest.
HTMLTextEncoder::HTMLTextEncoder(int32_t encoding)
    : m_encoding(encoding >= kHTMLEncodingUTF8 && encoding <= kHTMLEncodingEUCJP ? encoding : kHTMLEncodingUTF8)
{
}

uint16_t HTMLTextEncoder::JISCodeOf(char16_t unit)
{
    if (unit < 0x80 || IsHighSurrogate(unit) || IsLowSurrogate(unit))
        return 0;
    // 128 KB, taken at the first lookup, so encoding UTF-8 or Latin-1 text does not pay for it.
    if (m_jisCodes.empty())
        m_jisCodes.assign(0x10000, 0);
    uint16_t& code = m_jisCodes[unit];
    if (code == 0) {
        // Marked as missing before the conversion, so a failed lookup is remembered too.
        code = kNoJISCode;
        char bytes[8];
        bool usedDefault = false;
        // U+65E5 comes back as C6 FC and is kept as 0x467C.
        const int n = win32::WideCharToMultiByte(kCodePageEUCJP, 0, &unit, 1, bytes, sizeof bytes, nullptr, &usedDefault);
        const auto b0 = static_cast<uint8_t>(bytes[0]);
        const auto b1 = static_cast<uint8_t>(bytes[1]);
        // Two bytes A1-FE is JIS X 0208; 8E is halfwidth katakana, 8F JIS X 0212,
        // which the Japanese charsets written here do not carry.
        if (n == 2 && !usedDefault && b0 >= 0xA1 && b0 <= 0xFE && b1 >= 0xA1 && b1 <= 0xFE)
            code = static_cast<uint16_t>(((b0 - 0x80) << 8) | (b1 - 0x80));
    }
    return code == kNoJISCode ? 0 : code;
}

void HTMLTextEncoder::LeaveJIS(std::string& out)
{
    if (m_inJIS) {
        out += kEscToASCII;
        m_inJIS = false;
    }
}

void HTMLTextEncoder::AppendEscapedASCII(char c, std::string& out)
{
    // An ASCII byte written while still in JIS would be read as half of a pair.
    LeaveJIS(out);
    const bool cr = c == '\r';
    switch (c) {
    case '\t': out += ' '; break;
    case '\r': out += "<BR>"; break;
    case '\n':
        if (!m_afterCR)
            out += "<BR>";
        break;
    case '"': out += "&quot;"; break;
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += c; break;
    }
    m_afterCR = cr;
}

void HTMLTextEncoder::AppendCodePoint(uint32_t cp, std::string& out)
{
    // Leaves m_afterCR alone, so CR, a dropped control and LF still make one break.
    if (IsDroppedControl(cp))
        return;
    if (cp < 0x80) {
        AppendEscapedASCII(static_cast<char>(cp), out);
        return;
    }
    m_afterCR = false;
    switch (m_encoding) {
    case kHTMLEncodingUTF8: AppendUTF8(cp, out); return;
    case kHTMLEncodingISO8859_1:
        if (cp <= 0xFF)
            out += static_cast<char>(cp);
        else
            AppendNumericReference(cp, out);
        return;
    default: break;
    }
    // U+FF71 becomes B1. ISO-2022-JP goes on to the lookup instead, which finds no code and leads
    // to a numeric reference.
    if (cp >= 0xFF61 && cp <= 0xFF9F && m_encoding != kHTMLEncodingISO2022JP) {
        // JIS X 0201 katakana: one byte in Shift_JIS, after SS2 in EUC-JP.
        const auto kana = static_cast<char>(cp - 0xFF61 + 0xA1);
        if (m_encoding == kHTMLEncodingEUCJP)
            out += '\x8E';
        out += kana;
        return;
    }
    const uint16_t jis = cp <= 0xFFFF ? JISCodeOf(static_cast<char16_t>(cp)) : 0;
    if (jis == 0) {
        LeaveJIS(out);
        AppendNumericReference(cp, out);
        return;
    }
    auto first = static_cast<uint8_t>(jis >> 8);
    auto second = static_cast<uint8_t>(jis & 0xFF);
    switch (m_encoding) {
    case kHTMLEncodingShiftJIS: JISToShiftJIS(first, second); break;
    case kHTMLEncodingEUCJP:
        first = static_cast<uint8_t>(first + 0x80);
        second = static_cast<uint8_t>(second + 0x80);
        break;
    default: // ISO-2022-JP
        if (!m_inJIS) {
            out += kEscToJIS;
            m_inJIS = true;
        }
        break;
    }
    // Written without escaping: in ISO-2022-JP the second byte can be 0x3C, as in 21 3C, and must
    // not turn into an entity.
    out += static_cast<char>(first);
    out += static_cast<char>(second);
}

void HTMLTextEncoder::EncodeRun(HTMLRunClass runClass, const char16_t* text, size_t length, std::string& out)
{
    // Past this switch the class is not looked at again, so a page-number text passed on as
    // single-byte may still hold kanji.
    switch (runClass) {
    case HTMLRunClass::kPageNumber:
        // The page-number text is plain text; a page-number character in it
        // is a control and is dropped, so this never recurses.
        EncodeRun(HTMLRunClass::kSingleByte, m_pageNumberText.data(), m_pageNumberText.size(), out);
        return;
    case HTMLRunClass::kPrivateUse:
        AppendEscapedASCII(' ', out);
        return;
    case HTMLRunClass::kByteOrderMark:
        if (m_encoding != kHTMLEncodingUTF8)
            AppendCodePoint(0xFEFF, out);
        return;
    default: break;
    }
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        uint32_t cp = unit;
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            cp = 0xFFFD; // a lone surrogate is no character in any charset
        }
        AppendCodePoint(cp, out);
    }
    // The run ends in ASCII, so markup can be appended straight after the text.
    LeaveJIS(out);
}

void HTMLTextEncoder::EncodeHTMLText(const char16_t* text, size_t length, std::string& out)
{
    // A CR at the end of the last call must not swallow an LF that opens this one.
    m_afterCR = false;
    size_t at = 0;
    while (at < length) {
        const HTMLRun run = ClassifyHTMLRun(text + at, length - at);
        EncodeRun(run.runClass, text + at, run.length, out);
        at += run.length;
    }
    LeaveJIS(out);
}

} // namespace webberly
