// Character tests of the composer. Each follows the host's classification
// exactly; the few characters a rule names by code are tested before the
// classes, since a class would answer otherwise for them (U+2011 is a dash).
#include "Required/Linwright/chars/CharacterClasses.h"

#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/UnicodeClass.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

namespace linwright::chars {

namespace {

using UC = UnicodeClass;

bool HasEntryBits(char16_t c, int32_t bits) { return UC::HasTypeBits(c, bits); }
bool IsSeparatorClass(char16_t c) { return UC::IsOfClass(c, UC::kSeparator); }

// Ambiguous-width characters set full width, as code ranges (singles are
// ranges of one), ascending.
struct CodeRange {
    char16_t first, last;
};
// Keep the ranges ascending and disjoint: IsAmbiguousWidth looks at just the one range its binary
// search lands on, so an entry out of order could hide characters.
constexpr std::array kAmbiguous = {
    CodeRange{0x00a7, 0x00a8}, CodeRange{0x00b0, 0x00b1}, CodeRange{0x00b4, 0x00b4}, CodeRange{0x00b6, 0x00b6},
    CodeRange{0x00d7, 0x00d7}, CodeRange{0x00f7, 0x00f7}, CodeRange{0x0391, 0x03c9}, CodeRange{0x0401, 0x0401},
    CodeRange{0x0410, 0x044f}, CodeRange{0x0451, 0x0451}, CodeRange{0x2010, 0x2010}, CodeRange{0x2018, 0x2019},
    CodeRange{0x201c, 0x201d}, CodeRange{0x2020, 0x2021}, CodeRange{0x2025, 0x2026}, CodeRange{0x2030, 0x2030},
    CodeRange{0x2032, 0x2033}, CodeRange{0x203b, 0x203b}, CodeRange{0x203e, 0x203e}, CodeRange{0x2103, 0x2103},
    CodeRange{0x2109, 0x2109}, CodeRange{0x2113, 0x2113}, CodeRange{0x2116, 0x2116}, CodeRange{0x2121, 0x2121},
    CodeRange{0x212b, 0x212b}, CodeRange{0x2153, 0x2183}, CodeRange{0x2190, 0x21f3}, CodeRange{0x2200, 0x227f},
    CodeRange{0x2282, 0x2283}, CodeRange{0x2286, 0x2287}, CodeRange{0x22a5, 0x22a5}, CodeRange{0x22bf, 0x22bf},
    CodeRange{0x2312, 0x2312}, CodeRange{0x2460, 0x24ea}, CodeRange{0x2500, 0x26ff}, CodeRange{0x2700, 0x27bf},
    CodeRange{0x3200, 0x33ff}, CodeRange{0xe000, 0xefff},
};

constexpr std::array<char16_t, 15> kJapaneseNumbers = {0x3007, 0x4e00, 0x4e03, 0x4e07, 0x4e09, 0x4e5d, 0x4e8c, 0x4e94,
                                                       0x5104, 0x5146, 0x516b, 0x516d, 0x5341, 0x5343, 0x56db};
// IsJapaneseNumber searches by halves, so a numeral added out of code order has to stop the build
// here.
static_assert(std::is_sorted(kJapaneseNumbers.begin(), kJapaneseNumbers.end()));

// The break-after rule; the space-like rule shares it without separators.
bool BreaksAfter(char16_t c, bool withSeparators)
{
    if (c == kSoftHyphen || c == kNonBreakingHyphen)
        return false;
    // Only IsBreakAfter asks for separators. That is why U+3000 breaks after itself yet is not
    // space-like, while IsSpaceLikeBreak has to name the plain space itself.
    if (withSeparators && IsSeparatorClass(c))
        return true;
    return c == u'-' || c == u'/' || c == u':' || c == u'_' || c == u'\\' || c == 0x2026 ||
           UC::IsOfClass(c, UC::kDashPunctuation);
}

} // namespace

bool IsSpecialChar(char16_t c)
{
    return (c >= 7 && c <= 11) || c == 13 || (c >= 22 && c <= 26);
}

bool IsLineEnd(char16_t c) { return c == 10 || c == 13 || c == 22 || c == 23; }

bool IsIgnorable(char16_t c) { return c == 7 || c == kSoftHyphen || c == kZeroWidthSpace || c == kZeroWidthNoBreakSpace; }

bool IsVisible(char16_t c)
{
    // Line ends and tabs are special and so pass as visible, which lets IsGlue send a pair such as
    // 'a' and 13 to CjkBreakAllowed.
    if (c < 32 && !IsSpecialChar(c))
        return false;
    return !IsSeparatorClass(c) && c != kObjectChar;
}

bool IsBreakAfter(char16_t c) { return BreaksAfter(c, true); }

bool IsSpaceLikeBreak(char16_t c)
{
    if (c == 7 || c == 8 || c == 9 || c == u' ' || c == kZeroWidthSpace || c == kObjectChar || IsLineEnd(c))
        return true;
    return BreaksAfter(c, false);
}

bool IsRomanDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xff10 && c <= 0xff19); }

