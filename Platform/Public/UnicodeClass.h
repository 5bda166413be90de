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
    static constexpr int32_t kPunctuation = 0x600;   // 0x601 Pd, 0x602 Ps, 0x603 Pe, 0x604 Pi, 0x605 Pf, 0x606 Pc, 0x607 Po
    static constexpr int32_t kDashPunctuation = 0x601;
    static constexpr int32_t kSymbol = 0x700;        // 0x701 Sm, 0x702 Sc, 0x703 Sk, 0x704 So
    static constexpr int32_t kNumber = 0x800;        // 0x801 Nd, 0x802 Nl, 0x803 No

    // The subclass of a character (a number with a non-zero low byte).
    static int32_t ClassOf(char32_t c);
    static bool IsOfClass(char32_t c, int32_t cls);
    // A letter of the Latin script.
    static bool IsRomanLetter(char32_t c);

    // Type bits of a character's entry beside its class. kFullWidth: ICU's
    // East Asian width is Fullwidth or Wide (UCHAR_EAST_ASIAN_WIDTH).
    static constexpr int32_t kFullWidth = 0x1000;
    static bool HasTypeBits(char32_t c, int32_t bits);
    // Every type bit the character has.
    static int32_t TypeBits(char32_t c);
};
