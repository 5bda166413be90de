// Codeledger's exports: versions of character-map files ("/cmapversion").
#pragma once

#include <cstdint>

#define VERSIONMARKER_API extern "C" __attribute__((visibility("default")))

// 0 with the version text (at most 20 characters and a terminator) in text,
// or a negative code with text left as it was.
VERSIONMARKER_API int32_t GetCMapVer(const char* path, char* text);
// 2 when the first file's version is lower, 3 higher, 4 equal; negative on
// failure.
VERSIONMARKER_API int32_t CompCMapVers(const char* first, const char* second);
