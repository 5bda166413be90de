#include "Workgroup/Kestrum/transport/RavelinWrapper.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Security.h"
#include "Platform/Win32/VersionStamp.h"
#include "Workgroup/Kestrum/settings/SpecialFolders.h"
#include "Workgroup/Shared/FileUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace kestrum {

namespace {

constexpr const char* kLibraryName = "VeltraneWeb.dll";

// Process-wide: calls arrive one at a time.
win32::HMODULE g_library = nullptr;
int32_t g_instanceCount = 0;
std::string g_refusedUpdate;

[[noreturn]] void AbortOnTerminate() { std::abort(); }

// Keeps the termination handler and the working folder over a call into
// the component. A folder that cannot be restored raises the library's error.
class CallGuard {
public:
    explicit CallGuard(const char* /*traceScope*/)
        : m_terminate(std::set_terminate(AbortOnTerminate)), m_folder(plt::FileUtilities::GetCurrentWorkingDirectory())
    {
    }
    ~CallGuard() noexcept(false)
    {
        std::set_terminate(m_terminate);
        if (plt::FileUtilities::GetCurrentWorkingDirectory().GetPath() != m_folder.GetPath() && !std::uncaught_exceptions())
            plt::FileUtilities::SetCurrentWorkingDirectory(m_folder);
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    std::terminate_handler m_terminate;
    plt::CFilePath m_folder;
};

bool IsSecondGeneration(int32_t version) { return version >= 1 && version <= 6; }

// Only a regular file of ours (or root's) that no one else may write may
// become the component.
void InstallPendingUpdate(const std::string& path)
{
    std::string pending = path + ".tmp";
    if (win32::GetFileAttributesA(pending.c_str()) == win32::INVALID_FILE_ATTRIBUTES)
        return;
    if (!win32::IsFileGuardedFromOthers(pending.c_str())) {
        g_refusedUpdate = pending;
        std::fprintf(stderr, "Kestrum: the waiting update %s is not installed: it must be owned by this user or root "
                             "and writable by no one else\n", pending.c_str());
        return;
    }
    // A failure leaves things as they are.
    (void)win32::MoveFileExA(pending.c_str(), path.c_str(), win32::MOVEFILE_REPLACE_EXISTING);
}

int32_t LowestMinor(int32_t version)
{
    static const int32_t minimum[] = {0, 0, 1, 5, 6, 7, 8};
    return version >= 2 && version <= 6 ? minimum[version] : 0;
}

int32_t FindEntryPoint(const std::string& path, int32_t version, ravelin::CreateInstanceFn& create);

// 0 with the create entry point, or 100 / 101. A library that is refused is
// unloaded again unless other instances hold it.
int32_t LoadLibrary(int32_t version, ravelin::CreateInstanceFn& create)
{
    std::string path = Ravelin::LibraryPath();
    if (!g_library) {
        InstallPendingUpdate(path);
        g_library = win32::LoadLibraryA(path.c_str());
        if (!g_library)
            return kRavelinStatusLoadFailed;
    }
    const int32_t status = FindEntryPoint(path, version, create);
    if (status != 0 && g_instanceCount == 0) {
        win32::FreeLibrary(g_library);
        g_library = nullptr;
    }
    return status;
}

int32_t FindEntryPoint(const std::string& path, int32_t version, ravelin::CreateInstanceFn& create)
{
    const char* name = IsSecondGeneration(version) ? "CreateRavelin_2_Instance" : "CreateRavelin_1_Instance";
    create = reinterpret_cast<ravelin::CreateInstanceFn>(win32::GetProcAddress(g_library, name));
    if (!create)
        return kRavelinStatusTooOld;
    if (IsSecondGeneration(version) && version >= 2) {
        std::array<uint16_t, 4> stamp{};
        if (win32::GetFileVersionStamp(path, stamp) && stamp[0] == 2 && stamp[1] < LowestMinor(version))
            return kRavelinStatusTooOld;
    }
    ++g_instanceCount;
    return 0;
}

// The create entry point gave no instance: nothing to destroy, and the
// library goes when no other instance holds it. The wrapper reports 10.
void ForgetEmptyInstance(int32_t& loadStatus)
{
    if (--g_instanceCount == 0 && g_library) {
        win32::FreeLibrary(g_library);
        g_library = nullptr;
    }
    loadStatus = kRavelinStatusError;
}

int32_t LowestVersion(ravelin::RavelinSlot slot)
{
    switch (slot) {
    case ravelin::kSlotGoToURL:
        return 0;
    case ravelin::kSlotRegisterHttpProgressProc:
        return 5;
    case ravelin::kSlotRegisterCertificateErrorProc:
    case ravelin::kSlotDoCertificteErrorDialog:
        return 6;
    default:
        return 2;
    }
}

int32_t MapRequestStatus(int32_t status)
{
    switch (status) {
    case 12:
    case 133:
        return kRavelinStatusCancelled;
    case 122:
    case 139:
    case 152:
        return kRavelinStatusNetwork;
    default:
        return status;
    }
}

} // namespace

std::string Ravelin::LibraryPath()
{
    plt::CFilePath folder = GetSharedComponentFolder("Web");
    folder.AppendPath(kLibraryName);
    return win32::ToNativePath(folder.GetPath());
}

std::string Ravelin::RefusedUpdate() { return g_refusedUpdate; }

bool Ravelin::IsLoaded() { return g_library != nullptr; }

Ravelin::Ravelin(const ravelin::RavelinSettings* settings, const void* record8, const void* record16)
{
    CallGuard guard("Ravelin constructor");
    if (settings)
        m_settings = *settings;
    if (record8)
        std::memcpy(m_record8, record8, sizeof m_record8);
    if (record16)
        std::memcpy(m_record16, record16, sizeof m_record16);
    try {
        ravelin::CreateInstanceFn create = nullptr;
        m_loadStatus = LoadLibrary(m_settings.version, create);
        if (m_loadStatus == 0) {
            m_instance = create();
            if (m_instance)
                ravelin::Slot<ravelin::InitializeFn>(m_instance, ravelin::kSlotInitialize)(
                    m_instance, &m_settings, record8 ? m_record8 : nullptr, record16 ? m_record16 : nullptr);
            else
                ForgetEmptyInstance(m_loadStatus);
        }
        // The load failure message is shown on Windows 98 and Me only.
    } catch (...) {
        try {
            Release();
        } catch (...) {
        }
        m_loadStatus = kRavelinStatusError;
    }
}

Ravelin::~Ravelin()
{
    try {
        CallGuard guard("Ravelin destructor");
        try {
            Release();
        } catch (...) {
            m_loadStatus = kRavelinStatusError;
        }
    } catch (...) {
    }
}

void Ravelin::Release()
{
    if (!m_instance)
        return;
    ravelin::RavelinInstance* instance = m_instance;
    m_instance = nullptr;
    --g_instanceCount;
    if (!g_library)
        return;
    // An instance released while others remain is destroyed at once; the
    // library stays loaded until the last one goes.
    const char* name = IsSecondGeneration(m_settings.version) ? "DestroyRavelin_2_Instance" : "DestroyRavelin_1_Instance";
    if (auto destroy = reinterpret_cast<ravelin::DestroyInstanceFn>(win32::GetProcAddress(g_library, name)))
        destroy(instance);
    if (g_instanceCount == 0) {
        win32::FreeLibrary(g_library);
        g_library = nullptr;
    }
}

namespace {
// Runs body on the instance when the wrapper may call the slot; status 10
// when the component raises an error.
template <class Body>
int32_t Forward(const char* scope, ravelin::RavelinInstance* instance, int32_t loadStatus, int32_t version,
                ravelin::RavelinSlot slot, Body body)
{
    CallGuard guard(scope);
    int32_t status = instance ? 0 : loadStatus;
    if (instance && status == 0 && version >= LowestVersion(slot)) {
        try {
            status = body(instance);
        } catch (...) {
            return kRavelinStatusError;
        }
    }
    return status;
}
} // namespace

int32_t Ravelin::GoToURL(int32_t a, const char* url)
{
    return MapRequestStatus(Forward("Ravelin::GoToURL", m_instance, m_loadStatus, m_settings.version,
                                    ravelin::kSlotGoToURL, [&](ravelin::RavelinInstance* i) {
                                        return ravelin::Slot<ravelin::GoToURLFn>(i, ravelin::kSlotGoToURL)(i, a, url);
                                    }));
}

int32_t Ravelin::InitHTTPConnection(const char* server, int32_t port, uint32_t* connection)
{
    return MapRequestStatus(Forward("Ravelin::InitHTTPConnection", m_instance, m_loadStatus, m_settings.version,
                                    ravelin::kSlotInitHTTPConnection, [&](ravelin::RavelinInstance* i) {
                                        return ravelin::Slot<ravelin::InitHTTPConnectionFn>(
                                            i, ravelin::kSlotInitHTTPConnection)(i, server, port, connection);
                                    }));
}

int32_t Ravelin::DoURLRequest(const char* target, ravelin::RavelinRequest* request, const char* method,
                              uint32_t connection)
{
    return MapRequestStatus(Forward("Ravelin::DoURLRequest", m_instance, m_loadStatus, m_settings.version,
                                    ravelin::kSlotDoURLRequest, [&](ravelin::RavelinInstance* i) {
                                        return ravelin::Slot<ravelin::DoURLRequestFn>(i, ravelin::kSlotDoURLRequest)(
                                            i, target, request, method, connection);
                                    }));
}

void Ravelin::URLCleanupRequest(uint32_t buffer)
{
    (void)Forward("Ravelin::URLCleanupRequest", m_instance, m_loadStatus, m_settings.version,
                  ravelin::kSlotURLCleanupRequest, [&](ravelin::RavelinInstance* i) {
                      ravelin::Slot<ravelin::URLCleanupRequestFn>(i, ravelin::kSlotURLCleanupRequest)(i, buffer);
                      return 0;
                  });
}

void Ravelin::CloseHTTPConnection(uint32_t connection)
{
    (void)Forward("Ravelin::CloseHTTPConnection", m_instance, m_loadStatus, m_settings.version,
                  ravelin::kSlotCloseHTTPConnection, [&](ravelin::RavelinInstance* i) {
                      ravelin::Slot<ravelin::CloseHTTPConnectionFn>(i, ravelin::kSlotCloseHTTPConnection)(i, connection);
                      return 0;
                  });
}

int32_t Ravelin::RegisterHttpProgressProc(ravelin::RavelinCallback callback, int32_t value)
{
    return Forward("Ravelin::RegisterHttpProgressProc", m_instance, m_loadStatus, m_settings.version,
                   ravelin::kSlotRegisterHttpProgressProc, [&](ravelin::RavelinInstance* i) {
                       return ravelin::Slot<ravelin::RegisterProcFn>(i, ravelin::kSlotRegisterHttpProgressProc)(
                           i, callback, value);
                   });
}

int32_t Ravelin::RegisterCertificateErrorProc(ravelin::RavelinCallback callback, int32_t value)
{
    return Forward("Ravelin::RegisterCertificateErrorProc", m_instance, m_loadStatus, m_settings.version,
                   ravelin::kSlotRegisterCertificateErrorProc, [&](ravelin::RavelinInstance* i) {
                       return ravelin::Slot<ravelin::RegisterProcFn>(i, ravelin::kSlotRegisterCertificateErrorProc)(
                           i, callback, value);
                   });
}

int32_t Ravelin::DoCertificteErrorDialog(const void* request, void* answer)
{
    return Forward("Ravelin::DoCertificteErrorDialog", m_instance, m_loadStatus, m_settings.version,
                   ravelin::kSlotDoCertificteErrorDialog, [&](ravelin::RavelinInstance* i) {
                       return ravelin::Slot<ravelin::DoCertificteErrorDialogFn>(
                           i, ravelin::kSlotDoCertificteErrorDialog)(i, request, answer);
                   });
}

uint32_t Ravelin::ShareBuffer(const void* data, uint32_t size)
{
    if (!m_instance)
        return 0;
    try {
        return ravelin::Slot<ravelin::ShareBufferFn>(m_instance, ravelin::kSlotShareBuffer)(m_instance, data, size);
    } catch (...) {
        return 0;
    }
}

bool Ravelin::BufferData(uint32_t buffer, const void** data, uint32_t* size)
{
    if (!m_instance)
        return false;
    try {
        return ravelin::Slot<ravelin::BufferDataFn>(m_instance, ravelin::kSlotBufferData)(m_instance, buffer, data, size);
    } catch (...) {
        return false;
    }
}

} // namespace kestrum
