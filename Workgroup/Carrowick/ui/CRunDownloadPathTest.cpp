#include "Workgroup/Carrowick/ui/CRunDownloadPath.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadPath, Cases)
{
    struct Case {
        const char* url;
        const char* filePath;  // null: absent
        const char* rootUrl;   // null: absent
        const char* expected;  // null: no path
        int folderAsks;
    };
    const Case cases[] = {
        {"http://h/a/b/c/f%20x.txt", "C:\\In\\", "http://h/a/", "C:\\In\\b\\c\\f x.txt", 0},
        {"http://h/a/f.txt", "sub\\f.txt", nullptr, "D:\\Pick\\sub\\f.txt", 1},
        {"http://h/a/f.txt", "\\sub\\f.txt", nullptr, "D:\\Pick\\sub\\f.txt", 1},
        {"http://h/a/f%20g.txt", nullptr, nullptr, "D:\\Pick\\f g.txt", 1},
        {"http://h/a/b/f.txt", nullptr, "", "D:\\Pick\\a\\b\\f.txt", 1},
        {"http://h/a/f.txt", "C:\\Out\\g.txt", nullptr, "C:\\Out\\g.txt", 0},
        // Names that would climb out of the folder.
        {"http://h/a/..", nullptr, nullptr, nullptr, 1},
        {"http://h/a/%2E%2E", nullptr, nullptr, nullptr, 1},
        {"http://h/a/..%2F..%2Fevil.txt", nullptr, nullptr, "D:\\Pick\\.._.._evil.txt", 1},
        {"http://h/r/%2E%2E/%2E%2E/x.txt", nullptr, "http://h/r/", "D:\\Pick\\x.txt", 1},
        {"http://h/r/a%5Cb/x.txt", nullptr, "http://h/r/", "D:\\Pick\\a_b\\x.txt", 1},
        {"http://h/a/f.txt", "..\\..\\f.txt", nullptr, nullptr, 1},
        {"http://h/a/f.txt", "sub\\..\\f.txt", nullptr, nullptr, 1},
        // Drive paths resolve "." and ".." by name and never climb above the root.
        {"http://h/a/f.txt", "C:\\..\\..\\..\\..\\.bashrc", nullptr, "C:\\.bashrc", 0},
        {"http://h/a/f.txt", "c:/In/../..\\Out\\.\\", nullptr, "C:\\Out\\f.txt", 0},
        {"http://h/a/b/f.txt", "C:\\In\\..\\", "http://h/a/", "C:\\b\\f.txt", 0},
        // A network share has no place here.
        {"http://h/a/f.txt", "\\\\server\\share\\f.txt", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        DownloadPathRequest request;
        request.url = c.url;
        request.hasFilePath = c.filePath != nullptr;
        request.filePath = c.filePath ? c.filePath : "";
        request.hasRootUrl = c.rootUrl != nullptr;
        request.rootUrl = c.rootUrl ? c.rootUrl : "";
        int asks = 0;
        DownloadPathRefusal refusal;
        auto path = DownloadLocalPath(
            request,
            [&]() -> std::optional<std::string> {
                ++asks;
                return std::string("D:\\Pick\\");
            },
            refusal);
        ASSERT_EQ(path.has_value(), c.expected != nullptr) << path.value_or("");
        if (c.expected) {
            EXPECT_EQ(*path, c.expected);
        }
        // Every refusal names what it refused and why.
        EXPECT_EQ(refusal.reason.empty(), path.has_value());
        EXPECT_EQ(refusal.subject.empty(), path.has_value());
        EXPECT_EQ(asks, c.folderAsks);
    }
}

// A chosen folder is resolved as a drive path is ("." dropped, doubled
// separators joined), so the path found starts with the folder it names.
TEST(DownloadPath, AChosenFolderIsResolvedLikeAFilePath)
{
    DownloadPathRequest request;
    request.url = "http://h/a/f.txt";
    DownloadPathRefusal refusal;
    auto path = DownloadLocalPath(request, [] { return std::optional<std::string>("d:\\Pick\\\\.\\"); }, refusal);
    EXPECT_EQ(path.value_or(""), "D:\\Pick\\f.txt");
}

TEST(DownloadPath, CancelledFolderChoiceGivesNoPath)
{
    DownloadPathRequest request;
    request.url = "http://h/f.txt";
    DownloadPathRefusal refusal;
    EXPECT_FALSE(DownloadLocalPath(request, [] { return std::optional<std::string>(); }, refusal));
    EXPECT_TRUE(refusal.reason.empty());
}

} // namespace
