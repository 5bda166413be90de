// Kestrum as its hosts see it: the built library loaded by path, bound to our
// broker, reached only through the broker by (method, procedure) name.
#include "Platform/Public/testing/PeerCommand.h"
#include "Platform/Win32/Modules.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"
#include "Workgroup/Shared/WrenloClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef KESTRUM_LIBRARY
#error "KESTRUM_LIBRARY must name the built library"
#endif

namespace {

using Handle32 = uint32_t;

// What the error report received.
std::vector<std::string> gReports;
// Copies the text, so a report can still be compared after the call that raised it has returned.
// The tests check how many reports came as well as what they say.
void Log(const char*, int32_t, const char* message) { gReports.push_back(message); }

// Registrations as Kestrum made them, in order.
struct Registered {
    // Kept as strings and not as the pointers received, so the records outlive the library's own
    // tables. The defaulted comparison lets a whole vector be checked in one step, order included.
    std::string iface, method, proc;
    bool operator==(const Registered&) const = default;
};
// The recorder, the broker entry and the real register function live at namespace scope because
// the broker calls plain functions that carry no user data. SetUp refreshes them for each fixture
// test.
std::vector<Registered> gRegistered;
WrenloBootstrap gBroker = nullptr;
WrenloRegisterProcAddressFn gRealRegister = nullptr;

int32_t RecordingRegister(const char* iface, const char* method, const char* proc, WrenloProc fn)
{
    // Recorded before the real call, so an attempt the broker refuses is in the list too. The
    // refusal test relies on this: its last entry is the procedure that was turned down.
    gRegistered.push_back({iface, method, proc});
    return gRealRegister(iface, method, proc, fn);
}

WrenloProc RecordingBootstrap(const char* iface, const char* method, const char* proc)
{
    // Stands between the library and the broker. Just the lookup of the register function is
    // answered with the recorder; other requests pass through, so the library otherwise works with
    // the real broker.
    if (std::strcmp(iface, "Wrenlo") == 0 && std::strcmp(method, "WrenloRegisterProcAddress") == 0)
        return reinterpret_cast<WrenloProc>(&RecordingRegister);
    return gBroker(iface, method, proc);
}

struct Interface {
    const char* name;
    std::vector<std::pair<std::string, std::string>> methods;
};

// Pairs method names with procedure names. The first entries take their procedure from specials,
// the rest get prefix + method + "Proc". With prefix "Kestrum" and two specials, index 0 gives
// NewKestrum with NewKestrumProc, while index 2 gives AddRef with KestrumAddRefProc. With no
// specials the pattern applies from index 0.
std::vector<std::pair<std::string, std::string>> Named(const char* prefix, std::vector<std::string> specials,
                                                       std::vector<std::string> methods)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < methods.size(); ++i)
        out.emplace_back(methods[i], i < specials.size() ? specials[i] : prefix + methods[i] + "Proc");
    return out;
}

