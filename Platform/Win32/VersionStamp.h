// File version resources (GetFileVersionInfoA's fixed version) for our own
// modules: a module carries a stamp text, "VELTRANE-FILE-VERSION:" followed
// by "a.b.c.d" and a NUL, placed by VELTRANE_VERSION_STAMP; the reader finds
// it in the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#define VELTRANE_VERSION_STAMP(text)                                                                   \
    extern "C" __attribute__((used, visibility("default"))) const char VeltraneFileVersion[] =       \
        "VELTRANE-FILE-VERSION:" text

namespace win32 {

// The four numbers of the file's stamp. False when the file cannot be read,
// carries no stamp, or its stamp does not parse as four decimal numbers.
bool GetFileVersionStamp(const std::string& nativePath, std::array<uint16_t, 4>& version);

} // namespace win32
