/*
 * Tests the mount point list against real options and shortcut files in a per-test user data
 * folder. Most tests mount a few URLs, then compare both the answers of the list and the exact
 * text of the options file, so key names, their order and the line ends are part of what is
 * checked. Changes from outside are played by a second list or by deleting files directly. Ids are
 * predictable because the lowest free number is taken, starting at mp0.
 */
#include "Workgroup/Kestrum/replica/CMountPointList.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"

#include "Platform/Win32/Paths.h"
#include "Workgroup/Shared/ShortcutFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kestrum {
namespace {

namespace fs = std::filesystem;

class CMountPointListTest : public ::testing::Test {
protected:
    // A replica folder in Windows form (created unless told otherwise).
    std::string Folder(const std::string& name, bool create = true)
    {
        // An empty name gives the "replicas" folder itself, the parent of all the others.
        const std::string native = m_user.Folder() / ("replicas/" + name);
        if (create)
            fs::create_directories(native);
        // The list works with Windows paths, while the test creates and deletes folders through
        // native ones.
        return win32::ToWindowsPath(native);
    }
    std::string Options() const { return Slurp(m_user.OptionsFile()); }
    bool Link(const std::string& id) const { return fs::exists(m_user.WorkflowFolder() + "/" + id + ".lnk"); }
    void WriteOptions(const std::string& text)
    {
        // The folder has to exist first, because opening an output stream does not create
        // directories.
        fs::create_directories(m_user.WorkflowFolder());
        std::ofstream(m_user.OptionsFile(), std::ios::binary | std::ios::trunc) << text;
    }

