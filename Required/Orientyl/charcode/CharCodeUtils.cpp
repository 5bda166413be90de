// The character-code utilities (ICharCodeUtils on the host utilities boss).
// Native codes of the Japanese script go through the font engine's
// Shift-JIS CMaps, the byte CMap for the way to Unicode and the Unicode CMap
// for the way back, so these codes are the ones the tagged-text converter
// reads and writes; other scripts have ASCII only.
#include "Platform/Fontrel/CMaps.h"
#include "Platform/Public/ICharCodeUtils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace orientyl {
namespace {

// Converts single characters between Unicode, Shift-JIS, JIS and ku-ten codes, and between those
// codes and the text a user reads or types. Conversions that need a table go through the file's
// Decode and Encode, which pick the CMaps for the Japanese script and plain ASCII for others; the
// steps between Shift-JIS, JIS and ku-ten are arithmetic on the two bytes. ParseCode and
// FormatCode chain these steps in opposite directions. A result of 0 generally means that there is
// no such character or code. The CMap handles are the one piece of shared state, and a mutex
// guards their opening.
constexpr int32_t kJapaneseScript = 1;

// The Shift-JIS CMaps, opened the first time a Japanese code is converted
// and kept for the process (the utility is stateless; the handles are not
// state a caller sees). A CMap missing at that time is asked for again on
// the next call.
class ShiftJISCMaps {
public:
    static ShiftJISCMaps& Get()
    {
        static ShiftJISCMaps maps;
        return maps;
    }
    std::optional<std::u16string> Decode(std::string_view bytes)
    {
        const fontrel::CMapHandle cmap = ByteCMap();
        std::u16string out;
        size_t replaced = 0;
        // A replaced character counts as failure, so an unassigned code gives no text instead of a
        // substitute character. The lock is held while the handle is fetched, not during the
        // conversion.
        if (!cmap || !fontrel::ToUnicode(cmap, bytes, out, &replaced) || replaced != 0)
            return std::nullopt;
        return out;
    }
    std::optional<std::string> Encode(char16_t character)
    {
        const fontrel::ConverterHandle converter = Converter();
        std::string out;
        // The view covers exactly one UTF-16 unit, so a surrogate is converted without its
        // partner.
        if (!converter || !fontrel::FromUnicode(converter, std::u16string_view(&character, 1), out))
            return std::nullopt;
        return out;
    }

private:
    fontrel::CMapHandle ByteCMap()
    {
        std::lock_guard lock(m_mutex);
        // ByteCMap and Converter share m_set, so whichever runs first opens it. A handle still 0
        // after a failure is tried again on the next call.
        if (!m_set)
            m_set = fontrel::OpenCMapSet();
        if (!m_cmap)
            m_cmap = fontrel::LoadCMap(m_set, "90msp-RKSJ-H");
        return m_cmap;
    }
    fontrel::ConverterHandle Converter()
    {
        std::lock_guard lock(m_mutex);
        if (!m_set)
            m_set = fontrel::OpenCMapSet();
        // Attachment has its own flag because the converter can exist without its CMap. After a
        // failed attach the same converter is kept and only the attach is repeated.
        if (!m_attached) {
            if (!m_converter)
                m_converter = fontrel::NewConverter();
            m_attached = fontrel::AttachCMap(m_converter, m_set, "UniJIS-UCS2-H");
        }
        // An unattached converter is not handed out; callers see 0 and report no code.
        return m_attached ? m_converter : 0;
    }

