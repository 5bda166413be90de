/*
 * Exercises joining, comparing, creating, copying, moving and deleting through plt::CFilePath,
 * then the status read by plt::CFileStatistics and the numbering of gen::CError. The path and
 * status tests run on DriveTest, which maps C: and D: into a temporary folder, so their Windows
 * paths reach real files there. Where an exception is expected, the FAIL line inside the try block
 * is reached only if nothing was thrown, and the handler then checks code and text.
 */
#include "Workgroup/Shared/CFilePath.h"
#include "Workgroup/Shared/CFileStatistics.h"

#include "Platform/Win32/Files.h"
#include "Workgroup/Shared/SharedTestSupport.h"

#include <fstream>

namespace {

using shared_test::DriveTest;

// The stream is a temporary, so the file is closed and its text written out before the next
// statement looks at it. An existing file is overwritten.
void Touch(const std::string& windowsPath, const std::string& text = "x")
{
    std::ofstream(win32::ToNativePath(windowsPath)) << text;
}

class CFilePathTest : public DriveTest {};

TEST_F(CFilePathTest, AppendPath)
{
    // A backslash is added only where the path does not end in one: "C:\a" and "C:\a\" both give
    // "C:\a\b". An empty path still gets one and gives "\b".
    struct Case {
        const char* path;
        const char* result;
    } cases[] = {{"C:\\a", "C:\\a\\b"}, {"C:\\a\\", "C:\\a\\b"}, {"", "\\b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        plt::CFilePath p(c.path);
        p.AppendPath("b");
        EXPECT_EQ(p.GetPath(), c.result);
    }
    Touch("C:\\file.txt");
    plt::CFilePath file("C:\\file.txt");
    try {
        file.AppendPath("x");
        FAIL() << "no error";
    } catch (const gen::CError& e) {
        EXPECT_EQ(e.GetCode(), 1509);
        EXPECT_STREQ(e.what(), "CFilePath::AppendPath(), is a file");
    }
    // A refused append must leave the path as it was.
    EXPECT_EQ(file.GetPath(), "C:\\file.txt");
}

TEST_F(CFilePathTest, SameAndRelativePaths)
{
    EXPECT_TRUE(plt::CFilePath("C:\\A\\").IsSamePath(plt::CFilePath("c:\\a")));
    EXPECT_TRUE(plt::CFilePath("C:\\A\\").Equals(plt::CFilePath("c:\\a\\")));
    // A common beginning is not enough: "C:\a" is a prefix of "C:\ab" but another folder.
    EXPECT_FALSE(plt::CFilePath("C:\\a").IsSamePath(plt::CFilePath("C:\\ab")));

    ASSERT_TRUE(win32::CreateDirectoryA("C:\\dir"));
    // The old text shows whether the call really writes rest, on failure as well as on success.
    std::string rest = "stale";
    EXPECT_TRUE(plt::CFilePath("C:\\dir").GetRelativePath("C:\\Dir\\sub\\f.txt", rest));
    EXPECT_EQ(rest, "sub\\f.txt");
    EXPECT_TRUE(plt::CFilePath("C:\\dir\\").GetRelativePath("C:\\DIR\\f.txt", rest));
    EXPECT_EQ(rest, "f.txt");
    EXPECT_FALSE(plt::CFilePath("C:\\dir").GetRelativePath("C:\\dirt\\f.txt", rest)); // a sibling, not below
    EXPECT_EQ(rest, "");
    rest = "stale";
    // The text matches as a prefix here too, but this folder was never created, so the call fails
    // and empties rest.
    EXPECT_FALSE(plt::CFilePath("C:\\none").GetRelativePath("C:\\none\\f.txt", rest));
    EXPECT_EQ(rest, "");
}

TEST_F(CFilePathTest, UniqueNamesAndFolders)
{
    ASSERT_TRUE(win32::CreateDirectoryA("C:\\u"));
    // The plain name and the numbers 1 and 2 are taken, so the first free name is "x.txt3"; the
    // number follows the extension.
    for (const char* name : {"C:\\u\\x.txt", "C:\\u\\x.txt1", "C:\\u\\x.txt2"})
        Touch(name);
    plt::CFilePath p("C:\\u");
    p.AppendUniquePath("x.txt");
    EXPECT_EQ(p.GetPath(), "C:\\u\\x.txt3");
    plt::CFilePath fresh("C:\\u");
    fresh.AppendUniquePath("y.txt");
    EXPECT_EQ(fresh.GetPath(), "C:\\u\\y.txt");

    plt::CFilePath deep("C:\\d1\\d2\\d3");
    EXPECT_TRUE(deep.CreateDirectories());
    EXPECT_TRUE(IsFolder("C:\\d1\\d2\\d3"));
    EXPECT_FALSE(deep.CreateDirectories()); // all there already: false, nothing changed
    EXPECT_FALSE(plt::CFilePath("").CreateDirectories());

    // 3 + 300 = 303 characters, too long for the buffer.
    std::string longPath = "C:\\" + std::string(300, 'n');
    char buffer[plt::kPathBufferSize];
    EXPECT_FALSE(plt::CFilePath(longPath).GetPathBuffer(buffer)); // never cut to another path
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(plt::CFilePath("C:\\u").GetPathBuffer(buffer));
    EXPECT_STREQ(buffer, "C:\\u");
}

TEST_F(CFilePathTest, FileOperations)
{
    Touch("C:\\a.txt", "alpha");
    plt::CFilePath a("C:\\a.txt"), b("C:\\b.txt");
    EXPECT_TRUE(a.Exists());
    EXPECT_TRUE(a.CopyTo(b));
    EXPECT_TRUE(b.Exists());
    EXPECT_TRUE(a.SetReadOnly(true));
    // The read-only flag blocks the delete. It is cleared again so that the delete at the end of
    // the test can succeed.
    EXPECT_FALSE(a.Delete());
    EXPECT_TRUE(a.SetReadOnly(false));
    EXPECT_FALSE(plt::CFilePath("C:\\none").SetReadOnly(true));

    // A move onto an existing file fails, is reported, and the object keeps its path.
    try {
        a.MoveTo(b);
        FAIL() << "no error";
    } catch (const gen::CError& e) {
        EXPECT_EQ(e.GetCode(), -static_cast<int32_t>(win32::ERROR_ALREADY_EXISTS));
    }
    EXPECT_EQ(a.GetPath(), "C:\\a.txt");
    plt::CFilePath c("C:\\c.txt");
    // After a successful move the object follows its file, so the checks and the delete below act
    // on C:\c.txt.
    a.MoveTo(c);
    EXPECT_EQ(a.GetPath(), "C:\\c.txt");
    EXPECT_TRUE(a.Exists());
    EXPECT_TRUE(a.Delete());
    EXPECT_FALSE(a.Exists());
    EXPECT_EQ(plt::CFilePath("").OpenFileInApp(), 0u);
}

TEST_F(CFilePathTest, Statistics)
{
    Touch("C:\\s.txt", "12345");
    plt::CFileStatistics stats{plt::CFilePath("C:\\s.txt")};
    EXPECT_EQ(stats.GetSize(), 5u);
    // The difference is taken either way, with five seconds allowed between writing the file and
    // reading the clock.
    EXPECT_LE(std::llabs(stats.GetModificationTime() - static_cast<int64_t>(std::time(nullptr))), 5);
    EXPECT_GT(stats.GetCreationTime(), 0);
    try {
        plt::CFileStatistics missing{plt::CFilePath("C:\\none.txt")};
        FAIL() << "no error";
    } catch (const plt::CFileStatistics::InvalidFileName& e) {
        EXPECT_EQ(e.GetCode(), 1501);
        EXPECT_STREQ(e.what(), "CFileStatsImpl::CFileStatsImpl failed _stat");
    }
}

TEST(CError, CodesAreFixedAndSystemErrorsNegated)
{
    // Pairs each constant with its literal number, so that renumbering one fails here.
    struct Case {
        int32_t code;
        int32_t value;
    } codes[] = {{gen::kErrorFileStatistics, 1501}, {gen::kErrorSpecialFolder, 1508}, {gen::kErrorPathIsFile, 1509},
                 {gen::kErrorSetWorkingFolder, 1510}, {gen::kErrorFreeDiskSpace, 1511}};
    for (const Case& c : codes)
        EXPECT_EQ(c.code, c.value);
    // With system error 0 there is nothing to negate and the fallback 1510 is used; error 3
    // becomes -3. The sign tells the two kinds apart.
    EXPECT_EQ(gen::SystemErrorCode(0, gen::kErrorSetWorkingFolder), 1510);
    EXPECT_EQ(gen::SystemErrorCode(3, gen::kErrorSetWorkingFolder), -3);
    EXPECT_STREQ(gen::CError(1511).what(), "gen::CError 1511");
}

} // namespace