    // A member of the fixture, so every test gets its own and starts without mount points.
    UserDataScope m_user;
};

TEST_F(CMountPointListTest, UrlsMatchBelowTheirMountUrl)
{
    CMountPointList list;
    const std::string a = Folder("a");
    ASSERT_EQ(list.Mount("http://h/a", a), kOK);
    ASSERT_EQ(list.Mount("http://h/x%41%2fy/", Folder("x")), kOK);
    const struct {
        const char* url;
        int32_t rc;
        size_t length;
    } cases[] = {
        {"http://h/a/", kOK, 11},          {"http://h/a/b%20c/d.txt", kOK, 11}, {"http://h/a", kOK, 11},
        {"http://h/ab", kNoMountPoint, 0}, {"http://h/x%41%2fy/z", kOK, 16},      {"http://h/xA/y/z", kNoMountPoint, 0},
        {"https://h/a/", kNoMountPoint, 0}, {"", kIllegalURL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Starts at 0, so the failing cases also show that the length is not set.
        size_t length = 0;
        std::string folder;
        EXPECT_EQ(list.FindForURL(c.url, length, folder), c.rc);
        EXPECT_EQ(length, c.length);
        // Length 11 marks the cases that belong to the first mount.
        if (c.rc == kOK && c.length == 11) {
            EXPECT_EQ(folder, a);
        }
    }
}

TEST_F(CMountPointListTest, NestedMountPointsAreRefused)
{
    CMountPointList list;
    const std::string a = Folder("a");
    ASSERT_EQ(list.Mount("http://h/a/", a), kOK);
    // Folders b and c are unrelated to a, so these two refusals come from the URLs alone. In the
    // next two the URLs are unrelated and the folders cause the refusal.
    EXPECT_EQ(list.Mount("http://h/a/b/", Folder("b")), kCannotMountChild);
    EXPECT_EQ(list.Mount("http://h/", Folder("c")), kCannotMountParent);
    EXPECT_EQ(list.Mount("http://h/d/", a + "\\inner"), kCannotMountChild);
    EXPECT_EQ(list.Mount("http://h/e/", Folder("")), kCannotMountParent);
    EXPECT_EQ(list.Mount("", a), kIllegalURL);
    // The refused calls have left the list as it was.
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(CMountPointListTest, UrlsShareAFolderAndMoveBetweenFolders)
{
    CMountPointList list;
    const std::string a = Folder("a"), b = Folder("b");
    ASSERT_EQ(list.Mount("http://h/one/", a), kOK);
    ASSERT_EQ(list.Mount("http://h/two/", a), kOK);
    EXPECT_EQ(Options(), "MountPointName_mp0: mp0\r\n"
                         "MountPointURL_mp0_0000: http://h/one/\r\n"
                         "MountPointURL_mp0_0001: http://h/two/\r\n");
    // mp0 still holds the second URL at this point, so the new mount point gets the next id, mp1.
    ASSERT_EQ(list.Mount("http://h/one/", b), kOK);
    ASSERT_EQ(list.Mount("http://h/two/", b), kOK); // the last URL leaves mp0
    EXPECT_FALSE(Link("mp0"));
    EXPECT_TRUE(Link("mp1"));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetMountPoint(0)->folder, b);
    EXPECT_EQ(list.GetMountPoint(1), nullptr);
    EXPECT_EQ(Options(), "MountPointName_mp1: mp1\r\n"
                         "MountPointURL_mp1_0000: http://h/one/\r\n"
                         "MountPointURL_mp1_0001: http://h/two/\r\n");
    // A new folder chain is made for a new mount point.
    ASSERT_EQ(list.Mount("http://h/three/", Folder("deep", false) + "\\er\\still"), kOK);
    // Nothing of this path existed before the mount, so all three levels were created.
    EXPECT_TRUE(fs::is_directory(m_user.Folder() / "replicas/deep/er/still"));
}

TEST_F(CMountPointListTest, AnotherProcessesChangesArePickedUp)
{
    bool cacheValid = true;
    CMountPointList mine(&cacheValid);
    // The constructor already loads the list, which clears the flag.
    EXPECT_FALSE(cacheValid);
    cacheValid = true;
    CMountPointList theirs;
    ASSERT_EQ(theirs.Mount("http://h/a/", Folder("a")), kOK);
    // `mine` has not been told of the mount; the call itself finds the changed options file and
    // reloads.
    EXPECT_EQ(mine.GetCount(), 1);
    EXPECT_FALSE(cacheValid); // reloaded
    cacheValid = true;
    // File stamp and shortcut are the same as at the last call, so the flag set just above
    // survives.
    EXPECT_EQ(mine.GetCount(), 1);
    EXPECT_TRUE(cacheValid); // unchanged: no reload
}

TEST_F(CMountPointListTest, AGoneShortcutDropsItsMountPointAnUnreachableFolderDoesNot)
{
    CMountPointList list;
    const std::string a = Folder("a"), b = Folder("b");
    ASSERT_EQ(list.Mount("http://h/a/", a), kOK);
    ASSERT_EQ(list.Mount("http://h/b/", b), kOK);
    // The options file is untouched, so only the check of the shortcuts can reveal this change.
    fs::remove(m_user.WorkflowFolder() + "/mp0.lnk");
    ASSERT_EQ(list.GetCount(), 1);
    // The reload has also removed the lines of mp0, and mp1 keeps its number.
    EXPECT_EQ(Options(), "MountPointName_mp1: mp1\r\nMountPointURL_mp1_0000: http://h/b/\r\n");

    // The folder is away for now (a disconnected drive): the entry stays.
    fs::remove_all(m_user.Folder() / "replicas/b");
    // A new list has no folder in memory, so the path expected below can come only from the target
    // stored in the shortcut.
    CMountPointList fresh;
    ASSERT_EQ(fresh.GetCount(), 1);
    size_t length = 0;
    std::string folder;
    ASSERT_EQ(fresh.FindForURL("http://h/b/doc", length, folder), kOK);
    EXPECT_EQ(folder, b);
    EXPECT_TRUE(Link("mp1"));
    EXPECT_EQ(Options(), "MountPointName_mp1: mp1\r\nMountPointURL_mp1_0000: http://h/b/\r\n");
}

TEST_F(CMountPointListTest, OlderKeysAreConvertedOnTheFirstLoad)
{
    const std::string old = Folder("old"), root = Folder("root");
    fs::create_directories(m_user.WorkflowFolder());
    // The shortcut bears the id used by the old key, without ".lnk" in the path, just as the list
    // names its links.
    ASSERT_TRUE(plt::CreateShortcut(win32::ToWindowsPath(m_user.WorkflowFolder()) + "\\old", old));
    std::string legacy = Slurp(std::string(KESTRUM_REPLICA_TESTDATA) + "/mountpoints/legacy.txt");
    // Puts the real root path in place of the six characters "@ROOT@", since the folder differs
    // from run to run.
    legacy.replace(legacy.find("@ROOT@"), 6, root);
    WriteOptions(legacy);
    // The constructor alone does the conversion and writes the new keys.
    CMountPointList list;
    EXPECT_EQ(Options(), Slurp(std::string(KESTRUM_REPLICA_TESTDATA) + "/mountpoints/legacy-converted.txt"));
    // The old shortcut has been replaced by one named after the new id.
    EXPECT_FALSE(Link("old"));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetMountPoint(0)->folder, old);
    std::string folder;
    ASSERT_EQ(list.GetRoot(folder), kOK);
    EXPECT_EQ(folder, root);
}

TEST_F(CMountPointListTest, Root)
{
    CMountPointList list;
    std::string folder = "untouched";
    EXPECT_EQ(list.GetRoot(folder), kNoMountPointRoot);
    // Not created here, so SetRoot has to make the folder.
    const std::string root = Folder("root", false);
    ASSERT_EQ(list.SetRoot(root), kOK);
    EXPECT_EQ(Options(), "MountPointParameter_Root: root\r\n");
    ASSERT_EQ(list.GetRoot(folder), kOK);
    EXPECT_EQ(folder, root);
    // "root" is never handed out as a mount point's id.
    ASSERT_EQ(list.Mount("http://h/a/", Folder("a")), kOK);
    EXPECT_EQ(list.GetMountPoint(0)->id, "mp0");
    // With the link gone, the next call reloads the list, drops the root and removes its line from
    // the file, while the mount point stays.
    fs::remove(m_user.WorkflowFolder() + "/root.lnk");
    EXPECT_EQ(list.GetRoot(folder), kNoMountPointRoot);
    EXPECT_EQ(Options(), "MountPointName_mp0: mp0\r\nMountPointURL_mp0_0000: http://h/a/\r\n");
}

TEST_F(CMountPointListTest, NamesUnmountAndForget)
{
    CMountPointList list;
    const std::string a = Folder("a"), b = Folder("b");
    ASSERT_EQ(list.Mount("http://h/a/", a), kOK);
    ASSERT_EQ(list.Mount("http://h/b/", b), kOK);
    EXPECT_EQ(list.NameMountPoint("Projects", a), kOK);
    // Giving a mount point the name it already has is accepted.
    EXPECT_EQ(list.NameMountPoint("Projects", a), kOK);
    EXPECT_EQ(list.NameMountPoint("Projects", b), kMountPointsDiffer);
    EXPECT_EQ(list.NameMountPoint("x", Folder("c")), kNoMountPoint);
    // One character more than the allowed 200.
    EXPECT_EQ(list.NameMountPoint(std::string(201, 'n'), a), kIllegalMountName);
    // The name stands for folder a, so the URL joins the mount point there as its second.
    EXPECT_EQ(list.MountNamed("http://h/a2/", "Projects"), kOK);
    EXPECT_EQ(list.MountNamed("http://h/z/", "Nobody"), kNoMountPoint);
    EXPECT_EQ(list.MountNamed("", "Projects"), kIllegalURL);
    EXPECT_EQ(list.GetMountPoint(0)->urls, (std::vector<std::string>{"http://h/a/", "http://h/a2/"}));

    EXPECT_EQ(list.Unmount("http://h/a/sub/"), kNoMountPoint); // related but not equal
    EXPECT_EQ(list.Unmount("http://h/q/"), kNoMountPoint);
    EXPECT_EQ(list.Unmount("http://h/a"), kOK);
    EXPECT_EQ(list.GetMountPoint(0)->urls, std::vector<std::string>{"http://h/a2/"});
    EXPECT_EQ(list.Forget("Projects"), kOK);
    // Forgetting removes the mount point with the URL it still had, and its shortcut.
    EXPECT_FALSE(Link("mp0"));
    EXPECT_EQ(list.Forget("Projects"), kNoMountPoint);
    EXPECT_EQ(Options(), "MountPointName_mp1: mp1\r\nMountPointURL_mp1_0000: http://h/b/\r\n");
    // Removing the last URL removes the mount point too, which leaves the options file empty.
    EXPECT_EQ(list.Unmount("http://h/b/"), kOK);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(Options(), "");
}

TEST_F(CMountPointListTest, LocalPathsMatchTheirUrls)
{
    CMountPointList list;
    const std::string a = Folder("a");
    ASSERT_EQ(list.Mount("http://h/a/", a), kOK);
    // The paths cover the folder itself, the same with a closing backslash, a file below it whose
    // space becomes "%20", and a folder outside.
    const struct {
        std::string path;
        int32_t rc;
        const char* url;
    } cases[] = {
        {a, kOK, "http://h/a/"},
        {a + "\\", kOK, "http://h/a/"},
        {a + "\\sub dir\\f.txt", kOK, "http://h/a/sub%20dir/f.txt"},
        {Folder("other"), kNoMountPoint, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string url, folder;
        size_t length = 0;
        EXPECT_EQ(list.MatchLocalPath(c.path, url, length, folder), c.rc);
        // In the last case the string must still be empty, as it is not set without a match.
        EXPECT_EQ(url, c.url);
        if (c.rc == kOK) {
            EXPECT_EQ(length, 11u);
            EXPECT_EQ(folder, a);
        }
    }
}

} // namespace
} // namespace kestrum