// The five interfaces in registration order.
const std::vector<Interface>& Expected()
{
    // Written out by hand and not taken from the library's tables, so a row that is renamed, moved
    // or dropped there shows up as a difference. A method added to the library must be added here
    // at the same position.
    static const std::vector<Interface> kInterfaces = {
        {"KestrumInterface",
         Named("Kestrum", {"NewKestrumProc", "DeleteKestrumProc"},
               {"NewKestrum", "DeleteKestrum", "AddRef", "LastHTTPStatus", "GetAuthentication",
                "SetAuthentication", "SetTemporaryAuthentication", "SetChallengeAuthentication",
                "SetProgressUpdater", "Exists", "MountInfo", "Mount", "MountNamed", "ReplicaPath", "ResourcePath",
                "ServerState", "ReplicaState", "LockState", "VerifyReplicaState", "DownloadReplica",
                "CaptureReplica", "ObtainLocalLock", "CheckOutReplica", "UploadReplica", "ReleaseLocalLock",
                "CheckInReplica", "CancelLocalLock", "BeginMetadataEdit", "EndMetadataEdit", "BeginContentEdit",
                "EndContentEdit", "CompareURLs", "CanonicalizeURL", "RelativizeLink", "RelinkRelative",
                "UploadFile", "DownloadFile", "GetWorkflowOption", "SetWorkflowOption", "EnumerateCollection",
                "GetCollectionStampwise", "GetCollectionCount", "ReleaseCollection", "EnumerateCollection2",
                "GetCollectionStampwise2", "MakeCollection", "NameMountPoint", "Unmount", "ForgetMountPoint",
                "GetMountPointRoot", "SetMountPointRoot", "EnumerateMountPoints", "GetMountPointInfo",
                "GetMountCount", "ReleaseMountEnumeration", "PokeServer", "OpenBrowser", "DownloadFilePath",
                "SetCertErrorReporter", "DoCertErrorDialog", "GetCollectionStampwise3", "GetURLAuthentication",
                "EnumerateCollectionArriving"})},
        {"KestrumAuthenticatorInterface",
         Named("KestrumAuthenticator", {},
               {"NewNullAuth", "NewClientAuth", "Authenticate", "Registering", "Unregistering", "AddRef",
                "Release"})},
        {"KestrumProgressInterface",
         Named("KestrumProgress", {}, {"NewNullProgress", "NewClientProgress", "Update", "AddRef", "Release"})},
        {"KestrumCertErrorInterface",
         Named("KestrumCertError", {}, {"NewNullCertError", "NewClientCertError", "Report", "AddRef", "Release"})},
        {"KestrumDataInterface",
         Named("KestrumData", {"NewKestrumDataProc", "DeleteKestrumDataProc"},
               {"NewKestrumData", "DeleteKestrumData", "AddRef", "MountPointAndPath", "MountCollection",
                "MountNamed", "SuggestMountPoint", "MatchMountPoint", "SetLockInfo", "GetLockInfo", "SetETagMD5",
                "GetETagMD5", "GetModificationState", "SetMetadataChanged", "ReplicaState", "DeleteOldRecord",
                "NameMountPoint", "Unmount", "ForgetMountPoint", "GetMountPointRoot", "SetMountPointRoot",
                "EnumerateMountPoints", "GetMountPointInfo", "GetMountCount", "ReleaseMountEnumeration",
                "GetDatabaseUID"})},
    };
    return kInterfaces;
}

using GetVersionFn = uint32_t (*)();
using InitializeFn = int32_t (*)(WrenloBootstrap);
using TerminateFn = void (*)();

// Gives each test a fresh broker and a freshly loaded library. The library is not yet started
// after SetUp: a test calls Initialize, or m_initialize itself when it wants to see a start fail.
class KestrumLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        gReports.clear();
        gRegistered.clear();
        gBroker = WrenloStart(0, 0, &Log);
        ASSERT_NE(gBroker, nullptr);
        // Must be fetched before the library starts, because RecordingRegister forwards each
        // registration through this pointer.
        gRealRegister = reinterpret_cast<WrenloRegisterProcAddressFn>(
            gBroker("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));
        m_module = win32::LoadLibraryA(KESTRUM_LIBRARY);
        ASSERT_NE(m_module, nullptr) << win32::GetModuleLoadError();
        m_version = reinterpret_cast<GetVersionFn>(win32::GetProcAddress(m_module, "KestrumGetVersion"));
        m_initialize = reinterpret_cast<InitializeFn>(win32::GetProcAddress(m_module, "KestrumInitialize"));
        m_terminate = reinterpret_cast<TerminateFn>(win32::GetProcAddress(m_module, "KestrumTerminate"));
        ASSERT_TRUE(m_version && m_initialize && m_terminate);
    }
    void TearDown() override
    {
        // The order matters. Terminate runs code inside the library and calls the broker, so it
        // comes before FreeLibrary and before WrenloStop. Google Test calls TearDown even after a
        // fatal failure in SetUp, hence the checks for a module that was not loaded and a library
        // that was not started.
        if (m_initialized)
            m_terminate();
        if (m_module)
            win32::FreeLibrary(m_module);
        WrenloStop();
    }
    void Initialize()
    {
        ASSERT_EQ(m_initialize(&RecordingBootstrap), 1);
        // Set only after a successful start, so that TearDown pairs it with one terminate. The
        // reports are then cleared, which lets a test count from zero.
        m_initialized = true;
        gReports.clear();
    }

    template <class F>
    F Method(const char* iface, const char* method, const char* proc)
    {
        // The broker hands back an untyped function, so nothing checks F against the real
        // signature; each caller must spell it out exactly. EXPECT is used because the ASSERT
        // macros need a function that returns void.
        auto fn = reinterpret_cast<F>(gBroker(iface, method, proc));
        EXPECT_NE(fn, nullptr) << iface << " " << method;
        return fn;
    }
    template <class F>
    F K(const char* method)
    {
        // Builds the regular procedure name, for example Exists to KestrumExistsProc. NewKestrum
        // and DeleteKestrum do not follow that pattern and go through Method directly. The
        // temporary string lives until the full call expression ends, so its c_str() is valid
        // during the lookup.
        return Method<F>("KestrumInterface", method, ("Kestrum" + std::string(method) + "Proc").c_str());
    }
    Handle32 NewKestrum()
    {
        auto make = Method<Handle32 (*)(const char*, const char*, const char*, const void*)>(
            "KestrumInterface", "NewKestrum", "NewKestrumProc");
        Handle32 h = make("probe", "1.0", "en", nullptr);
        EXPECT_NE(h, 0u);
        // A new object starts with no reference. This AddRef takes the count to 1, so a single
        // DeleteKestrum destroys it.
        EXPECT_EQ(K<Handle32 (*)(Handle32)>("AddRef")(h), h);
        return h;
    }
    void DeleteKestrum(Handle32 h)
    {
        Method<void (*)(Handle32)>("KestrumInterface", "DeleteKestrum", "DeleteKestrumProc")(h);
    }

    win32::HMODULE m_module = nullptr;
    GetVersionFn m_version = nullptr;
    InitializeFn m_initialize = nullptr;
    TerminateFn m_terminate = nullptr;
    bool m_initialized = false;
};

