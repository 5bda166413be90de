// Files a component of the process holds open without delete sharing, as
// the font engine keeps the font files it has loaded on Windows. While a
// file is held, DeleteFileA and MoveFileA/MoveFileExA (the file as source,
// or as the target they would replace) refuse it with
// ERROR_SHARING_VIOLATION, whichever name reaches it; a link to it may go.
// The holds are one table for the process (the layer's shared library), so
// a module's delete sees what another module holds.
#pragma once

#include "Platform/Win32/Modules.h"

#include <cstdint>

namespace win32 {

using FileHold = uint32_t;

// Opens the file at a native path (links followed) and holds it until
// ReleaseFileHold; 0 when it cannot be opened (GetLastError tells why).
// Holding a file twice gives two holds; it stays held until both go.
WIN32_PROCESS_API FileHold HoldNativeFile(const char* nativePath);
// Lets the file go; 0 and stale holds are ignored.
WIN32_PROCESS_API void ReleaseFileHold(FileHold hold);
// Whether the file a native path names (itself, not a link's target) is
// held. False for a path that does not exist.
WIN32_PROCESS_API bool IsNativeFileHeld(const char* nativePath);
WIN32_PROCESS_API uint32_t CountFileHolds();

} // namespace win32
