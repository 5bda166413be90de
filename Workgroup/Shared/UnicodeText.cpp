/*
 * Converts text between UTF-8 and UTF-16, checks UTF-8 structure and finds where to shorten UTF-8
 * text. The two chunk converters decode one character at a time and stop before one that does not
 * fit, and ConvertAll calls them again from that position until the input is used up. Truncation
 * shares their lenient decoding and asks the mark table which characters must stay with the one
 * before. The validity test has its own, stricter reading of lead bytes. Nothing here changes
 * shared state.
 */
#include "Workgroup/Shared/UnicodeText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

// The ranges must stay sorted and apart, because IsBaseCharacter finds its candidate by binary
// search.
struct Range {
    uint32_t first, last;
};

// Combining marks, inclusive ranges in ascending order.
constexpr Range kMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0486}, {0x0591, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C4}, {0x064B, 0x0652},
    {0x0670, 0x0670}, {0x06D6, 0x06E4}, {0x06E7, 0x06E8}, {0x06EB, 0x06ED}, {0x0901, 0x0902}, {0x093C, 0x093C},
    {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0954}, {0x0981, 0x0981}, {0x09BC, 0x09BC}, {0x09C1, 0x09C4},
    {0x09CD, 0x09CD}, {0x09E2, 0x09E3}, {0x0A02, 0x0A02}, {0x0A3C, 0x0A3C}, {0x0A41, 0x0A42}, {0x0A47, 0x0A48},
    {0x0A4B, 0x0A4D}, {0x0A70, 0x0A71}, {0x0A81, 0x0A82}, {0x0ABC, 0x0ABC}, {0x0AC1, 0x0AC5}, {0x0AC7, 0x0AC8},
    {0x0ACD, 0x0ACD}, {0x0B01, 0x0B01}, {0x0B3C, 0x0B3C}, {0x0B3F, 0x0B3F}, {0x0B41, 0x0B43}, {0x0B4D, 0x0B4D},
    {0x0B56, 0x0B56}, {0x0B82, 0x0B82}, {0x0BC0, 0x0BC0}, {0x0BCD, 0x0BCD}, {0x0C3E, 0x0C40}, {0x0C46, 0x0C48},
    {0x0C4A, 0x0C4D}, {0x0C55, 0x0C56}, {0x0CBF, 0x0CBF}, {0x0CC6, 0x0CC6}, {0x0CCC, 0x0CCD}, {0x0D41, 0x0D43},
    {0x0D4D, 0x0D4D}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EB9},
    {0x0EBB, 0x0EBC}, {0x0EC8, 0x0ECD}, {0x0F37, 0x0F37}, {0x0F71, 0x0F7E}, {0x0F80, 0x0F84}, {0x0F86, 0x0F8B},
    {0x0F90, 0x0F95}, {0x0F97, 0x0F97}, {0x0F99, 0x0FAD}, {0x0FB1, 0x0FB9}, {0x1100, 0x11FF}, {0x20D0, 0x20FF},
    {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFB1E, 0xFB1E}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// The sequence length a lead byte announces, lenient: anything that does not
// announce 2 to 6 bytes stands alone.
int SequenceLength(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    if ((lead & 0xFC) == 0xF8)
        return 5;
    if ((lead & 0xFE) == 0xFC)
        return 6;
    // ASCII, stray continuation bytes, 0xFE and 0xFF end up here, so a caller moves on by at least
    // one byte.
    return 1;
}