TEST_F(KestrumLibrary, RegistersFiveInterfacesInOrderAndUnregistersThemAll)
{
    // Asked before Initialize: the version does not depend on a bound broker. It is asked again
    // after terminate further down for the same reason.
    EXPECT_GE(m_version() & 0x7FFFFFFFu, 0x02080113u);
    EXPECT_EQ(m_version(), 0x02080113u);
    Initialize();

    std::vector<Registered> expected;
    for (const Interface& i : Expected())
        for (const auto& [method, proc] : i.methods)
            expected.push_back({i.name, method, proc});
    // The total is 106. It is asserted first, so a slip in the hand-written list stops the test
    // before the lists are compared.
    ASSERT_EQ(expected.size(), 63u + 7 + 5 + 5 + 26);
    EXPECT_EQ(gRegistered, expected);

    // Being recorded shows only that registration was tried. Looking each name up in the broker
    // shows that it was also accepted.
    for (const Registered& r : expected)
        EXPECT_NE(gBroker(r.iface.c_str(), r.method.c_str(), r.proc.c_str()), nullptr) << r.iface << " " << r.method;

    // One function serves each AddRef family.
    EXPECT_EQ(gBroker("KestrumInterface", "AddRef", "KestrumAddRefProc"),
              gBroker("KestrumDataInterface", "AddRef", "KestrumDataAddRefProc"));
    EXPECT_EQ(gBroker("KestrumAuthenticatorInterface", "AddRef", "KestrumAuthenticatorAddRefProc"),
              gBroker("KestrumCertErrorInterface", "AddRef", "KestrumCertErrorAddRefProc"));

    // The counter belongs to the broker and need not start at zero, so the test compares the
    // difference: one unregistration for each of the five interfaces.
    uint32_t before = WrenloGetUnregisterCount();
    m_terminate();
    // The library has just been stopped by hand. Without this reset TearDown would stop it a
    // second time if the test ended before the next Initialize.
    m_initialized = false;
    EXPECT_EQ(WrenloGetUnregisterCount(), before + 5);
    for (const Registered& r : expected)
        EXPECT_EQ(gBroker(r.iface.c_str(), r.method.c_str(), r.proc.c_str()), nullptr) << r.iface << " " << r.method;
    EXPECT_EQ(m_version(), 0x02080113u);

    // The library starts again on a broker it is handed anew.
    gRegistered.clear();
    Initialize();
    EXPECT_EQ(gRegistered.size(), expected.size());
}

