#include "Plug-ins/Workflow/Workflow/KestrumTables.h"

#include <array>
#include <string>
#include <vector>

namespace workflow {

namespace {

constexpr const char* kKestrumMethodNames[kKestrumMethodCount] = {
    "NewKestrum", "DeleteKestrum", "AddRef", "LastHTTPStatus", "GetAuthentication", "SetAuthentication",
    "SetTemporaryAuthentication", "SetChallengeAuthentication", "SetProgressUpdater", "Exists", "MountInfo",
    "Mount", "MountNamed", "ReplicaPath", "ResourcePath", "ServerState", "ReplicaState", "LockState",
    "VerifyReplicaState", "DownloadReplica", "CaptureReplica", "ObtainLocalLock", "CheckOutReplica",
    "UploadReplica", "ReleaseLocalLock", "CheckInReplica", "CancelLocalLock", "BeginMetadataEdit",
    "EndMetadataEdit", "BeginContentEdit", "EndContentEdit", "CompareURLs", "CanonicalizeURL", "RelativizeLink",
    "RelinkRelative", "UploadFile", "DownloadFile", "GetWorkflowOption", "SetWorkflowOption",
    "EnumerateCollection", "GetCollectionStampwise", "GetCollectionCount", "ReleaseCollection",
    "EnumerateCollection2", "GetCollectionStampwise2", "MakeCollection", "NameMountPoint", "Unmount",
    "ForgetMountPoint", "GetMountPointRoot", "SetMountPointRoot", "EnumerateMountPoints", "GetMountPointInfo",
    "GetMountCount", "ReleaseMountEnumeration", "PokeServer", "OpenBrowser", "DownloadFilePath",
    "SetCertErrorReporter", "DoCertErrorDialog", "GetCollectionStampwise3", "GetURLAuthentication"};
constexpr const char* kAuthenticatorNames[] = {"NewNullAuth", "NewClientAuth", "Authenticate", "Registering",
                                               "Unregistering", "AddRef", "Release"};
// Methods later Kestrums add, each looked up on its own: one that the
// loaded Kestrum lacks leaves the rest usable (callers fall back).
constexpr const char* kArrivingNames[] = {"EnumerateCollectionArriving"};
constexpr const char* kProgressNames[] = {"NewNullProgress", "NewClientProgress", "Update", "AddRef", "Release"};

// One table: its (method, procedure) pairs, the entries, the unregister
// count of its last lookup and the mark of a completed lookup.
template <size_t N>
struct Table {
    // The first `bare` procedures are named without the prefix (Kestrum's
    // constructor and destructor).
    Table(const char* iface, const char* const (&methods)[N], const char* prefix, size_t bare = 0)
        : interfaceName(iface)
    {
        for (size_t i = 0; i < N; ++i) {
            const std::string m = methods[i];
            procs[i] = i < bare ? m + "Proc" : prefix + m + "Proc";
            pairs[i] = {methods[i], procs[i].c_str()};
        }
    }
    const WrenloProc* Get()
    {
        std::lock_guard lock(WrenloGlueMutex());
        const uint32_t now = WrenloGetUnregisterCount();
        if (done && now == count && WrenloClientIsBound())
            return done;
        done = nullptr;
        bool ok = false;
        try {
            ok = WrenloLookupMethods(pairs.data(), N, interfaceName, entries.data());
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            entries.fill(nullptr);
            return nullptr;
        }
        count = now;
        done = entries.data();
        return done;
    }

    const char* interfaceName;
    std::array<std::string, N> procs;
    std::array<WrenloMethodPair, N> pairs;
    std::array<WrenloProc, N> entries{};
    uint32_t count = 0;
    const WrenloProc* done = nullptr;
};

} // namespace

const WrenloProc* KestrumInterfaceTable()
{
    static Table<kKestrumMethodCount> table("KestrumInterface", kKestrumMethodNames, "Kestrum", 2);
    return table.Get();
}

WrenloProc KestrumArrivingProc()
{
    static Table<std::size(kArrivingNames)> table("KestrumInterface", kArrivingNames, "Kestrum");
    const WrenloProc* t = table.Get();
    return t ? t[0] : nullptr;
}

const WrenloProc* KestrumAuthenticatorTable()
{
    static Table<std::size(kAuthenticatorNames)> table("KestrumAuthenticatorInterface", kAuthenticatorNames,
                                                       "KestrumAuthenticator");
    return table.Get();
}

const WrenloProc* KestrumProgressTable()
{
    static Table<std::size(kProgressNames)> table("KestrumProgressInterface", kProgressNames, "KestrumProgress");
    return table.Get();
}

} // namespace workflow
