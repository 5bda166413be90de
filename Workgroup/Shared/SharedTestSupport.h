// Test support: drive C: mapped into a temporary folder, and environment
// variables set for one test.
#pragma once

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace shared_test {

// Sets (or, given no value, clears) an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const std::string& value) : EnvScope(name, value.c_str()) {}
    EnvScope(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Drives C: and D: in a temporary folder, a registry file of the test's own.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::mkdir((m_root / "c").c_str(), 0777);
        ::mkdir((m_root / "d").c_str(), 0777);
        win32::SetDriveRoot('C', m_root / "c");
        win32::SetDriveRoot('D', m_root / "d");
        win32::SetRegistryFile(m_root / "registry.reg");
    }
    void TearDown() override
    {
        win32::SetDriveRoot('C', "");
        win32::SetDriveRoot('D', "");
        win32::SetRegistryFile("");
    }
    // The native path of a Windows path, to check results with.
    static bool IsFolder(const std::string& windowsPath)
    {
        struct stat st;
        return ::stat(win32::ToNativePath(windowsPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    win32::TempFolder m_root;
};

} // namespace shared_test
