// Any bytes as a link file: a link that reads must write back and read again
// to the same target (up to its normal spelling) and description, whatever
// bytes they hold.
// (Resolution is left out: it searches the file system for moved targets.)
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Shortcuts.h"
#include "Platform/Win32/TempFolder.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static win32::TempFolder folder;
    static const std::string given = win32::ToWindowsPath(folder / "given.lnk");
    static const std::string again = win32::ToWindowsPath(folder / "again.lnk");
    std::ofstream(folder / "given.lnk", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string target, description;
    if (win32::ReadShellLink(given.c_str(), &target, &description) != win32::S_OK || target.empty() ||
        target.find('\0') != std::string::npos || description.find('\0') != std::string::npos)
        return 0; // the writer takes C strings
    // A target without a drive is taken from the current folder when saved.
    if (target.size() < 3 || !std::isalpha(static_cast<unsigned char>(target[0])) || target[1] != ':' ||
        target[2] != '\\')
        return 0;
    if (win32::SaveShellLink(again.c_str(), target.c_str(), description.c_str()) != win32::S_OK)
        std::abort();
    std::string target2, description2;
    // The target may come back spelt in its normal form (no doubled separator).
    auto same = [](const std::string& a, const std::string& b) {
        return std::filesystem::path(win32::ToNativePath(a)).lexically_normal() ==
               std::filesystem::path(win32::ToNativePath(b)).lexically_normal();
    };
    if (win32::ReadShellLink(again.c_str(), &target2, &description2) != win32::S_OK || !same(target2, target) ||
        description2 != description) {
        std::fprintf(stderr, "target [%s] description [%s] read back as [%s] [%s]\n", target.c_str(),
                     description.c_str(), target2.c_str(), description2.c_str());
        std::abort();
    }
    return 0;
}
