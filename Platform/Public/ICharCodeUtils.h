// Character codes for table editors (the composite-font editor, the glyph
// panel): characters between Unicode, the native 8/16-bit code of a script
// (Shift-JIS for Japanese), JIS X 0208 codes and ku-ten numbers, and those
// codes as text. On the utilities boss: Utils<ICharCodeUtils>.
//
// A native code is one byte, or two bytes as first × 256 + second. Scripts
// are the host's (1 Japanese, 2 traditional Chinese, 3 Korean, 25
// simplified Chinese); only Japanese has a native code here beyond ASCII.
// Text kinds of FormatCode and ParseCode: 0 the character itself, 1 the
// Shift-JIS code, 2 the JIS code, 3 ku-ten, 4 the Unicode value.
#pragma once

#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

class ICharCodeUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x421d};
    enum CodeKind : int32_t { kCharacter = 0, kShiftJISCode = 1, kJISCode = 2, kKuTen = 3, kUnicodeValue = 4 };

    // 3: the character as native text of the host's script (Japanese under
    // the Japanese feature set): first byte << 8 | second, a one-byte code
    // as byte × 256; 0 when the script has no code for it.
    virtual void UnicodeToNativeBytes(uint16_t& character) = 0;
    // 4: a code above 0xFF as two bytes (high first), else one byte, read as
    // native text of the host's script; its first UTF-16 unit, 0 when the
    // bytes are no character of the script. The code is taken as unsigned.
    virtual uint16_t NativeToUnicode(int16_t code) = 0;
    virtual void NativeToUnicodeInPlace(uint16_t& code) = 0;     // 5
    // 6: codes without a high byte unchanged, else JIS X 0208 by arithmetic
    // (0x82A0 gives 0x2422); no check that the code is valid Shift-JIS.
    virtual int32_t ShiftJISToJIS(int32_t code) = 0;
    virtual void ShiftJISToJISInPlace(uint16_t& code) = 0;       // 7
    virtual void JISToShiftJISInPlace(uint16_t& code) = 0;       // 8: the arithmetic way back
    virtual void JISToKuTenInPlace(uint16_t& code) = 0;          // 9: each byte minus 0x20
    virtual void KuTenToJISInPlace(uint16_t& code) = 0;          // 10: each byte plus 0x20
    virtual int32_t CodeKindIndex(int32_t kind) = 0;             // 11: 2..5 to 1..4, else 0
    virtual uint16_t ParseCode(const ZelString& text, int16_t kind) = 0;           // 12
    virtual void FormatCode(ZelString& out, uint16_t character, int32_t kind) = 0; // 13
    // 14: empty text 1, more than 4 characters 0, else the value of the
    // leading hexadecimal digits.
    virtual uint16_t ParseHex(const ZelString& text) = 0;
    // 15: empty or more than 5 characters 0, 5 not beginning with "1" 0,
    // else the leading decimal digits v as (v / 100) × 256 + v % 100.
    virtual uint16_t ParseKuTen(const ZelString& text) = 0;
    virtual bool16 IsHexDigit(char c) = 0;                       // 16
    virtual bool16 IsDecimalDigit(char c) = 0;                   // 17
    virtual int32_t HexDigitValue(char c) = 0;                   // 18: 0 for a non-digit
    virtual void NativeToUnicodeWithScript(uint16_t& code, int32_t script) = 0; // 19
    // 20: native → Unicode → native gives the same code.
    virtual bool16 RoundTrips(uint16_t code, int32_t script) = 0;
    // 21: the exact native code of the character in the script (no best
    // fit); 0 when it has none.
    virtual void UnicodeToNative(uint16_t& character, int32_t script) = 0;
    // 22: with a font, through the font's script; the character when the
    // bytes give exactly one, else 0. Without (null): as 19.
    virtual uint16_t NativeToUnicodeWithFont(uint16_t code, IFontFamily* font, int32_t script) = 0;
    // 23: (script << 16) | code; with a font its script, and 0xFF << 16
    // with code 0 when the font's script has no code of one or two bytes.
    virtual void UnicodeToNativeWithFont(int32_t& out, uint16_t character, IFontFamily* font, int32_t script) = 0;
    virtual void Reserved24() = 0;                               // 24: does nothing
    virtual void Reserved25() = 0;                               // 25: does nothing
    virtual bool16 IsCJKScript(int32_t script) = 0;              // 26: 1, 2, 3 and 25

protected:
    ~ICharCodeUtils() = default;
};
