// Replicas against a real peer, Apache httpd with mod_dav, driven the way the
// hosts drive Kestrum: the built library loaded by path, reached only through
// the broker's KestrumInterface.
#include "Platform/Win32/Paths.h"
#include "Workgroup/Kestrum/broker/LoadedKestrum.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"
#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"
#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/NginxDavServer.h"
#include "Workgroup/Testing/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using Handle32 = uint32_t;
namespace fs = std::filesystem;

using wgtest::ReadFile;
using wgtest::WriteFile;

// Looks at the owner's write bit alone. A missing file counts as not read-only, because its
// permissions are perms::unknown, which has the write bit set.
bool IsReadOnly(const fs::path& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// One Apache serves the whole test run: GoogleTest calls this SetUp before the first test and
// TearDown after the last. The server is a static member so that fixtures can reach it without
// holding the environment object.
class Apache : public ::testing::Environment {
public:
    static inline std::unique_ptr<wgtest::ApacheDavServer> s_server;
    void SetUp() override { s_server = wgtest::ApacheDavServer::Start(); }
    void TearDown() override { s_server.reset(); }
};
// Registered during static initialization, before the tests are run. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
const auto* const kApache = ::testing::AddGlobalTestEnvironment(new Apache);

// Loads the library anew for each test, creates one replica manager and gives the test a server
// folder named after itself. The helpers wrap the broker calls and hand back their numeric results
// unchanged, because many tests expect a failure code. 0 means success, positive numbers are
// outcomes such as 6 (locked by somebody else) or 14 (replica already current), and other failures
// are negative.
class KestrumReplicas : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrum::testing::InstallRavelin(RAVELIN_MODULE);
        m_library = std::make_unique<LoadedKestrum>();
        ASSERT_TRUE(m_library->IsLoaded());
        m_kestrum = New();
        // Each test its own server folder.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Ends in a slash, so tests form URLs by appending a relative name directly.
        m_collection = Apache::s_server->BaseUrl() + "/dav/" + test->name() + "/";
        // The collection is made through Kestrum itself. An existing one would answer 21, so the
        // folder must not be there yet when the test starts.
        ASSERT_EQ(K<int32_t (*)(Handle32, const char*)>("MakeCollection")(m_kestrum, m_collection.c_str()), 0);
        // The same folder on the server's disk, which lets a test check the stored bytes without
        // asking Kestrum.
        m_serverFolder = Apache::s_server->DocumentRoot() / "dav" / test->name();
    }
    void TearDown() override
    {
        // TearDown also runs after an ASSERT in SetUp has failed, so the library may be missing or
        // not loaded. The objects go first because the procedure that deletes them lives in the
        // library that is reset afterwards.
        if (m_library && m_library->IsLoaded())
            for (Handle32 h : m_objects)
                Method<void (*)(Handle32)>("DeleteKestrum", "DeleteKestrumProc")(h);
        m_library.reset();
    }

    template <class F>
    F Method(const char* method, const char* proc)
    {
        // The procedure is found by its names, so the compiler cannot compare F with the real
        // signature. Each F written in the tests has to match the procedure's parameters exactly.
        return m_library->Method<F>("KestrumInterface", method, proc);
    }
    template <class F>
    F K(const char* method)
    {
        // Builds the procedure name from the method name: "Mount" becomes "KestrumMountProc".
        // NewKestrum and DeleteKestrum do not follow this pattern and go through Method directly.
        return Method<F>(method, ("Kestrum" + std::string(method) + "Proc").c_str());
    }
    Handle32 New()
    {
        Handle32 h = Method<Handle32 (*)(const char*, const char*, const char*, const void*)>(
            "NewKestrum", "NewKestrumProc")("replica-test", "1.0", "en", nullptr);
        EXPECT_NE(h, 0u);
        // An object's count starts at 0, so its creator adds the first reference. The handle is
        // also remembered for TearDown, which means that a test calling New need not delete what
        // it gets.
        K<Handle32 (*)(Handle32)>("AddRef")(h);
        m_objects.push_back(h);
        return h;
    }

    // The interface's operations, typed as the hosts call them.
    int32_t Mount(Handle32 h, const std::string& url, const std::string& folder)
    {
        // The local folder is made before the call, so Mount is given a directory that exists.
        fs::create_directories(folder);
        return K<int32_t (*)(Handle32, const char*, const char*)>("Mount")(h, url.c_str(), folder.c_str());
    }
    std::string ReplicaPath(Handle32 h, const std::string& url)
    {
        // The call is not told the buffer's size, so the array has to be big enough for whatever
        // path comes back. ToNativePath then turns the result into a path that the tests can open.
        char path[260] = "";
        EXPECT_EQ(K<int32_t (*)(Handle32, const char*, char*)>("ReplicaPath")(h, url.c_str(), path), 0);
        return win32::ToNativePath(path);
    }
    int32_t Upload(const std::string& url, const std::string& bytes)
    {
        // Every upload goes through this one scratch file, overwriting the bytes of the one
        // before. It stays in m_local until the folder itself is removed.
        const std::string source = m_local / "upload.tmp";
        WriteFile(source, bytes);
        return K<int32_t (*)(Handle32, const char*, const char*, const char*, const char*)>("UploadFile")(
            m_kestrum, url.c_str(), source.c_str(), "text/plain", nullptr);
    }
    int32_t Download(Handle32 h, const std::string& url, bool overwriteCurrent = false, bool overwriteModified = false)
    {
        // The flag and the content type are required by the call but dropped here; tests judge by
        // the code. With both overwrite arguments false a current replica gives 14, and a locally
        // changed one gives 13 when only overwriteCurrent is true.
        int32_t downloaded = 0;
        const char* type = nullptr;
        return K<int32_t (*)(Handle32, const char*, int32_t*, const char**, int32_t, int32_t, int32_t, const char*)>(
            "DownloadReplica")(h, url.c_str(), &downloaded, &type, overwriteCurrent, false, overwriteModified,
                               nullptr);
    }
    int32_t CheckOut(Handle32 h, const std::string& url, const char*& token, int32_t& timeout)
    {
        // Asks for a lock of 600 seconds and reports the granted time in timeout. The token comes
        // back as a pointer that is not freed here; two tests copy it into a std::string before
        // going on.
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
        // The code is stored in rc rather than asserted, because tests also look at the fields
        // after a nonzero answer: a 204 gives rc 4 and still an ETag.
        Server s;
        const char *etag = nullptr, *modified = nullptr, *type = nullptr;
        // The call writes a digest, so it needs the 16 bytes although no test reads them.
        uint8_t digest[16];
        s.rc = K<int32_t (*)(Handle32, const char*, const char**, uint8_t*, const char**, const char**, int32_t*)>(
            "ServerState")(h, url.c_str(), &etag, digest, &modified, &type, &s.size);
        // A null pointer stands for a missing ETag, and a std::string must not be built from null.
        // Copying also keeps the value beyond later calls.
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
        // The token is passed on as it is and may be null. The test that expects checkedOutHere to
        // be 1 hands over the token from its own check-out.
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
        // The null last argument means that the token is not asked for, and granted is not looked
        // at. This helper therefore suits tests that care just for the return code and do not need
        // to name the lock later.
        return K<int32_t (*)(Handle32, const char*, int32_t*, int32_t, const char**)>("ObtainLocalLock")(
            h, url.c_str(), &granted, 600, nullptr);
    }

    // A lock taken by another program; its token.
    std::string ForeignLock(const std::string& url)
    {
        // The lock is requested by curl, a separate process that shares no state with Kestrum. The
        // response headers go to a file because the token is read from there, while the body is
        // thrown away.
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
                // Takes what stands between the angle brackets. For "Lock-Token: <abc>" open is 12
                // and close is 16, so substr(13, 3) gives "abc".
                const size_t open = line.find('<'), close = line.find('>');
                return line.substr(open + 1, close - open - 1);
            }
        // Without its -f option curl also exits with 0 when the server refuses the request, so a
        // refused LOCK passes the check above and is noticed here, by the missing header.
        ADD_FAILURE() << "no Lock-Token in " << ReadFile(headers);
        return {};
    }
    void ForeignUnlock(const std::string& url, const std::string& token)
    {
        // The header needs the angle brackets that ForeignLock stripped. The exit code shows that
        // the server answered, not that it removed the lock.
        EXPECT_EQ(wgtest::RunProgram("/usr/bin/curl", {"-s", "-X", "UNLOCK", "-H", "Lock-Token: <" + token + ">", "-o",
                                              "/dev/null", url}),
                  0);
    }

    // Members are destroyed in reverse order, so the library, already reset by TearDown, goes
    // before the local folder and the user data it works with.
    UserDataScope m_user;
    TestFolder m_local{"replicas"};
    std::unique_ptr<LoadedKestrum> m_library;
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
    // The URL is split at its mount point: the part that was mounted comes back in mountUrl and
    // the rest, "a.txt", in relative. No such file exists at this point, and the call does not
    // mind.
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, int32_t*, const char**, const char**, char*)>("MountInfo")(
                  m_kestrum, (m_collection + "a.txt").c_str(), &mounted, &mountUrl, &relative, folder),
              0);
    EXPECT_EQ(mounted, 1);
    EXPECT_EQ(std::string(mountUrl), m_collection);
    EXPECT_STREQ(relative, "a.txt");

    auto mkcol = K<int32_t (*)(Handle32, const char*)>("MakeCollection");
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "sub/").c_str()), 0);
    // Asked for without its slash, the collection made one line earlier is still recognized, hence
    // 21. Below, 22 tells of a plain file at that URL and 15 of a missing parent collection.
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "sub").c_str()), 21);
    ASSERT_EQ(Upload(m_collection + "a%20b.txt", "twelve bytes"), 0);
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "a%20b.txt").c_str()), 22);
    EXPECT_EQ(mkcol(m_kestrum, (m_collection + "missing/child").c_str()), 15);
    // The server's root lies outside /dav/ and gets a negative code instead of one of the outcomes
    // above.
    EXPECT_EQ(mkcol(m_kestrum, (Apache::s_server->BaseUrl() + "/").c_str()), -6666);

    // A collection without its slash answers 301 to the slashed URL: followed.
    int32_t exists = 0, isCollection = 0;
    auto existsFn = K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*)>("Exists");
    EXPECT_EQ(existsFn(m_kestrum, (m_collection + "sub").c_str(), &exists, &isCollection), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(isCollection, 1);
    // A missing resource is a successful answer here: the call returns 0 and the result is in
    // exists. Callers must look at both.
    EXPECT_EQ(existsFn(m_kestrum, (m_collection + "none").c_str(), &exists, &isCollection), 0);
    EXPECT_EQ(exists, 0);

    Handle32 list = 0;
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, Handle32*)>("EnumerateCollection2")(m_kestrum,
                                                                                         m_collection.c_str(), &list),
              0);
    const int32_t count = K<int32_t (*)(Handle32, Handle32)>("GetCollectionCount")(m_kestrum, list);
    ASSERT_EQ(count, 3); // the collection itself, sub/ and the file
    // Unlike the other calls, this one returns 1 for an entry and 0 for an index past the end.
    // Valid indexes run from 0 to count - 1.
    auto stamp = K<int32_t (*)(Handle32, Handle32, int32_t, const char**, const char**, const char**, const char**,
                               int32_t*, int32_t*, const char**, const char**, const char**, int32_t*)>(
        "GetCollectionStampwise3");
    // The entries may come in any order, so they are recognized by URL. Without these flags a
    // missing entry would just skip its checks and the test would pass.
    bool sawFile = false, sawSub = false;
    for (int32_t i = 0; i < count; ++i) {
        const char *url, *length, *type, *modified, *owner, *name, *localModified;
        int32_t locked = 0, collection = 0, time = 0;
        ASSERT_EQ(stamp(m_kestrum, list, i, &url, &length, &type, &modified, &locked, &collection, &owner, &name,
                        &localModified, &time),
                  1);
        // The URL keeps its escapes while the name is decoded: "a%20b.txt" is shown as "a b.txt".
        // The length is text, "12" for the twelve characters uploaded. A collection's name comes
        // without the slash that ends its URL.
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
    // The index equals count, one past the last entry. The call answers 0 and is given null for
    // nearly all of its results.
    EXPECT_EQ(stamp(m_kestrum, list, count, &url, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr),
              0);
    K<void (*)(Handle32, Handle32)>("ReleaseCollection")(m_kestrum, list);
    // The handle no longer names a list after its release, and asking for its size gives 0 instead
    // of an error code.
    EXPECT_EQ(K<int32_t (*)(Handle32, Handle32)>("GetCollectionCount")(m_kestrum, list), 0);
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, Handle32*)>("EnumerateCollection2")(
                  m_kestrum, (m_collection + "none/").c_str(), &list),
              3);
    // list still held the released handle before this call, so the 0 shows that a failed
    // enumeration clears it and leaves nothing stale to be used.
    EXPECT_EQ(list, 0u);
}

