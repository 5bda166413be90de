/*
 * Follows shortcut files through creation, resolving and deletion, and then through targets that
 * move or disappear for a while. Targets are moved with a native rename, so nothing tells the link
 * about it and resolving has to find the new place itself.
 */
#include "Workgroup/Shared/ShortcutFiles.h"

#include "Platform/Win32/Files.h"
#include "Workgroup/Shared/CFilePath.h"
#include "Workgroup/Shared/SharedTestSupport.h"

#include <cstdio>

namespace {

class ShortcutFilesTest : public shared_test::DriveTest {
protected:
    // The base SetUp must run first, as it maps the C: drive on which these folders are made.
    void SetUp() override
    {
        DriveTest::SetUp();
        ASSERT_TRUE(plt::CFilePath("C:\\data\\replica").CreateDirectories());
        ASSERT_TRUE(plt::CFilePath("C:\\links").CreateDirectories());
    }
    std::string Native(const char* windows) { return win32::ToNativePath(windows); }
};

TEST_F(ShortcutFilesTest, CreateResolveDelete)
{
    ASSERT_TRUE(plt::CreateShortcut("C:\\links\\mp1", "C:\\data\\replica"));
    EXPECT_TRUE(plt::CFilePath("C:\\links\\mp1.lnk").Exists());
    char target[plt::kPathBufferSize];
    ASSERT_TRUE(plt::ResolveShortcut("C:\\links\\mp1", target));
    EXPECT_STREQ(target, "C:\\data\\replica");
    // With or without the extension, the name leads to the same link file.
    ASSERT_TRUE(plt::ResolveShortcut("C:\\links\\mp1.lnk", target));

    // The extension test is case-sensitive: ".LNK" gets ".lnk" after it.
    ASSERT_TRUE(plt::CreateShortcut("C:\\links\\root.LNK", "C:\\data"));
    EXPECT_TRUE(plt::CFilePath("C:\\links\\root.LNK.lnk").Exists());

    plt::DeleteShortcut("C:\\links\\mp1");
    EXPECT_FALSE(plt::CFilePath("C:\\links\\mp1.lnk").Exists());
    EXPECT_FALSE(plt::ResolveShortcut("C:\\links\\mp1", target));
}

TEST_F(ShortcutFilesTest, ResolvesAfterTheTargetFolderMoved)
{
    ASSERT_TRUE(plt::CreateShortcut("C:\\links\\mp1", "C:\\data\\replica"));
    // The parent folder is renamed, not the target itself, so the link must find "replica" under a
    // changed path.
    ASSERT_EQ(std::rename(Native("C:\\data").c_str(), (Native("C:\\") + "/moved").c_str()), 0);
    char target[plt::kPathBufferSize];
    ASSERT_TRUE(plt::ResolveShortcut("C:\\links\\mp1", target));
    EXPECT_STREQ(target, "C:\\moved\\replica");
}

TEST_F(ShortcutFilesTest, ResolvesAgainOnceAMissingTargetIsBack)
{
    ASSERT_TRUE(plt::CreateShortcut("C:\\links\\mp1", "C:\\data\\replica"));
    // Away, deeper than the search reaches.
    ASSERT_TRUE(plt::CFilePath("D:\\x1\\x2\\x3\\x4").CreateDirectories());
    // The folder goes to another drive, four levels down, so that resolving fails instead of
    // following it.
    std::string away = Native("D:\\x1\\x2\\x3\\x4") + "/data";
    ASSERT_EQ(std::rename(Native("C:\\data").c_str(), away.c_str()), 0);
    char target[plt::kPathBufferSize];
    EXPECT_FALSE(plt::ResolveShortcut("C:\\links\\mp1", target));
    ASSERT_EQ(std::rename(away.c_str(), Native("C:\\data").c_str()), 0);
    // The failed attempt must not have damaged the link: once the folder is back, the same
    // shortcut gives its first target again.
    ASSERT_TRUE(plt::ResolveShortcut("C:\\links\\mp1", target));
    EXPECT_STREQ(target, "C:\\data\\replica");
}

} // namespace
