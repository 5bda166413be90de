// The character tests every break and spacing decision of the composer
// rests on: pure functions of 16-bit characters over the host's character
// classification (UnicodeClass) and, in CJK text, the paragraph's kinsoku
// and spacing-class tables. Trap: the host's entry bits (TypeBits: 0x1000
// full width, 0x2000 East Asian) and its character type (GetCharacterType)
// are two different bit sets that reuse the same numbers.
#pragma once

#include <cstdint>
#include <string>

class IKinsokuTable;
class IMojikumiTable;

namespace linwright::chars {

// Host character codes the composer's text carries.
inline constexpr char16_t kPageNumberChar = 24;
inline constexpr char16_t kSectionMarkerChar = 25;
inline constexpr char16_t kObjectChar = 0xfffc;
inline constexpr char16_t kSoftHyphen = 0x00ad;
inline constexpr char16_t kNonBreakingHyphen = 0x2011;
inline constexpr char16_t kZeroWidthSpace = 0x200b;
inline constexpr char16_t kZeroWidthNoBreakSpace = 0xfeff;

// The host's special characters among the controls below 32: tabs and
// similar (7, 8, 9), 11, line and paragraph ends (10, 13, 22, 23), page
// number and section markers (24, 25) and 26. Other controls are never
// shown. (The names live in linwright::chars: the paragraph text access
// keeps an ASCII-only IsRomanDigit of its own.)
bool IsSpecialChar(char16_t c);
bool IsLineEnd(char16_t c);                 // 10, 13, 22, 23
bool IsIgnorable(char16_t c);               // 7, U+00AD, U+200B, U+FEFF
bool IsVisible(char16_t c);
// A line may end after it: separators, '-', '/', ':', '_', '\', U+2026 and
// dashes, never the soft or the non-breaking hyphen.
bool IsBreakAfter(char16_t c);
// A break opportunity follows it: tabs, spaces, U+200B, objects, line
// ends, and the break-after characters but the separators.
bool IsSpaceLikeBreak(char16_t c);

// ASCII and full-width digits; the full-width ones carry the East Asian
// entry bit and so never count as a number's digits.
bool IsRomanDigit(char16_t c);
// The kanji numerals: U+3007 and one to nine, ten, hundred, thousand, and
// the 10^4, 10^8 and 10^12 units.
bool IsJapaneseNumber(char16_t c);
bool IsNumberChar(char16_t c);
// In CJK mode U+30FB and U+3001; otherwise ',', '.', U+FF0C, U+FF0E.
bool IsDecimalSeparator(char16_t c, bool cjk);

bool IsCjkLike(char16_t c);
bool IsLatinLike(char16_t c);
bool IsIdeographicOrBreak(char16_t c);
// The characters set full width in CJK text though their width is
// ambiguous (Greek, Cyrillic, symbols, box drawing, private use...).
bool IsAmbiguousWidth(char16_t c);
// Full width by the entry bit; with romanFullWidth, every character that is
// not ideographic or a break; in writing mode 1, the ambiguous ones too.
bool IsFullWidth(char16_t c, int32_t writingMode, bool romanFullWidth);

// The paragraph's CJK tables as the break and spacing rules read them
// (borrowed; null where the paragraph has none) and the settings' rules.
struct CjkTables {
    IKinsokuTable* kinsoku = nullptr;
    IMojikumiTable* classTable = nullptr;
    bool noBreakBetweenEqual = false; // a break between equal inseparable characters is refused
    bool numbersRule = false;         // no break inside a number
};

// The kinsoku table's lists: true when there is no table.
bool MayStartLine(const CjkTables& tables, char16_t c);
bool MayEndLine(const CjkTables& tables, char16_t c);

// Whether the pair (a, b) is inside a number; inNumber is the answer for
// the pair before, carried from pair to pair.
bool InNumber(char16_t a, char16_t b, bool cjk, bool inNumber);
// A decimal separator with a number character on each side.
bool SeparatorInNumber(char16_t before, char16_t separator, char16_t after, bool cjk);

// The kinsoku rule for a break between a and b. cjkMode picks the decimal
// separators; inNumber is carried from pair to pair along the line (start
// it false) and is kept current for every pair while the numbers rule
// holds, so a number's digits are followed whatever decides the pair.
bool KinsokuBreakAllowed(const CjkTables& tables, char16_t a, char16_t b, bool cjkMode, bool& inNumber);
// cjk: the paragraph is set by a CJK composer; contextCjk: the context's
// CJK flag (the separators of the number rule).
bool CjkBreakAllowed(const CjkTables& tables, bool cjk, bool contextCjk, char16_t previous, char16_t next,
                     bool& inNumber);
// True when no line break may fall between previous and next.
bool IsGlue(const CjkTables& tables, bool cjk, bool contextCjk, char16_t previous, char16_t next,
            bool& inNumber);

// What the text of a page-number or section character gave (its length and
// its classification flags: 1 digits, 2 letters, 4 anything else).
struct MarkerText {
    int32_t length = 1;
    int16_t flags = 2;
};
// Whether the character may be set as part of a tate-chu-yoko run: count
// (1, or a marker's text length, at least 1) and isLetter come back with
// the answer. gridCount: the CJK grid count of the paragraph (nothing
// qualifies when it is not positive); writingMode: the item's (1 without
// one); marker: the text a page-number (24) or section (25) character
// stands for.
bool TateChuYokoCandidate(char16_t c, double gridCount, int32_t writingMode, const MarkerText& marker,
                          int16_t& count, bool& isLetter);

// The row and column of a 26 x 26 CJK spacing table, 0 to 25. kind is the
// font's character kind (1 to 3 and 25 take classes, others 18); vertical
// goes to the class table.
int16_t SpacingClassOf(const CjkTables& tables, char16_t c, int32_t kind, bool vertical);

} // namespace linwright::chars
