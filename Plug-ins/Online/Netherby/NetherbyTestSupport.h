// Test support for the online services: one temporary folder per test
// process holding drives C: and D: and the registry file (named through the
// environment, so that the plug-in module reads the same ones), wiped before
// each test; the component's folder and library; signed copies for servers
// to hand out.
#pragma once

#include "Plug-ins/Online/Netherby/ComponentFolder.h"

#include "Platform/Ravelin/ComponentSignatureTestSupport.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace netherby::testing {

namespace fs = std::filesystem;

// The common-files path every test's registry names.
inline constexpr const char* kCommonFiles = "\\Program Files\\Common Files";
inline constexpr const char* kComponentFolderOnC = "C:\\Program Files\\Common Files\\Veltrane\\Web";
inline constexpr const char* kComponentFolderOnD = "D:\\Program Files\\Common Files\\Veltrane\\Web";

inline const fs::path& Root()
{
    static const struct Folder {
        win32::TempFolder folder;
        Folder()
        {
            ::setenv("VELTRANE_DRIVES", (fs::path(folder.Path()) / "drives").c_str(), 1);
            ::setenv("VELTRANE_REGISTRY", (fs::path(folder.Path()) / "registry.reg").c_str(), 1);
        }
    } root;
    static const fs::path path = root.folder.Path();
    return path;
}

inline std::string Native(const std::string& windowsPath) { return win32::ToNativePath(windowsPath); }

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void SetText(win32::HKEY hive, const char* key, const char* name, const std::string& value)
{
    win32::HKEY k = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(hive, key, 0, nullptr, 0, win32::KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    ASSERT_EQ(win32::RegSetValueExA(k, name, 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                                    uint32_t(value.size() + 1)),
              0);
    win32::RegCloseKey(k);
}

// The value's text, or "(none)".
inline std::string GetText(win32::HKEY hive, const char* key, const char* name)
{
    win32::HKEY k = 0;
    if (win32::RegOpenKeyExA(hive, key, 0, win32::KEY_READ, &k) != 0)
        return "(none)";
    char value[1024] = {};
    uint32_t size = sizeof value - 1, type = 0;
    const bool found = win32::RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size) == 0;
    win32::RegCloseKey(k);
    return found ? std::string(value) : "(none)";
}

// The value's number, or -1.
inline int64_t GetNumber(win32::HKEY hive, const char* key, const char* name)
{
    win32::HKEY k = 0;
    if (win32::RegOpenKeyExA(hive, key, 0, win32::KEY_READ, &k) != 0)
        return -1;
    uint32_t value = 0, size = sizeof value, type = 0;
    const bool found = win32::RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<uint8_t*>(&value), &size) == 0 &&
                       type == win32::REG_DWORD;
    win32::RegCloseKey(k);
    return found ? int64_t(value) : -1;
}

inline std::string SharedDllsKey() { return std::string(win32::kSystemVersionKey) + "\\SharedDLLs"; }

// A test's fresh machine: empty drives C: and D:, a registry that names the
// common-files folder and nothing else.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ec;
        fs::remove(Root() / "registry.reg", ec);
        fs::remove_all(Root() / "drives", ec);
        fs::create_directories(Root() / "drives" / "c");
        fs::create_directories(Root() / "drives" / "d");
        win32::SetRegistryFile((Root() / "registry.reg").string());
        SetText(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, "CommonFilesDir",
                std::string("C:") + kCommonFiles);
        ::unsetenv("HOMEDRIVE");
        ::unsetenv("ProgramFiles");
    }

    // Lists the drives as "VeltraneHome" does.
    static void SetHome(const std::string& roots) { SetText(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kHomeValue, roots); }
    static void MakeFolder(const std::string& windowsPath) { fs::create_directories(Native(windowsPath)); }

    // Copies the module to the library's place in the folder (mode 0755),
    // renamed into place as a loaded library must be replaced.
    static std::string Install(const std::string& module, const std::string& windowsFolder,
                               const char* name = "VeltraneWeb.dll", fs::perms mode = fs::perms(0755))
    {
        const fs::path target = fs::path(Native(windowsFolder)) / name;
        fs::create_directories(target.parent_path());
        fs::copy_file(module, target.string() + ".new", fs::copy_options::overwrite_existing);
        fs::permissions(target.string() + ".new", mode);
        fs::rename(target.string() + ".new", target);
        return target.string();
    }

    // The names in a native folder, sorted, joined by " ".
    static std::string Listing(const std::string& nativeFolder)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(nativeFolder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names)
            out += (out.empty() ? "" : " ") + n;
        return out;
    }
};

// A file and its signature laid out for a server, under a folder of the
// server's document root.
inline void Publish(const fs::path& folder, const std::string& name, const std::string& bytes,
                    const std::string& signature)
{
    WriteBytes(folder / name, bytes);
    WriteBytes(folder / (name + ".sig"), signature);
}

} // namespace netherby::testing
