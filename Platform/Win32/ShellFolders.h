// The shell's folder query, SHGetFolderPathA, over the XDG base folders.
// The folders it knows:
//   CSIDL_APPDATA (26)                  $XDG_DATA_HOME, else ~/.local/share
//   CSIDL_COMMON_DESKTOPDIRECTORY (25)  the XDG desktop folder
//                                       ($XDG_CONFIG_HOME/user-dirs.dirs), else ~/Desktop
//   CSIDL_PROGRAM_FILES_COMMON (43)     the first of $XDG_DATA_DIRS, else /usr/local/share
// The text given back is in the Windows form of Paths.h.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

using HRESULT = int32_t;
using HWND = uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t code)
{
    return code == 0 ? S_OK : static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu));
}
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x2B;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr uint32_t SHGFP_TYPE_CURRENT = 0;

// Writes the folder (at most MAX_PATH bytes with the terminator) into path.
// With CSIDL_FLAG_CREATE a missing folder is created; without it a missing
// folder gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND). An unknown folder
// gives E_INVALIDARG. On failure path is the empty text and GetLastError
// tells why.
HRESULT SHGetFolderPathA(HWND owner, int folder, void* token, uint32_t flags, char* path);

using SHGetFolderPathProc = HRESULT (*)(HWND, int, void*, uint32_t, char*);

} // namespace win32
