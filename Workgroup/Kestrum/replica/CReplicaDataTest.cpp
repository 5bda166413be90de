/*
 * Checks how server URLs map to replica folders. The first two tests work on strings alone: one
 * turns hosts into folder names, the other splits a URL into scheme, host and path. The fixture
 * tests mount collections on real folders below a user folder, then check the cached path mapping,
 * the database and lock state kept per collection, and the rules for named and suggested folders.
 * Each of these builds its own CReplicaData as a local, which ends before the fixture's user
 * folder does.
 */
#include "Workgroup/Kestrum/replica/CReplicaData.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/settings/OptionsFile.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"

#include "Platform/Win32/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrum {
namespace {

namespace fs = std::filesystem;

TEST(FolderNameFromHost, FirstLabelOrWholeAddressWithThePort)
{
    const struct {
        const char* host;
        const char* name; // null: refused
    } cases[] = {
        {"server.example.com", "server"},
        {"server.example.com:8080", "server_8080"},
        {"server", "server"},
        {"my-host.lan", "my-host"},
        {"10.0.0.7", "10.0.0.7"},
        {"10.0.0.7:81", "10.0.0.7_81"},
        {"host.10", nullptr},     // a letter after a numeric label
        {"server.:80", nullptr},  // empty label
        {".example", nullptr},
        {"a:1:2", nullptr},
        {"host:", nullptr},
        {"under_score", nullptr},
        {"[::1]", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // The preset text lets the last check prove that a refused host leaves the caller's string
        // alone.
        std::string name = "untouched";
        EXPECT_EQ(FolderNameFromHost(c.host, name), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "untouched");
    }
}

TEST(SplitURL, SchemeHostAndPath)
{
    UrlSplit split;
    ASSERT_TRUE(SplitURL("http://h:81/a/b", split));
    EXPECT_EQ(split.scheme, "http");
    EXPECT_EQ(split.host, "h:81");
    EXPECT_EQ(split.path, "a/b");
    // The same split is used again, so an empty path shows that "a/b" from the first URL was
    // cleared.
    ASSERT_TRUE(SplitURL("http://h", split));
    EXPECT_EQ(split.path, "");
    for (const char* bad : {"://h/", "http:/h", "http:///a", "h/a"})
        EXPECT_FALSE(SplitURL(bad, split)) << bad;
}

class CReplicaDataTest : public ::testing::Test {
protected:
    // Makes a real folder below the user folder and returns its Windows form, since mapped paths
    // are compared with backslashes.
    std::string Folder(const std::string& name)
    {
        const std::string native = m_user.Folder() / name;
        fs::create_directories(native);
        return win32::ToWindowsPath(native);
    }
    UserDataScope m_user;
};

TEST_F(CReplicaDataTest, AnswersFromItsCacheUntilTheOptionsChange)
{
    CReplicaData data;
    const std::string a = Folder("a");
    ASSERT_EQ(data.MountCollection("http://h/a/", a), kOK);
    std::string folder, path, mountUrl, key;
    ASSERT_EQ(data.MountPointAndPath("http://h/a/x/y.txt", folder, path, mountUrl, key), kOK);
    EXPECT_EQ(path, a + "\\x\\y.txt");
    // The cached answer does not look at the disk again.
    fs::remove_all(win32::ToNativePath(a + "\\x"));
    ASSERT_EQ(data.MountPointAndPath("http://h/a/x/y.txt", folder, path, mountUrl, key), kOK);
    // The first call created x on its way to y.txt. Its absence here shows that the second answer
    // came from the cache.
    EXPECT_FALSE(fs::exists(win32::ToNativePath(a + "\\x")));
    // Another program changes the options: the answer is computed afresh.
    ASSERT_TRUE(SetOption("Unrelated", "1"));
    ASSERT_EQ(data.MountPointAndPath("http://h/a/x/y.txt", folder, path, mountUrl, key), kOK);
    EXPECT_TRUE(fs::is_directory(win32::ToNativePath(a + "\\x")));
}

TEST_F(CReplicaDataTest, TheDatabaseFollowsTheMountPointOfTheUrl)
{
    CReplicaData data;
    ASSERT_EQ(data.MountCollection("http://h/a/", Folder("a")), kOK);
    ASSERT_EQ(data.MountCollection("http://h/b/", Folder("b")), kOK);
    ASSERT_EQ(data.SetLockInfo("http://h/a/doc", "token-a", "owner"), kOK);
    ASSERT_EQ(data.SetLockInfo("http://h/b/doc", "token-b", "owner"), kOK);
    std::string uidA, uidB, again;
    ASSERT_EQ(data.GetDatabaseUID("http://h/a/doc", uidA), kOK);
    ASSERT_EQ(data.GetDatabaseUID("http://h/b/doc", uidB), kOK);
    // The collection's own URL must give the same database as a document below it.
    ASSERT_EQ(data.GetDatabaseUID("http://h/a/", again), kOK);
    EXPECT_NE(uidA, uidB);
    EXPECT_EQ(again, uidA);
    ReplicaState state;
    // Asking for b and then a makes the object change databases between calls; a token from the
    // wrong one would show.
    ASSERT_EQ(data.ReplicaState("http://h/b/doc", state), kOK);
    EXPECT_EQ(state.lockToken, "token-b");
    ASSERT_EQ(data.ReplicaState("http://h/a/doc", state), kOK);
    EXPECT_EQ(state.lockToken, "token-a");
    EXPECT_EQ(data.ReplicaState("http://h/c/doc", state), kNoMountPoint);
}

TEST_F(CReplicaDataTest, NamedAndSuggestedFoldersNeedARoot)
{
    CReplicaData data;
    std::string folder, mountUrl;
    EXPECT_EQ(data.SuggestMountPoint("http://server:8080/a", folder, mountUrl), kNoRootToSuggest);
    EXPECT_EQ(data.MountNamed("http://server/a/", "Share"), kNoMountPointRoot);
    const std::string root = Folder("root");
    ASSERT_EQ(data.MountPoints().SetRoot(root), kOK);
    ASSERT_EQ(data.SuggestMountPoint("http://server:8080/a", folder, mountUrl), kOK);
    // The port's colon cannot stand in a folder name, so server:8080 becomes server_8080. The
    // mount URL drops the path.
    EXPECT_EQ(folder, root + "\\server_8080");
    EXPECT_EQ(mountUrl, "http://server:8080/");
    for (const char* name : {"..", ".", "a\\b", "c:", "a/b"})
        EXPECT_EQ(data.MountNamed("http://server/a/", name), kNoLocalForm) << name;
    // A refused name must leave no mount behind.
    EXPECT_EQ(data.MountPoints().GetCount(), 0);
}

} // namespace
} // namespace kestrum
