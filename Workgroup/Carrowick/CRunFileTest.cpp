#include "Workgroup/Carrowick/CRunFile.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class RunFile : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const std::string& content = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
        std::ofstream(m_folder / name, std::ios::binary) << content;
        return win32::ToWindowsPath(m_folder / name);
    }
    std::string Folder(const std::string& name)
    {
        std::filesystem::create_directories(m_folder / name);
        return win32::ToWindowsPath(m_folder / name);
    }
    win32::TempFolder m_folder;
};

} // namespace

TEST_F(RunFile, NamesTypesAndTypeKeys)
{
    struct Case {
        const char* path;
        const char* name;
        const char* typeKey;
        uint32_t keyLength;
        const char* contentType;
    } cases[] = {
        {"C:\\Docs\\report", "report", "application/octet-stream", 25 - 1, "application/binary"},
        {"C:\\Docs\\photo.jpg", "photo.jpg", ".jpg", 4, "image/jpeg"},
        {"C:\\Docs.d\\notes", "notes", ".d\\notes", 8, "application/binary"},
        {"plain", "plain", "application/octet-stream", 25 - 1, "application/binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CRunFileMd file(c.path);
        EXPECT_EQ(file.FileName(), c.name);
        char key[64];
        uint32_t length = file.TypeKey(key, sizeof key);
        EXPECT_STREQ(key, c.typeKey);
        EXPECT_EQ(length, std::strcmp(c.typeKey, "application/octet-stream") == 0 ? 24u : c.keyLength);
        EXPECT_EQ(file.ContentType(), c.contentType);
    }
    // An extension that does not fit the buffer falls back, cut to its size.
    char small[4];
    EXPECT_EQ(CRunFileMd("a.jpeg").TypeKey(small, sizeof small), 24u);
    EXPECT_STREQ(small, "app");
}

TEST_F(RunFile, ContentIsLoadedOnceAndAnEmptyFileHasNone)
{
    CRunFileMd file(Make("a.qwf", std::string("ab\0c", 4)));
    char* content = file.GetContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(file.ContentLength(), 4u);
    EXPECT_EQ(std::memcmp(content, "ab\0c\0", 5), 0) << "a zero byte follows the content";
    EXPECT_EQ(file.GetContent(), content);
    file.FreeContent();
    EXPECT_EQ(file.ContentLength(), 4u) << "loaded again on demand";

    CRunFileMd empty(Make("empty.qwf", ""));
    EXPECT_EQ(empty.GetContent(), nullptr);
    EXPECT_EQ(empty.ContentLength(), 0u);
    CRunFileMd missing(win32::ToWindowsPath(m_folder / "missing.qwf"));
    EXPECT_EQ(missing.GetContent(), nullptr);
    EXPECT_FALSE(missing.IsFile());
}

TEST_F(RunFile, FilesFoldersAndVisibleChildren)
{
    std::string folder = Folder("docs");
    Make("docs/one.txt");
    Make("docs/two.txt");
    Folder("docs/sub");
    std::string hiddenOnly = Folder("hidden");
    std::string hiddenFile = Make("hidden/.secret"); // dot names are hidden here

    CRunFileMd docs(folder);
    EXPECT_TRUE(docs.IsFolder());
    EXPECT_FALSE(docs.IsFile());
    EXPECT_EQ(docs.ChildCount(), 3);
    char name[260];
    std::vector<std::string> names;
    for (int32_t i = 0; i < docs.ChildCount(); ++i) {
        ASSERT_TRUE(docs.GetChild(i, name));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.txt", "sub", "two.txt"}));
    EXPECT_FALSE(docs.GetChild(3, name));

    EXPECT_EQ(CRunFileMd(hiddenOnly).ChildCount(), 0);
    EXPECT_FALSE(CRunFileMd(hiddenFile).IsVisible());
    CRunFileMd one(folder + "\\one.txt");
    EXPECT_TRUE(one.IsFile());
    EXPECT_TRUE(one.IsVisible());
    EXPECT_EQ(one.ChildCount(), 1);
    EXPECT_FALSE(one.ResolveShortcut()) << "only .lnk paths are shortcuts";

    std::unique_ptr<char[]> copy(one.CopyPath());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy.get()), one.GetPath());
    EXPECT_EQ(CRunFileMd("").CopyPath(), nullptr);
}