bool IsJapaneseNumber(char16_t c) { return std::binary_search(kJapaneseNumbers.begin(), kJapaneseNumbers.end(), c); }

bool IsNumberChar(char16_t c)
{
    // The kanji numerals need their own test, because they are East Asian and the first half would
    // turn them down along with U+FF13.
    return (IsRomanDigit(c) && !HasEntryBits(c, UC::kEastAsian)) || IsJapaneseNumber(c);
}

bool IsDecimalSeparator(char16_t c, bool cjk)
{
    if (cjk)
        return c == 0x30fb || c == 0x3001;
    return c == u',' || c == u'.' || c == 0xff0c || c == 0xff0e;
}

bool IsCjkLike(char16_t c)
{
    // Counted as CJK-like, a soft hyphen after 'a' misses the early yes of KinsokuBreakAllowed, so
    // the kinsoku table gets its say on the pair.
    if (c == kSoftHyphen || c == kZeroWidthNoBreakSpace)
        return true;
    return HasEntryBits(c, UC::kEastAsian) && !UC::IsOfClass(c, UC::kHalfWidthKatakana);
}

bool IsLatinLike(char16_t c)
{
    // This comes first because IsRomanDigit accepts full-width digits too: U+FF13 would otherwise
    // pass as Latin.
    if (HasEntryBits(c, UC::kFullWidth))
        return false;
    return UC::IsRomanLetter(c) || IsRomanDigit(c) || UC::IsOfClass(c, UC::kSymbol) ||
           UC::IsOfClass(c, UC::kPunctuation);
}

bool IsIdeographicOrBreak(char16_t c)
{
    if ((c < 32 && !IsSpecialChar(c)) || c == u' ')
        return true;
    const bool fullWidth = HasEntryBits(c, UC::kFullWidth);
    // Plain letters and digits stop here, while their full-width forms go on to the yes below: 'a'
    // gives false, U+FF41 true. Code 7 is special, so it passes the first test and is stopped here
    // as ignorable.
    if (((UC::IsRomanLetter(c) || IsRomanDigit(c)) && !fullWidth) || IsIgnorable(c) || c == 0xfffd)
        return false;
    if (IsSeparatorClass(c) || fullWidth || c == 26 ||
        (UC::IsOfClass(c, UC::kHalfWidthKatakana) && HasEntryBits(c, UC::kEastAsian)) || (c >= 0xfe30 && c <= 0xfe44))
        return true;
    return c == kPageNumberChar || c == kSectionMarkerChar || c == kObjectChar;
}

bool IsAmbiguousWidth(char16_t c)
{
    // The search gives the first range that starts after c, so only the range before it can hold
    // c. For U+00B2 it lands on U+00B4, and the range before ends at U+00B1: not ambiguous. Below
    // U+00A7 there is no range before, hence the test against begin() ahead of std::prev.
    const auto it = std::upper_bound(kAmbiguous.begin(), kAmbiguous.end(), c,
                                     [](char16_t v, const CodeRange& r) { return v < r.first; });
    return it != kAmbiguous.begin() && c <= std::prev(it)->last;
}