TEST_F(KestrumLibrary, RefusalStopsRegistrationAndKeepsWhatWasRegistered)
{
    // Without a broker the start fails while binding, before the registration loop, so the
    // recorder sees nothing.
    EXPECT_EQ(m_initialize(nullptr), 0);
    EXPECT_EQ(gRegistered.size(), 0u);

    // Another provider already owns one of Kestrum's procedure names.
    ASSERT_EQ(gRealRegister("Squatter", "Update", "KestrumProgressUpdateProc", reinterpret_cast<WrenloProc>(&Log)), 1);
    EXPECT_EQ(m_initialize(&RecordingBootstrap), 0);
    // Set by hand although the start failed: the broker is bound and the earlier registrations are
    // still in place, so TearDown has to run terminate.
    m_initialized = true;
    // The first two interfaces are complete, 63 + 7. Of the third, NewNullProgress and
    // NewClientProgress went in and Update was refused but still recorded, which makes 73.
    ASSERT_EQ(gRegistered.size(), 63u + 7 + 3);
    EXPECT_EQ(gRegistered.back().proc, "KestrumProgressUpdateProc");
    EXPECT_NE(gBroker("KestrumAuthenticatorInterface", "Release", "KestrumAuthenticatorReleaseProc"), nullptr);
    EXPECT_NE(gBroker("KestrumProgressInterface", "NewClientProgress", "KestrumProgressNewClientProgressProc"), nullptr);
    // The loop returns at the first refusal, so the interfaces that follow progress in the order
    // were not tried.
    EXPECT_EQ(gBroker("KestrumCertErrorInterface", "Report", "KestrumCertErrorReportProc"), nullptr);
    EXPECT_EQ(gBroker("KestrumDataInterface", "NewKestrumData", "NewKestrumDataProc"), nullptr);
    // Terminate unregisters Kestrum's own five names and would leave this one behind.
    WrenloUnregisterInterface("Squatter");
}