// Strips the length marker from a lead byte: 0xE2 with length 3 leaves 0x02. Length 1 keeps the
// whole byte, so a stray 0x80 becomes U+0080. The length must be 1 to 6.
uint32_t LeadBits(unsigned char lead, int length)
{
    static constexpr unsigned char kMask[] = {0, 0xFF, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    return lead & kMask[length];
}

// Writes the UTF-8 form of cp to out; returns its length (1 to 4).
int EncodeUTF8(uint32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    // Two bytes carry 5 + 6 bits: U+00E9 becomes 0xC3 0xA9.
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // Surrogates are not singled out, so an unpaired 0xD800 is written as 0xED 0xA0 0x80.
    if (cp <= 0xFFFF) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    // There is no upper check: the caller's largest value, from a surrogate pair, is 0x10FFFF.
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Must be at least 4, the longest UTF-8 form written here. With less room a converter could return
// the same position forever and ConvertAll would not end.
constexpr int kChunk = 256;

} // namespace

const char16_t* UTF16ToUTF8Chunk(const char16_t* source, int count, char* out, int size)
{
    if (!source || !out || count == 0 || size < 1)
        return nullptr;
    const char16_t* p = source;
    // A null end means that only the terminator stops the loop.
    const char16_t* end = count < 0 ? nullptr : source + count;
    int used = 0;
    while ((!end || p < end) && *p) {
        uint32_t cp = *p;
        int units = 1;
        // Without a count, p[1] is at worst the terminator. With one, a high surrogate in the last
        // counted unit is converted alone.
        if (IsHigh(p[0]) && (!end || p + 1 < end) && IsLow(p[1])) {
            // Each surrogate carries 10 bits: 0xD83D 0xDE00 gives 0x3D * 0x400 + 0x200 + 0x10000 =
            // 0x1F600.
            cp = (static_cast<uint32_t>(p[0]) - 0xD800) * 0x400 + (static_cast<uint32_t>(p[1]) - 0xDC00) + 0x10000;
            units = 2;
        }
        // Encoded aside first, so that a character that does not fit leaves no partial bytes in
        // out.
        char bytes[4];
        int n = EncodeUTF8(cp, bytes);
        if (used + n > size) {
            out[used] = '\0';
            return p;
        }
        std::memcpy(out + used, bytes, static_cast<size_t>(n));
        used += n;
        p += units;
    }
    out[used] = '\0';
    return nullptr;
}

const char* UTF8ToUTF16Chunk(const char* source, int length, char16_t* out, int count)
{
    if (!source || !out || length == 0 || count < 2)
        return source;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(source);
    const unsigned char* end = length < 0 ? nullptr : p + length;
    int written = 0;
    // Tells a stop for want of room, where the caller must resume, from the end of the input.
    bool full = false;
    while ((!end || p < end) && *p) {
        int n = SequenceLength(*p);
        // Checked before the continuation bytes are read. In terminated text memchr stops at the
        // zero, so nothing beyond it is touched.
        if (end ? end - p < n : std::memchr(p, 0, static_cast<size_t>(n)) != nullptr)
            break; // cut short by the end of the input
        uint32_t cp = LeadBits(*p, n);
        for (int i = 1; i < n; ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        if (cp <= 0xFFFF) {
            if ((full = written >= count))
                break;
            out[written++] = static_cast<char16_t>(cp);
        } else if (cp <= 0x10FFFF) {
            if ((full = written + 2 >= count)) // a pair leaves at least one unit free
                break;
            // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset after the shift:
            // 0x1F600 gives 0x7D + 0xD7C0 = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
            out[written++] = static_cast<char16_t>((cp >> 10) + 0xD7C0);
            out[written++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        // A value above 0x10FFFF has matched neither branch and is skipped here without output.
        p += n;
    }
    out[written] = u'\0';
    return full ? reinterpret_cast<const char*>(p) : nullptr;
}

bool IsValidUTF8(const char* text, int length)
{
    if (!text)
        return false;
    return IsValidUTF8(std::string_view(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length)));
}

bool IsValidUTF8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // Unlike SequenceLength, this gives 0 for stray continuation bytes and for five- and
        // six-byte leads, which refuses the text.
        int n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || text.size() - i < static_cast<size_t>(n))
            return false;
        for (int k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(n);
    }
    return true;
}

bool IsBaseCharacter(uint32_t codePoint)
{
    if (codePoint < 0x7F)
        return true;
    if (codePoint >= 0x10000 && codePoint <= 0x10FFFF)
        return false;
    // Finds the first range starting after codePoint, so only the one before it can hold the
    // value. For 0x05C3 that is 0x05C1 to 0x05C2, which ends too early: a base character.
    auto it = std::upper_bound(std::begin(kMarks), std::end(kMarks), codePoint,
                               [](uint32_t cp, const Range& r) { return cp < r.first; });
    return it == std::begin(kMarks) || codePoint > std::prev(it)->last;
}

const char* TruncateUTF8(const char* text, size_t limit)
{
    if (!text || limit == 0)
        return text;
    size_t length = std::strlen(text);
    if (length <= limit)
        return text + length;
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = start + length;
    const unsigned char* cut = start;
    for (const unsigned char* p = start; p < end;) {
        int n = std::min<int>(SequenceLength(*p), static_cast<int>(end - p));
        // The mask needs the announced length, even where n was shortened to the bytes left.
        uint32_t cp = LeadBits(*p, SequenceLength(*p));
        for (int i = 1; i < n; ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        // Remembers the start of the latest base character, the place to cut if it or one of its
        // marks crosses the limit. In "abe" plus a two-byte accent with limit 4, cut is 2 when the
        // accent ends at 5, so "ab" is kept.
        if (IsBaseCharacter(cp))
            cut = p;
        // With no base after the first character, cutting at start would keep nothing, so the cut
        // goes before the mark that does not fit. If the first character itself is too long, the
        // result is empty.
        if (static_cast<size_t>(p + n - start) > limit)
            return reinterpret_cast<const char*>(cut == start && p != start ? p : cut);
        p += n;
    }
    return text + length;
}

namespace {

// Runs a chunk converter over all of text through a fixed buffer.
template <class Out, class In, class Chunk>
std::basic_string<Out> ConvertAll(std::basic_string_view<In> text, Chunk chunk)
{
    std::basic_string<Out> result;
    Out buffer[kChunk + 1];
    const In* p = text.data();
    const In* end = p + text.size();
    // Empty text never enters the loop. This matters because UTF8ToUTF16Chunk returns its source
    // for length 0, which would read as a request to resume.
    while (p < end) {
        int piece = static_cast<int>(std::min<ptrdiff_t>(end - p, INT_MAX));
        const In* next = chunk(p, piece, buffer, kChunk);
        // Reads the buffer up to its terminator, which the converter puts after the last whole
        // character.
        result += std::basic_string_view<Out>(buffer);
        if (next)
            p = next;
        else if (piece < end - p)
            p += piece;
        else
            break;
    }
    return result;
}

} // namespace

std::string UTF16ToUTF8(std::u16string_view text) { return ConvertAll<char>(text, &UTF16ToUTF8Chunk); }

// The result can lack input: values above U+10FFFF and a sequence cut short at the end are dropped
// without a sign to the caller.
std::u16string UTF8ToUTF16(std::string_view text) { return ConvertAll<char16_t>(text, &UTF8ToUTF16Chunk); }
