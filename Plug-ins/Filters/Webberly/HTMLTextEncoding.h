// UTF-16 document text to the bytes of an exported file's charset, escaped
// for HTML. The text is cut into runs (single-byte, double-byte, halfwidth
// katakana, private use, the page-number character, the byte-order mark) and
// each run goes through its encoding's rule.
//
// The bytes always match the declared charset: Latin-1 is ISO-8859-1 itself
// and the Japanese charsets carry JIS X 0208 only (never the system code
// page's extensions); a character the charset lacks is written as "&#N;", a
// lone surrogate as U+FFFD, C0 and C1 controls other than tab, CR and LF are
// dropped. ISO-2022-JP returns to ASCII (ESC ( B) after every double-byte
// segment, so a backslash reads as a backslash, not a yen sign.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace webberly {

enum class HTMLRunClass : uint8_t {
    kPageNumber,        // U+0018, one unit
    kPrivateUse,        // U+E000-U+F8FF
    kByteOrderMark,     // U+FEFF, one unit
    kSingleByte,        // U+0000-U+00A1, U+00A4-U+00A6, U+203C-U+2102
    kHalfwidthKatakana, // U+FF60-U+FF9F
    kDoubleByte,        // anything else
};

struct HTMLRun {
    HTMLRunClass runClass;
    size_t length; // UTF-16 units, at least 1
};

// The run at text[0..length); length must be at least 1.
HTMLRun ClassifyHTMLRun(const char16_t* text, size_t length);

// The standard Shift_JIS to JIS X 0208 arithmetic on one byte pair, and its
// inverse (both modulo 256).
void ShiftJISToJIS(uint8_t& first, uint8_t& second);
void JISToShiftJIS(uint8_t& first, uint8_t& second);

// Escapes bytes for HTML text: tab as a space, CR, LF and CR LF as "<BR>",
// `"`, `&`, `<`, `>` as entities; other bytes unchanged.
void EscapeHTML(std::string& bytes);

// One export's encoder (its encoding value of the export options). Keeps the
// JIS X 0208 codes it has looked up, so a character is looked up once an
// export.
class HTMLTextEncoder {
public:
    // Values other than the five encodings encode as UTF-8.
    explicit HTMLTextEncoder(int32_t encoding);
    int32_t Encoding() const { return m_encoding; }

    // What the page-number character (U+0018) stands for; empty at first.
    void SetPageNumberText(std::u16string text) { m_pageNumberText = std::move(text); }

    // Appends text[0..length) encoded and escaped; a run of any length is
    // written whole.
    void EncodeHTMLText(const char16_t* text, size_t length, std::string& out);

    // The JIS X 0208 code (both bytes 0x21-0x7E, first in the high byte) of
    // a BMP character, or 0 when the set lacks it.
    uint16_t JISCodeOf(char16_t unit);

private:
    void EncodeRun(HTMLRunClass runClass, const char16_t* text, size_t length, std::string& out);
    void AppendCodePoint(uint32_t codePoint, std::string& out);
    void AppendEscapedASCII(char c, std::string& out);
    void LeaveJIS(std::string& out);

    int32_t m_encoding;
    std::u16string m_pageNumberText;
    std::vector<uint16_t> m_jisCodes; // by UTF-16 unit; 0 not looked up, 0xFFFF none
    bool m_afterCR = false;
    bool m_inJIS = false; // ISO-2022-JP: within ESC $ B
};

} // namespace webberly
