#include "Platform/Win32/SystemFolders.h"

#include "Platform/Win32/Paths.h"

#include <strings.h>

#ifndef VELTRANE_SYSTEM_LIBRARY_DIR
#error "VELTRANE_SYSTEM_LIBRARY_DIR names the folder of the system's libraries"
#endif

namespace win32 {

namespace {

constexpr const char* kWindowsFolder = "C:\\WINDOWS";
constexpr const char* kSystemLibraries[] = {"wininet"};

} // namespace

uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) { return CopyToBuffer(kWindowsFolder, buffer, size); }

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size)
{
    return CopyToBuffer(ToWindowsPath(VELTRANE_SYSTEM_LIBRARY_DIR), buffer, size);
}

std::string SystemLibraryPath(std::string_view name)
{
    if (name.size() > 4 && strncasecmp(name.data() + name.size() - 4, ".dll", 4) == 0)
        name.remove_suffix(4);
    for (const char* known : kSystemLibraries)
        if (name.size() == std::char_traits<char>::length(known) && strncasecmp(name.data(), known, name.size()) == 0)
            return std::string(VELTRANE_SYSTEM_LIBRARY_DIR) + "/" + known + ".dll";
    return {};
}

} // namespace win32