// Follows one document through the full cycle: download, check-out, local change, check-in. After
// each step the test compares three views of it: the replica's file, the state Kestrum records and
// the state on the server.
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
    // The replica carries the ETag of the version it was fetched from. As long as it equals the
    // server's, the replica counts as current, which is what the 14 above rests on.
    EXPECT_EQ(ReplicaState(m_kestrum, doc).etag, server.etag);

    const char* token = nullptr;
    int32_t timeout = 0;
    ASSERT_EQ(CheckOut(m_kestrum, doc, token, timeout), 0);
    ASSERT_NE(token, nullptr);
    // Copied at once, since the pointer belongs to the library and several calls follow that need
    // the token.
    const std::string lockToken = token;
    // rfind with position 0 compares at the start of the string alone, so this is a prefix test.
    EXPECT_EQ(lockToken.rfind("opaquelocktoken:", 0), 0u);
    EXPECT_GT(timeout, 0);
    EXPECT_FALSE(IsReadOnly(replica)) << "a checked-out replica is writable";
    EXPECT_EQ(ReplicaState(m_kestrum, doc, lockToken.c_str()).checkedOutHere, 1);

    WriteFile(replica, "second version, longer\n");
    // The change was made by writing the file directly, without telling Kestrum, so the state has
    // to be worked out from the file when it is asked for.
    EXPECT_EQ(ReplicaState(m_kestrum, doc, lockToken.c_str()).modified, 1);
    int32_t uploaded = 0;
    // One call does three things that are checked one by one below: it uploads the changed bytes,
    // makes the file read-only and gives up the lock.
    ASSERT_EQ(CheckIn(m_kestrum, doc, lockToken.c_str(), uploaded), 0);
    EXPECT_EQ(uploaded, 1);
    EXPECT_EQ(ReadFile(m_serverFolder / "doc.txt"), "second version, longer\n");
    EXPECT_TRUE(IsReadOnly(replica)) << "released: read-only again";

    // The upload gave the document a new ETag on the server, so the state is read again. The
    // replica must have taken over that new value; with the old one it would look outdated and the
    // download below would not answer 14.
    server = ServerState(m_kestrum, doc);
    const Replica after = ReplicaState(m_kestrum, doc);
    EXPECT_EQ(after.etag, server.etag);
    EXPECT_EQ(after.modified, 0);
    EXPECT_EQ(after.checkedOutHere, 0);
    // The length of "second version, longer" plus its newline: 22 + 1.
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
    // 6 means locked by somebody else. Taking the lock alone and checking out both run into it,
    // and neither disturbs the foreign lock, as the LockState call below shows.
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
    // locked says that some lock exists and ours whether it belongs to this client. The user comes
    // from the owner element that ForeignLock sent, and database is the identity this mount uses
    // for locks of its own.
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(ours, 0);
    EXPECT_STREQ(user, "mallory");
    EXPECT_EQ(std::string(database).rfind("MountID:", 0), 0u);
    ForeignUnlock(doc, foreign);

    // A second client, with a mount point (and MountID) of its own for the
    // same folder, meets the first one's check-out lock.
    Handle32 second = New();
    // Keeps the path from "/dav/" on, with its closing slash, but spells the host as localhost.
    // The second client thus reaches the same server folder through a URL that differs from the
    // first one's.
    const std::string otherUrl = "http://localhost:" + std::to_string(Apache::s_server->Port()) +
                                 m_collection.substr(m_collection.find("/dav/"));
    ASSERT_EQ(Mount(second, otherUrl, m_local / "second"), 0);
    ASSERT_EQ(CheckOut(m_kestrum, doc, token, timeout), 0);
    const std::string ownToken = token;
    const char* secondToken = nullptr;
    // The check-out fails before anything is handed out, so secondToken keeps its null.
    EXPECT_EQ(CheckOut(second, otherUrl + "shared.txt", secondToken, timeout), 6);
    EXPECT_EQ(secondToken, nullptr);

    // The first client's own replica, modified, is not clobbered.
    const std::string replica = ReplicaPath(m_kestrum, doc);
    WriteFile(replica, "local work\n");
    // overwriteCurrent is true, so being current is no reason to stop; the local change alone
    // leads to 13. Overwriting it would take overwriteModified as well.
    EXPECT_EQ(Download(m_kestrum, doc, true, false), 13);
    EXPECT_EQ(ReadFile(replica), "local work\n");
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*)>("CancelLocalLock")(m_kestrum, doc.c_str(),
                                                                                    ownToken.c_str()),
              0);
    // The second client meets no 6 this time. A lock dropped just in the first client's records,
    // but not on the server, would still stand in its way.
    EXPECT_EQ(ObtainLock(second, otherUrl + "shared.txt"), 0) << "the cancelled lock is gone from the server";
}