    std::mutex m_mutex;
    fontrel::CMapSetHandle m_set = 0;
    fontrel::CMapHandle m_cmap = 0;
    fontrel::ConverterHandle m_converter = 0;
    bool m_attached = false;
};

// The bytes as text of the script; none when they are not.
std::optional<std::u16string> Decode(int32_t script, std::string_view bytes)
{
    if (script == kJapaneseScript)
        return ShiftJISCMaps::Get().Decode(bytes);
    std::u16string out;
    for (char b : bytes) {
        // One byte from 0x80 up rejects the whole string. The cast matters because plain char may
        // be signed.
        if (uint8_t(b) >= 0x80)
            return std::nullopt;
        out.push_back(char16_t(uint8_t(b)));
    }
    return out;
}

// The character's exact bytes in the script; none when it has none.
std::optional<std::string> Encode(int32_t script, char16_t character)
{
    if (script == kJapaneseScript)
        return ShiftJISCMaps::Get().Encode(character);
    if (character >= 0x80)
        return std::nullopt;
    return std::string(1, char(character));
}

// A code above 0xFF is two bytes, high first.
std::string CodeBytes(uint16_t code)
{
    // 0x82A0 becomes the bytes 82 A0, and 0x41 stays one byte. A lone lead byte such as 0x0081
    // also goes out as one byte, and decoding then has to refuse it.
    if (code > 0xFF)
        return {char(code >> 8), char(code & 0xFF)};
    return std::string(1, char(code));
}

int32_t HostScript()
{
    // Read on each call, so the result follows the locale's feature set at that moment.
    return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? kJapaneseScript : 0;
}

uint16_t FirstUnit(const std::optional<std::u16string>& text)
{
    // Units after the first are dropped; empty or absent text gives 0.
    return text && !text->empty() ? uint16_t((*text)[0]) : 0;
}

// Characters, not bytes: the host's text is UTF-8.
size_t CharacterCount(const ZelString& text)
{
    size_t n = 0;
    // In UTF-8 the bytes of the form 10xxxxxx continue a character, so counting the others counts
    // characters.
    for (char b : text.GetPlatformString())
        n += (uint8_t(b) & 0xC0) != 0x80;
    return n;
}

ZelString Formatted(const char* format, unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return ZelString(buffer);
}

// Methods without a script argument use the host's script, and the WithScript and WithFont forms
// name their own. Many work in place and overwrite the caller's code, with 0 on failure.
class CCharCodeUtils final : public CZelImplementation<ICharCodeUtils> {
public:
    explicit CCharCodeUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    void UnicodeToNativeBytes(uint16_t& character) override
    {
        const std::optional<std::string> bytes = Encode(HostScript(), char16_t(character));
        if (!bytes || bytes->empty() || bytes->size() > 2)
            character = 0;
        else if (bytes->size() == 1)
            character = uint16_t(uint8_t((*bytes)[0]) << 8);
        else
            character = uint16_t(uint8_t((*bytes)[0]) << 8 | uint8_t((*bytes)[1]));
    }
    // The code is read unsigned: as a signed 16-bit value every two-byte
    // Shift-JIS code (lead byte 0x81 up) would be negative and lose its
    // high byte.
    uint16_t NativeToUnicode(int16_t code) override
    {
        return FirstUnit(Decode(HostScript(), CodeBytes(uint16_t(code))));
    }
    void NativeToUnicodeInPlace(uint16_t& code) override { code = NativeToUnicode(int16_t(code)); }

    // Folds each lead byte into two JIS rows of 94 cells. For 0x889F: high is (0x88 - 0x71) * 2 +
    // 1 = 0x2F and low drops to 0x9E; that is in the upper half, so low becomes 0x21 and high
    // 0x30, giving 0x3021.
    int32_t ShiftJISToJIS(int32_t code) override
    {
        if ((code & ~0xFF) == 0)
            return code;
        int32_t high = (code >> 8) & 0xFF;
        int32_t low = code & 0xFF;
        // Two offsets close the gap between lead bytes 0x9F and 0xE0: 0x9F gives row 0x5D (0x5E
        // for its upper half) and 0xE0 goes on with 0x5F.
        high = (high <= 0x9F ? high - 0x71 : high - 0xB1) * 2 + 1;
        // Trail bytes skip 0x7F, so those above it move down by one: 0x7E ends as cell 0x5F and
        // 0x80 as 0x60.
        if (low > 0x7F)
            --low;
        if (low >= 0x9E) {
            low -= 0x7D;
            ++high;
        } else {
            low -= 0x1F;
        }
        return ((high & 0xFF) << 8) | (low & 0xFF);
    }
    void ShiftJISToJISInPlace(uint16_t& code) override { code = uint16_t(ShiftJISToJIS(code)); }
    // The inverse of ShiftJISToJIS for bytes in the JIS range; nothing is checked. For 0x2422 the
    // row is even, so low is 0x22 + 0x7E = 0xA0 and high is ((0x24 - 0x21) >> 1) + 0x81 = 0x82,
    // giving 0x82A0.
    void JISToShiftJISInPlace(uint16_t& code) override
    {
        int32_t high = code >> 8;
        int32_t low = code & 0xFF;
        // The row's parity picks the half of the trail range, so it must be tested before high is
        // turned into the lead byte.
        if (high & 1) {
            low += 0x1F;
            if (low >= 0x7F)
                ++low;
        } else {
            low += 0x7E;
        }
        high = ((high - 0x21) >> 1) + 0x81;
        // Lead bytes jump from 0x9F to 0xE0: row 0x5F first gives 0xA0, then 0xE0.
        if (high > 0x9F)
            high += 0x40;
        code = uint16_t(((high & 0xFF) << 8) | (low & 0xFF));
    }
    void JISToKuTenInPlace(uint16_t& code) override
    {
        // Row and cell each lose 0x20 and are masked apart, so a small cell cannot borrow from the
        // row: 0x2422 gives 0x0402. The result is two binary bytes, not decimal digits.
        code = uint16_t((((code >> 8) - 0x20) & 0xFF) << 8 | (((code & 0xFF) - 0x20) & 0xFF));
    }
    void KuTenToJISInPlace(uint16_t& code) override
    {
        code = uint16_t((((code >> 8) + 0x20) & 0xFF) << 8 | (((code & 0xFF) + 0x20) & 0xFF));
    }
    int32_t CodeKindIndex(int32_t kind) override { return kind >= 2 && kind <= 5 ? kind - 1 : 0; }

