// UTF-8 and UTF-16 in chunks, the UTF-8 validity test, and shortening UTF-8
// text to a byte limit without parting a base character from its marks.
//
// The chunk converters work into a caller's fixed buffer and return where
// they stopped, so a caller converts any length in pieces; they are lenient
// by design (unpaired surrogates and unchecked continuation bytes pass
// through), and IsValidUTF8 is the gate where validity matters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Converts units of source (count -1: up to the terminator) into out, which
// holds size bytes plus one for the terminator. Returns the first unit not
// converted because its character did not fit, or null when all were
// converted; either way out is terminated after the last whole character.
// Null source or out, count 0 or size below 1: null, nothing written.
const char16_t* UTF16ToUTF8Chunk(const char16_t* source, int count, char* out, int size);

// Converts bytes of source (length -1: up to the terminator) into out, which
// holds count units plus one for the terminator. Returns the first byte of
// the sequence not converted for want of room, or null when the input is
// used up (a zero byte, the length reached, or a sequence cut short by the
// end). Null source or out, length 0 or count below 2: source, nothing
// written.
const char* UTF8ToUTF16Chunk(const char* source, int length, char16_t* out, int count);

// Well-formed sequence structure (overlong forms, surrogates and values above
// U+10FFFF are not refused). Null is invalid; the empty text is valid.
bool IsValidUTF8(const char* text, int length = -1);
bool IsValidUTF8(std::string_view text);

// False for combining marks (a fixed table, and every supplementary-plane
// code point), true otherwise.
bool IsBaseCharacter(uint32_t codePoint);

// The end of the part of text (NUL-terminated) to keep within limit bytes;
// null text or limit 0 give text itself.
const char* TruncateUTF8(const char* text, size_t limit);

// Whole-string forms over the chunk converters (a zero unit or byte ends
// them as well).
std::string UTF16ToUTF8(std::u16string_view text);
std::u16string UTF8ToUTF16(std::string_view text);