TEST_F(KestrumReplicas, FailedDownloadsKeepWhatWasThere)
{
    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    const std::string local = m_local / "kept.txt";
    // The target exists before the download starts. Each failed attempt below must leave exactly
    // these bytes.
    WriteFile(local, "precious\n");
    const char* type = nullptr;
    auto downloadFile = K<int32_t (*)(Handle32, const char*, const char*, const char**, const char*)>("DownloadFile");
    // 3 stands for a missing document. The raw HTTP status behind the code can still be asked for
    // afterwards, as long as no other request comes in between.
    EXPECT_EQ(downloadFile(m_kestrum, (m_collection + "missing.txt").c_str(), local.c_str(), &type, nullptr), 3);
    EXPECT_EQ(ReadFile(local), "precious\n");
    int32_t status = 0;
    K<int32_t (*)(Handle32, int32_t*)>("LastHTTPStatus")(m_kestrum, &status);
    EXPECT_EQ(status, 404);

    // A transfer cut off in the middle of the body.
    wgtest::ScriptedHttpServer broken({wgtest::ScriptedHttpServer::Reply{
        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nETag: \"x\"\r\n\r\npartial", false, true}});
    // The header promises 1000 bytes and the body has the 7 of "partial". The test asks for any
    // negative code, since the length mismatch is what matters and not its exact number.
    EXPECT_LT(downloadFile(m_kestrum, (broken.BaseUrl() + "/f").c_str(), local.c_str(), &type, nullptr), 0);
    EXPECT_EQ(ReadFile(local), "precious\n");
    // A default-constructed iterator marks the end, so this checks that the folder is not empty.
    // Otherwise the loop below would have nothing to look at and would prove nothing.
    EXPECT_EQ(fs::directory_iterator(m_local.Path()) == fs::directory_iterator(), false);
    for (const auto& entry : fs::directory_iterator(m_local.Path()))
        EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << "no partial file left";

    // A folder made for the download when asked.
    const std::string nested = m_local / "made/inner/kept.txt";
    auto downloadPath = K<int32_t (*)(Handle32, const char*, const char*, int32_t, const char**, const char*)>(
        "DownloadFilePath");
    ASSERT_EQ(Upload(m_collection + "here.txt", "here\n"), 0);
    EXPECT_EQ(downloadPath(m_kestrum, (m_collection + "here.txt").c_str(), nested.c_str(), true, &type, nullptr), 0);
    EXPECT_EQ(ReadFile(nested), "here\n");

    // An upload into a missing collection: the server's 409.
    EXPECT_EQ(Upload(m_collection + "no/such/file.txt", "x"), 15);
}

