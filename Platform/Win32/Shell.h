// The shell's document opening and COM's per-thread start, as far as the
// callers need them.
#pragma once

#include "Platform/Win32/ShellFolders.h"

#include <cstdint>

namespace win32 {

constexpr int SW_SHOWNORMAL = 1;
constexpr uint32_t SE_ERR_NOASSOC = 31;

// Opens file with its associated application: the verb "open" (or null)
// runs xdg-open on the file, without a shell. An http, https, ftp or
// mailto address (no spaces or control characters) goes to the opener as
// it stands. Returns a value above 32 on
// success; ERROR_FILE_NOT_FOUND (2) for a missing file, SE_ERR_NOASSOC when
// no opener can be started, ERROR_INVALID_PARAMETER for another verb.
uint32_t ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                       int show);

// S_OK on a thread's first call, S_FALSE after.
HRESULT CoInitialize(void* reserved);

} // namespace win32
