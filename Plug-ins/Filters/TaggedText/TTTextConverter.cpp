/*
 * Turns 8-bit tagged text into UTF-16 and back. The constructor maps the encoding pair to a mode
 * and, for Shift-JIS and Big Five, opens font engine handles that the destructor gives back; later
 * calls branch on that mode. Decode cuts its input at special sequences and passes the stretches
 * between them to DecodeRun, while Encode tries one character at a time through EncodeOne and
 * falls back to AppendSpecialForm. Convert wraps both for raw buffers, and TTConverterHolder keeps
 * the last converter for reuse.
 */
#include "Plug-ins/Filters/TaggedText/TTTextConverter.h"

#include "Platform/Win32/CodePages.h"

#include <array>
#include <cstring>

namespace taggedtext {

namespace {

constexpr std::string_view kShiftJISCMap = "90msp-RKSJ-H";
constexpr std::string_view kShiftJISUnicodeCMap = "UniJIS-UCS2-H";
constexpr std::string_view kBig5CMap = "B5-H";
constexpr std::string_view kBig5UnicodeCMap = "UniCNS-UCS2-H";

// The two ANSI tables, byte -> UTF-16.
struct AnsiTables {
    std::array<char16_t, 256> windows{};
    std::array<char16_t, 256> mac{};
    // The Windows table's 0x80-0x9F block, for writing: a character's byte is
    // its first position there.
    std::array<char16_t, 32> windowsBlock{};

