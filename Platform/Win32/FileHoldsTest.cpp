// Held files as the font engine holds them: delete and move refuse the file
// by whatever name reaches it, a link to it may go, and releasing the hold
// lets them through. Finds mark links so that a walker need not follow them.
#include "Platform/Win32/FileHolds.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

class HeldFile : public ::testing::Test {
public:
    void SetUp() override
    {
        std::ofstream(m_folder / "font.pfa") << "%!PS";
        std::ofstream(m_folder / "other.pfa") << "%!PS other";
        ASSERT_EQ(::link((m_folder / "font.pfa").c_str(), (m_folder / "hard.pfa").c_str()), 0);
        ASSERT_EQ(::symlink((m_folder / "font.pfa").c_str(), (m_folder / "soft.pfa").c_str()), 0);
        m_hold = win32::HoldNativeFile((m_folder / "font.pfa").c_str());
        ASSERT_NE(m_hold, 0u);
    }
    void TearDown() override { win32::ReleaseFileHold(m_hold); }
    std::string Win(const std::string& name) { return win32::ToWindowsPath(m_folder / name); }
    bool Exists(const std::string& name)
    {
        struct stat st;
        return ::lstat((m_folder / name).c_str(), &st) == 0;
    }

    win32::TempFolder m_folder;
    win32::FileHold m_hold = 0;
};

TEST_F(HeldFile, DeleteAndMoveRefuseItUntilItIsReleased)
{
    struct Case {
        const char* what;
        bool (*attempt)(HeldFile&);
    };
    const Case kCases[] = {
        {"delete", [](HeldFile& f) { return win32::DeleteFileA(f.Win("font.pfa").c_str()); }},
        {"delete by a second name", [](HeldFile& f) { return win32::DeleteFileA(f.Win("hard.pfa").c_str()); }},
        {"move away", [](HeldFile& f) { return win32::MoveFileA(f.Win("font.pfa").c_str(), f.Win("moved.pfa").c_str()); }},
        {"replace it", [](HeldFile& f) {
             return win32::MoveFileExA(f.Win("other.pfa").c_str(), f.Win("font.pfa").c_str(), win32::MOVEFILE_REPLACE_EXISTING);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        win32::SetLastError(0);
        EXPECT_FALSE(c.attempt(*this));
        EXPECT_EQ(win32::GetLastError(), win32::ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(Exists("font.pfa"));
        EXPECT_TRUE(Exists("other.pfa"));
    }
    EXPECT_TRUE(win32::IsNativeFileHeld((m_folder / "hard.pfa").c_str()));

    // The link is not the held file: it goes, and the file stays held.
    EXPECT_TRUE(win32::DeleteFileA(Win("soft.pfa").c_str()));
    EXPECT_TRUE(Exists("font.pfa"));

    win32::ReleaseFileHold(m_hold);
    m_hold = 0;
    EXPECT_FALSE(win32::IsNativeFileHeld((m_folder / "font.pfa").c_str()));
    EXPECT_TRUE(win32::MoveFileA(Win("font.pfa").c_str(), Win("moved.pfa").c_str()));
    EXPECT_TRUE(win32::DeleteFileA(Win("moved.pfa").c_str()));
    EXPECT_TRUE(win32::DeleteFileA(Win("hard.pfa").c_str()));
}

TEST_F(HeldFile, TwoHoldsKeepItHeldUntilBothGo)
{
    const win32::FileHold second = win32::HoldNativeFile((m_folder / "soft.pfa").c_str()); // through the link
    ASSERT_NE(second, 0u);
    win32::ReleaseFileHold(m_hold);
    m_hold = 0;
    EXPECT_FALSE(win32::DeleteFileA(Win("font.pfa").c_str()));
    win32::ReleaseFileHold(second);
    win32::ReleaseFileHold(second); // stale: ignored
    EXPECT_TRUE(win32::DeleteFileA(Win("font.pfa").c_str()));
    EXPECT_EQ(win32::HoldNativeFile((m_folder / "font.pfa").c_str()), 0u) << "gone";
}

TEST(Files, FindMarksLinksAsReparsePoints)
{
    win32::TempFolder t;
    ASSERT_EQ(::mkdir((t / "real").c_str(), 0700), 0);
    std::ofstream(t / "real/x.pfa") << "x";
    ASSERT_EQ(::symlink((t / "real").c_str(), (t / "folderlink").c_str()), 0);
    ASSERT_EQ(::symlink((t / "real/x.pfa").c_str(), (t / "filelink").c_str()), 0);
    struct Case {
        const char* name;
        uint32_t set, clear;
    };
    constexpr Case kCases[] = {
        {"real", win32::FILE_ATTRIBUTE_DIRECTORY, win32::FILE_ATTRIBUTE_REPARSE_POINT},
        {"folderlink", win32::FILE_ATTRIBUTE_DIRECTORY | win32::FILE_ATTRIBUTE_REPARSE_POINT, 0},
        {"filelink", win32::FILE_ATTRIBUTE_REPARSE_POINT, win32::FILE_ATTRIBUTE_DIRECTORY},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        win32::WIN32_FIND_DATAA data;
        const win32::HANDLE find = win32::FindFirstFileA(win32::ToWindowsPath(t / c.name).c_str(), &data);
        ASSERT_NE(find, win32::INVALID_HANDLE_VALUE);
        EXPECT_EQ(data.dwFileAttributes & c.set, c.set);
        EXPECT_EQ(data.dwFileAttributes & c.clear, 0u);
        win32::FindClose(find);
    }
}

TEST(Files, ThePrivateTemporaryFolderIsOnlyTheUsers)
{
    char buffer[win32::MAX_PATH];
    const uint32_t length = win32::GetPrivateTempPathA(sizeof buffer, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(buffer[length - 1], '\\');
    char again[win32::MAX_PATH];
    ASSERT_EQ(win32::GetPrivateTempPathA(sizeof again, again), length);
    EXPECT_STREQ(buffer, again) << "one folder for the process";
    struct stat st;
    ASSERT_EQ(::lstat(win32::ToNativePath(std::string(buffer, length - 1)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

} // namespace