TEST_F(KestrumReplicas, CaptureAndEditBrackets)
{
    // Starts at 7 so that a 0 must have been written by the call. The test needs a fresh object
    // from New, because m_kestrum has already sent a request in SetUp.
    int32_t status = 7;
    K<int32_t (*)(Handle32, int32_t*)>("LastHTTPStatus")(New(), &status);
    EXPECT_EQ(status, 0) << "no request yet";

    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    const std::string doc = m_collection + "capture.txt";
    ASSERT_EQ(Upload(doc, "same bytes\n"), 0);
    auto capture = K<int32_t (*)(Handle32, const char*, const char*, int32_t*, int32_t, int32_t, int32_t,
                                 const char*)>("CaptureReplica");
    const std::string differing = m_local / "differing.txt";
    WriteFile(differing, "other bytes\n");
    int32_t captured = 0;
    // No replica yet: the file is copied in, then found not to match.
    EXPECT_EQ(capture(m_kestrum, doc.c_str(), differing.c_str(), &captured, false, false, true, nullptr), 23);
    const std::string matching = m_local / "matching.txt";
    // The same bytes as on the server, yet the answer is again 23: a match has to be shown, and
    // without a digest from the server it cannot be. The first flag is true this time because the
    // earlier capture left a replica behind.
    WriteFile(matching, "same bytes\n");
    EXPECT_EQ(capture(m_kestrum, doc.c_str(), matching.c_str(), &captured, true, false, true, nullptr), 23)
        << "Apache sends no Content-MD5: a non-empty file cannot be shown to match";

    // Edit brackets make a replica writable and read-only again.
    ASSERT_EQ(Download(m_kestrum, doc, true, true), 0);
    // The download just made was forced with both overwrite flags, so it replaced the captured
    // bytes. The brackets start from a replica that holds the server's content and is read-only.
    const std::string replica = ReplicaPath(m_kestrum, doc);
    ASSERT_TRUE(IsReadOnly(replica));
    auto bracket = [&](const char* name) { return K<int32_t (*)(Handle32, const char*)>(name)(m_kestrum, doc.c_str()); };
    EXPECT_EQ(bracket("BeginMetadataEdit"), 0);
    EXPECT_FALSE(IsReadOnly(replica));
    // Possible because the opening bracket made the file writable. The closing one restores the
    // protection and leaves the change recorded as metadataChanged.
    WriteFile(replica, "edited\n");
    EXPECT_EQ(bracket("EndMetadataEdit"), 0);
    EXPECT_TRUE(IsReadOnly(replica));
    EXPECT_EQ(ReplicaState(m_kestrum, doc).metadataChanged, 1);
    // There is no replica for this URL, so there is nothing to open for editing, and 11 says so.
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*)>("BeginContentEdit")(m_kestrum, (m_collection + "none").c_str()),
              11);

    // Uploaded without a lock: the server takes the edited bytes.
    int32_t uploaded = 0;
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*, int32_t*, int32_t, const char*)>("UploadReplica")(
                  m_kestrum, doc.c_str(), "text/plain", &uploaded, false, nullptr),
              0);
    // Read from the server's disk: what was written between the metadata brackets is uploaded like
    // any other content.
    EXPECT_EQ(ReadFile(m_serverFolder / "capture.txt"), "edited\n");
}