    // Every kind ends as a Unicode value. Values below 0x80 are returned as parsed, without a
    // table lookup; this includes the 1 that ParseHex gives for empty text.
    uint16_t ParseCode(const ZelString& text, int16_t kind) override
    {
        switch (kind) {
            case kCharacter: {
                const WideString wide(text);
                return wide.Length() > 0 ? uint16_t(wide[0]) : 0;
            }
            case kShiftJISCode: {
                uint16_t v = ParseHex(text);
                if (v >= 0x80)
                    NativeToUnicodeWithScript(v, kJapaneseScript);
                return v;
            }
            case kJISCode: {
                uint16_t v = ParseHex(text);
                if (v >= 0x80) {
                    JISToShiftJISInPlace(v);
                    NativeToUnicodeWithScript(v, kJapaneseScript);
                }
                return v;
            }
            case kKuTen: {
                // Ku-ten goes through JIS and Shift-JIS, because the table lookup takes Shift-JIS:
                // "0402" gives 0x0402, then 0x2422, 0x82A0 and U+3042. A row of 1 or more is at
                // least 0x100, so values under 0x80 have row 0.
                uint16_t v = ParseKuTen(text);
                if (v >= 0x80) {
                    KuTenToJISInPlace(v);
                    JISToShiftJISInPlace(v);
                    NativeToUnicodeWithScript(v, kJapaneseScript);
                }
                return v;
            }
            case kUnicodeValue: return ParseHex(text);
            default: return 0;
        }
    }

    // A character without a Shift-JIS code gives the empty text in kinds
    // 1-3 (its code would be 0, and 0 wraps to bytes 0xE0 in ku-ten), and a
    // one-byte code (half-width katakana) is "----" in ku-ten, as ASCII is:
    // it has no row and cell.
    void FormatCode(ZelString& out, uint16_t character, int32_t kind) override
    {
        out = Format(character, kind);
        // Set after the assignment, so the flag is off whatever string Format returned.
        out.SetTranslatable(kFalse);
    }

    // Empty text gives 1, not 0, and more than four characters give 0. Otherwise reading stops at
    // the first character that is not a hex digit: "12G4" gives 0x12 and "G" gives 0. The length
    // limit keeps the value within 16 bits.
    uint16_t ParseHex(const ZelString& text) override
    {
        const size_t count = CharacterCount(text);
        if (count == 0)
            return 1;
        if (count > 4)
            return 0;
        uint16_t v = 0;
        for (char c : text.GetPlatformString()) {
            if (!IsHexDigit(c))
                break;
            v = uint16_t(v * 16 + HexDigitValue(c));
        }
        return v;
    }
    uint16_t ParseKuTen(const ZelString& text) override
    {
        const size_t count = CharacterCount(text);
        const std::string& s = text.GetPlatformString();
        // Five characters are accepted only with a leading 1, which allows rows 100 to 199. The
        // first byte is looked at only when the count is five, so never on empty text.
        if (count == 0 || count > 5 || (count == 5 && s[0] != '1'))
            return 0;
        int32_t v = 0;
        for (char c : s) {
            if (!IsDecimalDigit(c))
                break;
            v = v * 10 + (c - '0');
        }
        // The last two decimal digits are the cell and the rest is the row: 1601 gives 16 * 256 +
        // 1 = 0x1001. The largest input, 19999, gives 51043 and still fits 16 bits.
        return uint16_t((v / 100) * 256 + v % 100);
    }
    bool16 IsHexDigit(char c) override { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
    bool16 IsDecimalDigit(char c) override { return c >= '0' && c <= '9'; }
    int32_t HexDigitValue(char c) override
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        // A character that is no digit gives 0, the same as '0', so callers test with IsHexDigit
        // first.
        return 0;
    }

