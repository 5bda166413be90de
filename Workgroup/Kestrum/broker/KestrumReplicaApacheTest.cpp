// Replicas against a real peer, Apache httpd with mod_dav, driven the way the
// hosts drive Kestrum: the built library loaded by path, reached only through
// the broker's KestrumInterface.
#include "Shared/WrenloClient.h"
#include "Testing/ApacheDavServer.h"
#include "Testing/LoopbackServers.h"
#include "settings/TestFolder.h"
#include "transport/RavelinTestSupport.h"
#include "Win32/Modules.h"
#include "Win32/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using Handle32 = uint32_t;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool IsReadOnly(const fs::path& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

class Apache : public ::testing::Environment {
public:
    static inline std::unique_ptr<wgtest::ApacheDavServer> s_server;
    void SetUp() override { s_server = wgtest::ApacheDavServer::Start(); }
    void TearDown() override { s_server.reset(); }
};
const auto* const kApache = ::testing::AddGlobalTestEnvironment(new Apache);

std::vector<std::string> gReports;
void Log(const char*, int32_t, const char* message) { gReports.push_back(message); }

class KestrumReplicas : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrum::testing::InstallRavelin(RAVELIN_MODULE);
        gReports.clear();
        m_broker = WrenloStart(0, 0, &Log);
        ASSERT_NE(m_broker, nullptr);
        m_module = win32::LoadLibraryA(KESTRUM_LIBRARY);
        ASSERT_NE(m_module, nullptr) << win32::GetModuleLoadError();
        auto initialize = reinterpret_cast<int32_t (*)(WrenloBootstrap)>(
            win32::GetProcAddress(m_module, "KestrumInitialize"));
        ASSERT_EQ(initialize(m_broker), 1);
        m_kestrum = New();
        // Each test its own server folder.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_collection = Apache::s_server->BaseUrl() + "/dav/" + test->name() + "/";
        ASSERT_EQ(K<int32_t (*)(Handle32, const char*)>("MakeCollection")(m_kestrum, m_collection.c_str()), 0);
        m_serverFolder = Apache::s_server->DocumentRoot() / "dav" / test->name();
    }
    void TearDown() override
    {
        for (Handle32 h : m_objects)
            Method<void (*)(Handle32)>("DeleteKestrum", "DeleteKestrumProc")(h);
        if (m_module) {
            reinterpret_cast<void (*)()>(win32::GetProcAddress(m_module, "KestrumTerminate"))();
            win32::FreeLibrary(m_module);
        }
        WrenloStop();
    }

    template <class F>
    F Method(const char* method, const char* proc)
    {
        auto fn = reinterpret_cast<F>(m_broker("KestrumInterface", method, proc));
        EXPECT_NE(fn, nullptr) << method;
        return fn;
    }
    template <class F>
    F K(const char* method)
    {
        return Method<F>(method, ("Kestrum" + std::string(method) + "Proc").c_str());
    }
    Handle32 New()
    {
        Handle32 h = Method<Handle32 (*)(const char*, const char*, const char*, const void*)>(
            "NewKestrum", "NewKestrumProc")("replica-test", "1.0", "en", nullptr);
        EXPECT_NE(h, 0u);
        K<Handle32 (*)(Handle32)>("AddRef")(h);
        m_objects.push_back(h);
        return h;
    }

    // The interface's operations, typed as the hosts call them.
    int32_t Mount(Handle32 h, const std::string& url, const std::string& folder)
    {
        fs::create_directories(folder);
        return K<int32_t (*)(Handle32, const char*, const char*)>("Mount")(h, url.c_str(), folder.c_str());
    }
    std::string ReplicaPath(Handle32 h, const std::string& url)
    {
        char path[260] = "";
        EXPECT_EQ(K<int32_t (*)(Handle32, const char*, char*)>("ReplicaPath")(h, url.c_str(), path), 0);
        return win32::ToNativePath(path);
    }
    int32_t Upload(const std::string& url, const std::string& bytes)
    {
        const std::string source = m_local / "upload.tmp";
        WriteFile(source, bytes);
        return K<int32_t (*)(Handle32, const char*, const char*, const char*, const char*)>("UploadFile")(
            m_kestrum, url.c_str(), source.c_str(), "text/plain", nullptr);
    }
    int32_t Download(Handle32 h, const std::string& url, bool overwriteCurrent = false, bool overwriteModified = false)
    {
        int32_t downloaded = 0;
        const char* type = nullptr;
        return K<int32_t (*)(Handle32, const char*, int32_t*, const char**, int32_t, int32_t, int32_t, const char*)>(
            "DownloadReplica")(h, url.c_str(), &downloaded, &type, overwriteCurrent, false, overwriteModified,
                               nullptr);
    }
    int32_t CheckOut(Handle32 h, const std::string& url, const char*& token, int32_t& timeout)
    {
        int32_t refreshed = 0, downloaded = 0;
        const char* type = nullptr;
        return K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, int32_t*, const char**, int32_t, int32_t,
                             int32_t, int32_t, const char**)>("CheckOutReplica")(
            h, url.c_str(), &refreshed, &timeout, &downloaded, &type, 600, true, true, false, &token);
    }
    int32_t CheckIn(Handle32 h, const std::string& url, const char* token, int32_t& uploaded)
    {
        return K<int32_t (*)(Handle32, const char*, const char*, int32_t*, int32_t, const char*)>("CheckInReplica")(
            h, url.c_str(), "text/plain", &uploaded, false, token);
    }
    struct Server {
        std::string etag;
        int32_t size = 0;
        int32_t rc = 0;
    };
    Server ServerState(Handle32 h, const std::string& url)
    {
        Server s;
        const char *etag = nullptr, *modified = nullptr, *type = nullptr;
        uint8_t digest[16];
        s.rc = K<int32_t (*)(Handle32, const char*, const char**, uint8_t*, const char**, const char**, int32_t*)>(
            "ServerState")(h, url.c_str(), &etag, digest, &modified, &type, &s.size);
        s.etag = etag ? etag : "";
        return s;
    }
    struct Replica {
        int32_t exists = 0, modified = 0, metadataChanged = 0, checkedOutHere = 0;
        std::string etag;
        int32_t rc = 0;
    };
    Replica ReplicaState(Handle32 h, const std::string& url, const char* token = nullptr)
    {
        Replica r;
        const char* etag = nullptr;
        uint8_t digest[16];
        r.rc = K<int32_t (*)(Handle32, const char*, int32_t*, const char**, uint8_t*, int32_t*, int32_t*, int32_t*,
                             const char*)>("ReplicaState")(h, url.c_str(), &r.exists, &etag, digest, &r.modified,
                                                           &r.metadataChanged, &r.checkedOutHere, token);
        r.etag = etag ? etag : "";
        return r;
    }
    int32_t ObtainLock(Handle32 h, const std::string& url)
    {
        int32_t granted = 0;
        return K<int32_t (*)(Handle32, const char*, int32_t*, int32_t, const char**)>("ObtainLocalLock")(
            h, url.c_str(), &granted, 600, nullptr);
    }

    // A lock taken by another program; its token.
    std::string ForeignLock(const std::string& url)
    {
        const std::string headers = m_local / "lock-headers.txt";
        const std::string body = "<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/>"
                                 "</D:lockscope><D:locktype><D:write/></D:locktype><D:owner>mallory</D:owner>"
                                 "</D:lockinfo>";
        EXPECT_EQ(wgtest::RunProgram("/usr/bin/curl", {"-s", "-X", "LOCK", "-H", "Timeout: Second-600", "-H",
                                              "Content-Type: text/xml", "--data", body, "-D", headers, "-o",
                                              "/dev/null", url}),
                  0);
        std::istringstream lines(ReadFile(headers));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Lock-Token:", 0) == 0) {
                const size_t open = line.find('<'), close = line.find('>');
                return line.substr(open + 1, close - open - 1);
            }
        ADD_FAILURE() << "no Lock-Token in " << ReadFile(headers);
        return {};
    }
    void ForeignUnlock(const std::string& url, const std::string& token)
    {
        EXPECT_EQ(wgtest::RunProgram("/usr/bin/curl", {"-s", "-X", "UNLOCK", "-H", "Lock-Token: <" + token + ">", "-o",
                                              "/dev/null", url}),
                  0);
    }

    UserDataScope m_user;
    TestFolder m_local{"replicas"};
    WrenloBootstrap m_broker = nullptr;
    win32::HMODULE m_module = nullptr;
    Handle32 m_kestrum = 0;
    std::vector<Handle32> m_objects;
    std::string m_collection;
    fs::path m_serverFolder;
};