// Works on the text of URLs and on the mount points. The documents named here are never created,
// and hosts such as "h" need not exist.
TEST_F(KestrumReplicas, URLsUnderMountPoints)
{
    ASSERT_EQ(Mount(m_kestrum, m_collection, m_local / "mount"), 0);
    const std::string other = Apache::s_server->BaseUrl() + "/dav/elsewhere/";
    ASSERT_EQ(Mount(m_kestrum, other, m_local / "elsewhere"), 0);
    int32_t same = 0;
    auto compare = K<int32_t (*)(Handle32, const char*, const char*, int32_t*)>("CompareURLs");
    EXPECT_EQ(compare(m_kestrum, (m_collection + "a/b").c_str(), (m_collection + "a/b").c_str(), &same), 0);
    EXPECT_EQ(same, 1);
    // 19 means that the two URLs lie under different mount points, 16 that one of them lies under
    // none. In both cases the code is the answer, so same is not looked at.
    EXPECT_EQ(compare(m_kestrum, (m_collection + "a/b").c_str(), (other + "a/b").c_str(), &same), 19);
    EXPECT_EQ(compare(m_kestrum, "http://unmounted.test/x", (other + "a").c_str(), &same), 16);

    const char* link = nullptr;
    // The two paths share "a/". From a/b/doc the link has to leave "b", which gives "..", and then
    // goes down to "c/img".
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*, const char**)>("RelativizeLink")(
                  m_kestrum, (m_collection + "a/b/doc").c_str(), (m_collection + "a/c/img").c_str(), &link),
              0);
    EXPECT_STREQ(link, "../c/img");

    auto relink = K<int32_t (*)(Handle32, const char*, const char*, const char*, const char**)>("RelinkRelative");
    const char* target = nullptr;
    // Moves a link along with its document. Seen from /x/y/doc the target /x/y/pics/p is "pics/p";
    // the document now lies in "z/", so the link becomes "z/pics/p" under the collection.
    EXPECT_EQ(relink(m_kestrum, "http://h/x/y/doc", (m_collection + "z/doc").c_str(), "http://h/x/y/pics/p", &target),
              0);
    EXPECT_EQ(std::string(target), m_collection + "z/pics/p");
    // Seen from /x/y/doc this target is "../p". Applied to a document at the top of the mount it
    // would lead out of it, hence 19. The next call gets the same code because its link points to
    // another host, so no relative form exists.
    EXPECT_EQ(relink(m_kestrum, "http://h/x/y/doc", (m_collection + "doc").c_str(), "http://h/x/p", &target), 19);
    EXPECT_EQ(relink(m_kestrum, "http://h/x/doc", (m_collection + "doc").c_str(), "http://other/x/p", &target), 19);
}

// A 409 on upload is tried once more before it is reported. The scripted server answers both
// attempts alike, so the result is still 15, and the recorded requests show how often the file was
// sent.
TEST_F(KestrumReplicas, UploadRefusedWithConflictIsSentTwice)
{
    wgtest::ScriptedHttpServer server({wgtest::ScriptedHttpServer::Text(409, "Conflict", "")});
    const std::string source = m_local / "file.txt";
    WriteFile(source, "x");
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*, const char*, const char*)>("UploadFile")(
                  m_kestrum, (server.BaseUrl() + "/p/f").c_str(), source.c_str(), "text/plain", nullptr),
              15);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*, const char*, const char*)>("UploadFile")(
                  m_kestrum, (server.BaseUrl() + "/p/f").c_str(), "", "text/plain", nullptr),
              -6653);
    // Still 2: an empty source name is refused with -6653 before anything goes out to the server.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(KestrumReplicas, ServerAnswersBecomeCodes)
{
    using wgtest::ScriptedHttpServer;
    ScriptedHttpServer server([](const std::string& request) {
        // The request line alone, up to the first line break. It is compared as a whole, so a
        // known path asked for with an unexpected method falls through to the 418 at the end.
        const std::string line = request.substr(0, request.find("\r\n"));
        if (line == "HEAD /empty HTTP/1.1")
            return ScriptedHttpServer::Reply{"HTTP/1.1 204 No Content\r\nETag: \"e204\"\r\n\r\n"};
        if (line == "HEAD /method HTTP/1.1")
            return ScriptedHttpServer::Text(405, "Method Not Allowed", "");
        if (line == "PROPFIND /forbidden HTTP/1.1")
            return ScriptedHttpServer::Text(403, "Forbidden", "");
        if (line == "POST /poke HTTP/1.1")
            return ScriptedHttpServer::Text(200, "OK", "done", "Content-Type: text/x-answer\r\n");
        return ScriptedHttpServer::Text(418, "Teapot", "");
    });
    Server state = ServerState(m_kestrum, server.BaseUrl() + "/empty");
    // A 204 has a code of its own, 4, and still delivers the ETag, stripped of its quotes: "e204".
    EXPECT_EQ(state.rc, 4);
    EXPECT_EQ(state.etag, "e204");
    // 405 on a HEAD is reported as 3, the same code as for a missing document. The 418 has no code
    // of its own and becomes the general -6662, so LastHTTPStatus is the way to learn the real
    // status.
    EXPECT_EQ(ServerState(m_kestrum, server.BaseUrl() + "/method").rc, 3);
    EXPECT_EQ(ServerState(m_kestrum, server.BaseUrl() + "/teapot").rc, -6662);
    int32_t status = 0;
    K<int32_t (*)(Handle32, int32_t*)>("LastHTTPStatus")(m_kestrum, &status);
    EXPECT_EQ(status, 418);

    int32_t exists = 0, isCollection = 0;
    // A refusal is not taken for absence: 403 gives an error code, whereas a missing resource
    // would give 0 with exists set to 0.
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*)>("Exists")(
                  m_kestrum, (server.BaseUrl() + "/forbidden").c_str(), &exists, &isCollection),
              -6665);

    const std::string form = m_local / "form.txt", answer = m_local / "answer.txt";
    WriteFile(form, "a=1");
    const char* type = nullptr;
    // Sends the content of the form file as the POST body, writes the response body to the answer
    // file and returns the response's content type through type.
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*, const char*, const char*, const char**)>(
                  "PokeServer")(m_kestrum, (server.BaseUrl() + "/poke").c_str(), form.c_str(),
                                "application/x-www-form-urlencoded", answer.c_str(), &type),
              0);
    EXPECT_STREQ(type, "text/x-answer");
    EXPECT_EQ(ReadFile(answer), "done");
}

