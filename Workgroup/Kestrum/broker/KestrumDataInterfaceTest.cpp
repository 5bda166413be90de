// The replica database as hosts reach it: every KestrumDataInterface method
// of the built library, looked up through the broker by name.
#include "Platform/Win32/Paths.h"
#include "Workgroup/Kestrum/broker/LoadedKestrum.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Handle32 = uint32_t;

std::vector<std::string>& gReports = LoadedKestrum::Reports();

class KestrumDataInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_library = std::make_unique<LoadedKestrum>();
        ASSERT_TRUE(m_library->IsLoaded());
        m_data = D<Handle32 (*)()>("NewKestrumData", "NewKestrumDataProc")();
        ASSERT_NE(m_data, 0u);
        D<Handle32 (*)(Handle32)>("AddRef", "KestrumDataAddRefProc")(m_data);
        gReports.clear();
    }
    void TearDown() override
    {
        if (m_data)
            D<void (*)(Handle32)>("DeleteKestrumData", "DeleteKestrumDataProc")(m_data);
        m_library.reset();
        EXPECT_TRUE(gReports.empty()) << gReports.front();
    }

    template <class F>
    F D(const char* method, std::string proc = {})
    {
        if (proc.empty())
            proc = "KestrumData" + std::string(method) + "Proc";
        return m_library->Method<F>("KestrumDataInterface", method, proc);
    }

    // A folder in the Windows form, created unless told otherwise.
    std::string Folder(const std::string& name, bool create = true)
    {
        const std::string native = m_user.Folder() / name;
        if (create)
            fs::create_directories(native);
        return win32::ToWindowsPath(native);
    }
    std::string Native(const std::string& windowsPath) { return win32::ToNativePath(windowsPath); }

    int32_t MountPointAndPath(const std::string& url, std::string& folder, std::string& path, std::string& mountUrl,
                              std::string& key)
    {
        static auto fn = D<int32_t (*)(Handle32, const char*, char*, char*, const char**, const char**)>(
            "MountPointAndPath");
        char folderBuffer[260], pathBuffer[260];
        std::memset(folderBuffer, 'x', sizeof folderBuffer);
        std::memset(pathBuffer, 'x', sizeof pathBuffer);
        const char* m = "stale";
        const char* k = "stale";
        const int32_t rc = fn(m_data, url.c_str(), folderBuffer, pathBuffer, &m, &k);
        EXPECT_NE(m, nullptr);
        EXPECT_NE(k, nullptr);
        folder = rc == 0 ? folderBuffer : "";
        path = rc == 0 ? pathBuffer : "";
        mountUrl = m ? m : "";
        key = k ? k : "";
        return rc;
    }

    UserDataScope m_user;
    std::unique_ptr<LoadedKestrum> m_library;
    Handle32 m_data = 0;
};

