#include "Win32/Shortcuts.h"

#include "Win32/Paths.h"
#include "Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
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
