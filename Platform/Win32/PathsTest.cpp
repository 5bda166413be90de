/*
 * Checks the path conversions against real temporary folders, with drive C pointed at a fresh one
 * for each fixture test. Files, folders and links are made through native calls, then the Windows
 * forms are converted and compared with the native paths expected. The buffer rules need no drive
 * and are tested without the fixture.
 */
#include "Platform/Win32/Paths.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The drive table belongs to the whole process, so TearDown puts the default for C back. The
// temporary folder is a member and therefore still there while the mapping points to it.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { win32::SetDriveRoot('C', m_drive.Path()); }
    void TearDown() override { win32::SetDriveRoot('C', ""); }
    win32::TempFolder m_drive;
};

TEST_F(PathsTest, MapsWindowsFormBothWays)
{
    const std::string c = m_drive.Path();
    // Both separators, a bare "C:" and the drive-relative "C:rel" are covered; for paths of no
    // drive, doubled separators collapse but a trailing one stays.
    struct Case {
        const char* windows;
        std::string native;
    } cases[] = {
        {"C:\\Program Files\\x.txt", c + "/Program Files/x.txt"},
        {"c:/Program Files/x.txt", c + "/Program Files/x.txt"},
        {"C:", c},
        {"C:\\", c},
        {"C:rel", c + "/rel"},
        {"\\usr\\share", "/usr/share"},
        {"\\usr\\\\share\\", "/usr/share/"},
        {"rel\\a", "rel/a"},
        {"", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.windows);
        EXPECT_EQ(win32::ToNativePath(k.windows), k.native);
    }
    // None of these files has to exist: going back to the Windows form compares text only.
    EXPECT_EQ(win32::ToWindowsPath(c + "/Program Files/x.txt"), "C:\\Program Files\\x.txt");
    EXPECT_EQ(win32::ToWindowsPath(c), "C:\\");
    EXPECT_EQ(win32::ToWindowsPath("/usr/share"), "\\usr\\share");
    std::string sibling = c + "x\\y"; // shares the drive folder's prefix only
    for (char& ch : sibling)
        if (ch == '/')
            ch = '\\';
    EXPECT_EQ(win32::ToWindowsPath(c + "x/y"), sibling);
}

TEST_F(PathsTest, ResolvesNamesWithoutRegardToCase)
{
    ASSERT_EQ(::mkdir((m_drive / "Program Files").c_str(), 0777), 0);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // lookup.
    std::ofstream(m_drive / "Program Files/Report.TXT") << "x";
    EXPECT_EQ(win32::ToNativePath("C:\\PROGRAM FILES\\report.txt"), m_drive / "Program Files/Report.TXT");
    // A missing tail is kept as written below the part that resolved.
    EXPECT_EQ(win32::ToNativePath("C:\\program files\\New\\Name.txt"), m_drive / "Program Files/New/Name.txt");
    // An exact match wins over a case variant.
    std::ofstream(m_drive / "Program Files/report.txt") << "y";
    // Both spellings now exist side by side, so this fails if the case search runs before the
    // check for an exact name.
    EXPECT_EQ(win32::ToNativePath("C:\\Program Files\\report.txt"), m_drive / "Program Files/report.txt");
}

// ".." climbs by name, as on Windows, and never above the drive's root;
// links inside the drive are followed only to say whether they lead out.
TEST_F(PathsTest, DrivePathsStayInsideTheirDrive)
{
    const std::string c = m_drive.Path();
    win32::TempFolder outside;
    ASSERT_EQ(::mkdir((m_drive / "in").c_str(), 0777), 0);
    // Three kinds of link: "out" leads to another folder, "alias" to a folder within the drive,
    // and "dangling" to a target that was never made.
    ASSERT_EQ(::symlink(outside.Path().c_str(), (m_drive / "out").c_str()), 0);
    ASSERT_EQ(::symlink((m_drive / "in").c_str(), (m_drive / "alias").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "gone").c_str(), (m_drive / "dangling").c_str()), 0);
    // Resolving and converting work by name even where a link leads out; only the last column
    // follows links. "C:\OUT\new\deeper\f" also shows case being matched before the link is
    // judged.
    struct Case {
        const char* windows;
        const char* resolved;
        std::string native;
        bool inside;
    } cases[] = {
        {"C:\\..\\..\\..\\..\\.bashrc", "C:\\.bashrc", c + "/.bashrc", true},
        {"c:\\in\\..\\..\\x.txt", "C:\\x.txt", c + "/x.txt", true},
        {"C:/in\\.\\sub/../f.txt", "C:\\in\\f.txt", c + "/in/f.txt", true},
        {"C:\\in\\new\\", "C:\\in\\new\\", c + "/in/new/", true},
        {"C:..", "C:\\", c, true},
        {"C:\\out\\.bashrc", "C:\\out\\.bashrc", c + "/out/.bashrc", false},
        {"C:\\OUT\\new\\deeper\\f", "C:\\OUT\\new\\deeper\\f", c + "/out/new/deeper/f", false},
        {"C:\\alias\\f.txt", "C:\\alias\\f.txt", c + "/alias/f.txt", true},
        {"C:\\dangling\\f.txt", "C:\\dangling\\f.txt", c + "/dangling/f.txt", false},
        {"C:\\dangling", "C:\\dangling", c + "/dangling", false},
        {"rel\\..\\x", "rel\\..\\x", "rel/../x", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.windows);
        EXPECT_EQ(win32::ResolveDrivePath(k.windows), k.resolved);
        EXPECT_EQ(win32::ToNativePath(k.windows), k.native);
        EXPECT_EQ(win32::StaysInsideDrive(k.windows), k.inside);
    }
    // Asking about paths through "out" must create nothing behind the link.
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
}

TEST(Paths, CopyToBufferFollowsWin32SizeRules)
{
    // The filler shows whether a refused copy left the buffer alone; "abc" with its terminator
    // fills the four bytes exactly.
    char buf[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(win32::CopyToBuffer("abc", buf, 4), 3u);
    EXPECT_STREQ(buf, "abc");
    buf[0] = '#';
    EXPECT_EQ(win32::CopyToBuffer("abcd", buf, 4), 5u); // size needed, nothing written
    EXPECT_EQ(buf[0], '#');
}

} // namespace
