#include "Platform/Win32/Shortcuts.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

constexpr uint32_t kNoUiUpdate = win32::SLR_NO_UI | win32::SLR_UPDATE;

std::string Resolve(const std::string& link, uint32_t flags)
{
    char buf[win32::MAX_PATH];
    if (win32::ResolveShellLink(link.c_str(), flags, buf, sizeof buf) != win32::S_OK)
        return "<unresolved>";
    return buf;
}

class ShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir((t / "data").c_str(), 0777), 0);
        ASSERT_EQ(::mkdir((t / "data/replica").c_str(), 0777), 0);
        std::ofstream(t / "data/replica/doc.txt") << "x";
        ASSERT_EQ(::mkdir((t / "links").c_str(), 0777), 0);
        link = win32::ToWindowsPath(t / "links/mp1.lnk");
        folder = win32::ToWindowsPath(t / "data/replica");
        ASSERT_EQ(win32::SaveShellLink(link.c_str(), folder.c_str(), ("Shortcut to " + folder).c_str()), win32::S_OK);
    }
    win32::TempFolder t;
    std::string link, folder;
};

TEST_F(ShortcutsTest, ResolvesAndKeepsItsDescription)
{
    EXPECT_EQ(Resolve(link, kNoUiUpdate | (100u << 16)), folder);
    std::string target, description;
    ASSERT_EQ(win32::ReadShellLink(link.c_str(), &target, &description), win32::S_OK);
    EXPECT_EQ(target, folder);
    EXPECT_EQ(description, "Shortcut to " + folder);

    std::ofstream(t / "links/plain.lnk") << "not a link\n";
    EXPECT_EQ(Resolve(win32::ToWindowsPath(t / "links/plain.lnk"), kNoUiUpdate), "<unresolved>");
    char buf[win32::MAX_PATH];
    EXPECT_EQ(win32::ResolveShellLink(win32::ToWindowsPath(t / "links/none.lnk").c_str(), 0, buf, sizeof buf),
              win32::HRESULT_FROM_WIN32(win32::ERROR_FILE_NOT_FOUND));
}

TEST_F(ShortcutsTest, FollowsATargetWhoseFolderMoved)
{
    ASSERT_EQ(std::rename((t / "data").c_str(), (t / "moved").c_str()), 0);
    std::string moved = win32::ToWindowsPath(t / "moved/replica");
    EXPECT_EQ(Resolve(link, kNoUiUpdate | (100u << 16)), moved);
    std::string target;
    ASSERT_EQ(win32::ReadShellLink(link.c_str(), &target, nullptr), win32::S_OK);
    EXPECT_EQ(target, moved); // updated in the link

    // Link and target moved together: the relative path finds it.
    ASSERT_EQ(::mkdir((t / "box").c_str(), 0777), 0);
    ASSERT_EQ(std::rename((t / "links").c_str(), (t / "box/links").c_str()), 0);
    ASSERT_EQ(std::rename((t / "moved").c_str(), (t / "box/moved").c_str()), 0);
    EXPECT_EQ(Resolve(win32::ToWindowsPath(t / "box/links/mp1.lnk"), kNoUiUpdate | (100u << 16)),
              win32::ToWindowsPath(t / "box/moved/replica"));
}

// A deleted target's inode number can come back on a new entry: the birth
// time tells them apart, so the link does not lead into an unrelated folder.
TEST_F(ShortcutsTest, AReusedInodeIsNotTakenForTheTarget)
{
    std::ifstream in(t / "links/mp1.lnk");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t born = text.find("Born=");
    ASSERT_NE(born, std::string::npos);
    const std::string realBorn = text.substr(born + 5, text.find('\n', born) - born - 5);
    if (realBorn == "0")
        GTEST_SKIP() << "no birth times on this file system";
    // The link now names a target that went away, with the identity of the
    // folder that still exists.
    const std::string gone = win32::ToWindowsPath(t / "data/gone");
    auto rewrite = [&](const std::string& bornValue) {
        std::string edited = text;
        edited.replace(edited.find("Target=") + 7, folder.size(), gone);
        const size_t rel = edited.find("Relative=");
        edited.erase(rel + 9, edited.find('\n', rel) - rel - 9);
        const size_t b = edited.find("Born=");
        edited.replace(b + 5, edited.find('\n', b) - b - 5, bornValue);
        std::ofstream(t / "links/mp1.lnk", std::ios::trunc) << edited;
    };
    rewrite(std::to_string(std::stoull(realBorn) + 1));
    EXPECT_EQ(Resolve(link, win32::SLR_NO_UI | (50u << 16)), "<unresolved>");
    rewrite(realBorn);
    EXPECT_EQ(Resolve(link, win32::SLR_NO_UI | (50u << 16)), folder);
}

TEST_F(ShortcutsTest, WaitsOutABriefAbsenceAndSurvivesALongerOne)
{
    ASSERT_EQ(std::rename((t / "data").c_str(), (t / "away").c_str()), 0);
    // Gone for longer than the time-out, and not below the searched folders: the
    // resolution fails and the link is left as it was.
    ASSERT_EQ(::mkdir((t / "elsewhere").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((t / "elsewhere/a").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((t / "elsewhere/a/b").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((t / "elsewhere/a/b/c").c_str(), 0777), 0);
    ASSERT_EQ(std::rename((t / "away").c_str(), (t / "elsewhere/a/b/c/d").c_str()), 0);
    EXPECT_EQ(Resolve(link, kNoUiUpdate | (20u << 16)), "<unresolved>");
    std::string target;
    ASSERT_EQ(win32::ReadShellLink(link.c_str(), &target, nullptr), win32::S_OK);
    EXPECT_EQ(target, folder);

    // Back within the time-out: found at its own path.
    std::thread back([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::rename((t / "elsewhere/a/b/c/d").c_str(), (t / "data").c_str());
    });
    EXPECT_EQ(Resolve(link, kNoUiUpdate | (5000u << 16)), folder);
    back.join();
}

} // namespace
