/*
 * Tests the folder functions on a real file system, with environment variables steering where the
 * user's data and the drives lie. Each test works in a temporary folder, compares the Windows path
 * it gets and checks on the native side which folders were made.
 */
#include "Workgroup/Kestrum/settings/SpecialFolders.h"

#include "Workgroup/Kestrum/settings/TestFolder.h"

#include "Platform/Win32/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace kestrum {
namespace {

namespace fs = std::filesystem;

TEST(SpecialFolders, WorkflowFolderIsMadeBelowTheUsersData)
{
    UserDataScope user;
    std::string folder;
    ASSERT_TRUE(GetWorkflowFolder(folder));
    EXPECT_EQ(win32::ToNativePath(folder), user.WorkflowFolder());
    EXPECT_TRUE(fs::is_directory(user.WorkflowFolder()));
    // A file where the maker's folder belongs: the error is caught.
    fs::remove_all(user.Folder() / "Veltrane");
    // A plain file now has the name of the folder that must be made, so creating "Workflow" below
    // it fails.
    std::ofstream(user.Folder() / "Veltrane") << "in the way";
    EXPECT_FALSE(GetWorkflowFolder(folder));
}

// Sets environment variables for the life of the object.
class Environment {
public:
    void Set(const char* name, const std::string& value)
    {
        // The pointer from getenv may go stale once setenv runs, so the old value is copied first.
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        // Restores in reverse, so a name set twice ends at its first saved value: set to "a" and
        // then "b", it goes back to "a" and then to what it was before.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(SpecialFolders, WithoutAnApplicationDataFolderTheCommonFilesServe)
{
    TestFolder dir("nofolder");
    std::ofstream(dir / "file") << "x";
    // Declared after the folder and so destroyed before it: the variables stop pointing into the
    // folder before it is removed.
    Environment env;
    env.Set("XDG_DATA_HOME", dir / "file/sub"); // the shell cannot make it
    env.Set("VELTRANE_REGISTRY", dir / "registry");
    // Drive C: becomes drives/c below this folder, so the fallback does not touch the real system.
    env.Set("VELTRANE_DRIVES", dir / "drives");
    std::string folder;
    ASSERT_TRUE(GetWorkflowFolder(folder));
    EXPECT_EQ(folder, "C:\\Program Files\\Common Files\\Veltrane\\Workflow");
    EXPECT_TRUE(fs::is_directory(dir / "drives/c/Program Files/Common Files/Veltrane/Workflow"));
}

TEST(SpecialFolders, PrepareLocalPathBuffer)
{
    TestFolder dir("prepare");
    const std::string base = win32::ToWindowsPath(dir.Path());
    char buffer[260];
    ASSERT_TRUE(PrepareLocalPathBuffer(base + "\\a\\b\\c.txt", true, buffer));
    EXPECT_EQ(std::string(buffer), base + "\\a\\b\\c.txt");
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    // Without a backslash there is no parent folder to make, and the name is copied as it is.
    ASSERT_TRUE(PrepareLocalPathBuffer("plain.txt", true, buffer));
    EXPECT_STREQ(buffer, "plain.txt");
    ASSERT_TRUE(PrepareLocalPathBuffer(base + "\\x\\y.txt", false, buffer));
    EXPECT_FALSE(fs::exists(dir / "x"));
    // The name alone has 300 characters and cannot fit into 260 bytes.
    EXPECT_FALSE(PrepareLocalPathBuffer(base + "\\" + std::string(300, 'n'), false, buffer));

    std::string rest;
    EXPECT_TRUE(GetRelativePathText(base, base + "\\A\\b.txt", rest));
    EXPECT_EQ(rest, "A\\b.txt");
    // The text does begin with the folder, but the folder does not exist, and that alone makes the
    // answer false.
    EXPECT_FALSE(GetRelativePathText(base + "\\missing", base + "\\missing\\b", rest));
    EXPECT_TRUE(IsSamePathText(base + "\\", base));
}

} // namespace
} // namespace kestrum
