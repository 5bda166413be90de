/*
 * Checks where the shared, user data and desktop folders end up when the shell answers and when it
 * cannot, and then the working folder, free space and parent folder helpers. The shell's answers
 * are steered through XDG environment variables and a user-dirs.dirs file, and the home value
 * through the registry file that DriveTest sets up. EnvScope objects must live until the last
 * lookup that depends on them, as their destructors put the old values back.
 */
#include "Workgroup/Shared/FileUtilities.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "Workgroup/Shared/SharedTestSupport.h"

#include <cstring>
#include <fstream>

namespace {

using shared_test::DriveTest;
using shared_test::EnvScope;

class FileUtilitiesTest : public DriveTest {
protected:
    // The size passed includes the terminating null, which belongs to REG_SZ data. An ASSERT that
    // fails in here leaves only this method; the calling test goes on.
    void SetHome(const char* value)
    {
        win32::HKEY key = 0;
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, "SOFTWARE\\Veltrane\\CommonFiles", 0, nullptr, 0,
                                         win32::KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0);
        ASSERT_EQ(win32::RegSetValueExA(key, "VeltraneHome", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(value),
                                        static_cast<uint32_t>(std::strlen(value) + 1)),
                  0);
        win32::RegCloseKey(key);
    }
    // XDG_DATA_DIRS below a regular file: the shell cannot give the common files folder.
    std::string Unavailable()
    {
        // Nothing can be created below a regular file, whatever the user's rights, so the failure
        // does not depend on who runs the test.
        std::ofstream(m_root / "blocker") << "";
        return m_root / "blocker/share";
    }
};

TEST_F(FileUtilitiesTest, SharedFolderComesFromTheShell)
{
    // Two folders are listed, and the result must lie in the first.
    EnvScope dirs("XDG_DATA_DIRS", m_root / "share:/usr/share");
    plt::CFilePath shared = plt::FileUtilities::GetSharedFolder("Workflow");
    EXPECT_EQ(shared.GetPath(), win32::ToWindowsPath(m_root / "share") + "\\Veltrane\\Workflow");
    EXPECT_TRUE(IsFolder(shared.GetPath()));

    // The user data folder follows a different variable from the shared one.
    EnvScope data("XDG_DATA_HOME", m_root / "data");
    plt::CFilePath user = plt::FileUtilities::GetUserDataFolder("Workflow");
    EXPECT_EQ(user.GetPath(), win32::ToWindowsPath(m_root / "data") + "\\Veltrane\\Workflow");
    EXPECT_TRUE(IsFolder(user.GetPath()));
}

TEST_F(FileUtilitiesTest, FallsBackToTheFixedFolder)
{
    EnvScope dirs("XDG_DATA_DIRS", Unavailable());
    try {
        plt::CallSHRoutines(win32::CSIDL_PROGRAM_FILES_COMMON);
        FAIL() << "no error";
    } catch (const gen::CError& e) {
        EXPECT_LT(e.GetCode(), 0); // the system's error number, negated
        EXPECT_STREQ(e.what(), "CallSHRoutines, SHGetFolderPath failed");
    }
    plt::CFilePath shared = plt::FileUtilities::GetSharedFolder("Workflow");
    EXPECT_EQ(shared.GetPath(), "C:\\Program Files\\Common Files\\Veltrane\\Workflow");
    EXPECT_TRUE(IsFolder(shared.GetPath()));
    EXPECT_EQ(plt::ReadHomeFolderValue(), ""); // and its keys now exist
    win32::HKEY key = 0;
    // Opening a key never creates it, so success shows that the earlier reads of the home value
    // made the keys.
    EXPECT_EQ(win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, "SOFTWARE\\Veltrane\\CommonFiles", 0, win32::KEY_READ, &key), 0);
    win32::RegCloseKey(key);
}

