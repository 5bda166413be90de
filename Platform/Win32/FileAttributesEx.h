// GetFileAttributesExA: a path's directory entry (attributes, times, size)
// without opening the file, with the times at full 100 ns precision.
#pragma once

#include "Platform/Win32/Files.h"

#include <cstdint>

namespace win32 {

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
    uint32_t dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
};

// False when the entry cannot be read: GetLastError gives ERROR_FILE_NOT_FOUND
// or ERROR_PATH_NOT_FOUND for a path that does not exist.
bool GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, WIN32_FILE_ATTRIBUTE_DATA* data);

} // namespace win32
