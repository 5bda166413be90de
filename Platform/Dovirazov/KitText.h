// The kit's 8-bit text: one byte per character in the code page of the
// language's code byte (1 Western, CP850; 2 Central European, CP852; 3
// Cyrillic, CP866), and the conversions to the host's UTF-16 and to a
// dictionary file's own encoding. Bytes 4, 5, 6 (break marks) and 8 (the
// pair separator) never stand for characters. The Western text also
// carries the letters CP850 lacks (Œ œ Š š Ž ž Ÿ ẞ) on the control codes
// 0x10-0x17, so every word of a Western dictionary has a kit form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dvz {

constexpr uint8_t kCodeWestern = 1;
constexpr uint8_t kCodeCentral = 2;
constexpr uint8_t kCodeCyrillic = 3;

constexpr char kMarkNormal = 4;
constexpr char kMarkGood = 5;
constexpr char kMarkWeak = 6;
constexpr char kPairSeparator = 8;

// The code byte of a language code (1 English ... 23 Polish); Western for
// codes it does not know.
uint8_t CodeByteOfLanguage(int32_t languageCode);
// The Windows code page behind a code byte; 0 for an unknown byte.
uint32_t CodePageOfCodeByte(uint8_t code);

// Each UTF-16 unit becomes one byte; U+0004-U+0006 and U+0008 become the
// mark and separator bytes; a unit the code page lacks becomes "?" and is
// counted.
std::string ToKit(std::u16string_view text, uint8_t code, int32_t* unconvertible);
// Each byte becomes one UTF-16 unit; mark and separator bytes stay as they
// are (U+0004...).
std::u16string FromKit(std::string_view kit, uint8_t code);

// A dictionary file's encoding by the name it declares ("UTF-8",
// "ISO8859-1"...); 0 when it is not one the kit reads.
uint32_t CodePageOfEncodingName(std::string_view name);
// Kit text to and from a dictionary's encoding. False when a character
// cannot be carried over.
bool KitToDictionary(std::string_view kit, uint8_t code, uint32_t dictionaryCodePage, std::string& out);
bool DictionaryToKit(std::string_view text, uint32_t dictionaryCodePage, uint8_t code, std::string& out);

// KitToDictionary from a table made once: both sides are encodings without
// state, so a word converts as its characters do, without a converter
// opened per word.
class DictionaryEncoder {
public:
    DictionaryEncoder() = default;
    DictionaryEncoder(uint8_t code, uint32_t dictionaryCodePage);
    // False, as KitToDictionary, when a character cannot be carried over.
    bool Encode(std::string_view kit, std::string& out) const;
    // The same, as a view: the kit text itself when every byte stands for
    // itself (no copy), else `buffer` holding the encoded text.
    bool Encode(std::string_view kit, std::string& buffer, std::string_view& out) const;

private:
    std::array<std::string, 256> m_bytes;
    std::array<bool, 256> m_carried{};
    std::array<bool, 256> m_itself{}; // carried as the same one byte
    bool m_known = false; // an encoding the kit reads
};

// Lower and upper case of kit text, character by character.
std::string KitLower(std::string_view kit, uint8_t code);
std::string KitUpper(std::string_view kit, uint8_t code);
// The three capitalisations hunspell tries, in one pass: the lower case,
// its first character in upper case, and the upper case. With
// `upperLowersToLower`, whether KitLowersTo(upper, lower, code) too.
void KitCaseForms(std::string_view kit, uint8_t code, std::string& lower, std::string& initial, std::string& upper,
                  bool* upperLowersToLower = nullptr);
// Whether KitLower(text, code) == lower, without making it.
bool KitLowersTo(std::string_view text, std::string_view lower, uint8_t code);
bool IsKitLetter(char c, uint8_t code);
// Whether hunspell takes the kit word for one in mixed case (neither all
// lower case, nor an initial capital alone, nor all capitals), which it
// checks only as written.
bool IsKitMixedCase(std::string_view kit, uint8_t code);

} // namespace dvz