// A server that takes locks as scripted: the owner the client sent comes
// back in its lock discovery, and the requests are kept.
struct LockingServer {
    // Usable answers LOCK with a token and a lock description. Unusable answers 200 with an empty
    // body and no token, although the server counts the resource as locked from then on.
    enum class LockAnswer { Usable, Unusable };
    LockAnswer answer;
    // Doubles as the lock state: not empty while the resource is locked, cleared by UNLOCK.
    std::string owner; // the content of the owner element of the last LOCK
    // The handler captures this, so a LockingServer must stay where it was built. Declared last,
    // the server is destroyed before the members that its handler uses.
    std::unique_ptr<wgtest::ScriptedHttpServer> server;

    explicit LockingServer(LockAnswer a) : answer(a)
    {
        server = std::make_unique<wgtest::ScriptedHttpServer>([this](const std::string& request) {
            using wgtest::ScriptedHttpServer;
            const std::string lock = "<D:activelock><D:locktype><D:write/></D:locktype><D:lockscope><D:exclusive/>"
                                     "</D:lockscope><D:depth>0</D:depth><D:owner>" + owner +
                                     "</D:owner><D:timeout>Second-600</D:timeout><D:locktoken><D:href>urn:x"
                                     "</D:href></D:locktoken></D:activelock>";
            if (request.rfind("LOCK ", 0) == 0) {
                // Starts after the ">" that ends the opening owner tag and runs to the next "</",
                // so "<D:owner>me</D:owner>" gives "me". The search for ":owner" expects the tag
                // to have a namespace prefix.
                const size_t start = request.find('>', request.find(":owner")) + 1;
                owner = request.substr(start, request.find("</", start) - start);
                if (answer == LockAnswer::Unusable)
                    return ScriptedHttpServer::Text(200, "OK", "");
                return ScriptedHttpServer::Text(200, "OK",
                                                "<?xml version=\"1.0\"?><D:prop xmlns:D=\"DAV:\"><D:lockdiscovery>" +
                                                    lock + "</D:lockdiscovery></D:prop>",
                                                "Lock-Token: <urn:x>\r\nContent-Type: text/xml\r\n");
            }
            // Describes /p/f whatever path was asked for, as that is the one document the test
            // uses. The lock appears in the answer just while owner is not empty.
            if (request.rfind("PROPFIND ", 0) == 0)
                return ScriptedHttpServer::Text(
                    207, "Multi-Status",
                    "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/p/f</D:href>"
                    "<D:propstat><D:prop><D:lockdiscovery>" + (owner.empty() ? "" : lock) +
                        "</D:lockdiscovery></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
                        "</D:multistatus>",
                    "Content-Type: text/xml\r\n");
            if (request.rfind("UNLOCK ", 0) == 0) {
                owner.clear();
                return ScriptedHttpServer::Text(204, "No Content", "");
            }
            if (request.rfind("HEAD ", 0) == 0)
                return ScriptedHttpServer::Text(200, "OK", "", "ETag: \"e\"\r\n");
            // Whatever is not matched above fails, and that includes GET. This is what breaks the
            // download in a check-out after its lock was granted.
            return ScriptedHttpServer::Text(500, "Broken", "");
        });
    }
    size_t Count(const std::string& method) const
    {
        size_t n = 0;
        // Each comparison counts as 0 or 1. The method must stand at the very start and be
        // followed by a space, so counting "LOCK" does not pick up "UNLOCK".
        for (const std::string& r : server->Requests())
            n += r.rfind(method + " ", 0) == 0;
        return n;
    }
};

TEST_F(KestrumReplicas, LocksThatCannotBeUsedAreGivenBack)
{
    {
        // In this mode the LOCK answer carries no token, so the lock description in a PROPFIND
        // answer is the one place where a client can learn it.
        LockingServer locking(LockingServer::LockAnswer::Unusable);
        const std::string mount = locking.server->BaseUrl() + "/p/";
        ASSERT_EQ(Mount(m_kestrum, mount, m_local / "unusable"), 0);
        EXPECT_EQ(ObtainLock(m_kestrum, mount + "f"), -6641) << "a 200 without a lock in it";
        EXPECT_EQ(locking.Count("UNLOCK"), 1u) << "the lock the server took is released";
        EXPECT_TRUE(locking.owner.empty());
    }
    {
        LockingServer locking(LockingServer::LockAnswer::Usable);
        const std::string mount = locking.server->BaseUrl() + "/p/";
        ASSERT_EQ(Mount(m_kestrum, mount, m_local / "failing"), 0);
        const char* token = nullptr;
        int32_t timeout = 0;
        // LOCK and HEAD succeed here and the GET fails. The code tells of the failed download, and
        // the two counts show one lock taken and the same number given back.
        EXPECT_EQ(CheckOut(m_kestrum, mount + "f", token, timeout), -6662) << "the download met a 500";
        EXPECT_EQ(locking.Count("LOCK"), 1u);
        EXPECT_EQ(locking.Count("UNLOCK"), 1u) << "the check-out gives back its lock";
        // All three start at 1, so the 0 expected in locked must have been written by the call.
        int32_t locked = 1, ours = 1, here = 1;
        const char *recorded, *user, *id, *current, *database;
        EXPECT_EQ(K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, int32_t*, const char**, const char**,
                                const char**, const char**, const char**, const char*)>("LockState")(
                      m_kestrum, (mount + "f").c_str(), &locked, &ours, &here, &recorded, &user, &id, &current,
                      &database, nullptr),
                  0);
        EXPECT_EQ(locked, 0);
    }
}