    void NativeToUnicodeWithScript(uint16_t& code, int32_t script) override
    {
        code = FirstUnit(Decode(script, CodeBytes(code)));
    }
    // False for a code that does not decode, and also for duplicates: 0xED40 reads as U+7E8A,
    // whose code comes back as 0xFA5C.
    bool16 RoundTrips(uint16_t code, int32_t script) override
    {
        uint16_t c = code;
        NativeToUnicodeWithScript(c, script);
        UnicodeToNative(c, script);
        return c == code;
    }
    void UnicodeToNative(uint16_t& character, int32_t script) override
    {
        const std::optional<std::string> bytes = Encode(script, char16_t(character));
        if (!bytes || bytes->empty() || bytes->size() > 2)
            character = 0;
        else if (bytes->size() == 1)
            character = uint8_t((*bytes)[0]);
        else
            character = uint16_t(uint8_t((*bytes)[0]) << 8 | uint8_t((*bytes)[1]));
    }
    uint16_t NativeToUnicodeWithFont(uint16_t code, IFontFamily* font, int32_t script) override
    {
        if (!font) {
            NativeToUnicodeWithScript(code, script);
            return code;
        }
        // With a font, its own script decides and the script argument is ignored. The text must be
        // exactly one unit, where the call without a font takes the first of several.
        const std::optional<std::u16string> text = Decode(font->GetScript(), CodeBytes(code));
        return text && text->size() == 1 ? uint16_t((*text)[0]) : 0;
    }
    // Packs the script above bit 16 and the code below it, so U+3042 in a script 1 font gives
    // 0x182A0. The failure values differ: 0xFF0000 with a font, but the script with code 0 without
    // one.
    void UnicodeToNativeWithFont(int32_t& out, uint16_t character, IFontFamily* font, int32_t script) override
    {
        if (!font) {
            UnicodeToNative(character, script);
            out = (script << 16) | character;
            return;
        }
        const int32_t fontScript = font->GetScript();
        const std::optional<std::string> bytes = Encode(fontScript, char16_t(character));
        if (!bytes || bytes->empty() || bytes->size() > 2)
            out = 0xFF << 16;
        else if (bytes->size() == 1)
            out = (fontScript << 16) | uint8_t((*bytes)[0]);
        else
            out = (fontScript << 16) | (uint8_t((*bytes)[0]) << 8) | uint8_t((*bytes)[1]);
    }
    void Reserved24() override {}
    void Reserved25() override {}
    bool16 IsCJKScript(int32_t script) override { return script == 1 || script == 2 || script == 3 || script == 25; }

private:
    ZelString Format(uint16_t character, int32_t kind)
    {
        if (character == 0)
            return {};
        if (kind == kCharacter)
            return WideString(std::u16string(1, char16_t(character))).ToZelString();
        if (kind == kUnicodeValue)
            return Formatted("%04X", character);
        // Unknown kinds leave here, before any conversion; the steps below rely on one of these
        // three.
        if (kind != kShiftJISCode && kind != kJISCode && kind != kKuTen)
            return {};
        if (character < 0x80)
            return kind == kKuTen ? ZelString("----") : Formatted("%02X", character);
        uint16_t code = character;
        // The Japanese script is fixed, so these kinds give the same text whatever the host's
        // feature set.
        UnicodeToNative(code, kJapaneseScript);
        if (code == 0)
            return {};
        if (kind == kShiftJISCode)
            return Formatted("%04X", code);
        if (kind == kKuTen && code <= 0xFF)
            return ZelString("----");
        // A one-byte code passes through unchanged, so half-width katakana shows as "00B1" in the
        // JIS kind.
        ShiftJISToJISInPlace(code);
        if (kind == kJISCode)
            return Formatted("%04X", code);
        JISToKuTenInPlace(code);
        char buffer[16];
        // Each byte is printed as decimal: 0x1001 gives "1601". Rows past 99 take three digits, so
        // Shift-JIS 0xFA5C gives "11529", a form ParseKuTen accepts through its leading 1.
        std::snprintf(buffer, sizeof buffer, "%02u%02u", unsigned(code >> 8), unsigned(code & 0xFF));
        return ZelString(buffer);
    }
};

} // namespace
} // namespace orientyl

// The class lives in an unnamed namespace, so this registration has to stay in the same file.
ZEL_REGISTER_IMPLEMENTATION(orientyl::CCharCodeUtils, kCharCodeUtilsImpl)