    // Both tables start as the identity, so where the Mac code page gives no single unit the byte
    // keeps its own number.
    AnsiTables()
    {
        for (int b = 0; b < 256; ++b) {
            windows[b] = char16_t(b);
            mac[b] = char16_t(b);
        }
        for (int b = 0x80; b <= 0x9F; ++b) {
            std::u16string one;
            char byte = char(b);
            bool ok = win32::FromCodePage(1252, std::string_view(&byte, 1), one) && one.size() == 1;
            // These eight bytes become U+FFFE whatever the system's code page answers. Writing
            // searches the same block, so the euro sign, not found at 0x80, goes out in the
            // special form.
            bool gap = b == 0x80 || b == 0x8E || b == 0x9E || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
                       b == 0x9D;
            windows[b] = (ok && !gap) ? one[0] : u'\uFFFE';
            windowsBlock[b - 0x80] = windows[b];
        }
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::u16string one;
            char byte = char(b);
            if (win32::FromCodePage(10000, std::string_view(&byte, 1), one) && one.size() == 1)
                mac[b] = one[0];
        }
        // Set after the loop, so it replaces whatever code page 10000 gave for this byte.
        mac[0xDB] = u'\u00A4';
    }
};

const AnsiTables& Ansi()
{
    static const AnsiTables tables;
    return tables;
}

int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The unit a special sequence at bytes[i] names, or -1.
int32_t SpecialAt(std::string_view bytes, size_t i)
{
    if (i + 8 > bytes.size() || bytes[i] != '<' || bytes[i + 1] != '0' || bytes[i + 2] != 'x' || bytes[i + 7] != '>')
        return -1;
    int32_t value = 0;
    for (size_t k = 3; k < 7; ++k) {
        int h = HexValue(uint8_t(bytes[i + k]));
        // The two negative answers differ for Decode: -1 makes it step one byte, -2 makes it pass
        // over the full eight.
        if (h < 0)
            return -2; // eight bytes of ordinary text
        // For 00E9 the value runs 0, 0, 14, 233. Four digits reach at most 0xFFFF, so no result
        // looks negative.
        value = value * 16 + h;
    }
    return value;
}

bool IsLeadByte(TTEncoding encoding, uint8_t b)
{
    if (encoding == kTTEncodingShiftJIS)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (encoding == kTTEncodingBig5)
        return b >= 0x81 && b <= 0xFE;
    return false;
}

// Trail bytes start at 0x40, which keeps "<" and line ends out of a pair. The backslash value 0x5C
// does fall in the range.
bool IsTrailByte(TTEncoding encoding, uint8_t b)
{
    if (encoding == kTTEncodingShiftJIS)
        return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    if (encoding == kTTEncodingBig5)
        return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    return false;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

void AppendSpecialForm(char16_t unit, std::string& out)
{
    char form[8] = {'<', '0', 'x', kHexDigits[(unit >> 12) & 15], kHexDigits[(unit >> 8) & 15],
                    kHexDigits[(unit >> 4) & 15], kHexDigits[unit & 15], '>'};
    out.append(form, sizeof form);
}

TTTextConverter::TTTextConverter(TTEncoding to, TTEncoding from, const TTConverterAlert& alert) : m_to(to), m_from(from)
{
    // Both helpers set m_mode as their last step, so an early return leaves kTTConverterFailed in
    // place. Handles go straight into the members, which lets the destructor give back what was
    // opened before a failure.
    auto needByteCMap = [&](std::string_view name, TTConverterMode mode) {
        m_set = fontrel::OpenCMapSet();
        m_cmap = fontrel::CMapExists(m_set, name) ? fontrel::LoadCMap(m_set, name) : 0;
        if (!m_cmap) {
            if (alert)
                alert(102, name, {});
            return;
        }
        m_mode = mode;
    };
    auto needUnicodeCMaps = [&](std::string_view unicodeName, std::string_view byteName, TTConverterMode mode) {
        m_set = fontrel::OpenCMapSet();
        m_converter = fontrel::NewConverter();
        bool ok = fontrel::CMapExists(m_set, unicodeName) && fontrel::AttachCMap(m_converter, m_set, unicodeName) &&
                  fontrel::CMapExists(m_set, byteName);
        if (ok)
            m_cmap = fontrel::LoadCMap(m_set, byteName);
        if (!ok || !m_cmap) {
            if (alert)
                alert(103, unicodeName, byteName);
            return;
        }
        m_mode = mode;
    };
    // One side has to be Unicode. Any other pair passes both branches and keeps the failed mode,
    // with no alert and nothing opened.
    if (from == kTTEncodingUnicode) {
        switch (to) {
        case kTTEncodingASCII: m_mode = kTTUnicodeToASCII; break;
        case kTTEncodingUnicode: m_mode = kTTUnicodeToUnicode; break;
        case kTTEncodingANSI: m_mode = kTTUnicodeToANSI; break;
        case kTTEncodingShiftJIS: needUnicodeCMaps(kShiftJISUnicodeCMap, kShiftJISCMap, kTTUnicodeToShiftJIS); break;
        case kTTEncodingBig5: needUnicodeCMaps(kBig5UnicodeCMap, kBig5CMap, kTTUnicodeToBig5); break;
        default: break;
        }
    } else if (to == kTTEncodingUnicode) {
        switch (from) {
        case kTTEncodingASCII: m_mode = kTTASCIIToUnicode; break;
        case kTTEncodingShiftJIS: needByteCMap(kShiftJISCMap, kTTShiftJISToUnicode); break;
        case kTTEncodingBig5: needByteCMap(kBig5CMap, kTTBig5ToUnicode); break;
        case kTTEncodingANSI: m_mode = kTTANSIToUnicode; break;
        default: break;
        }
    }
}

// A handle of 0 was not obtained, so this also serves a constructor that gave up half-way. The set
// is closed last, after the CMap loaded from it.
TTTextConverter::~TTTextConverter()
{
    if (m_converter) {
        fontrel::DetachCMap(m_converter);
        fontrel::ReleaseConverter(m_converter);
    }
    if (m_cmap)
        fontrel::ReleaseCMap(m_cmap);
    if (m_set)
        fontrel::CloseCMapSet(m_set);
}

size_t TTTextConverter::DecodeRun(std::string_view bytes, std::u16string& out, TTPlatform platform) const
{
    size_t replaced = 0;
    if (bytes.empty())
        return replaced;
    switch (m_mode) {
    case kTTASCIIToUnicode:
        // The cast to unsigned matters: where char is signed, 0xE9 would widen to 0xFFE9 instead
        // of 0x00E9.
        for (char c : bytes)
            out.push_back(char16_t(uint8_t(c)));
        break;
    case kTTANSIToUnicode: {
        const auto& table = platform == kTTPlatformMac ? Ansi().mac : Ansi().windows;
        for (char c : bytes)
            out.push_back(table[uint8_t(c)]);
        break;
    }
    case kTTShiftJISToUnicode:
    case kTTBig5ToUnicode: {
        std::u16string run;
        fontrel::ToUnicode(m_cmap, bytes, run, &replaced);
        out += run;
        break;
    }
    default: break;
    }
    return replaced;
}

// Walks the bytes only to find special sequences; DecodeRun converts what lies between. In
// "x<0x00E9>" the run "x" is flushed at i = 1, U+00E9 is pushed, and the last run starts at 9 and
// is empty.
size_t TTTextConverter::Decode(std::string_view bytes, std::u16string& out, TTPlatform platform) const
{
    size_t replaced = 0;
    if (m_mode != kTTASCIIToUnicode && m_mode != kTTANSIToUnicode && m_mode != kTTShiftJISToUnicode &&
        m_mode != kTTBig5ToUnicode)
        return replaced;
    out.reserve(out.size() + bytes.size());
    size_t runStart = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t b = uint8_t(bytes[i]);
        if (b == '\\') {
            // The backslash itself stays in the run. As the last byte it moves i past the end,
            // which is harmless because the final run is cut from runStart.
            i += 2; // the escaped byte is no start of a sequence
            continue;
        }
        // Taking the pair in one step keeps a 0x5C trail byte from being read as a backslash on
        // the next round.
        if (IsLeadByte(m_from, b)) {
            // A lead byte takes the next byte only when it can trail it: a
            // bad lead byte before "<" or a line end leaves them to be read.
            i += i + 1 < bytes.size() && IsTrailByte(m_from, uint8_t(bytes[i + 1])) ? 2 : 1;
            continue;
        }
        if (b != '<') {
            ++i;
            continue;
        }
        int32_t unit = SpecialAt(bytes, i);
        if (unit == -2) {
            i += 8;
            continue;
        }
        if (unit < 0) {
            ++i;
            continue;
        }
        replaced += DecodeRun(bytes.substr(runStart, i - runStart), out, platform);
        out.push_back(char16_t(unit));
        i += 8;
        runStart = i;
    }
    replaced += DecodeRun(bytes.substr(runStart), out, platform);
    return replaced;
}

// Takes one unit or a surrogate pair and answers false when the target lacks it. The ASCII and
// ANSI modes test the first unit alone, and a high surrogate fails there.
bool TTTextConverter::EncodeOne(std::u16string_view character, std::string& out) const
{
    char16_t c = character[0];
    switch (m_mode) {
    case kTTUnicodeToASCII:
        if (c < 0x80) {
            out.push_back(char(c));
            return true;
        }
        return false;
    case kTTUnicodeToANSI:
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(char(c));
            return true;
        }
        // U+201C sits at position 19 of the block and gives 0x80 + 19 = 0x93.
        for (size_t k = 0; k < Ansi().windowsBlock.size(); ++k)
            if (Ansi().windowsBlock[k] == c) {
                out.push_back(char(0x80 + k));
                return true;
            }
        return false;
    case kTTUnicodeToShiftJIS:
    case kTTUnicodeToBig5:
        return fontrel::FromUnicode(m_converter, character, out);
    default: return false;
    }
}

