// Character classes of the host (over ICU's general categories). A class
// number's high byte is the major class, its low byte a subclass; a number
// with low byte 0 stands for every subclass of its major class.
#pragma once

#include <cstdint>

class UnicodeClass {
public:
    static constexpr int32_t kControl = 0x100;       // Cc, Cf
    static constexpr int32_t kOther = 0x200;         // unassigned, private use, surrogates
    static constexpr int32_t kSeparator = 0x300;     // Zs, Zl, Zp
    static constexpr int32_t kMark = 0x400;          // Mn, Mc, Me
    static constexpr int32_t kLetter = 0x500;        // 0x501 Lu, 0x502 Ll, 0x503 Lt, 0x504 Lm, 0x505 Lo
    static constexpr int32_t kUppercaseLetter = 0x501;
    static constexpr int32_t kLowercaseLetter = 0x502;
    // Not a general category but a class beside it: tested by IsOfClass
    // only, ClassOf never answers it (a hiragana letter stays 0x505 there).
    // Letters and modifier symbols (Lo, Sk) whose script extensions hold
    // Hiragana: U+3041-U+3096, U+309F and the voiced sound marks U+309B,
    // U+309C; not the iteration marks U+309D, U+309E (Lm).
    static constexpr int32_t kHiragana = 0x509;
    // Beside it, as 0x509 is (IsOfClass only): half-width katakana, the
    // letters (Lo, Lm) of the Halfwidth and Fullwidth Forms block whose
    // script extensions hold Katakana, U+FF66-U+FF9F. They carry the East
    // Asian entry bit without being full width: line breaking treats them
    // apart from the CJK characters around them.
    static constexpr int32_t kHalfWidthKatakana = 0x50a;
    static constexpr int32_t kPunctuation = 0x600;   // 0x601 Pd, 0x602 Ps, 0x603 Pe, 0x604 Pi, 0x605 Pf, 0x606 Pc, 0x607 Po
    static constexpr int32_t kDashPunctuation = 0x601;
    static constexpr int32_t kOpenPunctuation = 0x602;    // Ps (U+300C counts here)
    static constexpr int32_t kClosePunctuation = 0x603;   // Pe
    static constexpr int32_t kInitialPunctuation = 0x604; // Pi
    static constexpr int32_t kFinalPunctuation = 0x605;   // Pf
    static constexpr int32_t kSymbol = 0x700;        // 0x701 Sm, 0x702 Sc, 0x703 Sk, 0x704 So
    static constexpr int32_t kNumber = 0x800;        // 0x801 Nd, 0x802 Nl, 0x803 No

    // The subclass of a character (a number with a non-zero low byte).
    static int32_t ClassOf(char32_t c);
    static bool IsOfClass(char32_t c, int32_t cls);
    // A class pair: of class cls, or with any of the character type bits
    // (GetCharacterType). (kPunctuation, kTypeComma) is every punctuation.
    static bool IsOfClass(char32_t c, int32_t cls, int32_t typeBits);
    // A letter of the Latin script.
    static bool IsRomanLetter(char32_t c);
    // The simple upper-case mapping (ICU's u_toupper); c itself when it has
    // none or the mapping leaves the basic plane's units.
    static char16_t ToUpper(char16_t c);

    // Type bits of a character's entry beside its class. kFullWidth: ICU's
    // East Asian width is Fullwidth or Wide (UCHAR_EAST_ASIAN_WIDTH).
    static constexpr int32_t kFullWidth = 0x1000;
    // kEastAsian: ICU's East Asian width is Fullwidth, Wide, Halfwidth or
    // Ambiguous, but for the letters of the Latin script: the characters of
    // the East Asian character sets, half-width forms and the Greek,
    // Cyrillic, dashes, quotes and symbols those sets hold as wide
    // characters; accented Latin letters (ambiguous too) stay Roman text.
    // Trap: wider than the character type kTypeEastAsian, which leaves the
    // ambiguous ones out.
    static constexpr int32_t kEastAsian = 0x2000;
    static bool HasTypeBits(char32_t c, int32_t bits);
    // Every type bit the character has.
    static int32_t TypeBits(char32_t c);

    // The character type: a second bit set, apart from TypeBits (its 0x1000
    // is not the full-width bit). Composition settings pick their class
    // switch by it. Kind bits (at most one of 0x2-0x100 is set):
    static constexpr int32_t kTypeEastAsian = 0x1;     // East Asian width Wide, Fullwidth or Halfwidth
    static constexpr int32_t kTypeAlphabetic = 0x2;    // a letter of the Latin, Greek or Cyrillic script
    static constexpr int32_t kTypeDigit = 0x8;         // a decimal digit (Nd)
    static constexpr int32_t kTypeHiragana = 0x10;     // class kHiragana
    static constexpr int32_t kTypeKatakana = 0x20;     // a letter whose script extensions hold Katakana
    static constexpr int32_t kTypeIdeograph = 0x100;   // a Han letter or letter number (U+3005-U+3007 too)
    // Punctuation kinds, by line-break class (together 0x7c00):
    static constexpr int32_t kTypeOpening = 0x400;     // OP: opening brackets
    static constexpr int32_t kTypeClosing = 0x800;     // CL, CP but periods and commas
    static constexpr int32_t kTypePeriod = 0x1000;     // CL with sentence break STerm or ATerm
    static constexpr int32_t kTypeComma = 0x2000;      // CL with sentence break SContinue
    static constexpr int32_t kTypeMiddleDot = 0x4000;  // NS punctuation (Po): U+30FB, U+FF1A, U+FF1B
    static constexpr int32_t kTypePunctuationKinds = 0x7c00;
    static int32_t GetCharacterType(char32_t c);
};
