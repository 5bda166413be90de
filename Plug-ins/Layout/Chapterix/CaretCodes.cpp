/*
 * Translates text to and from caret codes through one table, searched by character when encoding
 * and by letter when decoding. Both directions go through the text one UTF-16 unit at a time. The
 * caret itself is in the table and becomes "^^", so each caret in encoded text belongs to a code.
 */
#include "Plug-ins/Layout/Chapterix/CaretCodes.h"

#include <array>
#include <utility>

namespace chapterix {

namespace {

// Character and its letter; U+30FB shares "^8" with the bullet and is read
// back only under the Japanese locale.
constexpr std::array<std::pair<char16_t, char16_t>, 28> kCodes{{
    {u'\t', u't'},     {u'\n', u'n'},     {u'\r', u'p'},     {u'\u0008', u'y'}, {u'\u0018', u'#'},
    {u'\u0019', u'x'}, {u'^', u'^'},      {u'\u00A7', u'6'}, {u'\u00A9', u'2'}, {u'\u00AD', u'-'},
    {u'\u00AE', u'r'}, {u'\u00B6', u'7'}, {u'\u2001', u'f'}, {u'\u2002', u'>'}, {u'\u2003', u'm'},
    {u'\u2009', u'<'}, {u'\u200A', u'|'}, {u'\u2011', u'~'}, {u'\u2013', u'='}, {u'\u2014', u'_'},
    {u'\u2018', u'['}, {u'\u2019', u']'}, {u'\u201C', u'{'}, {u'\u201D', u'}'}, {u'\u2022', u'8'},
    {u'\u30FB', u'8'}, {u'\u3000', u'I'}, {u'\uFEFF', u's'},
}};

} // namespace

std::u16string EncodeCaretCodes(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        bool coded = false;
        for (const auto& [ch, letter] : kCodes)
            if (ch == c) {
                out += u'^';
                out += letter;
                coded = true;
                break;
            }
        if (!coded)
            out += c;
    }
    return out;
}

std::u16string DecodeCaretCodes(std::u16string_view shown, bool japanese)
{
    std::u16string out;
    out.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // For "a^" the last caret has no letter after it, and the check also keeps the read of i +
        // 1 in range.
        if (shown[i] != u'^' || i + 1 == shown.size()) {
            out += shown[i]; // a caret at the very end stands for itself
            continue;
        }
        const char16_t letter = shown[i + 1];
        char16_t found = 0;
        // Settled before the table, where the bullet comes first and would win under either
        // locale.
        if (letter == u'8') {
            found = japanese ? u'\u30FB' : u'\u2022';
        } else {
            for (const auto& [ch, l] : kCodes)
                if (l == letter) {
                    found = ch;
                    break;
                }
        }
        // Zero can mean "not found" because no code stands for U+0000.
        if (found) {
            out += found;
        } else {
            out += shown[i]; // an unknown code keeps both characters
            out += letter;
        }
        // Skips the letter too: "^^t" gives a caret and a plain t, not a tab.
        ++i;
    }
    return out;
}

} // namespace chapterix