// A host's authenticator: answers with the test user, or declines.
struct HostAuthenticator {
    // Handed back as the callback's result: 0 gives the credentials, 1 declines.
    int32_t answer = 0;
    int calls = 0;
    // Static, because the library takes a plain function pointer. The HostAuthenticator itself
    // travels through the client data pointer and is recovered by the cast.
    static int32_t Authenticate(void* data, const char*, const char*, const char* realm, int32_t, const char** user,
                                const char** password, const char** loginName)
    {
        auto* self = static_cast<HostAuthenticator*>(data);
        ++self->calls;
        EXPECT_STREQ(realm, wgtest::ApacheDavServer::kRealm);
        *user = wgtest::ApacheDavServer::kUser;
        *password = wgtest::ApacheDavServer::kPassword;
        *loginName = nullptr;
        // The credentials are filled in even when the answer is 1, so a declining run also shows
        // that the library goes by the answer and not by the pointers.
        return self->answer;
    }
    // Serves for all three notifications. It does not touch its argument: the host is a local of
    // the test and is gone by the time TearDown deletes the objects that may still notify it.
    static void Notify(void*) {}
    // The library's authenticator object over this one.
    Handle32 NewClientAuth(LoadedKestrum& library)
    {
        auto newAuth = library.Method<Handle32 (*)(void*, decltype(&Authenticate), void (*)(void*), void (*)(void*), void (*)(void*))>(
            "KestrumAuthenticatorInterface", "NewClientAuth", "KestrumAuthenticatorNewClientAuthProc");
        return newAuth(this, &Authenticate, &Notify, &Notify, &Notify);
    }
};

TEST_F(KestrumReplicas, ChallengesGoToTheHostsAuthenticator)
{
    HostAuthenticator host;
    const Handle32 auth = host.NewClientAuth(*m_library);
    ASSERT_NE(auth, 0u);
    K<void (*)(Handle32, Handle32)>("SetChallengeAuthentication")(m_kestrum, auth);

    const std::string basic = Apache::s_server->BaseUrl() + "/basic/auth/";
    // Declining comes first, while no credentials have been accepted yet. The host's 1 comes back
    // as the result of the whole call, and the same URL succeeds as soon as the host answers 0.
    host.answer = 1;
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*)>("MakeCollection")(m_kestrum, basic.c_str()), 1)
        << "the authenticator declined";
    host.answer = 0;
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*)>("MakeCollection")(m_kestrum, basic.c_str()), 0);
    ASSERT_EQ(Mount(m_kestrum, basic, m_local / "basic"), 0);
    ASSERT_EQ(Upload(basic + "doc.txt", "secret\n"), 0);
    const char* token = nullptr;
    int32_t timeout = 0;
    ASSERT_EQ(CheckOut(m_kestrum, basic + "doc.txt", token, timeout), 0);

    const char *user = nullptr, *realm = nullptr;
    int32_t authenticated = 0;
    // Reports the user and realm of the credentials that the server accepted, although the test
    // never passed them to m_kestrum itself.
    K<int32_t (*)(Handle32, const char**, const char**, int32_t*)>("GetAuthentication")(m_kestrum, &user, &realm,
                                                                                       &authenticated);
    EXPECT_STREQ(user, "alice");
    EXPECT_STREQ(realm, wgtest::ApacheDavServer::kRealm);
    EXPECT_EQ(authenticated, 1);
    int32_t locked = 0, ours = 0, here = 0;
    const char *recorded, *owner, *id, *current, *database;
    // The token of the check-out is passed this time, where the other LockState calls pass null.
    // With it the lock is recognized as held here.
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, int32_t*, const char**, const char**,
                            const char**, const char**, const char**, const char*)>("LockState")(
                  m_kestrum, (basic + "doc.txt").c_str(), &locked, &ours, &here, &recorded, &owner, &id, &current,
                  &database, token),
              0);
    EXPECT_STREQ(owner, "alice") << "the lock names the user that was accepted";
    EXPECT_EQ(here, 1);
    // The identity stored in the lock equals the one this mount uses, which is how a lock of its
    // own differs from a foreign one.
    EXPECT_EQ(std::string(id), database);
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*)>("CancelLocalLock")(m_kestrum, (basic + "doc.txt").c_str(),
                                                                                    token),
              0);
}