TEST_F(KestrumReplicas, MountListAndCreateCollections)
{
    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    int32_t mounted = 0;
    const char *mountUrl = nullptr, *relative = nullptr;
    char folder[260] = "";
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, int32_t*, const char**, const char**, char*)>("MountInfo")(
                  m_kestrum, (m_collection + "a.txt").c_str(), &mounted, &mountUrl, &relative, folder),
              0);
    EXPECT_EQ(mounted, 1);
    EXPECT_EQ(std::string(mountUrl), m_collection);
    EXPECT_STREQ(relative, "a.txt");

    auto mkcol = K<int32_t (*)(Handle32, const char*)>("MakeCollection");
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "sub/").c_str()), 0);
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "sub").c_str()), 21);
    ASSERT_EQ(Upload(m_collection + "a%20b.txt", "twelve bytes"), 0);
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "a%20b.txt").c_str()), 22);
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "missing/child").c_str()), 15);
    EXPECT_EQ(mkcol(m_kestrum, (Apache::s_server->BaseUrl() + "/").c_str()), -6666);

    // A collection without its slash answers 301 to the slashed URL: followed.
    int32_t exists = 0, isCollection = 0;
    auto existsFn = K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*)>("Exists");
    EXPECT_EQ(existsFn(m_kestrum, (m_collection + "sub").c_str(), &exists, &isCollection), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(isCollection, 1);
    EXPECT_EQ(existsFn(m_kestrum, (m_collection + "none").c_str(), &exists, &isCollection), 0);
    EXPECT_EQ(exists, 0);

    Handle32 list = 0;
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, Handle32*)>("EnumerateCollection2")(m_kestrum,
                                                                                         m_collection.c_str(), &list),
              0);
    const int32_t count = K<int32_t (*)(Handle32, Handle32)>("GetCollectionCount")(m_kestrum, list);
    ASSERT_EQ(count, 3); // the collection itself, sub/ and the file
    auto stamp = K<int32_t (*)(Handle32, Handle32, int32_t, const char**, const char**, const char**, const char**,
                               int32_t*, int32_t*, const char**, const char**, const char**, int32_t*)>(
        "GetCollectionStampwise3");
    bool sawFile = false, sawSub = false;
    for (int32_t i = 0; i < count; ++i) {
        const char *url, *length, *type, *modified, *owner, *name, *localModified;
        int32_t locked = 0, collection = 0, time = 0;
        ASSERT_EQ(stamp(m_kestrum, list, i, &url, &length, &type, &modified, &locked, &collection, &owner, &name,
                        &localModified, &time),
                  1);
        if (std::string(url) == m_collection + "a%20b.txt") {
            sawFile = true;
            EXPECT_STREQ(length, "12");
            EXPECT_STREQ(name, "a b.txt");
            EXPECT_EQ(collection, 0);
            EXPECT_GT(time, 1600000000);
        }
        if (std::string(url) == m_collection + "sub/") {
            sawSub = true;
            EXPECT_EQ(collection, 1);
            EXPECT_STREQ(name, "sub");
        }
    }
    EXPECT_TRUE(sawFile && sawSub);
    const char* url = nullptr;
    EXPECT_EQ(stamp(m_kestrum, list, count, &url, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr),
              0);
    K<void (*)(Handle32, Handle32)>("ReleaseCollection")(m_kestrum, list);
    EXPECT_EQ(K<int32_t (*)(Handle32, Handle32)>("GetCollectionCount")(m_kestrum, list), 0);
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, Handle32*)>("EnumerateCollection2")(
                  m_kestrum, (m_collection + "none/").c_str(), &list),
              3);
    EXPECT_EQ(list, 0u);
}

