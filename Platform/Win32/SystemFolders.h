// The Windows folder and the folder of the system's libraries.
//
// The Windows folder is "C:\WINDOWS", on drive C: of Paths.h. The system's
// libraries are ours, built beside the programs: the system folder is that
// build folder, fixed when the layer is built, and a library the system
// provides is loaded by its bare name (LoadLibraryA("wininet")) from there
// and nowhere else: nothing is searched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// Win32 buffer rules: the length written, or the size needed (with the
// terminator) when the buffer is too small.
uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size);
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size);

// The native path of a library the system provides, named as callers load
// it ("wininet", "WININET.DLL"); empty for any other name.
std::string SystemLibraryPath(std::string_view name);

} // namespace win32