TEST_F(KestrumReplicas, PendingCredentialsAnswerOnlyTheirServer)
{
    using wgtest::ScriptedHttpServer;
    // Another server that asks for the same realm, and then lets anyone
    // create a collection.
    ScriptedHttpServer other([](const std::string& request) {
        // Accepts any credentials without checking them. If those meant for Apache were sent here
        // they would work, so the test has to look at the host's call count and at the recorded
        // request.
        if (request.find("\r\nAuthorization: ") == std::string::npos)
            return ScriptedHttpServer::Text(401, "Unauthorized", "",
                                            std::string("WWW-Authenticate: Basic realm=\"") +
                                                wgtest::ApacheDavServer::kRealm + "\"\r\n");
        if (request.rfind("MKCOL ", 0) == 0)
            return ScriptedHttpServer::Text(201, "Created", "");
        // Reached by requests other than MKCOL, such as the existence check that precedes it. That
        // check must find nothing, or the collection would not be created.
        return ScriptedHttpServer::Text(404, "Not Found", "");
    });
    HostAuthenticator host;
    const Handle32 auth = host.NewClientAuth(*m_library);
    ASSERT_NE(auth, 0u);
    K<void (*)(Handle32, Handle32)>("SetChallengeAuthentication")(m_kestrum, auth);
    const auto makeCollection = K<int32_t (*)(Handle32, const char*)>("MakeCollection");

    // Given for Apache: its origin is that of the request that follows.
    ASSERT_EQ(K<int32_t (*)(Handle32, const char*, const char*)>("SetAuthentication")(
                  m_kestrum, wgtest::ApacheDavServer::kUser, wgtest::ApacheDavServer::kPassword),
              0);
    // This folder needs no login, as SetUp already worked in it without one. Apache does not ask,
    // so the credentials stay pending, but they are now tied to Apache's origin.
    ASSERT_EQ(makeCollection(m_kestrum, (m_collection + "first/").c_str()), 0);
    ASSERT_EQ(makeCollection(m_kestrum, (other.BaseUrl() + "/elsewhere/").c_str()), 0);
    // One call is enough although this server wants credentials on every request: once given, they
    // are sent again with the requests that follow.
    EXPECT_EQ(host.calls, 1) << "the other server's challenge went to the host";
    ASSERT_FALSE(other.Requests().empty());
    // The first request carried no credentials at all, so the pending ones were not offered to
    // this server ahead of its challenge either.
    EXPECT_EQ(other.Requests()[0].find("Authorization"), std::string::npos);

    // The /basic/ area does ask for a login. The host's count stays at 1 because the credentials
    // set at the beginning answer this challenge.
    ASSERT_EQ(makeCollection(m_kestrum, (Apache::s_server->BaseUrl() + "/basic/pending/").c_str()), 0);
    EXPECT_EQ(host.calls, 1) << "Apache's challenge took the pending credentials";
}

// nginx makes a collection only for a URL ending in "/" (without it:
// 409), which Apache accepts as well; the existence check before it asks
// for the URL as given.
TEST_F(KestrumReplicas, CollectionsAreMadeOnNginxToo)
{
    auto nginx = wgtest::NginxDavServer::Start();
    const auto makeCollection = K<int32_t (*)(Handle32, const char*)>("MakeCollection");
    // The URL has no closing slash and must still succeed on nginx, so the slash has to be
    // supplied before the collection is requested. On failure the server's error log is added to
    // the message.
    EXPECT_EQ(makeCollection(m_kestrum, (nginx->BaseUrl() + "/dav/plain").c_str()), 0) << nginx->ErrorLog();
    EXPECT_EQ(makeCollection(m_kestrum, (nginx->BaseUrl() + "/dav/plain/slashed/").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(nginx->DocumentRoot() / "dav" / "plain" / "slashed"));
    // The existence check also recognizes the collection by its unslashed URL, so a second attempt
    // gives 21 and not a server error.
    EXPECT_EQ(makeCollection(m_kestrum, (nginx->BaseUrl() + "/dav/plain").c_str()), 21) << "it exists now";
    EXPECT_EQ(makeCollection(m_kestrum, (m_collection + "apache").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(m_serverFolder / "apache"));
}

// A host's progress object: counts reports and cancels when told to.
struct HostProgress {
    bool goOn = true;
    int updates = 0;
    static int32_t Update(void* data, const void*)
    {
        auto* self = static_cast<HostProgress*>(data);
        ++self->updates;
        // 1 lets the transfer go on and 0 cancels it. The report is counted in both cases.
        return self->goOn ? 1 : 0;
    }
    // Nothing to free: the host is a local variable of the test.
    static void Release(void*) {}
};

TEST_F(KestrumReplicas, ProgressReachesTheHostAndCanCancel)
{
    HostProgress host;
    // The factory takes the update function before the release function, the reverse of their
    // order in KestrumProgressBlock.
    auto newProgress = m_library->Method<Handle32 (*)(void*, decltype(&HostProgress::Update), void (*)(void*))>(
        "KestrumProgressInterface", "NewClientProgress", "KestrumProgressNewClientProgressProc");
    const Handle32 progress = newProgress(&host, &HostProgress::Update, &HostProgress::Release);
    ASSERT_NE(progress, 0u);
    K<void (*)(Handle32, Handle32)>("SetProgressUpdater")(m_kestrum, progress);

    const std::string doc = m_collection + "big.bin";
    ASSERT_EQ(Upload(doc, std::string(256 * 1024, 'b')), 0);
    EXPECT_GT(host.updates, 0) << "the upload reported its progress";

    const std::string local = m_local / "big.bin";
    // Gives the cancelled download something to destroy. The file must still say "before"
    // afterwards.
    WriteFile(local, "before");
    const char* type = nullptr;
    auto downloadFile = K<int32_t (*)(Handle32, const char*, const char*, const char**, const char*)>("DownloadFile");
    host.goOn = false;
    // Cancelling is reported with the same 1 as a declined login, so the code alone does not tell
    // a caller which of the two happened.
    EXPECT_EQ(downloadFile(m_kestrum, doc.c_str(), local.c_str(), &type, nullptr), 1) << "cancelled: declined";
    EXPECT_EQ(ReadFile(local), "before");
    host.goOn = true;
    // The same object downloads the file in full once the host agrees, so a cancelled transfer
    // leaves nothing behind that blocks the next one. All 256 * 1024 = 262144 bytes arrive.
    EXPECT_EQ(downloadFile(m_kestrum, doc.c_str(), local.c_str(), &type, nullptr), 0);
    EXPECT_EQ(fs::file_size(local), 256u * 1024);
}

} // namespace
