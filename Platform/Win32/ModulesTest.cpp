/*
 * Exercises the run-time loader against a small fixture library whose path the build passes in,
 * checking results together with the error code a failure leaves behind. The tests load by
 * absolute path, try names that must be refused, look up bare system names and read module paths
 * into short buffers. The last error is thread state that a later call may replace, so each check
 * of it comes before the next call into the layer.
 */
#include "Platform/Win32/Modules.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/SystemFolders.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

#ifndef WIN32_FIXTURE_MODULE
#error "WIN32_FIXTURE_MODULE must name the fixture module's path"
#endif

namespace {

TEST(Modules, LoadsByAbsolutePathAndResolvesExports)
{
    win32::HMODULE m = win32::LoadLibraryA(WIN32_FIXTURE_MODULE);
    // On failure the loader's own text is printed, since the null handle alone would not say why.
    ASSERT_NE(m, nullptr) << win32::GetModuleLoadError();
    auto proc = reinterpret_cast<int (*)()>(win32::GetProcAddress(m, "Win32FixtureAnswer"));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc(), 42);
    EXPECT_EQ(win32::GetProcAddress(m, "NoSuchExport"), nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_PROC_NOT_FOUND);

    // The path comes back exactly as it was given to the loader, and an address inside the module
    // leads to the same path.
    EXPECT_EQ(win32::GetModuleFileName(m), WIN32_FIXTURE_MODULE);
    win32::HMODULE byAddress = win32::GetModuleHandleFromAddress(reinterpret_cast<const void*>(proc));
    EXPECT_EQ(win32::GetModuleFileName(byAddress), WIN32_FIXTURE_MODULE);
    EXPECT_TRUE(win32::FreeLibrary(m));
}

TEST(Modules, RefusesRelativeAndMissingPaths)
{
    // A relative name and an absent file give different codes, so a caller can tell a refused path
    // from a missing one.
    struct Case {
        const char* path;
        uint32_t error;
    } cases[] = {
        {"libWin32Fixture.so", win32::ERROR_MOD_NOT_FOUND},
        {"./libWin32Fixture.so", win32::ERROR_MOD_NOT_FOUND},
        {"/nonexistent/libnothing.so", win32::ERROR_FILE_NOT_FOUND},
        {nullptr, win32::ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // The trace needs text to print, so the null case gets a label.
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(win32::LoadLibraryA(c.path), nullptr);
        EXPECT_EQ(win32::GetLastError(), c.error);
    }
}

// A bare name is the system's library of that name in the system folder, or
// nothing: the current folder and the search path are never asked.
TEST(Modules, SystemLibrariesComeOnlyFromTheSystemFolder)
{
    char folder[win32::MAX_PATH];
    ASSERT_GT(win32::GetSystemDirectoryA(folder, sizeof folder), 0u);
    const std::string native = win32::ToNativePath(folder);
    // Case and the ".dll" ending make no difference: all three spellings give the one lower-case
    // file name.
    for (const char* name : {"wininet", "WININET.DLL", "WinInet.dll"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(win32::SystemLibraryPath(name), native + "/wininet.dll");
    }
    // Another ending, a folder part, an empty name and "kernel32" all give an empty path.
    for (const char* name : {"wininet.so", "libWin32Fixture.so", "kernel32", "../wininet", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(win32::SystemLibraryPath(name), "");
    }
    // "C:\WINDOWS" is 10 characters. Four bytes are too few, so the answer is 11, terminator
    // included; with 16 bytes it is the length alone, 10.
    char windows[4];
    EXPECT_EQ(win32::GetWindowsDirectoryA(windows, sizeof windows), 11u) << "the size needed";
    char enough[16];
    EXPECT_EQ(win32::GetWindowsDirectoryA(enough, sizeof enough), 10u);
    EXPECT_STREQ(enough, "C:\\WINDOWS");
}

TEST(Modules, ModuleFileNameCutsToBufferLikeWin32)
{
    // Eight bytes hold seven characters and the terminator, so the count is 7 and only the error
    // code tells that the path was cut.
    char buf[8];
    uint32_t n = win32::GetModuleFileNameA(nullptr, buf, sizeof buf);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(buf[7], '\0');
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(win32::GetModuleFileNameA(nullptr, buf, 0), 0u);
}

TEST(Modules, OnlyLoadedModulesHaveAPath)
{
    // A pointer that is no module, and the handle of the program itself.
    int notAModule = 0;
    char buf[64];
    EXPECT_EQ(win32::GetModuleFileNameA(&notAModule, buf, sizeof buf), 0u);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_MOD_NOT_FOUND);
    // dlopen with a null name gives the program's own handle, which must lead to the same path as
    // a null module.
    void* program = dlopen(nullptr, RTLD_LAZY);
    EXPECT_EQ(win32::GetModuleFileName(program), win32::GetModuleFileName(nullptr));
    dlclose(program);
    EXPECT_EQ(win32::GetModuleFileName(win32::GetModuleHandleA(nullptr)), win32::GetModuleFileName(nullptr));
    EXPECT_NE(win32::GetProcAddress(win32::GetModuleHandleA(nullptr), "malloc"), nullptr);
    EXPECT_EQ(win32::GetModuleHandleA("libc.so.6"), nullptr);
}

} // namespace
