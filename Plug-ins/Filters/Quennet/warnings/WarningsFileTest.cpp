// The warnings text and file: lines in CR LF, UTF-8 kept, a failed save
// writing nothing and keeping an earlier file.
#include "Plug-ins/Filters/Quennet/warnings/WarningsFile.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quennet {
namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WarningsFileTest, ThreeWarningsAreThreeCrLfLines)
{
    WarningLogger log;
    log.LogWarning("Shadow attribute is not supported for characters.");
    log.LogWarning("Tracking values were modified.");
    log.LogWarning("Schriftart \xc3\xa4 fehlt"); // UTF-8 stays as it is
    log.LogWarning("Tracking values were modified."); // logged once
    const ZelString text = WarningsText(log);
    EXPECT_EQ(text.GetPlatformString(),
              "Shadow attribute is not supported for characters.\nTracking values were modified.\nSchriftart \xc3\xa4 fehlt\n");

    win32::TempFolder folder;
    const std::string path = folder.Path() + "/" + kWarningsFileName;
    ASSERT_TRUE(SaveWarningsFile(path, text));
    EXPECT_EQ(Read(path),
              "Shadow attribute is not supported for characters.\r\nTracking values were modified.\r\nSchriftart \xc3\xa4 fehlt\r\n");

    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"a\r\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"}, {"no end", "no end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(WarningsFileBytes(ZelString(c.in)), c.out);
    }
}

TEST(WarningsFileTest, AFailedSaveWritesNothingAndKeepsTheEarlierFile)
{
    win32::TempFolder folder;
    EXPECT_FALSE(SaveWarningsFile(folder.Path() + "/missing/folder/w.txt", ZelString("x\n")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/missing"));

    // A target that is a folder cannot be replaced: it stays, nothing beside it.
    const std::string target = folder.Path() + "/taken";
    std::filesystem::create_directory(target);
    EXPECT_FALSE(SaveWarningsFile(target, ZelString("x\n")));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary left behind";
}

} // namespace
} // namespace quennet