bool IsFullWidth(char16_t c, int32_t writingMode, bool romanFullWidth)
{
    if (HasEntryBits(c, UC::kFullWidth))
        return true;
    // Punctuation and the soft hyphen become full width here as well as letters; the space and
    // half-width katakana do not.
    if (romanFullWidth && !IsIdeographicOrBreak(c))
        return true;
    return writingMode == 1 && IsAmbiguousWidth(c);
}

bool TateChuYokoCandidate(char16_t c, double gridCount, int32_t writingMode, const MarkerText& marker,
                          int16_t& count, bool& isLetter)
{
    // Both results are set before the first return, so a refused character still comes back with
    // defined values.
    count = 1;
    isLetter = false;
    // Written as a negation so that a NaN grid count is refused too.
    if (!(gridCount > 0))
        return false;
    if (c == kPageNumberChar || c == kSectionMarkerChar) {
        // An empty marker counts as one, and a length beyond 32767 is cut to fit the 16-bit count.
        // Count and isLetter are filled even when the marker is then refused: flags 6 give a
        // letter, but bit 4 says no.
        count = int16_t(std::clamp<int32_t>(marker.length, 1, INT16_MAX));
        isLetter = (marker.flags & 2) != 0;
        return (marker.flags & 4) == 0;
    }
    // Answered before the general case, which would report it as a letter.
    if (c == kZeroWidthNoBreakSpace)
        return true;
    if (IsSpaceLikeBreak(c) || IsFullWidth(c, writingMode, false))
        return false;
    // Letter here means anything but a digit: U+00B1 in writing mode 0 comes back as one.
    isLetter = !IsRomanDigit(c);
    return true;
}

bool MayStartLine(const CjkTables& tables, char16_t c)
{
    return tables.kinsoku == nullptr || tables.kinsoku->IsNoBeginChar(c) == kFalse;
}

bool MayEndLine(const CjkTables& tables, char16_t c)
{
    return tables.kinsoku == nullptr || tables.kinsoku->IsNoEndChar(c) == kFalse;
}

bool InNumber(char16_t a, char16_t b, bool cjk, bool inNumber)
{
    // A separator carries a number on but never starts one. In "3.a" the pair '3' '.' is inside
    // and '.' 'a' is not; in "a.b" neither is, since the state is still false at the full stop.
    if (!IsNumberChar(a) && (!inNumber || !IsDecimalSeparator(a, cjk)))
        return false;
    return IsNumberChar(b) || IsDecimalSeparator(b, cjk);
}

bool SeparatorInNumber(char16_t before, char16_t separator, char16_t after, bool cjk)
{
    return IsDecimalSeparator(separator, cjk) && IsNumberChar(before) && IsNumberChar(after);
}

bool KinsokuBreakAllowed(const CjkTables& tables, char16_t a, char16_t b, bool cjkMode, bool& inNumber)
{
    // The number state moves on with every pair: were it only asked where
    // the table is, the Latin digits, which the first rule lets through,
    // would never start a number.
    if (tables.numbersRule) {
        inNumber = InNumber(a, b, cjkMode, inNumber);
        if (inNumber)
            return false;
    }
    const bool cjkA = IsCjkLike(a);
    const bool cjkB = IsCjkLike(b);
    // The early yes is for pairs such as 'a' 'b'. Two CJK-like characters, a CJK-like one beside a
    // Latin-like one, and pairs with U+2011 or U+FEFF go on to the table; without a table they are
    // allowed as well.
    if (!(cjkA && cjkB) && a != kNonBreakingHyphen && b != kNonBreakingHyphen && a != kZeroWidthNoBreakSpace &&
        !(cjkA && IsLatinLike(b)) && !(cjkB && IsLatinLike(a)))
        return true;
    if (tables.kinsoku != nullptr) {
        if (!MayEndLine(tables, a) || !MayStartLine(tables, b))
            return false;
        if (a == b && tables.noBreakBetweenEqual && tables.kinsoku->IsInseparableChar(b) != kFalse)
            return false;
    }
    return true;
}

