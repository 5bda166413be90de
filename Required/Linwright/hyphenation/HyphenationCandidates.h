// A whole word's hyphenation break candidates for the line builder: a pair
// of break candidates per accepted split (the part a line may end with,
// adding its hyphen, and the rest of the word), from the same splits the
// single-line strategy cuts its break items at.
#pragma once

#include "Required/Linwright/breaks/BreakRecordStore.h"
#include "Required/Linwright/hyphenation/HyphenationHook.h"

#include <vector>

namespace linwright {

// Emergency breaks (a long word without points) are ordinary breaks of
// this priority.
constexpr uint8_t kEmergencyPriority = 25;
// Words at least this long break anywhere when the hook has no point.
constexpr int32_t kEmergencyWordLength = 26;

// Appends the pairs of word[0, length) to segments (before: the character
// before the word, 0 at none); wordRecord is the word's own
// candidate (its end width and flag 0x8 go to the pieces). True when
// segments holds candidates afterwards.
bool AddHyphenationCandidates(HyphenationHook& hook, const char16_t* word, int32_t length, char16_t before,
                              const BreakCandidate& wordRecord, const WordAdvances& advances,
                              std::vector<BreakCandidate>* segments);

} // namespace linwright