void TTTextConverter::Encode(std::u16string_view text, std::string& out) const
{
    if (m_mode == kTTUnicodeToUnicode) {
        for (char16_t c : text) {
            out.push_back(char(c & 0xFF));
            out.push_back(char(c >> 8));
        }
        return;
    }
    if (m_mode != kTTUnicodeToASCII && m_mode != kTTUnicodeToANSI && m_mode != kTTUnicodeToShiftJIS &&
        m_mode != kTTUnicodeToBig5)
        return;
    out.reserve(out.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        size_t n = 1;
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            n = 2;
        // A surrogate pair is tried as one character. When that fails, i moves by one unit only,
        // so the low half comes round alone and gets its own form.
        if (EncodeOne(text.substr(i, n), out)) {
            i += n - 1;
            continue;
        }
        AppendSpecialForm(text[i], out); // a pair the target lacks: one form per unit
    }
}

// A size query runs the whole conversion too. A destination smaller than the output is filled to
// its last byte, which can end in the middle of a special form.
size_t TTTextConverter::Convert(const void* source, size_t sourceSize, void* destination, size_t destinationSize,
                                TTPlatform platform) const
{
    std::string bytes;
    if (m_to == kTTEncodingUnicode && m_from != kTTEncodingUnicode) {
        std::u16string text;
        Decode(std::string_view(static_cast<const char*>(source), sourceSize), text, platform);
        for (char16_t c : text) {
            bytes.push_back(char(c & 0xFF));
            bytes.push_back(char(c >> 8));
        }
    } else if (m_mode == kTTUnicodeToUnicode) {
        bytes.assign(static_cast<const char*>(source), sourceSize);
    } else {
        // The division drops an odd last byte. Copying into the string avoids reading units
        // through a source pointer that may not be aligned.
        std::u16string text(sourceSize / 2, u'\0');
        if (sourceSize >= 2)
            std::memcpy(text.data(), source, text.size() * 2);
        Encode(text, bytes);
    }
    if (!destination)
        return bytes.size();
    size_t n = std::min(bytes.size(), destinationSize);
    if (n)
        std::memcpy(destination, bytes.data(), n);
    return n;
}

// The answer belongs to the holder and dies with the next request for another pair, so callers
// must not keep it across requests.
TTTextConverter* TTConverterHolder::GetConverter(TTEncoding to, TTEncoding from)
{
    if (m_held && m_held->To() == to && m_held->From() == from)
        return m_held.get();
    m_held.reset();
    try {
        m_held = std::make_unique<TTTextConverter>(to, from, m_alert);
    } catch (const std::bad_alloc&) {
        if (m_alert)
            m_alert(8, {}, {});
        return nullptr;
    }
    if (m_held->Mode() == kTTConverterFailed) {
        // A failed converter is not kept, so the next request for the pair tries again from the
        // start.
        m_held.reset();
        return nullptr;
    }
    return m_held.get();
}

bool NeedsEscape(char16_t c)
{
    // Among the ASCII characters the ranges leave out the space, "-", ".", the digits and the
    // letters, which are written as they are.
    return c <= 0x1F || (c >= 0x21 && c <= 0x2C) || c == 0x2F || (c >= 0x3A && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7F);
}

std::u16string EscapeText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (NeedsEscape(c))
            out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

bool TextInEncoding(std::u16string_view text, TTEncoding encoding, std::string& out)
{
    // No alert is passed, so a missing CMap shows only as false, with out left as it was.
    TTTextConverter converter(encoding, kTTEncodingUnicode, {});
    if (converter.Mode() == kTTConverterFailed)
        return false;
    converter.Encode(text, out);
    return true;
}

} // namespace taggedtext