const uint8_t kDigest[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST_F(KestrumDataInterface, MountsFoldersAndSuggestions)
{
    auto getRoot = D<int32_t (*)(Handle32, char*)>("GetMountPointRoot");
    auto setRoot = D<int32_t (*)(Handle32, const char*)>("SetMountPointRoot");
    char buffer[260];
    EXPECT_EQ(getRoot(m_data, buffer), -6643);
    EXPECT_EQ(getRoot(m_data, nullptr), -6653);
    EXPECT_EQ(setRoot(m_data, nullptr), -6653);
    const std::string root = Folder("root", false);
    ASSERT_EQ(setRoot(m_data, root.c_str()), 0);
    ASSERT_EQ(getRoot(m_data, buffer), 0);
    EXPECT_EQ(std::string(buffer), root);

    auto suggest = D<int32_t (*)(Handle32, const char*, char*, const char**)>("SuggestMountPoint");
    const char* mountUrl = nullptr;
    ASSERT_EQ(suggest(m_data, "http://server.example.com:8080/dav/a/b.indd", buffer, &mountUrl), 0);
    EXPECT_EQ(std::string(buffer), root + "\\server_8080");
    EXPECT_STREQ(mountUrl, "http://server.example.com:8080/");
    fs::create_directories(Native(root + "\\server_8080"));
    ASSERT_EQ(suggest(m_data, "http://server.example.com:8080", buffer, &mountUrl), 0);
    EXPECT_EQ(std::string(buffer), root + "\\server_80801");
    ASSERT_EQ(suggest(m_data, "https://10.0.0.7/x/", buffer, &mountUrl), 0);
    EXPECT_EQ(std::string(buffer), root + "\\10.0.0.7");
    EXPECT_EQ(suggest(m_data, "http://bad_host/", buffer, &mountUrl), -6666);
    EXPECT_EQ(suggest(m_data, "no scheme", buffer, &mountUrl), -6666);

    auto mountNamed = D<int32_t (*)(Handle32, const char*, const char*)>("MountNamed");
    const std::string longName = "A team share with a rather long name";
    ASSERT_EQ(mountNamed(m_data, "http://other.example/x/", longName.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(Native(root + "\\" + longName.substr(0, 28))));
    ASSERT_EQ(mountNamed(m_data, "http://other.example/y/", longName.c_str()), 0); // the same mount point
    EXPECT_EQ(mountNamed(m_data, "http://third.example/", "../outside"), -6638);
    EXPECT_EQ(mountNamed(m_data, "nourl", "Name"), -6666);

    auto mount = D<int32_t (*)(Handle32, const char*, const char*)>("MountCollection");
    const std::string main = Folder("main");
    ASSERT_EQ(mount(m_data, "http://server.example.com:8080/dav/", main.c_str()), 0);
    EXPECT_EQ(mount(m_data, "http://server.example.com:8080/dav/sub/", Folder("sub").c_str()), 18);
    EXPECT_EQ(mount(m_data, "server.example.com/dav/", main.c_str()), -6666);

    auto name = D<int32_t (*)(Handle32, const char*, const char*)>("NameMountPoint");
    EXPECT_EQ(name(m_data, "Main", main.c_str()), 0);
    EXPECT_EQ(name(m_data, longName.c_str(), main.c_str()), 19);

    auto enumerate = D<Handle32 (*)(Handle32)>("EnumerateMountPoints");
    auto info = D<int32_t (*)(Handle32, Handle32, int32_t, const char**, char*, const char**)>("GetMountPointInfo");
    auto count = D<int32_t (*)(Handle32, Handle32)>("GetMountCount");
    auto release = D<void (*)(Handle32, Handle32)>("ReleaseMountEnumeration");
    const Handle32 e = enumerate(m_data);
    ASSERT_NE(e, 0xFFFFFFFFu);
    ASSERT_EQ(count(m_data, e), 2);
    const char* displayName = nullptr;
    const char* urls = nullptr;
    ASSERT_EQ(info(m_data, e, 0, &displayName, buffer, &urls), 1);
    EXPECT_EQ(std::string(displayName), longName);
    EXPECT_EQ(std::string(buffer), root + "\\" + longName.substr(0, 28));
    EXPECT_EQ(std::string(urls, 48), std::string("http://other.example/x/\0http://other.example/y/\0\0", 48));
    ASSERT_EQ(info(m_data, e, 1, &displayName, buffer, &urls), 1);
    EXPECT_STREQ(displayName, "Main");
    EXPECT_EQ(std::string(buffer), main);
    EXPECT_STREQ(urls, "http://server.example.com:8080/dav/");
    EXPECT_EQ(info(m_data, e, 2, &displayName, buffer, &urls), 0);
    EXPECT_EQ(info(m_data, e + 1, 0, &displayName, buffer, &urls), 0);
    release(m_data, e);
    EXPECT_EQ(info(m_data, e, 0, &displayName, buffer, &urls), 0);
    release(m_data, e); // unknown: ignored

    auto forget = D<int32_t (*)(Handle32, const char*)>("ForgetMountPoint");
    auto unmount = D<int32_t (*)(Handle32, const char*)>("Unmount");
    EXPECT_EQ(forget(m_data, longName.c_str()), 0);
    EXPECT_EQ(forget(m_data, longName.c_str()), 16);
    EXPECT_EQ(unmount(m_data, "http://server.example.com:8080/dav/"), 0);
    EXPECT_EQ(count(m_data, 0), 0);
}

TEST_F(KestrumDataInterface, UrlsMapToLocalPathsAndRecords)
{
    auto mount = D<int32_t (*)(Handle32, const char*, const char*)>("MountCollection");
    const std::string main = Folder("main");
    const std::string base = "http://server.example.com/dav/";
    ASSERT_EQ(mount(m_data, base.c_str(), main.c_str()), 0);

    std::string folder, path, mountUrl, key;
    const std::string url = base + "My%20Folder/sub/doc.indd";
    ASSERT_EQ(MountPointAndPath(url, folder, path, mountUrl, key), 0);
    EXPECT_EQ(folder, main);
    EXPECT_EQ(path, main + "\\My Folder\\sub\\doc.indd");
    EXPECT_EQ(mountUrl, base);
    EXPECT_EQ(key, "My Folder/sub/doc.indd");
    EXPECT_TRUE(fs::is_directory(Native(main + "\\My Folder\\sub")));
    EXPECT_FALSE(fs::exists(Native(path)));
    const std::string docPath = path;
    ASSERT_EQ(MountPointAndPath(base + "caf%C3%A9/", folder, path, mountUrl, key), 0);
    EXPECT_EQ(key, "caf\xC3\xA9/");
    EXPECT_EQ(MountPointAndPath("http://elsewhere/a", folder, path, mountUrl, key), 16);
    EXPECT_EQ(MountPointAndPath(base + "a//b", folder, path, mountUrl, key), -6666);

    auto setLock = D<int32_t (*)(Handle32, const char*, const char*, const char*)>("SetLockInfo");
    auto getLock = D<int32_t (*)(Handle32, const char*, const char**, const char**)>("GetLockInfo");
    auto setETag = D<int32_t (*)(Handle32, const char*, const char*, const uint8_t*)>("SetETagMD5");
    auto getETag = D<int32_t (*)(Handle32, const char*, const char**, uint8_t*)>("GetETagMD5");
    auto modification = D<int32_t (*)(Handle32, const char*, int32_t*, int32_t*)>("GetModificationState");
    auto setMetadata = D<int32_t (*)(Handle32, const char*)>("SetMetadataChanged");
    auto state = D<int32_t (*)(Handle32, const char*, int32_t*, const char**, uint8_t*, int32_t*, int32_t*,
                               const char**, const char**)>("ReplicaState");
    auto remove = D<int32_t (*)(Handle32, const char*)>("DeleteOldRecord");
    auto uid = D<int32_t (*)(Handle32, const char*, const char**)>("GetDatabaseUID");

    ASSERT_EQ(setLock(m_data, url.c_str(), "opaquelocktoken:1", "owner"), 0);
    const char* token = nullptr;
    const char* owner = nullptr;
    ASSERT_EQ(getLock(m_data, url.c_str(), &token, &owner), 0);
    EXPECT_STREQ(token, "opaquelocktoken:1");
    EXPECT_STREQ(owner, "owner");

    std::ofstream(Native(docPath), std::ios::binary) << "content";
    ASSERT_TRUE(fs::exists(Native(docPath))) << Native(docPath);
    ASSERT_EQ(setETag(m_data, url.c_str(), "\"e1\"", kDigest), 0);
    const char* etag = nullptr;
    uint8_t digest[16] = {};
    ASSERT_EQ(getETag(m_data, url.c_str(), &etag, digest), 0);
    EXPECT_STREQ(etag, "\"e1\"");
    EXPECT_EQ(std::memcmp(digest, kDigest, 16), 0);
    int32_t modified = 7, metadata = 7;
    ASSERT_EQ(modification(m_data, url.c_str(), &modified, &metadata), 0);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(metadata, 0);
    std::ofstream(Native(docPath), std::ios::binary) << "longer content";
    ASSERT_EQ(modification(m_data, url.c_str(), &modified, nullptr), 0);
    EXPECT_EQ(modified, 1);
    ASSERT_EQ(setMetadata(m_data, url.c_str()), 0);

    int32_t exists = 0;
    ASSERT_EQ(state(m_data, url.c_str(), &exists, &etag, digest, &modified, &metadata, &token, &owner), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_STREQ(etag, "\"e1\"");
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(metadata, 1);
    EXPECT_STREQ(token, "opaquelocktoken:1");
    ASSERT_EQ(state(m_data, url.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    const char* first = nullptr;
    ASSERT_EQ(uid(m_data, url.c_str(), &first), 0);
    const std::string firstUid = first;
    EXPECT_EQ(firstUid.substr(0, 8), "MountID:");
    EXPECT_TRUE(fs::exists(Native(main + "\\workflow_database.sys")));
    const std::string other = Folder("other");
    ASSERT_EQ(mount(m_data, "http://other.example/", other.c_str()), 0);
    const char* second = nullptr;
    ASSERT_EQ(uid(m_data, "http://other.example/file", &second), 0);
    EXPECT_NE(std::string(second), firstUid);
    ASSERT_EQ(uid(m_data, url.c_str(), &first), 0);
    EXPECT_EQ(std::string(first), firstUid);
    ASSERT_EQ(uid(m_data, base.c_str(), &first), 0); // the mount point's own URL names its database too
    EXPECT_EQ(std::string(first), firstUid);
    EXPECT_EQ(setLock(m_data, base.c_str(), "t", "o"), -6666); // but has no record key

    auto match = D<int32_t (*)(Handle32, const char*, const char**, const char**)>("MatchMountPoint");
    const char* matchedUrl = nullptr;
    const char* relative = nullptr;
    ASSERT_EQ(match(m_data, docPath.c_str(), &matchedUrl, &relative), 0);
    EXPECT_STREQ(matchedUrl, base.c_str());
    EXPECT_STREQ(relative, "My%20Folder/sub/doc.indd");
    EXPECT_EQ(match(m_data, Folder("unmounted").c_str(), &matchedUrl, &relative), 16);

    ASSERT_EQ(remove(m_data, url.c_str()), 0);
    EXPECT_EQ(remove(m_data, url.c_str()), 20);
    ASSERT_EQ(getLock(m_data, url.c_str(), &token, &owner), 0);
    EXPECT_STREQ(token, "");
}

// A segment that decodes to ".", "..", a separator, a drive colon or a NUL
// never places or creates anything outside the mount folder.
TEST_F(KestrumDataInterface, SegmentsThatLeaveTheMountFolderAreRefused)
{
    auto mount = D<int32_t (*)(Handle32, const char*, const char*)>("MountCollection");
    auto setLock = D<int32_t (*)(Handle32, const char*, const char*, const char*)>("SetLockInfo");
    const std::string main = Folder("area/main");
    ASSERT_EQ(mount(m_data, "http://h/dav/", main.c_str()), 0);
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(m_user.Folder() / "area"))
            names.insert(e.path().string());
        return names;
    };
    const std::set<std::string> before = listing();
    for (const char* tail : {"../escape.txt", "%2e%2e/escape.txt", "%2E%2e", "..", "./x", "%2e/x", "sub/../../x",
                             "a%2Fb/x", "a%2f..%2fb", "..%2Fescape", "a%5C..%5Cb/x", "a%5Cb", "C%3A/x", "C:x",
                             "a%00b/x", "x%00"}) {
        SCOPED_TRACE(tail);
        const std::string url = std::string("http://h/dav/") + tail;
        std::string folder, path, mountUrl, key;
        EXPECT_EQ(MountPointAndPath(url, folder, path, mountUrl, key), -6666);
        EXPECT_EQ(setLock(m_data, url.c_str(), "t", "o"), -6666);
    }
    std::set<std::string> after = listing();
    after.erase(Native(main + "\\workflow_database.sys"));
    after.erase(Native(main + "\\sub"));
    EXPECT_EQ(after, before);
}

} // namespace
