/*
 * Opens the program's key under the local machine hive and reads its default value into a fixed
 * buffer, accepting the two string types only. Each failing step returns false before the output
 * is touched.
 */
#include "Plug-ins/Filters/Webberly/HTMLBrowsers.h"

#include "Platform/Win32/Registry.h"

#include <array>
#include <cstdint>

namespace webberly {

bool LookUpBrowserInAppPaths(const std::string& executable, std::string* path)
{
    if (!path || executable.empty())
        return false;
    const std::string key = std::string(win32::kSystemVersionKey) + "\\App Paths\\" + executable;
    win32::ScopedKey opened;
    if (win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, key.c_str(), 0, win32::KEY_READ, opened.Out()) !=
        win32::ERROR_SUCCESS)
        return false;
    std::array<uint8_t, 256> value{};
    uint32_t size = uint32_t(value.size());
    uint32_t type = win32::REG_NONE;
    if (win32::RegQueryValueExA(opened.Get(), nullptr, nullptr, &type, value.data(), &size) != win32::ERROR_SUCCESS ||
        (type != win32::REG_SZ && type != win32::REG_EXPAND_SZ))
        return false;
    std::string found(reinterpret_cast<const char*>(value.data()), size);
    // The stored size usually counts the terminating zero, so the string is cut at the first zero,
    // if there is one.
    found.resize(found.find('\0') == std::string::npos ? found.size() : found.find('\0'));
    if (found.empty())
        return false;
    *path = std::move(found);
    return true;
}

} // namespace webberly
