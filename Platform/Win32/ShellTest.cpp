#include "Platform/Win32/Shell.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/FakeOpener.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

TEST(Shell, OpensTheFileWithoutAShell)
{
    win32::TempFolder t;
    win32::FakeOpener opener;
    const std::string name = "a b;$(touch pwned) `touch pwned2`.txt";
    std::ofstream(t / name) << "x";
    uint32_t result = win32::ShellExecuteA(0, "open", win32::ToWindowsPath(t / name).c_str(), nullptr, nullptr,
                                           win32::SW_SHOWNORMAL);
    EXPECT_GT(result, 32u);
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{t / name});
    EXPECT_NE(::access((t / "pwned").c_str(), F_OK), 0);
    EXPECT_NE(::access("pwned", F_OK), 0);

    EXPECT_EQ(win32::ShellExecuteA(0, "open", win32::ToWindowsPath(t / "missing").c_str(), nullptr, nullptr, 1),
              win32::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win32::ShellExecuteA(0, "print", win32::ToWindowsPath(t / name).c_str(), nullptr, nullptr, 1),
              win32::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(win32::CoInitialize(nullptr), win32::S_OK);
    EXPECT_EQ(win32::CoInitialize(nullptr), win32::S_FALSE);
}

TEST(Shell, HandsWebAndMailAddressesToTheOpenerAsTheyStand)
{
    win32::FakeOpener opener;
    for (const char* address : {"https://example.test/a?b=1", "mailto:someone@example.test"})
        EXPECT_GT(win32::ShellExecuteA(0, "open", address, nullptr, nullptr, win32::SW_SHOWNORMAL), 32u) << address;
    // Each opener runs on its own, without being waited for: they may finish in either order.
    std::vector<std::string> opened = opener.Opened(2);
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/a?b=1", "mailto:someone@example.test"}));
    // Anything else is a file name, which must exist.
    for (const char* other : {"javascript:alert(1)", "https://a b", "http://"})
        EXPECT_EQ(win32::ShellExecuteA(0, "open", other, nullptr, nullptr, 1), win32::ERROR_FILE_NOT_FOUND) << other;
}

} // namespace
