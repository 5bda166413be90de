#include "Win32/Shell.h"

#include "Win32/Errors.h"
#include "Win32/Paths.h"
#include "Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A stand-in opener first on PATH that records the argument it was given.
TEST(Shell, OpensTheFileWithoutAShell)
{
    win32::TempFolder t;
    ASSERT_EQ(::mkdir((t / "bin").c_str(), 0777), 0);
    std::ofstream(t / "bin/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << t / "opened.tmp" << "\"\nmv \""
                                      << t / "opened.tmp" << "\" \"" << t / "opened" << "\"\n";
    ASSERT_EQ(::chmod((t / "bin/xdg-open").c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (t / "bin:" + saved).c_str(), 1);

    const std::string name = "a b;$(touch pwned) `touch pwned2`.txt";
    std::ofstream(t / name) << "x";
    uint32_t result = win32::ShellExecuteA(0, "open", win32::ToWindowsPath(t / name).c_str(), nullptr, nullptr,
                                           win32::SW_SHOWNORMAL);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_GT(result, 32u);

    std::string opened;
    for (int i = 0; i < 500 && opened.empty(); ++i) {
        std::ifstream in(t / "opened");
        std::stringstream s;
        s << in.rdbuf();
        opened = s.str();
        if (opened.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(opened, t / name);
    EXPECT_NE(::access((t / "pwned").c_str(), F_OK), 0);
    EXPECT_NE(::access("pwned", F_OK), 0);

    EXPECT_EQ(win32::ShellExecuteA(0, "open", win32::ToWindowsPath(t / "missing").c_str(), nullptr, nullptr, 1),
              win32::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win32::ShellExecuteA(0, "print", win32::ToWindowsPath(t / name).c_str(), nullptr, nullptr, 1),
              win32::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(win32::CoInitialize(nullptr), win32::S_OK);
    EXPECT_EQ(win32::CoInitialize(nullptr), win32::S_FALSE);
}

} // namespace
