// Character tests of vertical composition: which characters stand upright
// in vertical text, which keep their rotation under the rotate-Roman
// setting, and the ignorable characters the composer passes over. Answers
// come from the SDK's UnicodeClass, as the host's do.
#pragma once

#include "Required/Linwright/chars/CharacterClasses.h"

#include <cstdint>

namespace linwright {

// The ignorable characters and the host's special characters are the
// character classes' (chars/CharacterClasses.h).
using chars::IsIgnorable;
// True for a character that the rotate-Roman setting leaves as it is:
// controls that are not host special characters, space, separators,
// full-width and ideographic characters, vertical forms U+FE30-U+FE44, the
// markers 24, 25 and 26 and U+FFFC; false for Roman letters and digits, the
// ignorable characters and U+FFFD (unless full width) and everything else.
bool IsRotationExempt(char16_t c);
// True when the character stands upright in vertical text: full width, or
// forceRoman and not exempt from rotation, or (writing script 1, Japanese)
// one of the symbols set upright in Japanese vertical text.
bool StandsUprightInVertical(char16_t c, int32_t writingScript, bool forceRoman);
// A Roman digit 0-9.
inline bool IsRomanDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// A character that breaks a stretch of text (spaces, controls, returns).
bool IsBreakCharacter(char16_t c);

} // namespace linwright
