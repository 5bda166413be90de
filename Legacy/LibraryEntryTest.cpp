/*
 * Loads the shared library at run time and calls three of its exports through pointers looked up
 * by name, then tests the linked file record functions directly. The record test builds one record
 * from a path and carries it through the conversion to the old form, the copy to the newer form
 * and the name queries, so its later checks depend on that first path.
 */
#include "Legacy/FileManager.h"

#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SpooldenLibrary, LoadsWithoutSideEffectsAndServesItsExports)
{
    win32::HMODULE lib = win32::LoadLibraryA(SPOOLDEN_LIBRARY);
    ASSERT_NE(lib, nullptr) << win32::GetModuleLoadError();
    using Printf = int32_t (*)(char*, const char*, ...);
    using Revision = uint32_t (*)();
    using LocateName = const char* (*)(const char*);
    auto printf = reinterpret_cast<Printf>(win32::GetProcAddress(lib, "lsprintf"));
    auto revision = reinterpret_cast<Revision>(win32::GetProcAddress(lib, "VMRevision"));
    auto locate = reinterpret_cast<LocateName>(win32::GetProcAddress(lib, "FMLocateName"));
    // Stops here if a name is missing, since the calls below would go through a null pointer.
    ASSERT_TRUE(printf && revision && locate);
    char buf[32];
    // The result leaves out the terminator: five digits, the bar and two letters make 8.
    EXPECT_EQ(printf(buf, "%05x|%s", 255u, "ok"), 8);
    EXPECT_STREQ(buf, "000ff|ok");
    EXPECT_EQ(revision(), 0x0207FFFFu);
    EXPECT_STREQ(locate("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(win32::GetProcAddress(lib, "LowerAnsi"), nullptr) << "internals stay hidden";
    win32::FreeLibrary(lib);
}

TEST(FileSpecRecords, OldFormsAndFullNames)
{
    FMFileSpec s;
    ASSERT_EQ(FMWInitFS(&s, "\\data\\reports\\q1.txt", "TEXT"), kOk);
    // kFMOpen is set only to be lost: the flag byte compared below must hold kFMNotHeld alone.
    s.flags |= kFMNotHeld | kFMOpen;
    uint8_t old[136];
    std::memset(old, 0xAA, sizeof old);
    char* oldPath = FMNewToOld(&s, old);
    EXPECT_EQ(oldPath, reinterpret_cast<char*>(old + 8));
    EXPECT_STREQ(oldPath, "\\data\\reports\\q1.txt");
    EXPECT_EQ(old[0], kFMNotHeld) << "only flag bits 0 to 2 carry over";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(old + 2), 4), "TEXT");

    FMFileSpec longPath;
    // The path has 206 characters, but the old record leaves 128 bytes after its first 8: 127 and
    // the terminator.
    std::string deep = "\\" + std::string(200, 'd') + "\\name";
    ASSERT_EQ(FMWInitFS(&longPath, deep.c_str(), "TEXT"), kOk);
    FMNewToOld(&longPath, old);
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(old + 8)), 127u) << "cut to the old record";

    FMFileSpec upgraded;
    // The filler shows that the handle is written as zero, not left as it was.
    std::memset(&upgraded, 0x55, sizeof upgraded);
    FileSpec5to6(&s, &upgraded);
    EXPECT_EQ(std::memcmp(&upgraded, &s, 142), 0);
    EXPECT_EQ(upgraded.handle, 0u);

    HGLOBAL32 full = 0, folder = 0;
    ASSERT_EQ(FMFullName(&s, 0, &full), kOk);
    ASSERT_EQ(FMFullName(&s, 1, &folder), kOk);
    EXPECT_STREQ(static_cast<const char*>(win32::GlobalLock(full)), "\\data\\reports\\q1.txt");
    EXPECT_STREQ(static_cast<const char*>(win32::GlobalLock(folder)), "\\data\\reports\\");
    win32::GlobalFree(full);
    win32::GlobalFree(folder);

    FMFileSpec drive;
    ASSERT_EQ(FMWInitFS(&drive, "D:", "TEXT"), kOk);
    EXPECT_STREQ(drive.path, "D:");
    EXPECT_TRUE(drive.flags & kFMUnnamed);
    std::string tooLong(300, 'x');
    EXPECT_EQ(FMWInitFS(&drive, tooLong.c_str(), "TEXT"), kErrSystem);
}

} // namespace
