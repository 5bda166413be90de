// The parse record: what the kit finds out about a word before and while
// it is checked. In running text it remembers the word before, so that a
// word repeated right after itself is flagged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dvz {

// Parse options.
constexpr int32_t kParseFindDigits = 0x0800;
constexpr int32_t kParseFindAddresses = 0x1000;
constexpr int32_t kParseWord = 0x0002;
constexpr int32_t kParseWordCheck = kParseFindAddresses | kParseFindDigits | kParseWord; // 0x1802

// Parse flags.
constexpr int32_t kFlagNotChecked = 0x0002; // no letter: nothing to check
constexpr int32_t kFlagDigits = 0x0008;     // letters and digits ("A4", "mp3")
constexpr int32_t kFlagAddress = 0x0010;    // an address or a path ("a@b.c", "x/y", "www.a.b")
constexpr int32_t kFlagSentence = 0x4000;   // a sentence-level problem (this kit reports none)
constexpr int32_t kFlagRepeated = 0x8000;   // the same word as the one before
constexpr int32_t kFlagsNoCheck = kFlagDigits | kFlagAddress; // 0x18

class ParseRecord {
public:
    ParseRecord(int32_t languageCode, uint8_t code) : m_language(languageCode), m_code(code) {}
    // Starts a new run of text; textStart tells that no word stands before it.
    void Reset(bool textStart);
    // One word on its own: the flags of options it has.
    int32_t Parse(std::string_view kit, int32_t options);
    // The next word of running text: Parse plus the repeated-word test.
    int32_t Verify(std::string_view kit);
    int32_t Flags() const { return m_flags; }
    int32_t LanguageCode() const { return m_language; }

private:
    int32_t m_language;
    uint8_t m_code;
    int32_t m_flags = 0;
    std::string m_previous;
};

} // namespace dvz
