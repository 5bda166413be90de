// Reading the version marker of a text file: the first chunk of at most
// 111 characters that holds the marker (compared in lower case) is the
// marker line; a last line without its line end is never examined.
#pragma once

#include <cstdint>
#include <string>

namespace versionmarker {

constexpr int32_t kDelivered = 0;
constexpr int32_t kLower = 2;
constexpr int32_t kHigher = 3;
constexpr int32_t kEqual = 4;
constexpr int32_t kCannotOpen = -1;
constexpr int32_t kReadError = -8;
constexpr int32_t kNoMarker = -9;

constexpr size_t kChunkLimit = 111;
constexpr size_t kTextLimit = 20;
constexpr size_t kPathLimit = 255;

enum class ValueRule {
    FromColumn14,     // character-map files: from the line's 14th character to a blank
    AfterMarkerSkip1, // one character after the marker to the end of the chunk
};

struct Reading {
    std::string text; // at most 20 characters, lower case
    float value = 0;
};

// kDelivered with the reading, or a negative code. An empty marker finds
// nothing (kNoMarker).
int32_t ReadMarker(const std::string& path, const std::string& marker, ValueRule rule, Reading* out);

// 2, 3 or 4 by the two values, or the first negative code (the second file
// is not read when the first fails).
int32_t Compare(const std::string& first, const std::string& second, const std::string& firstMarker,
                const std::string& secondMarker, ValueRule rule);

// The decimal number at the start of text (blanks skipped, sign, digits,
// point, exponent); 0 when there is none.
float LeadingNumber(const std::string& text);

// Copies the reading's text and its terminator into a caller's buffer of 21.
void CopyText(const Reading& reading, char* buffer);

} // namespace versionmarker
