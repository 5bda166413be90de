// Any bytes as the registry's own file: what a store reads must come back
// the same after the store has written it again. Every key and value of
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE is listed once from the file as
// given and once from the file as rewritten by a change, and the two lists
// must agree. (HKEY_CLASSES_ROOT carries the system's MIME table beneath its
// stored keys, too large to list on every input.)
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Dump(win32::HKEY key, const std::string& path, size_t room, std::ostringstream& out, int depth)
{
    std::vector<char> name(room);
    std::vector<uint8_t> data(room);
    for (uint32_t i = 0;; ++i) {
        uint32_t nameSize = static_cast<uint32_t>(room), dataSize = static_cast<uint32_t>(room), type = 0;
        win32::LONG r = win32::RegEnumValueA(key, i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (r == win32::ERROR_NO_MORE_ITEMS)
            break;
        if (r != win32::ERROR_SUCCESS)
            std::abort(); // a value the store holds must be readable
        out << path << " value " << std::string(name.data(), nameSize) << " type " << type << " data "
            << std::string(reinterpret_cast<const char*>(data.data()), dataSize) << "\n";
    }
    for (uint32_t i = 0;; ++i) {
        uint32_t nameSize = static_cast<uint32_t>(room);
        win32::LONG r = win32::RegEnumKeyExA(key, i, name.data(), &nameSize);
        if (r == win32::ERROR_NO_MORE_ITEMS)
            break;
        if (r != win32::ERROR_SUCCESS)
            std::abort();
        const std::string child(name.data(), nameSize);
        out << path << " key " << child << "\n";
        win32::HKEY sub = 0;
        if (depth < 64 && win32::RegOpenKeyExA(key, child.c_str(), 0, win32::KEY_READ, &sub) == win32::ERROR_SUCCESS) {
            Dump(sub, path + "\\" + child, room, out, depth + 1);
            win32::RegCloseKey(sub);
        }
    }
}

std::string DumpStore(size_t room)
{
    std::ostringstream out;
    Dump(win32::HKEY_CURRENT_USER, "HKCU", room, out, 0);
    Dump(win32::HKEY_LOCAL_MACHINE, "HKLM", room, out, 0);
    return out.str();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static win32::TempFolder folder;
    const std::string given = folder / "given.reg", rewritten = folder / "rewritten.reg";
    std::ofstream(given, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    win32::SetRegistryFile(given);
    const size_t room = size + 64;
    const std::string before = DumpStore(room);

    // A change rewrites the whole file. A value name with a line break can
    // never come from a file, so the probe meets nothing the input holds.
    const uint8_t probe[] = {'x', 0};
    const char* probeName = "probe\nvalue";
    if (win32::RegSetValueExA(win32::HKEY_CURRENT_USER, probeName, 0, win32::REG_SZ, probe, sizeof probe) !=
            win32::ERROR_SUCCESS ||
        win32::RegDeleteValueA(win32::HKEY_CURRENT_USER, probeName) != win32::ERROR_SUCCESS)
        std::abort();

    std::ofstream(rewritten, std::ios::binary | std::ios::trunc) << ReadAll(given);
    win32::SetRegistryFile(rewritten);
    if (const std::string after = DumpStore(room); after != before) {
        std::fprintf(stderr, "read from the file given:\n");
        std::fwrite(before.data(), 1, before.size(), stderr);
        std::fprintf(stderr, "\nread after rewriting:\n");
        std::fwrite(after.data(), 1, after.size(), stderr);
        std::abort();
    }
    win32::SetRegistryFile(folder / "unused.reg");
    return 0;
}
