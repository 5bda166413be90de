// The kit's ceilings on what outside files and callers can make it do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dvz {

constexpr size_t kMaxUserEntries = 200000;     // words and pairs in one user dictionary
constexpr size_t kMaxUserEntryBytes = 1024;    // one stored entry (a pair: two words and a separator)
constexpr size_t kMaxUserFileBytes = 64u << 20;
constexpr size_t kMaxEnvironmentBytes = 4096;  // a phonetic environment file
constexpr size_t kMaxWordLength = 255;         // what the speller and the patterns look at
constexpr size_t kPatternPiece = 60;           // the patterns hyphenate at most this many characters at once
constexpr size_t kMaxSuggestions = 16;
constexpr size_t kDictionaryListCapacity = 8;

} // namespace dvz