TEST_F(KestrumLibrary, FailuresReachTheErrorReportWithTheDocumentedResult)
{
    Initialize();
    Handle32 h = NewKestrum();
    const Handle32 bad = h + 1000; // names no object: every operation on it raises

    // An operation that raises: -1, outs cleared, one report with its text.
    int32_t exists = 7, isCollection = 7;
    auto existsFn = K<int32_t (*)(Handle32, const char*, int32_t*, int32_t*)>("Exists");
    EXPECT_EQ(existsFn(bad, "http://server.test/a", &exists, &isCollection), -1);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(isCollection, 0);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "invalid Kestrum object handle");
    // Null outs are skipped.
    EXPECT_EQ(existsFn(bad, "http://server.test/a", nullptr, nullptr), -1);

    // Every kind of out is cleared.
    const char* etag = "stale";
    const char* modified = "stale";
    const char* type = "stale";
    uint8_t digest[16];
    // Filled with a nonzero byte, so the comparison with sixteen zeros proves that the whole
    // digest is cleared and not just its first byte.
    std::memset(digest, 0xAB, sizeof digest);
    int32_t size = 99;
    auto serverState = K<int32_t (*)(Handle32, const char*, const char**, uint8_t*, const char**, const char**,
                                     int32_t*)>("ServerState");
    EXPECT_EQ(serverState(bad, "http://server.test/a", &etag, digest, &modified, &type, &size), -1);
    // After a raised error text outs are null. This differs from a method that returns a code,
    // where they come back as empty texts, as the database test shows.
    EXPECT_EQ(etag, nullptr);
    EXPECT_EQ(modified, nullptr);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(std::vector<uint8_t>(digest, digest + 16), std::vector<uint8_t>(16, 0));

    char folder[260];
    std::memset(folder, 'x', sizeof folder);
    int32_t mounted = 3;
    const char* url = "stale";
    const char* rel = "stale";
    auto mountInfo = K<int32_t (*)(Handle32, const char*, int32_t*, const char**, const char**, char*)>("MountInfo");
    EXPECT_EQ(mountInfo(bad, "http://server.test/a", &mounted, &url, &rel, folder), -1);
    EXPECT_EQ(mounted, 0);
    // A caller's character buffer is cleared by making it an empty string. The comparison reads
    // just the first byte, so it says nothing about the remaining x characters.
    EXPECT_STREQ(folder, "");

    // Each method's own failure value.
    EXPECT_EQ(K<Handle32 (*)(Handle32, const char*)>("EnumerateCollection")(bad, "http://server.test/"), 0u);
    // The failure value -1 seen through an unsigned 32-bit handle. A host that tests this result
    // for 0 would miss the failure, unlike with EnumerateCollection.
    EXPECT_EQ(K<Handle32 (*)(Handle32)>("EnumerateMountPoints")(bad), 0xFFFFFFFFu);
    // The replica manager is valid here; it is the second handle that names no enumeration. A
    // count of 0 therefore does not tell an empty enumeration from a wrong handle.
    EXPECT_EQ(K<int32_t (*)(Handle32, Handle32)>("GetMountCount")(h, 1), 0);
    EXPECT_EQ(K<int32_t (*)(Handle32, Handle32)>("GetCollectionCount")(h, 1), 0);

    // Required arguments are refused with their code before anything runs.
    gReports.clear();
    // A refused argument yields a negative code of its own and no report, whereas a raised error
    // yields the failure value and a report. The code depends on the method: a null out gives
    // -6653 here and -6655 for EnumerateCollection2.
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, char*)>("ReplicaPath")(h, "http://server.test/a", nullptr), -6653);
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, Handle32*)>("EnumerateCollection2")(h, "http://server.test/", nullptr),
              -6655);
    EXPECT_EQ(K<int32_t (*)(Handle32, const char*, const char*, const char*, const char*)>("UploadFile")(
                  h, "http://server.test/a", "", "text/plain", nullptr),
              -6653);
    EXPECT_TRUE(gReports.empty());

    // A handle that names nothing fails the same way.
    EXPECT_EQ(existsFn(0, "http://server.test/a", &exists, &isCollection), -1);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "invalid Kestrum object handle");

    // Drops the one reference taken by the NewKestrum helper, 1 to 0, which destroys the object.
    // The AddRef that follows uses a stale handle, so it answers 0 and files a report.
    DeleteKestrum(h);
    gReports.clear();
    EXPECT_EQ(K<Handle32 (*)(Handle32)>("AddRef")(h), 0u) << "the last release destroys the object";
    EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(KestrumLibrary, DatabaseObjectsFollowTheSameConvention)
{
    UserDataScope user; // the options file of a database object
    Initialize();
    auto make = Method<Handle32 (*)()>("KestrumDataInterface", "NewKestrumData", "NewKestrumDataProc");
    auto addRef = Method<Handle32 (*)(Handle32)>("KestrumDataInterface", "AddRef", "KestrumDataAddRefProc");
    auto drop = Method<void (*)(Handle32)>("KestrumDataInterface", "DeleteKestrumData", "DeleteKestrumDataProc");
    Handle32 d = make();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(addRef(d), d);

    const char* token = "stale";
    const char* owner = "stale";
    auto getLock = Method<int32_t (*)(Handle32, const char*, const char**, const char**)>(
        "KestrumDataInterface", "GetLockInfo", "KestrumDataGetLockInfoProc");
    // No mount point covers the URL: a code, and the text outs are empty texts.
    EXPECT_EQ(getLock(d, "http://server.test/a", &token, &owner), 16);
    EXPECT_STREQ(token, "");
    EXPECT_STREQ(owner, "");
    EXPECT_TRUE(gReports.empty());

    auto uid = Method<int32_t (*)(Handle32, const char*, const char**)>("KestrumDataInterface", "GetDatabaseUID",
                                                                         "KestrumDataGetDatabaseUIDProc");
    // Either missing argument, the URL or the out, is refused with the same code.
    EXPECT_EQ(uid(d, nullptr, &token), -6653);
    EXPECT_EQ(uid(d, "http://server.test/a", nullptr), -6653);

    // A replica-manager handle is not a database handle.
    Handle32 h = NewKestrum();
    gReports.clear();
    // The handle is live but names an object of another kind. Handles are checked for type as well
    // as existence, so this fails like an unknown handle: -1 and one report.
    EXPECT_EQ(getLock(h, "http://server.test/a", &token, &owner), -1);
    EXPECT_EQ(gReports.size(), 1u);
    DeleteKestrum(h);
    drop(d);
}