bool CjkBreakAllowed(const CjkTables& tables, bool cjk, bool contextCjk, char16_t previous, char16_t next,
                     bool& inNumber)
{
    // Only 22 and 23 are let through among the line ends; 10 and 13 follow the rules below, so in
    // Roman text 13 stays with the 'a' before it.
    if (next == 22 || next == 23 || previous == kObjectChar || next == kObjectChar)
        return true;
    if (cjk)
        return KinsokuBreakAllowed(tables, previous, next, contextCjk, inNumber);
    // Roman text breaks only after a full-width character: between U+6F22 and 'b', but not between
    // 'a' and U+6F22.
    return HasEntryBits(previous, UC::kFullWidth);
}

bool IsGlue(const CjkTables& tables, bool cjk, bool contextCjk, char16_t previous, char16_t next, bool& inNumber)
{
    if (IsLineEnd(previous) || next == 7 || next == 8 || next == 9)
        return false;
    // The exception for separators holds a run of blanks together: in "a", two spaces, "b" the
    // only break falls after the second space.
    if (IsSpaceLikeBreak(previous) && !IsSeparatorClass(next))
        return false;
    if (IsVisible(previous) && IsVisible(next))
        return !CjkBreakAllowed(tables, cjk, contextCjk, previous, next, inNumber);
    if (IsBreakAfter(next))
        return true;
    // U+2001 differs from the other separators here: a break may fall between it and 'a', while
    // U+3000 holds on to the 'a' by the last line.
    if (previous == 0x2001)
        return next == 0x2001;
    return IsSeparatorClass(previous);
}

int16_t SpacingClassOf(const CjkTables& tables, char16_t c, int32_t kind, bool vertical)
{
    if (IsLineEnd(c))
        return 22;
    if (!((kind >= 1 && kind <= 3) || kind == 25))
        return 18;
    if (tables.classTable != nullptr) {
        const int16_t cls = tables.classTable->GetCharClass(c, vertical ? kTrue : kFalse, nullptr, 0);
        // Overrides the table for one case: an ambiguous-width character of kind 1 that it puts in
        // 18 is spaced as class 12.
        return cls == 18 && kind == 1 && IsAmbiguousWidth(c) ? int16_t(12) : cls;
    }
    const int32_t type = UC::GetCharacterType(c);
    const bool fullWidth = HasEntryBits(c, UC::kFullWidth);
    // The kinds of punctuation and script in the order they are tested: a
    // character may carry a script kind and a punctuation kind at once.
    struct Step {
        int32_t bit;
        int16_t cls;
    };
    // The first matching row wins, so moving a row changes the class of characters with two kinds.
    // The bits belong to the character type and must not be tested with HasEntryBits.
    constexpr Step kSteps[] = {{UC::kTypeIdeograph, 12}, {UC::kTypeOpening, 1},  {UC::kTypeClosing, 2},
                               {UC::kTypeHiragana, 11},  {0x200, 16},            {UC::kTypeMiddleDot, 5},
                               {UC::kTypePeriod, 6},     {UC::kTypeComma, 21}};
    for (const Step& step : kSteps) {
        if ((type & step.bit) != 0)
            return step.cls;
    }
    // Width splits what the type alone does not: U+3000 gives 10 and a space 17, U+FF15 gives 24
    // and '5' 25.
    if (IsSeparatorClass(c))
        return fullWidth ? 10 : 17;
    if ((type & UC::kTypeDigit) != 0)
        return fullWidth ? 24 : 25;
    return (type & UC::kTypeAlphabetic) == 0 ? 0 : 18;
}

} // namespace linwright::chars
