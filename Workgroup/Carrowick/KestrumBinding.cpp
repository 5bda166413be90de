#include "Workgroup/Carrowick/KestrumBinding.h"

#include "Workgroup/Kestrum/broker/KestrumRef.h"

#include "Platform/Win32/Paths.h"
#include "Workgroup/Shared/FileUtilities.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace carrowick {

const char* const kKestrumLibraryName = "libKestrum.so";

namespace {

constexpr const char* kKestrumInterfaceName = "KestrumInterface";

// The interface's methods in their order; procedures are "Kestrum" + method +
// "Proc" except for the first two.
constexpr std::array<const char*, kKestrumInterfaceSize> kKestrumMethods = {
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

struct ProcNames {
    std::vector<std::string> procs;
    std::vector<WrenloMethodPair> pairs;
    ProcNames()
    {
        procs.reserve(kKestrumMethods.size());
        for (size_t i = 0; i < kKestrumMethods.size(); ++i)
            procs.push_back(KestrumInterfaceProc(i));
        for (size_t i = 0; i < kKestrumMethods.size(); ++i)
            pairs.push_back({kKestrumMethods[i], procs[i].c_str()});
    }
};

size_t IndexOf(const char* method)
{
    for (size_t i = 0; i < kKestrumMethods.size(); ++i)
        if (std::string_view(kKestrumMethods[i]) == method)
            return i;
    return 0;
}

struct InterfaceCache {
    std::mutex mutex;
    std::array<WrenloProc, kKestrumMethods.size()> table{};
    KestrumProcs procs{};
    uint32_t count = 0;
    bool valid = false;
};

template <class F>
void Take(F& out, const std::array<WrenloProc, kKestrumMethods.size()>& table, const char* method)
{
    out = reinterpret_cast<F>(table[IndexOf(method)]);
}

extern "C" int32_t UpdateThunk(void* object, const void* info)
{
    try {
        return static_cast<KestrumClientProgress*>(object)->Update(info) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int32_t ReportThunk(void* object, const void* info)
{
    try {
        return static_cast<KestrumClientCertError*>(object)->Report(info);
    } catch (...) {
        return 0;
    }
}

extern "C" void ReleaseProgressThunk(void* object)
{
    try {
        delete static_cast<KestrumClientProgress*>(object);
    } catch (...) {
    }
}

extern "C" void ReleaseCertErrorThunk(void* object)
{
    try {
        delete static_cast<KestrumClientCertError*>(object);
    } catch (...) {
    }
}

} // namespace

const char* KestrumInterfaceMethod(size_t index)
{
    return index < kKestrumMethods.size() ? kKestrumMethods[index] : nullptr;
}

std::string KestrumInterfaceProc(size_t index)
{
    if (index >= kKestrumMethods.size())
        return {};
    return index == 0 ? "NewKestrumProc" : index == 1 ? "DeleteKestrumProc" : std::string("Kestrum") + kKestrumMethods[index] + "Proc";
}

const KestrumProcs* LookupKestrumInterface()
{
    static ProcNames names;
    static InterfaceCache cache;
    std::lock_guard<std::mutex> lock(cache.mutex);
    uint32_t now = WrenloGetUnregisterCount();
    if (cache.valid && now == cache.count && WrenloClientIsBound())
        return &cache.procs;
    cache.valid = false;
    try {
        cache.valid = WrenloLookupMethods(names.pairs.data(), names.pairs.size(), kKestrumInterfaceName,
                                          cache.table.data());
    } catch (const std::exception&) {
        cache.valid = false;
    }
    if (!cache.valid) {
        cache.table.fill(nullptr);
        cache.procs = {};
        return nullptr;
    }
    cache.count = now;
    KestrumProcs& p = cache.procs;
    Take(p.NewKestrum, cache.table, "NewKestrum");
    Take(p.DeleteKestrum, cache.table, "DeleteKestrum");
    Take(p.AddRef, cache.table, "AddRef");
    Take(p.SetAuthentication, cache.table, "SetAuthentication");
    Take(p.SetProgressUpdater, cache.table, "SetProgressUpdater");
    Take(p.Exists, cache.table, "Exists");
    Take(p.ServerState, cache.table, "ServerState");
    Take(p.UploadFile, cache.table, "UploadFile");
    Take(p.DownloadFile, cache.table, "DownloadFile");
    Take(p.GetWorkflowOption, cache.table, "GetWorkflowOption");
    Take(p.SetWorkflowOption, cache.table, "SetWorkflowOption");
    Take(p.MakeCollection, cache.table, "MakeCollection");
    Take(p.PokeServer, cache.table, "PokeServer");
    Take(p.OpenBrowser, cache.table, "OpenBrowser");
    Take(p.SetCertErrorReporter, cache.table, "SetCertErrorReporter");
    Take(p.DoCertErrorDialog, cache.table, "DoCertErrorDialog");
    return &cache.procs;
}

bool LookupKestrumProgressInterface() { return kestrum::KestrumProgressTable::Get() != nullptr; }

bool LookupKestrumCertErrorInterface() { return kestrum::KestrumCertErrorTable::Get() != nullptr; }

Handle32 NewKestrum()
{
    const KestrumProcs* procs = LookupKestrumInterface();
    Handle32 handle = procs ? procs->NewKestrum(nullptr, nullptr, nullptr, nullptr) : 0;
    if (!handle)
        throw JVRException("couldn't construct CKestrum");
    return handle;
}

Handle32 NewClientProgress(KestrumClientProgress* object)
{
    using Fn = Handle32 (*)(void*, kestrum::KestrumUpdateFn, kestrum::KestrumClientReleaseFn);
    auto make = kestrum::KestrumProgressTable::Proc<Fn>(1);
    if (!make) {
        delete object;
        return 0;
    }
    return make(object, &UpdateThunk, &ReleaseProgressThunk);
}

Handle32 NewClientCertError(KestrumClientCertError* object)
{
    using Fn = Handle32 (*)(void*, kestrum::KestrumReportFn, kestrum::KestrumClientReleaseFn);
    auto make = kestrum::KestrumCertErrorTable::Proc<Fn>(1);
    if (!make) {
        delete object;
        return 0;
    }
    return make(object, &ReportThunk, &ReleaseCertErrorThunk);
}

Handle32 ProgressAddRef(Handle32 progress)
{
    auto fn = kestrum::KestrumProgressTable::Proc<kestrum::KestrumHandleFn>(3);
    return fn && progress ? fn(progress) : progress;
}

void ProgressRelease(Handle32 progress)
{
    if (auto fn = kestrum::KestrumProgressTable::Proc<kestrum::KestrumReleaseHandleFn>(4); fn && progress)
        fn(progress);
}

Handle32 CertErrorAddRef(Handle32 reporter)
{
    auto fn = kestrum::KestrumCertErrorTable::Proc<kestrum::KestrumHandleFn>(3);
    return fn && reporter ? fn(reporter) : reporter;
}

void CertErrorRelease(Handle32 reporter)
{
    if (auto fn = kestrum::KestrumCertErrorTable::Proc<kestrum::KestrumReleaseHandleFn>(4); fn && reporter)
        fn(reporter);
}

std::string CKestrumBinding::LibraryPath()
{
    return plt::FileUtilities::GetSharedFolder("Workflow").GetPath() + "\\" + kKestrumLibraryName;
}

void CKestrumBinding::Bind(uint32_t version) { BindPath(version, LibraryPath()); }

void CKestrumBinding::BindPath(uint32_t version, const std::string& libraryPath)
{
    WrenloBootstrap bootstrap = WrenloStart(0, 0, nullptr);
    if (!bootstrap)
        throw gen::CError(kErrorBrokerStart, "can't initialize Wrenlo");
    m_brokerStarted = true;

    // Only an absolute path: the current folder or a search path never
    // decides which library runs.
    std::string native = win32::ToNativePath(libraryPath);
    m_module = native.empty() || native[0] != '/' ? nullptr : win32::LoadLibraryA(native.c_str());
    if (!m_module)
        throw gen::CError(kErrorLoadKestrum, "can't load Kestrum library");

    m_getVersion = reinterpret_cast<GetVersionFn>(win32::GetProcAddress(m_module, "KestrumGetVersion"));
    if (!m_getVersion)
        throw gen::CError(kErrorKestrumEntry, "can't find KestrumGetVersion in Kestrum library");
    m_initialize = reinterpret_cast<InitializeFn>(win32::GetProcAddress(m_module, "KestrumInitialize"));
    if (!m_initialize)
        throw gen::CError(kErrorKestrumEntry, "can't find KestrumInitialize in Kestrum library");
    m_terminate = reinterpret_cast<TerminateFn>(win32::GetProcAddress(m_module, "KestrumTerminate"));
    if (!m_terminate)
        throw gen::CError(kErrorKestrumEntry, "can't find KestrumTerminate in Kestrum library");

    if ((m_getVersion() & 0x7FFFFFFFu) < version)
        throw gen::CError(kErrorKestrumEntry, "version of Kestrum is too low");
    if (m_initialize(bootstrap) == 0)
        throw gen::CError(kErrorKestrumEntry, "can't initialize Kestrum");
    m_kestrumInitialized = true;
}

void CKestrumBinding::Unbind()
{
    if (m_kestrumInitialized && m_terminate)
        m_terminate();
    m_kestrumInitialized = false;
    if (m_brokerStarted)
        WrenloStop();
    m_brokerStarted = false;
    if (m_module)
        win32::FreeLibrary(m_module);
    m_module = nullptr;
    m_getVersion = nullptr;
    m_initialize = nullptr;
    m_terminate = nullptr;
}

} // namespace carrowick