TEST_F(KestrumLibrary, AllocationFailureYieldsNullAndOneReport)
{
    Initialize();
    auto newKestrum = Method<Handle32 (*)(const char*, const char*, const char*, const void*)>(
        "KestrumInterface", "NewKestrum", "NewKestrumProc");
    auto newNullAuth = Method<Handle32 (*)()>("KestrumAuthenticatorInterface", "NewNullAuth",
                                              "KestrumAuthenticatorNewNullAuthProc");
    // Without the broker's memory nothing that lives there can be made.
    WrenloUnregisterInterface("WrenloMemoryInterface");
    EXPECT_EQ(newKestrum("probe", "1.0", "en", nullptr), 0u);
    EXPECT_EQ(newNullAuth(), 0u);
    // Comparing the whole vector proves two things: each failed creation reports exactly once, and
    // nothing else was reported since Initialize.
    EXPECT_EQ(gReports, (std::vector<std::string>{"bad allocation", "bad allocation"}));

    // Database objects come from the ordinary allocator.
    auto newData = Method<Handle32 (*)()>("KestrumDataInterface", "NewKestrumData", "NewKestrumDataProc");
    Handle32 d = newData();
    EXPECT_NE(d, 0u);
    // Takes the count from 0 to 1 so that the delete on the next line frees the object.
    Method<Handle32 (*)(Handle32)>("KestrumDataInterface", "AddRef", "KestrumDataAddRefProc")(d);
    Method<void (*)(Handle32)>("KestrumDataInterface", "DeleteKestrumData", "DeleteKestrumDataProc")(d);
}

// A host's client data for the callback tests.
struct Host {
    int released = 0;
    int32_t answer = 0;
    enum { None, Standard, Other } raise = None;
    std::vector<std::string> calls;
};

int32_t HostAuthenticate(void* data, const char* server, const char*, const char*, int32_t, const char** user,
                         const char** password, const char**)
{
    auto* host = static_cast<Host*>(data);
    // Noted before any throw, so a call that raises is still on record. The outs are written only
    // on the normal path, and the login out is not written at all.
    host->calls.push_back(std::string("authenticate ") + server);
    if (host->raise == Host::Standard)
        throw std::runtime_error("no keychain");
    if (host->raise == Host::Other)
        throw 42;
    *user = "alice";
    *password = "secret";
    return host->answer;
}
void HostRegistering(void* data) { static_cast<Host*>(data)->calls.push_back("registering"); }
void HostUnregistering(void* data) { static_cast<Host*>(data)->calls.push_back("unregistering"); }
void HostRelease(void* data) { ++static_cast<Host*>(data)->released; }
// Serves both as progress update and as certificate judge, since the two callbacks have the same
// signature. Any raise value other than None throws the standard exception.
int32_t HostUpdate(void* data, const void*)
{
    auto* host = static_cast<Host*>(data);
    if (host->raise != Host::None)
        throw std::runtime_error("window closed");
    return host->answer;
}

using AuthFn = int32_t (*)(Handle32, const char*, const char*, const char*, int32_t, const char**, const char**,
                           const char**);

// The host's callbacks as the library calls them: each is called through its own type.
using AuthHostFn = decltype(&HostAuthenticate);
using UpdateHostFn = decltype(&HostUpdate);

