/*
 * Converts between UTF-16, the kit's one-byte text and the encodings of dictionaries, and answers
 * questions of case and letters on kit text. It rests on three tables, one per code byte, which
 * TableOf builds on first use and which stay unchanged afterwards. Text on its way to a dictionary
 * passes through FromKit, and text coming back passes through ToKit. DictionaryEncoder works out
 * the first of these conversions for each byte in advance, so that encoding a word is only a table
 * lookup. Case mapping is byte for byte and keeps the length.
 */
#include "Platform/Dovirazov/KitText.h"

#include "Platform/Win32/CodePages.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace dvz {

namespace {

// One code page both ways, built once and never changed.
struct CodeTable {
    std::array<char16_t, 256> toWide{};
    // One entry for each UTF-16 unit, so a lookup needs no range check.
    std::vector<uint8_t> toByte = std::vector<uint8_t>(65536, 0); // byte + 1, 0 for none
    // Case by byte, as the characters have it where the code page carries
    // the other case (else the byte itself).
    std::array<uint8_t, 256> lower{}, upper{};
    std::array<bool, 256> capital{}, caseless{}; // as hunspell classes characters
    std::array<bool, 256> letter{};
};

// These bytes pass through ToKit and FromKit with their values unchanged, have no other case and
// never count as letters.
bool IsReserved(uint8_t b) { return b == 4 || b == 5 || b == 6 || b == 8; }

// The Western letters CP850 lacks, which the Western dictionaries hold
// (cœur, Œuvre, GRÖẞE, Škoda, Ÿ of L'Haÿ): the kit's Western text carries
// them on control codes, which no word contains. Conversions to and from a
// dictionary go through UTF-16, so they reach hunspell, the patterns and
// the thesaurus in the dictionary's own encoding like every other letter.
struct Extra {
    uint8_t byte;
    char16_t letter;
};
constexpr Extra kWesternExtras[] = {
    {0x10, u'\u0152'}, {0x11, u'\u0153'}, {0x12, u'\u0160'}, {0x13, u'\u0161'},
    {0x14, u'\u017D'}, {0x15, u'\u017E'}, {0x16, u'\u0178'}, {0x17, u'\u1E9E'},
};

// The order matters: first the code page, then the extra letters, then case, which looks up its
// partners in the finished toByte. That is how Œ on 0x10 finds œ on 0x11.
std::unique_ptr<CodeTable> BuildTable(uint32_t codePage)
{
    auto table = std::make_unique<CodeTable>();
    for (int b = 255; b >= 0; --b) { // lower bytes win when two give one character
        const char byte = char(b);
        char16_t wide = 0;
        if (win32::MultiByteToWideChar(codePage, 0, &byte, 1, &wide, 1) != 1)
            wide = u'\uFFFD';
        table->toWide[size_t(b)] = wide;
        if (!IsReserved(uint8_t(b)) && wide != u'\uFFFD')
            table->toByte[wide] = uint8_t(b + 1);
    }
    if (codePage == 850)
        for (const Extra& e : kWesternExtras) {
            // Must come before toWide is overwritten, as it looks up the control code's old
            // character there.
            table->toByte[table->toWide[e.byte]] = 0; // the control code itself is no longer carried
            table->toWide[e.byte] = e.letter;
            table->toByte[e.letter] = uint8_t(e.byte + 1);
        }
    for (int b = 0; b < 256; ++b) {
        const char16_t w = table->toWide[size_t(b)];
        table->lower[size_t(b)] = table->upper[size_t(b)] = uint8_t(b);
        const UChar32 lower = u_tolower(w), upper = u_toupper(w);
        // Taken from the character itself, even when the code page lacks its other case. A digit
        // is caseless, and so is ß, whose simple upper case is ß.
        table->capital[size_t(b)] = lower != w;
        table->caseless[size_t(b)] = upper == lower;
        if (IsReserved(uint8_t(b)))
            continue;
        table->letter[size_t(b)] = u_isalpha(w);
        // A partner the code page lacks leaves the byte as it is: µ stays µ in upper case, because
        // CP850 has no Greek capital mu.
        if (lower > 0 && lower < 0x10000)
            if (const uint8_t to = table->toByte[size_t(lower)])
                table->lower[size_t(b)] = uint8_t(to - 1);
        if (upper > 0 && upper < 0x10000)
            if (const uint8_t to = table->toByte[size_t(upper)])
                table->upper[size_t(b)] = uint8_t(to - 1);
    }
    return table;
}

// The first call builds all three tables. An unknown code gives null, which each caller must
// handle.
const CodeTable* TableOf(uint8_t code)
{
    static const std::unique_ptr<CodeTable> western = BuildTable(850);
    static const std::unique_ptr<CodeTable> central = BuildTable(852);
    static const std::unique_ptr<CodeTable> cyrillic = BuildTable(866);
    switch (code) {
    case kCodeWestern: return western.get();
    case kCodeCentral: return central.get();
    case kCodeCyrillic: return cyrillic.get();
    default: return nullptr;
    }
}

} // namespace

