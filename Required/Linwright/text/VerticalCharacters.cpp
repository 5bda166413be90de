// The fixed list of symbols set upright in Japanese vertical text: Latin-1
// signs, general punctuation marks, letterlike symbols, arrows,
// mathematical operators, box drawing and enclosed characters.
#include "Required/Linwright/text/VerticalCharacters.h"

#include "Platform/Public/UnicodeClass.h"

namespace linwright {

namespace {

// Classifies single UTF-16 units for vertical lines by combining UnicodeClass lookups with a short
// table of symbol ranges. StandsUprightInVertical tries its tests in order: full width, then
// IsRotationExempt if Roman text is forced, then the table for script 1. These functions keep no
// state of their own.
struct Range {
    char16_t first, last;
};
constexpr Range kJapaneseUpright[] = {
    {0x00a7, 0x00a7}, {0x00a9, 0x00a9}, {0x00ae, 0x00ae}, {0x00b0, 0x00b1}, {0x00b6, 0x00b6},
    {0x00bc, 0x00be}, {0x00d7, 0x00d7}, {0x00f7, 0x00f7}, {0x2020, 0x2021}, {0x2030, 0x2030},
    {0x203b, 0x203b}, {0x2100, 0x214f}, {0x2190, 0x21ff}, {0x2200, 0x22ff}, {0x2460, 0x24ff},
    {0x2500, 0x257f}, {0x3200, 0x32ff},
};

bool InRanges(char16_t c)
{
    // Both ends count: U+00B1 is found in the fourth range, while U+00B2 is in none.
    for (const Range& r : kJapaneseUpright)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

bool FullWidth(char16_t c) { return UnicodeClass::HasTypeBits(c, UnicodeClass::kFullWidth); }

} // namespace

bool IsRotationExempt(char16_t c)
{
    if ((c < 32 && !chars::IsSpecialChar(c)) || c == u' ')
        return true;
    const bool full = FullWidth(c);
    // Has to precede the class tests, since an ignorable character that is also a separator must
    // answer false.
    if (!full && (UnicodeClass::IsRomanLetter(c) || IsRomanDigit(c) || IsIgnorable(c) || c == 0xfffd))
        return false;
    if (UnicodeClass::IsOfClass(c, UnicodeClass::kSeparator) || full || c == 26 || c == 24 || c == 25 ||
        c == 0xfffc || (c >= 0xfe30 && c <= 0xfe44))
        return true;
    return (UnicodeClass::GetCharacterType(c) & UnicodeClass::kTypeIdeograph) != 0;
}

bool StandsUprightInVertical(char16_t c, int32_t writingScript, bool forceRoman)
{
    if (FullWidth(c))
        return true;
    // With forceRoman, "A" is not exempt and stands upright; a space is exempt and falls through
    // to the table, which lacks it.
    if (forceRoman && !IsRotationExempt(c))
        return true;
    return writingScript == 1 && InRanges(c);
}

bool IsBreakCharacter(char16_t c)
{
    // U+200B is named by itself because Unicode classes it as a format character, not a separator.
    return c < 32 || UnicodeClass::IsOfClass(c, UnicodeClass::kSeparator) || c == 0x200b;
}

} // namespace linwright