TEST_F(KestrumReplicas, DownloadCheckOutChangeCheckIn)
{
    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    const std::string doc = m_collection + "doc.txt";
    ASSERT_EQ(Upload(doc, "first version\n"), 0);

    ASSERT_EQ(Download(m_kestrum, doc), 0);
    const std::string replica = ReplicaPath(m_kestrum, doc);
    EXPECT_EQ(ReadFile(replica), "first version\n");
    EXPECT_TRUE(IsReadOnly(replica));
    EXPECT_EQ(Download(m_kestrum, doc), 14) << "a current replica is not fetched again";
    Server server = ServerState(m_kestrum, doc);
    ASSERT_EQ(server.rc, 0);
    EXPECT_EQ(ReplicaState(m_kestrum, doc).etag, server.etag);

    const char* token = nullptr;
    int32_t timeout = 0;
    ASSERT_EQ(CheckOut(m_kestrum, doc, token, timeout), 0);
    ASSERT_NE(token, nullptr);
    const std::string lockToken = token;
    EXPECT_EQ(lockToken.rfind("opaquelocktoken:", 0), 0u);
    EXPECT_GT(timeout, 0);
    EXPECT_FALSE(IsReadOnly(replica)) << "a checked-out replica is writable";
    EXPECT_EQ(ReplicaState(m_kestrum, doc, lockToken.c_str()).checkedOutHere, 1);

    WriteFile(replica, "second version, longer\n");
    EXPECT_EQ(ReplicaState(m_kestrum, doc, lockToken.c_str()).modified, 1);
    int32_t uploaded = 0;
    ASSERT_EQ(CheckIn(m_kestrum, doc, lockToken.c_str(), uploaded), 0);
    EXPECT_EQ(uploaded, 1);
    EXPECT_EQ(ReadFile(m_serverFolder / "doc.txt"), "second version, longer\n");
    EXPECT_TRUE(IsReadOnly(replica)) << "released: read-only again";

    server = ServerState(m_kestrum, doc);
    const Replica after = ReplicaState(m_kestrum, doc);
    EXPECT_EQ(after.etag, server.etag);
    EXPECT_EQ(after.modified, 0);
    EXPECT_EQ(after.checkedOutHere, 0);
    EXPECT_EQ(server.size, 23);
    EXPECT_EQ(Download(m_kestrum, doc), 14);

    // The server holds no lock any more: another client locks at once.
    const std::string foreign = ForeignLock(doc);
    EXPECT_FALSE(foreign.empty());
    ForeignUnlock(doc, foreign);
}