uint8_t CodeByteOfLanguage(int32_t languageCode)
{
    switch (languageCode) {
    case 22: // Czech
    case 23: // Polish
        return kCodeCentral;
    case 18: // Russian
    case 19: // Ukrainian
        return kCodeCyrillic;
    default: return kCodeWestern;
    }
}

// The numbers must agree with those TableOf builds its tables from.
uint32_t CodePageOfCodeByte(uint8_t code)
{
    switch (code) {
    case kCodeWestern: return 850;
    case kCodeCentral: return 852;
    case kCodeCyrillic: return 866;
    default: return 0;
    }
}

// Writes one byte per UTF-16 unit, "?" where the code page has none, and counts those in
// unconvertible. A character outside the basic plane is two units, so it gives two question marks
// and counts twice.
std::string ToKit(std::u16string_view text, uint8_t code, int32_t* unconvertible)
{
    const CodeTable* table = TableOf(code);
    std::string out(text.size(), '?');
    int32_t bad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The range test comes first because the cast keeps only the low byte: Ą, U+0104, would
        // otherwise pass for the reserved 4.
        if (text[i] < 0x100 && IsReserved(uint8_t(text[i]))) { // marks and separators as they are
            out[i] = char(text[i]);
            continue;
        }
        const uint8_t b = table ? table->toByte[text[i]] : 0;
        if (b)
            out[i] = char(b - 1);
        else
            ++bad;
    }
    if (unconvertible)
        *unconvertible = bad;
    return out;
}

// Gives one UTF-16 unit per byte and cannot report failure: a byte without a character becomes
// U+FFFD, and with an unknown code each byte keeps its value.
std::u16string FromKit(std::string_view kit, uint8_t code)
{
    const CodeTable* table = TableOf(code);
    std::u16string out(kit.size(), u'?');
    for (size_t i = 0; i < kit.size(); ++i) {
        const uint8_t b = uint8_t(kit[i]);
        out[i] = IsReserved(b) ? char16_t(b) : table ? table->toWide[b] : char16_t(b);
    }
    return out;
}

// Names must match exactly, including case. 0 means unknown, and the conversions below refuse it.
uint32_t CodePageOfEncodingName(std::string_view name)
{
    if (name == "UTF-8" || name == "utf-8" || name == "UTF8")
        return win32::CP_UTF8;
    if (name == "ISO8859-1" || name == "ISO-8859-1")
        return 28591;
    if (name == "ISO8859-15" || name == "ISO-8859-15")
        return 28605;
    if (name == "ISO8859-2" || name == "ISO-8859-2")
        return 28592;
    return 0;
}

bool KitToDictionary(std::string_view kit, uint8_t code, uint32_t dictionaryCodePage, std::string& out)
{
    return dictionaryCodePage && win32::ToCodePage(dictionaryCodePage, FromKit(kit, code), out);
}

// False also when some character has no kit byte; out then holds the text with "?" in those
// places.
bool DictionaryToKit(std::string_view text, uint32_t dictionaryCodePage, uint8_t code, std::string& out)
{
    std::u16string wide;
    if (!dictionaryCodePage || !win32::FromCodePage(dictionaryCodePage, text, wide))
        return false;
    int32_t bad = 0;
    out = ToKit(wide, code, &bad);
    return bad == 0;
}

// Bytes can be converted one at a time because FromKit treats each without regard to its
// neighbours. m_itself marks those whose encoding is the same single byte.
DictionaryEncoder::DictionaryEncoder(uint8_t code, uint32_t dictionaryCodePage) : m_known(dictionaryCodePage != 0)
{
    for (int b = 0; b < 256; ++b) {
        m_carried[size_t(b)] = KitToDictionary(std::string(1, char(b)), code, dictionaryCodePage, m_bytes[size_t(b)]);
        m_itself[size_t(b)] = m_carried[size_t(b)] && m_bytes[size_t(b)] == std::string(1, char(b));
    }
}