TEST_F(KestrumLibrary, CallbackObjectsCountReferencesAndCallTheHost)
{
    Initialize();
    const char* A = "KestrumAuthenticatorInterface";
    auto newClient = Method<Handle32 (*)(void*, AuthHostFn, void (*)(void*), void (*)(void*), void (*)(void*))>(A, "NewClientAuth",
                                                                             "KestrumAuthenticatorNewClientAuthProc");
    auto newNull = Method<Handle32 (*)()>(A, "NewNullAuth", "KestrumAuthenticatorNewNullAuthProc");
    auto authenticate = Method<AuthFn>(A, "Authenticate", "KestrumAuthenticatorAuthenticateProc");
    auto registering = Method<void (*)(Handle32)>(A, "Registering", "KestrumAuthenticatorRegisteringProc");
    auto addRef = Method<Handle32 (*)(Handle32)>(A, "AddRef", "KestrumAuthenticatorAddRefProc");
    auto release = Method<void (*)(Handle32)>(A, "Release", "KestrumAuthenticatorReleaseProc");

    Host host;
    // Each call makes a new object, but they share one Host, so released adds up over them. That
    // is why it is set back to 0 between the two parts.
    auto client = [&] {
        return newClient(&host, &HostAuthenticate, &HostRegistering, &HostUnregistering, &HostRelease);
    };

    // Released without AddRef: the count goes to -1 and nothing is freed; it
    // takes two AddRefs before a release frees it.
    Handle32 orphan = client();
    ASSERT_NE(orphan, 0u);
    release(orphan);
    EXPECT_EQ(host.released, 0);
    EXPECT_EQ(addRef(orphan), orphan);
    release(orphan);
    EXPECT_EQ(host.released, 0);
    addRef(orphan);
    addRef(orphan);
    release(orphan);
    EXPECT_EQ(host.released, 1);
    host.released = 0;

    // AddRef then Release: the host's release runs once with its data.
    Handle32 a = client();
    EXPECT_EQ(addRef(a), a);
    const char* user = nullptr;
    const char* password = nullptr;
    const char* login = nullptr;
    host.answer = 0;
    EXPECT_EQ(authenticate(a, "server.test", "/dav/", "realm", 0, &user, &password, &login), 0);
    // The result 0 alone would not prove that the callback ran, because a raised exception also
    // answers 0. The user name does.
    EXPECT_STREQ(user, "alice");
    registering(a);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"authenticate server.test", "registering"}));

    // A holder inside a call adds and drops its own reference.
    Handle32 h = NewKestrum();
    // From here the replica manager may hold the authenticator as well. The test's own reference
    // keeps the object alive while the manager is destroyed, and the later check that released is
    // 1 shows that the references balanced.
    K<void (*)(Handle32, Handle32)>("SetChallengeAuthentication")(h, a);
    EXPECT_EQ(host.released, 0);
    DeleteKestrum(h);

    // Exceptions inside the host's function are reported; the answer is 0.
    struct Raise {
        decltype(Host::raise) kind;
        const char* report;
    } raises[] = {{Host::Standard, "no keychain"}, {Host::Other, "unknown Wrenlo error"}};
    for (const Raise& r : raises) {
        gReports.clear();
        host.raise = r.kind;
        // The answer is 2 so that the 0 expected below must come from the exception path and not
        // from the host.
        host.answer = 2;
        EXPECT_EQ(authenticate(a, "server.test", "/", "realm", 1, &user, &password, &login), 0);
        ASSERT_EQ(gReports.size(), 1u);
        EXPECT_EQ(gReports[0], r.report);
    }
    host.raise = Host::None;

    release(a);
    EXPECT_EQ(host.released, 1);
    gReports.clear();
    EXPECT_EQ(addRef(a), 0u) << "a freed object's handle is stale";
    EXPECT_EQ(gReports.size(), 1u);

    // The null authenticator declines and leaves the outs alone.
    Handle32 n = newNull();
    const char* untouched = "keep";
    // Its answer is 2, which a host can tell from the 0 given after an exception. Nothing was
    // supplied, so the caller's pointers keep their earlier values.
    EXPECT_EQ(authenticate(n, "server.test", "/", "realm", 0, &untouched, &untouched, &untouched), 2);
    EXPECT_STREQ(untouched, "keep");
    // AddRef then release, 0 to 1 to 0, is what frees an object that was used without a counted
    // reference.
    addRef(n);
    release(n);
}

