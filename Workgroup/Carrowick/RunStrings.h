// Carrowick's user texts by string number. The program installs a loader for
// the chosen language; without one, or for a number the loader lacks, the
// English (1033) text is used.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct RunText {
    uint32_t id;
    const char* text;
};

using RunStringLoader = std::string (*)(uint32_t id);
void SetRunStringLoader(RunStringLoader loader);

// Fits SetStringResourceLoader of the shared code, so one table serves both.
std::string RunString(uint32_t id);

// The core's English texts, which every language translates.
std::span<const RunText> RunEnglishTexts();

// The detail message of a failed library call: the text of the string that
// belongs to the result, or the empty text for a result without one.
std::string ResultMessage(int32_t result);
// The string number of a result's message, or 0.
uint32_t ResultMessageID(int32_t result);