bool DictionaryEncoder::Encode(std::string_view kit, std::string& out) const
{
    out.clear();
    if (!m_known)
        return false;
    // Mostly every byte stands for itself (ASCII in UTF-8): one copy.
    size_t same = 0;
    while (same < kit.size() && m_itself[uint8_t(kit[same])])
        ++same;
    out.assign(kit.substr(0, same));
    for (char c : kit.substr(same)) {
        // On failure out keeps the part encoded so far, so callers must look at the result first.
        if (!m_carried[uint8_t(c)])
            return false;
        out += m_bytes[uint8_t(c)];
    }
    return true;
}

// Avoids the copy when no byte changes. out then views kit itself, otherwise buffer, so it is
// valid only while that text lives unchanged.
bool DictionaryEncoder::Encode(std::string_view kit, std::string& buffer, std::string_view& out) const
{
    // m_known matters for empty text, where all_of is true even without a code page.
    if (m_known && std::all_of(kit.begin(), kit.end(), [&](char c) { return m_itself[uint8_t(c)]; })) {
        out = kit;
        return true;
    }
    const bool encoded = Encode(kit, buffer);
    out = buffer;
    return encoded;
}

namespace {

std::string MapCase(std::string_view kit, uint8_t code, bool upper)
{
    const CodeTable* table = TableOf(code);
    std::string out(kit);
    if (!table)
        return out;
    const std::array<uint8_t, 256>& map = upper ? table->upper : table->lower;
    for (char& c : out)
        c = char(map[uint8_t(c)]);
    return out;
}

} // namespace

std::string KitLower(std::string_view kit, uint8_t code) { return MapCase(kit, code, false); }
std::string KitUpper(std::string_view kit, uint8_t code) { return MapCase(kit, code, true); }

// Makes the three forms in one pass: "PARIS" gives "paris", "Paris" and "PARIS". With an unknown
// code all three are copies of the text.
void KitCaseForms(std::string_view kit, uint8_t code, std::string& lower, std::string& initial, std::string& upper,
                  bool* upperLowersToLower)
{
    const CodeTable* table = TableOf(code);
    if (!table) {
        lower.assign(kit);
        upper.assign(kit);
        initial.assign(kit);
        if (upperLowersToLower)
            *upperLowersToLower = true;
        return;
    }
    // Through plain pointers: a store to a char could alias anything, and
    // would reload the tables and strings on every byte.
    const uint8_t* const toLower = table->lower.data();
    const uint8_t* const toUpper = table->upper.data();
    const size_t n = kit.size();
    // kit must not view the memory of lower or upper, since resizing may move it before it is
    // read.
    lower.resize(n);
    upper.resize(n);
    char* const lo = lower.data();
    char* const up = upper.data();
    const char* const in = kit.data();
    bool lowers = true; // the upper case's lower case is the lower case
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = uint8_t(in[i]);
        const uint8_t l = toLower[b], u = toUpper[b];
        lo[i] = char(l);
        up[i] = char(u);
        // False for the Western ı, for example: its capital is I, which lowers to i.
        lowers &= toLower[u] == l;
    }
    if (upperLowersToLower)
        *upperLowersToLower = lowers;
    initial.assign(lower);
    if (n)
        initial[0] = char(toUpper[uint8_t(lo[0])]);
}

// Compares without building a string. Only text is lowered, so a capital in lower never matches.
bool KitLowersTo(std::string_view text, std::string_view lower, uint8_t code)
{
    if (text.size() != lower.size())
        return false;
    const CodeTable* table = TableOf(code);
    for (size_t i = 0; i < text.size(); ++i)
        if ((table ? char(table->lower[uint8_t(text[i])]) : text[i]) != lower[i])
            return false;
    return true;
}

bool IsKitLetter(char c, uint8_t code)
{
    const CodeTable* table = TableOf(code);
    const uint8_t b = uint8_t(c);
    return table && table->letter[b];
}

// Mixed means a capital somewhere other than a lone first one, in a word not wholly in capitals:
// "paRis" is mixed, "Paris" is not.
bool IsKitMixedCase(std::string_view kit, uint8_t code)
{
    const CodeTable* table = TableOf(code);
    if (!table || kit.empty())
        return false;
    size_t capitals = 0, caseless = 0;
    for (char c : kit) {
        capitals += table->capital[uint8_t(c)];
        caseless += table->caseless[uint8_t(c)];
    }
    const bool firstCapital = table->capital[uint8_t(kit[0])];
    if (capitals == 0 || (capitals == 1 && firstCapital))
        return false;
    // Caseless characters do not spoil a word in capitals: "GROß" has three capitals and one
    // caseless letter, which add up to its length of 4, so it is not mixed.
    return capitals != kit.size() && capitals + caseless != kit.size();
}

} // namespace dvz
