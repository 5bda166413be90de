// Held files as the font engine holds them: delete and move refuse the file
// by whatever name reaches it, a link to it may go, and releasing the hold
// lets them through. Links are told apart so that a walker need not follow
// them, and the private temporary folder is the user's alone.
#include "Platform/Win32/FileHolds.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Each test starts with one held file reachable by three names: its own, a hard link that shares
// its inode, and a symbolic link that has an inode of its own. other.pfa is an unheld file to copy
// or move over it.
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
    // A test that has released the hold itself sets m_hold to 0, which the release here ignores.
    void TearDown() override { win32::ReleaseFileHold(m_hold); }
    std::string Win(const std::string& name) { return win32::ToWindowsPath(m_folder / name); }
    // Uses lstat so that a link counts by its own presence, even if its target is gone.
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
        // A plain function pointer takes only lambdas without captures, so the fixture comes in as
        // an argument.
        bool (*attempt)(HeldFile&);
    };
    const Case kCases[] = {
        {"delete", [](HeldFile& f) { return win32::DeleteFileA(f.Win("font.pfa").c_str()); }},
        {"delete by a second name", [](HeldFile& f) { return win32::DeleteFileA(f.Win("hard.pfa").c_str()); }},
        {"move away", [](HeldFile& f) { return win32::MoveFileA(f.Win("font.pfa").c_str(), f.Win("moved.pfa").c_str()); }},
        {"copy over it", [](HeldFile& f) { return win32::CopyFileA(f.Win("other.pfa").c_str(), f.Win("font.pfa").c_str(), false); }},
        {"replace it", [](HeldFile& f) {
             return win32::MoveFileExA(f.Win("other.pfa").c_str(), f.Win("font.pfa").c_str(), win32::MOVEFILE_REPLACE_EXISTING);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the error left by the case before cannot satisfy the
        // check below.
        win32::SetLastError(0);
        EXPECT_FALSE(c.attempt(*this));
        EXPECT_EQ(win32::GetLastError(), win32::ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(Exists("font.pfa"));
        EXPECT_TRUE(Exists("other.pfa"));
    }
    // The hold was taken through font.pfa, yet the second name matches because both lead to the
    // same device and inode.
    EXPECT_TRUE(win32::IsNativeFileHeld((m_folder / "hard.pfa").c_str()));
    std::ifstream held(m_folder / "font.pfa");
    // Had a copy or a replacing move got through, the text would read "%!PS other".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "%!PS") << "nothing replaced it";

    // The link is not the held file: it goes, and the file stays held.
    EXPECT_TRUE(win32::DeleteFileA(Win("soft.pfa").c_str()));
    EXPECT_TRUE(Exists("font.pfa"));

    win32::ReleaseFileHold(m_hold);
    m_hold = 0;
    // hard.pfa still keeps the inode alive here; what ends the refusal is the missing table entry,
    // not the file going away.
    EXPECT_FALSE(win32::IsNativeFileHeld((m_folder / "font.pfa").c_str()));
    EXPECT_TRUE(win32::MoveFileA(Win("font.pfa").c_str(), Win("moved.pfa").c_str()));
    EXPECT_TRUE(win32::DeleteFileA(Win("moved.pfa").c_str()));
    EXPECT_TRUE(win32::DeleteFileA(Win("hard.pfa").c_str()));
}

TEST_F(HeldFile, TwoHoldsKeepItHeldUntilBothGo)
{
    // Opening follows the link, so this hold records the identity of font.pfa and not that of
    // soft.pfa.
    const win32::FileHold second = win32::HoldNativeFile((m_folder / "soft.pfa").c_str()); // through the link
    ASSERT_NE(second, 0u);
    win32::ReleaseFileHold(m_hold);
    m_hold = 0;
    // The second hold is a separate entry with its own descriptor, so dropping the first leaves a
    // match in the table.
    EXPECT_FALSE(win32::DeleteFileA(Win("font.pfa").c_str()));
    win32::ReleaseFileHold(second);
    win32::ReleaseFileHold(second); // stale: ignored
    EXPECT_TRUE(win32::DeleteFileA(Win("font.pfa").c_str()));
    // The inode lives on under hard.pfa, but a hold starts by opening the name, and that name no
    // longer exists.
    EXPECT_EQ(win32::HoldNativeFile((m_folder / "font.pfa").c_str()), 0u) << "gone";
}

TEST(Files, LinksAreToldApartFromWhatTheyLeadTo)
{
    win32::TempFolder t;
    ASSERT_EQ(::mkdir((t / "real").c_str(), 0700), 0);
    std::ofstream(t / "real/x.pfa") << "x";
    ASSERT_EQ(::symlink((t / "real").c_str(), (t / "folderlink").c_str()), 0);
    ASSERT_EQ(::symlink((t / "real/x.pfa").c_str(), (t / "filelink").c_str()), 0);
    // The target is never created, so lstat finds the link while stat on it fails.
    ASSERT_EQ(::symlink((t / "gone").c_str(), (t / "dangling").c_str()), 0);
    struct Case {
        const char* name;
        bool link, directory;
    };
    // Columns are the name, whether it is a link itself, and whether it leads to a folder.
    // "folderlink" is both, while "dangling" is a link that has no attributes to read.
    constexpr Case kCases[] = {
        {"real", false, true}, {"real/x.pfa", false, false}, {"folderlink", true, true},
        {"filelink", true, false}, {"dangling", true, false}, {"missing", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = win32::ToWindowsPath(t / c.name);
        EXPECT_EQ(win32::IsSymbolicLinkA(path.c_str()), c.link);
        const uint32_t attributes = win32::GetFileAttributesA(path.c_str());
        // The invalid value has to be ruled out first: on Windows it has all bits set, so the
        // directory bit alone would take a missing path for a folder.
        EXPECT_EQ(attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0, c.directory)
            << "a link reads as what it leads to";
    }
    // Deleting the file link takes the link, not the file.
    EXPECT_TRUE(win32::DeleteFileA(win32::ToWindowsPath(t / "filelink").c_str()));
    EXPECT_TRUE(std::ifstream(t / "real/x.pfa").good());
}

TEST(Files, ThePrivateTemporaryFolderIsOnlyTheUsers)
{
    char buffer[win32::MAX_PATH];
    const uint32_t length = win32::GetPrivateTempPathA(sizeof buffer, buffer);
    ASSERT_GT(length, 0u);
    // The length leaves out the terminator, so the last character of the path is at length - 1.
    EXPECT_EQ(buffer[length - 1], '\\');
    char again[win32::MAX_PATH];
    ASSERT_EQ(win32::GetPrivateTempPathA(sizeof again, again), length);
    EXPECT_STREQ(buffer, again) << "one folder for the process";
    struct stat st;
    // The trailing backslash is cut off because lstat follows a link whose path ends in a
    // separator, which would hide that the folder is a link.
    ASSERT_EQ(::lstat(win32::ToNativePath(std::string(buffer, length - 1)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

} // namespace