TEST_F(KestrumReplicas, LocksOfOthersAndModifiedReplicas)
{
    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    const std::string doc = m_collection + "shared.txt";
    ASSERT_EQ(Upload(doc, "content\n"), 0);
    ASSERT_EQ(Download(m_kestrum, doc), 0);

    // A lock taken by another program: locked elsewhere.
    const std::string foreign = ForeignLock(doc);
    EXPECT_EQ(ObtainLock(m_kestrum, doc), 6);
    const char* token = nullptr;
    int32_t timeout = 0;
    EXPECT_EQ(CheckOut(m_kestrum, doc, token, timeout), 6);
    int32_t locked = 0, ours = 0, here = 0;
    const char *recorded, *user, *id, *current, *database;
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, int32_t*, const char**, const char**,
                            const char**, const char**, const char**, const char*)>("LockState")(
                  m_kestrum, doc.c_str(), &locked, &ours, &here, &recorded, &user, &id, &current, &database, nullptr),
              0);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(ours, 0);
    EXPECT_STREQ(user, "mallory");
    EXPECT_EQ(std::string(database).rfind("MountID:", 0), 0u);
    ForeignUnlock(doc, foreign);

    // A second client, with a mount point (and MountID) of its own for the
    // same folder, meets the first one's check-out lock.
    Handle32 second = New();
    const std::string otherUrl = "http://localhost:" + std::to_string(Apache::s_server->Port()) +
                                 m_collection.substr(m_collection.find("/dav/"));
    ASSERT_EQ(Mount(second, otherUrl, m_local / "second"), 0);
    ASSERT_EQ(CheckOut(m_kestrum, doc, token, timeout), 0);
    const std::string ownToken = token;
    const char* secondToken = nullptr;
    EXPECT_EQ(CheckOut(second, otherUrl + "shared.txt", secondToken, timeout), 6);
    EXPECT_EQ(secondToken, nullptr);

    // The first client's own replica, modified, is not clobbered.
    const std::string replica = ReplicaPath(m_kestrum, doc);
    WriteFile(replica, "local work\n");
    EXPECT_EQ(Download(m_kestrum, doc, true, false), 13);
    EXPECT_EQ(ReadFile(replica), "local work\n");
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*)>("CancelLocalLock")(m_kestrum, doc.c_str(),
                                                                                    ownToken.c_str()),
              0);
    EXPECT_EQ(ObtainLock(second, otherUrl + "shared.txt"), 0) << "the cancelled lock is gone from the server";
}

TEST_F(KestrumReplicas, FailedDownloadsKeepWhatWasThere)
{
    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    const std::string local = m_local / "kept.txt";
    WriteFile(local, "precious\n");
    const char* type = nullptr;
    auto downloadFile = K<int32_t (*)(Handle32, const char*, const char*, const char**, const char*)>("DownloadFile");
    EXPECT_EQ(downloadFile(m_kestrum, (m_collection + "missing.txt").c_str(), local.c_str(), &type, nullptr), 3);
    EXPECT_EQ(ReadFile(local), "precious\n");
    int32_t status = 0;
    K<int32_t (*)(Handle32, int32_t*)>("LastHTTPStatus")(m_kestrum, &status);
    EXPECT_EQ(status, 404);

    // A transfer cut off in the middle of the body.
    wgtest::ScriptedHttpServer broken({wgtest::ScriptedHttpServer::Reply{
        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nETag: \"x\"\r\n\r\npartial", false, true}});
    EXPECT_LT(downloadFile(m_kestrum, (broken.BaseUrl() + "/f").c_str(), local.c_str(), &type, nullptr), 0);
    EXPECT_EQ(ReadFile(local), "precious\n");
    EXPECT_EQ(fs::directory_iterator(m_local.Path()) == fs::directory_iterator(), false);
    for (const auto& entry : fs::directory_iterator(m_local.Path()))
        EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << "no partial file left";

    // An upload into a missing collection: the server's 409.
    EXPECT_EQ(Upload(m_collection + "no/such/file.txt", "x"), 15);
}

} // namespace