TEST_F(KestrumLibrary, ProgressAndCertificateErrorsAnswerOneOrZero)
{
    Initialize();
    const char* P = "KestrumProgressInterface";
    const char* C = "KestrumCertErrorInterface";
    auto newProgress = Method<Handle32 (*)(void*, UpdateHostFn, void (*)(void*))>(P, "NewClientProgress", "KestrumProgressNewClientProgressProc");
    auto update = Method<int32_t (*)(Handle32, const void*)>(P, "Update", "KestrumProgressUpdateProc");
    auto nullProgress = Method<Handle32 (*)()>(P, "NewNullProgress", "KestrumProgressNewNullProgressProc");
    auto releaseProgress = Method<void (*)(Handle32)>(P, "Release", "KestrumProgressReleaseProc");
    auto nullCert = Method<Handle32 (*)()>(C, "NewNullCertError", "KestrumCertErrorNewNullCertErrorProc");
    auto newCert = Method<Handle32 (*)(void*, UpdateHostFn, void (*)(void*))>(C, "NewClientCertError", "KestrumCertErrorNewClientCertErrorProc");
    auto report = Method<int32_t (*)(Handle32, const void*)>(C, "Report", "KestrumCertErrorReportProc");
    auto addRef = Method<Handle32 (*)(Handle32)>(C, "AddRef", "KestrumCertErrorAddRefProc");
    auto releaseCert = Method<void (*)(Handle32)>(C, "Release", "KestrumCertErrorReleaseProc");

    Host host;
    Handle32 p = newProgress(&host, &HostUpdate, &HostRelease);
    addRef(p); // one AddRef serves all three interfaces
    struct Case {
        int32_t answer;
        // The host's answer is reduced to 1 or 0, so 5 arrives as 1. In the last case the host
        // would have answered 1, but the exception turns the result into 0.
        decltype(Host::raise) raise;
        int32_t expected;
    } cases[] = {{5, Host::None, 1}, {0, Host::None, 0}, {1, Host::Standard, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        host.answer = c.answer;
        host.raise = c.raise;
        EXPECT_EQ(update(p, nullptr), c.expected);
    }
    releaseProgress(p);
    EXPECT_EQ(host.released, 1);
    Handle32 np = nullProgress();
    // With no host to ask, progress answers 1, while the null certificate object below answers 0.
    // The two defaults are opposite.
    EXPECT_EQ(update(np, nullptr), 1);
    addRef(np);
    releaseProgress(np);

    Handle32 nc = nullCert();
    EXPECT_EQ(report(nc, nullptr), 0) << "an unjudged certificate error is refused";
    addRef(nc);
    releaseCert(nc);
    // A second Host, so its release count is not mixed with the one already at 1 from the progress
    // object.
    Host judge;
    judge.answer = 1;
    Handle32 c = newCert(&judge, &HostUpdate, &HostRelease);
    EXPECT_EQ(report(c, nullptr), 1);
    gReports.clear();
    // AddRef ignores which interface a handle came from, but Update does not. The judge would
    // answer 1, so the 0 together with the report shows that the call never reached it.
    EXPECT_EQ(update(c, nullptr), 0) << "a certificate-error handle is no progress handle";
    EXPECT_EQ(gReports.size(), 1u);
    addRef(c);
    releaseCert(c);
    EXPECT_EQ(judge.released, 1);
}

TEST(KestrumExports, LibraryExportsExactlyItsThreeEntryPoints)
{
    // Lists the defined dynamic symbols of the built library. This needs no broker and no loaded
    // module, so the test stands outside the fixture.
    std::string command = std::string(KESTRUM_NM) + " -D --defined-only " + KESTRUM_LIBRARY;
    const testing_peer::PeerOutput nm = testing_peer::ReadPeer(command);
    ASSERT_TRUE(nm.Succeeded()) << command;
    std::set<std::string> symbols;
    std::istringstream lines(nm.output);
    for (std::string text; std::getline(lines, text);) {
        // getline splits at the newline only; where the tool ends lines with a carriage return
        // too, it would stay attached to the symbol and spoil the comparison.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // The symbol is the last field of a line, so "0000 T KestrumInitialize" gives
        // KestrumInitialize. A line without a space is taken whole.
        auto space = text.rfind(' ');
        symbols.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    // Equality and not inclusion: a helper that becomes visible by accident fails the test just as
    // a missing entry point does. The set makes the tool's output order irrelevant.
    EXPECT_EQ(symbols, (std::set<std::string>{"KestrumGetVersion", "KestrumInitialize", "KestrumTerminate"}));
}

} // namespace
