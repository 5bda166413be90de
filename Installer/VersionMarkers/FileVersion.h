// Stampwise's exports: the marker is chosen by the path's extension, the
// text from the last "." anywhere in the path: ".db" "version=", ".txt"
// "##veltrane file version:", no "." at all "/cmapversion". Any other
// extension has no marker and answers -9.
#pragma once

#include <cstdint>

#define VERSIONMARKER_API extern "C" __attribute__((visibility("default")))

VERSIONMARKER_API int32_t GetVer(const char* path, char* text);
VERSIONMARKER_API int32_t CompFileVers(const char* first, const char* second);