TEST_F(FileUtilitiesTest, HomeValueNamesTheDrive)
{
    EnvScope dirs("XDG_DATA_DIRS", Unavailable());
    // Only D: gets the folders, so E:, named first in the home value, has to be passed over.
    plt::CFilePath onD("D:\\Program Files\\Common Files");
    ASSERT_TRUE(onD.CreateDirectories());
    SetHome("E:\\;D:\\");
    EXPECT_EQ(plt::ReadHomeFolderValue(), "E:\\;D:\\");
    EXPECT_EQ(plt::FileUtilities::GetSharedFolder("Workflow").GetPath(),
              "D:\\Program Files\\Common Files\\Veltrane\\Workflow");

    // "E: D:" works because the blank after "E:" is skipped. Texts without a colon never enter the
    // search and give the C: path, although no such folder was made there.
    struct Case {
        const char* value;
        const char* result;
    } cases[] = {
        {"", "C:\\Program Files\\Common Files"},
        {"D:", "D:\\Program Files\\Common Files"},
        {"E: D:", "D:\\Program Files\\Common Files"},
        {"E:\\x;D:", "C:\\Program Files\\Common Files"}, // "x;D:" is no drive
        {"no colon", "C:\\Program Files\\Common Files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(plt::FindFolderOnHomeDrives(c.value, "Program Files", "Common Files").GetPath(), c.result);
    }
}

TEST_F(FileUtilitiesTest, DesktopOfAllUsers)
{
    EnvScope config("XDG_CONFIG_HOME", m_root / "config");
    ::mkdir((m_root / "config").c_str(), 0777);
    std::ofstream(m_root / "config/user-dirs.dirs") << "# dirs\nXDG_DESKTOP_DIR=\"" << m_root / "desk" << "\"\n";
    EXPECT_EQ(plt::FileUtilities::GetAllUsersDesktop().GetPath(), win32::ToWindowsPath(m_root / "desk"));

    std::ofstream(m_root / "blocker") << "";
    // Opening the stream again replaces the first text. The desktop now lies below a regular file,
    // so the shell fails, and with no home value set the fixed C: path remains.
    std::ofstream(m_root / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << m_root / "blocker/desk" << "\"\n";
    EXPECT_EQ(plt::FileUtilities::GetAllUsersDesktop().GetPath(), "C:\\Documents and Settings\\All Users\\Desktop");
}

TEST_F(FileUtilitiesTest, WorkingFolderSpaceAndParents)
{
    // The working folder belongs to the whole process. It is put back right after the check, or
    // later tests would start in this test's folder.
    plt::CFilePath before = plt::FileUtilities::GetCurrentWorkingDirectory();
    ASSERT_FALSE(before.GetPath().empty());
    plt::CFilePath target("C:\\work");
    ASSERT_TRUE(target.CreateDirectories());
    plt::FileUtilities::SetCurrentWorkingDirectory(target);
    // IsSamePath ignores case and a trailing backslash, so the system may spell the folder
    // differently.
    EXPECT_TRUE(plt::FileUtilities::GetCurrentWorkingDirectory().IsSamePath(target));
    plt::FileUtilities::SetCurrentWorkingDirectory(before);
    try {
        plt::FileUtilities::SetCurrentWorkingDirectory(plt::CFilePath("C:\\none"));
        FAIL() << "no error";
    } catch (const gen::CError& e) {
        EXPECT_EQ(e.GetCode(), -static_cast<int32_t>(win32::ERROR_PATH_NOT_FOUND));
    }

    uint32_t low = 0, high = 0;
    plt::FileUtilities::GetFreeDiskSpace(plt::CFilePath("C:\\work"), low, high);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_GT((static_cast<uint64_t>(high) << 32) | low, 0u);
    // Neither of the last two folders exists, yet the space of the file system that would hold
    // them is expected.
    plt::FileUtilities::GetFreeDiskSpace(plt::CFilePath(win32::ToWindowsPath(m_root / "none/deeper")), low, high);
    EXPECT_GT((static_cast<uint64_t>(high) << 32) | low, 0u);
    // The fixture maps only C: and D:, so Q: has nothing to measure and the system call's failure
    // is thrown.
    EXPECT_THROW(plt::FileUtilities::GetFreeDiskSpace(plt::CFilePath("Q:\\x"), low, high), gen::CError);

    char buffer[plt::kPathBufferSize];
    EXPECT_TRUE(plt::FileUtilities::EnsureParentFolder("C:\\p1\\p2\\f.txt", true, buffer));
    EXPECT_STREQ(buffer, "C:\\p1\\p2\\f.txt");
    EXPECT_TRUE(IsFolder("C:\\p1\\p2"));
    // Without create the path is only copied; the missing parent is neither made nor reported.
    EXPECT_TRUE(plt::FileUtilities::EnsureParentFolder("C:\\q1\\f.txt", false, buffer));
    EXPECT_FALSE(IsFolder("C:\\q1"));
    EXPECT_FALSE(plt::FileUtilities::EnsureParentFolder("C:\\" + std::string(300, 'n'), false, buffer));
    std::ofstream(m_root / "plain") << "a file, not a folder";
    // The parent's name is taken by a file, so no folder can be made and the attribute check
    // refuses it.
    EXPECT_FALSE(plt::FileUtilities::EnsureParentFolder(win32::ToWindowsPath(m_root / "plain/f.txt"), true, buffer));
}

} // namespace
