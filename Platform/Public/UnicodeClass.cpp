/*
 * Classifies characters from ICU's properties in three separate ways: a class number from the
 * general category, type bits from the East Asian width, and a character type that combines width,
 * script, line-break and sentence-break properties. Hiragana and half-width katakana are extra
 * classes with their own tests, which the class check consults before it falls back on the
 * category. Nothing is cached; each answer is worked out from the character alone.
 */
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

namespace {

// Tests the script extensions, so a mark shared by several scripts matches each of them, while
// uscript_getScript names just one script.
bool HasScript(char32_t c, UScriptCode script) { return uscript_hasScript(UChar32(c), script) != 0; }

bool IsLetterCategory(int8_t type)
{
    return type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
           type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
}

bool IsHiraganaClass(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    return (type == U_OTHER_LETTER || type == U_MODIFIER_SYMBOL) && HasScript(c, USCRIPT_HIRAGANA);
}

bool IsHalfWidthKatakanaClass(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    // The width test keeps out full-width katakana: U+FF71 passes, U+30A2 does not.
    return (type == U_OTHER_LETTER || type == U_MODIFIER_LETTER) && HasScript(c, USCRIPT_KATAKANA) &&
           u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH) == U_EA_HALFWIDTH;
}

} // namespace

bool UnicodeClass::IsOfClass(char32_t c, int32_t cls)
{
    // These two come before the comparison with ClassOf, which never answers their numbers: U+3042
    // is 0x505 there and would fail against 0x509.
    if (cls == kHiragana)
        return IsHiraganaClass(c);
    if (cls == kHalfWidthKatakana)
        return IsHalfWidthKatakanaClass(c);
    const int32_t mine = ClassOf(c);
    // For a low byte of 0 only the major class is compared: 0x505 masks to 0x500 and so matches
    // kLetter. Otherwise the number must match exactly.
    return (cls & 0xff) == 0 ? (mine & ~0xff) == cls : mine == cls;
}

bool UnicodeClass::IsOfClass(char32_t c, int32_t cls, int32_t typeBits)
{
    return IsOfClass(c, cls) || (GetCharacterType(c) & typeBits) != 0;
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
    // Gives 0x3000 for U+FF21, 0x2000 for U+FF71 and 0 for U+00E9, which is ambiguous in width but
    // a Latin letter.
    if (width == U_EA_FULLWIDTH || width == U_EA_WIDE)
        have |= kFullWidth | kEastAsian;
    else if (width == U_EA_HALFWIDTH || (width == U_EA_AMBIGUOUS && !IsRomanLetter(c)))
        have |= kEastAsian;
    return have;
}

bool UnicodeClass::HasTypeBits(char32_t c, int32_t bits)
{
    // Asking for no bits answers false; the mask test alone would be true for every character.
    return bits != 0 && (TypeBits(c) & bits) == bits;
}

// Builds the type from up to three parts: width, kind, punctuation kind. U+FF21 gets 0x1 for its
// width and 0x2 as a Latin letter, together 0x3.
int32_t UnicodeClass::GetCharacterType(char32_t c)
{
    const UChar32 u = UChar32(c);
    int32_t type = 0;
    const int32_t width = u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH || width == U_EA_HALFWIDTH)
        type |= kTypeEastAsian;

    const int8_t category = u_charType(u);
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(u, &status);
    if (U_FAILURE(status))
        return type;
    // The else chain sets at most one kind bit, so the order decides where tests overlap. U+30FC
    // has both kana scripts in its extensions, but as a modifier letter it fails the hiragana test
    // and becomes katakana.
    if (IsHiraganaClass(c))
        type |= kTypeHiragana;
    else if (IsLetterCategory(category) && HasScript(c, USCRIPT_KATAKANA))
        type |= kTypeKatakana;
    else if (script == USCRIPT_HAN && (IsLetterCategory(category) || category == U_LETTER_NUMBER))
        type |= kTypeIdeograph;
    else if (IsLetterCategory(category) &&
             (script == USCRIPT_LATIN || script == USCRIPT_GREEK || script == USCRIPT_CYRILLIC))
        type |= kTypeAlphabetic;
    else if (category == U_DECIMAL_DIGIT_NUMBER)
        type |= kTypeDigit;

    switch (u_getIntPropertyValue(u, UCHAR_LINE_BREAK)) {
    case U_LB_OPEN_PUNCTUATION:
        type |= kTypeOpening;
        break;
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
        // Line breaking puts closing brackets, full stops and commas in one class; the sentence
        // break tells them apart. U+3002 becomes a period, U+3001 a comma and U+300D a closing
        // mark.
        switch (u_getIntPropertyValue(u, UCHAR_SENTENCE_BREAK)) {
        case U_SB_STERM:
        case U_SB_ATERM: type |= kTypePeriod; break;
        case U_SB_SCONTINUE: type |= kTypeComma; break;
        default: type |= kTypeClosing; break;
        }
        break;
    case U_LB_NONSTARTER:
        // Nonstarters also include letters such as U+3005, which must not get a punctuation bit.
        if (category == U_OTHER_PUNCTUATION)
            type |= kTypeMiddleDot;
        break;
    default: break;
    }
    return type;
}

// Works on one UTF-16 unit, so the halves of a surrogate pair come back unchanged. U+00DF stays as
// it is too, since its upper case is two letters and the simple mapping has none.
char16_t UnicodeClass::ToUpper(char16_t c)
{
    const UChar32 upper = u_toupper(UChar32(c));
    return upper >= 0 && upper <= 0xffff && !(upper >= 0xd800 && upper < 0xe000) ? char16_t(upper) : c;
}
