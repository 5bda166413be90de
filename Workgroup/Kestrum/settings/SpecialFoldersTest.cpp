#include "settings/SpecialFolders.h"

#include "settings/TestFolder.h"

#include "Win32/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    std::ofstream(user.Folder() / "Veltrane") << "in the way";
    EXPECT_FALSE(GetWorkflowFolder(folder));
}

TEST(SpecialFolders, PrepareLocalPathBuffer)
{
    TestFolder dir("prepare");
    const std::string base = win32::ToWindowsPath(dir.Path());
    char buffer[260];
    ASSERT_TRUE(PrepareLocalPathBuffer(base + "\\a\\b\\c.txt", true, buffer));
    EXPECT_EQ(std::string(buffer), base + "\\a\\b\\c.txt");
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    ASSERT_TRUE(PrepareLocalPathBuffer("plain.txt", true, buffer));
    EXPECT_STREQ(buffer, "plain.txt");
    ASSERT_TRUE(PrepareLocalPathBuffer(base + "\\x\\y.txt", false, buffer));
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_FALSE(PrepareLocalPathBuffer(base + "\\" + std::string(300, 'n'), false, buffer));

    std::string rest;
    EXPECT_TRUE(GetRelativePathText(base, base + "\\A\\b.txt", rest));
    EXPECT_EQ(rest, "A\\b.txt");
    EXPECT_FALSE(GetRelativePathText(base + "\\missing", base + "\\missing\\b", rest));
    EXPECT_TRUE(IsSamePathText(base + "\\", base));
}

} // namespace
} // namespace kestrum
