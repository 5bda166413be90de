// Loading libraries at run time: LoadLibraryA, GetProcAddress, FreeLibrary and
// GetModuleFileNameA over dlopen/dlsym/dladdr.
//
// Libraries load only by absolute path: a relative name or one without a
// folder would let the current folder or the search path decide what code
// runs, so LoadLibraryA refuses it (ERROR_MOD_NOT_FOUND). The one exception
// is a library of the system's, named bare ("wininet"): it comes from the
// system folder (SystemFolders.h), and from nowhere else.
#pragma once

#include <cstdint>
#include <string>

// What the layer's shared library (Win32Process) gives every module.
#define WIN32_PROCESS_API __attribute__((visibility("default")))

namespace win32 {

using HMODULE = void*;
using FARPROC = void (*)();

constexpr uint32_t ERROR_SUCCESS = 0;
constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr uint32_t ERROR_MOD_NOT_FOUND = 126;
constexpr uint32_t ERROR_PROC_NOT_FOUND = 127;

// Null on failure; GetLastError tells why and GetModuleLoadError gives the
// loader's text.
HMODULE LoadLibraryA(const char* path);
bool FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* name);

// The program's own module for a null name, as GetModuleHandleA(NULL); its
// GetProcAddress finds what the program exports (and what the libraries it
// was linked with export). An absolute path names a module already loaded
// (LoadLibraryA): its handle, or null when it is not loaded; nothing is
// loaded here. Other names are not looked up: null. The handle needs no
// release.
HMODULE GetModuleHandleA(const char* name);

// The module that holds the given address (a function or object inside it);
// null when none does. The handle needs no release.
HMODULE GetModuleHandleFromAddress(const void* address);

// Writes the module's full path, NUL-terminated and cut to size - 1 bytes as
// Win32 does; returns the length written, 0 on failure. A null module names
// the program itself.
uint32_t GetModuleFileNameA(HMODULE module, char* buffer, uint32_t size);
std::string GetModuleFileName(HMODULE module);

// The loader's text for the last failure of LoadLibraryA on this thread.
std::string GetModuleLoadError();

// The calling thread's last error, one for the whole process whichever
// module sets or reads it: it lives in the layer's shared library
// (Win32Process), as the system's does.
WIN32_PROCESS_API uint32_t GetLastError();
WIN32_PROCESS_API void SetLastError(uint32_t code);

} // namespace win32
