#include "Workgroup/Kestrum/transport/RavelinWrapper.h"

#include "Platform/Ravelin/RavelinLoader.h"
#include "Platform/Win32/Paths.h"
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

// Process-wide: calls arrive one at a time. The transport speaks up to
// interface version 6 through the second generation.
ravelin::ComponentLoader& Loader()
{
    static ravelin::ComponentLoader loader("Kestrum", 6);
    return loader;
}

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

std::string Ravelin::RefusedUpdate() { return Loader().RefusedUpdate(); }

bool Ravelin::IsLoaded() { return Loader().IsLoaded(); }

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
        m_loadStatus = Loader().Acquire(LibraryPath(), m_settings.version, create);
        if (m_loadStatus == 0) {
            m_instance = create();
            if (m_instance) {
                ravelin::Slot<ravelin::InitializeFn>(m_instance, ravelin::kSlotInitialize)(
                    m_instance, &m_settings, record8 ? m_record8 : nullptr, record16 ? m_record16 : nullptr);
            } else {
                // Nothing to destroy; the wrapper reports 10.
                (void)Loader().Release(nullptr, m_settings.version);
                m_loadStatus = kRavelinStatusError;
            }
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
    // An instance released while others remain is destroyed at once; the
    // library stays loaded until the last one goes.
    (void)Loader().Release(instance, m_settings.version);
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

int32_t Ravelin::DoURLRequestToSink(const char* target, ravelin::RavelinRequest* request, const char* method,
                                    uint32_t connection, const ravelin::RavelinBodySink* sink)
{
    return MapRequestStatus(Forward("Ravelin::DoURLRequestToSink", m_instance, m_loadStatus, m_settings.version,
                                    ravelin::kSlotDoURLRequestToSink, [&](ravelin::RavelinInstance* i) {
                                        auto slot = ravelin::Slot<ravelin::DoURLRequestToSinkFn>(
                                            i, ravelin::kSlotDoURLRequestToSink);
                                        return slot ? slot(i, target, request, method, connection, sink)
                                                    : kRavelinStatusError;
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
