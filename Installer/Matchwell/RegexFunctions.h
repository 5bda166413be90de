// Regular-expression functions for the installation script. Patterns use
// the engine's normal, Perl-like syntax, case-sensitive. Every function
// answers a signed count or flag, -1 for any failure (a pattern that does
// not compile, an unreadable or empty file, an engine limit); nothing
// escapes to the caller. Paths are in the Windows form of Win32/Paths.h.
#pragma once

#include <cstdint>

#define MATCHWELL_API extern "C" __attribute__((visibility("default")))

// Replaces every match in the file by the expanded format and answers the
// number of matches; 0 leaves the file untouched. The new content is
// written beside the file and renamed over it, so a failed write answers -1
// and leaves the file as it was.
MATCHWELL_API int32_t regexDll_FileRegExpUpdate(const char* path, const char* pattern, const char* replacement);
// 1 when the whole text matches, 0 when it does not.
MATCHWELL_API int32_t regexDll_Match(const char* text, const char* pattern);
// The number of non-overlapping matches in the file's bytes.
MATCHWELL_API int32_t regexDll_MatchesInFile(const char* path, const char* pattern);
