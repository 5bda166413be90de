#include "Platform/Public/UnicodeClass.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

int32_t UnicodeClass::ClassOf(char32_t c)
{
    switch (u_charType(UChar32(c))) {
    case U_CONTROL_CHAR: return kControl + 1;
    case U_FORMAT_CHAR: return kControl + 2;
    case U_SPACE_SEPARATOR: return kSeparator + 1;
    case U_LINE_SEPARATOR: return kSeparator + 2;
    case U_PARAGRAPH_SEPARATOR: return kSeparator + 3;
    case U_NON_SPACING_MARK: return kMark + 1;
    case U_COMBINING_SPACING_MARK: return kMark + 2;
    case U_ENCLOSING_MARK: return kMark + 3;
    case U_UPPERCASE_LETTER: return kLetter + 1;
    case U_LOWERCASE_LETTER: return kLetter + 2;
    case U_TITLECASE_LETTER: return kLetter + 3;
    case U_MODIFIER_LETTER: return kLetter + 4;
    case U_OTHER_LETTER: return kLetter + 5;
    case U_DASH_PUNCTUATION: return kPunctuation + 1;
    case U_START_PUNCTUATION: return kPunctuation + 2;
    case U_END_PUNCTUATION: return kPunctuation + 3;
    case U_INITIAL_PUNCTUATION: return kPunctuation + 4;
    case U_FINAL_PUNCTUATION: return kPunctuation + 5;
    case U_CONNECTOR_PUNCTUATION: return kPunctuation + 6;
    case U_OTHER_PUNCTUATION: return kPunctuation + 7;
    case U_MATH_SYMBOL: return kSymbol + 1;
    case U_CURRENCY_SYMBOL: return kSymbol + 2;
    case U_MODIFIER_SYMBOL: return kSymbol + 3;
    case U_OTHER_SYMBOL: return kSymbol + 4;
    case U_DECIMAL_DIGIT_NUMBER: return kNumber + 1;
    case U_LETTER_NUMBER: return kNumber + 2;
    case U_OTHER_NUMBER: return kNumber + 3;
    case U_SURROGATE: return kOther + 1;
    case U_PRIVATE_USE_CHAR: return kOther + 2;
    default: return kOther + 3; // unassigned
    }
}

bool UnicodeClass::IsOfClass(char32_t c, int32_t cls)
{
    const int32_t mine = ClassOf(c);
    return (cls & 0xff) == 0 ? (mine & ~0xff) == cls : mine == cls;
}

bool UnicodeClass::IsRomanLetter(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return IsOfClass(c, kLetter) && uscript_getScript(UChar32(c), &status) == USCRIPT_LATIN && U_SUCCESS(status);
}

int32_t UnicodeClass::TypeBits(char32_t c)
{
    int32_t have = 0;
    const int32_t width = u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_FULLWIDTH || width == U_EA_WIDE)
        have |= kFullWidth;
    return have;
}

bool UnicodeClass::HasTypeBits(char32_t c, int32_t bits)
{
    return bits != 0 && (TypeBits(c) & bits) == bits;
}
