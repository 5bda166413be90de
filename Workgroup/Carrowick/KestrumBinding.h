// Carrowick's binding of the workgroup client library: the broker started,
// the library loaded by absolute path from the shared Workflow folder and
// checked, the library's interfaces fetched by name through the broker, and
// the callback objects made in the form the library frees.
#pragma once

#include "Platform/Win32/Modules.h"
#include "Workgroup/Shared/CError.h"
#include "Workgroup/Shared/WrenloClient.h"
#include "Workgroup/Shared/WrenloClientObjects.h"

#include <cstdint>
#include <string>

namespace carrowick {

using Handle32 = uint32_t;

constexpr uint32_t kRequiredKestrumVersion = 0x02080113; // 2.8.1.19

// Codes of gen::CError thrown by Bind.
enum : int32_t {
    kErrorBrokerStart = 1504,  // "can't initialize Wrenlo"
    kErrorLoadKestrum = 1505,  // "can't load Kestrum library"
    kErrorKestrumEntry = 1506, // missing entry point, too old, or its initialisation failed
};

// The library's file in the shared Workflow folder, as this platform's build
// names it.
extern const char* const kKestrumLibraryName;

class CKestrumBinding {
public:
    CKestrumBinding() = default;
    ~CKestrumBinding() { Unbind(); }
    CKestrumBinding(const CKestrumBinding&) = delete;
    CKestrumBinding& operator=(const CKestrumBinding&) = delete;

    // Starts the broker and loads the library from the shared Workflow folder;
    // throws gen::CError 1504, 1505 or 1506. What succeeded stays until Unbind.
    void Bind(uint32_t version = kRequiredKestrumVersion);
    // The same with the library's Windows path given.
    void BindPath(uint32_t version, const std::string& libraryPath);
    // Reverses what Bind did; reports nothing.
    void Unbind();

    bool KestrumInitialized() const { return m_kestrumInitialized; }
    bool BrokerStarted() const { return m_brokerStarted; }
    bool Loaded() const { return m_module != nullptr; }

    // The library's path in the shared Workflow folder.
    static std::string LibraryPath();

private:
    using GetVersionFn = uint32_t (*)();
    using InitializeFn = int32_t (*)(WrenloBootstrap);
    using TerminateFn = void (*)();

    bool m_kestrumInitialized = false;
    bool m_brokerStarted = false;
    GetVersionFn m_getVersion = nullptr;
    InitializeFn m_initialize = nullptr;
    TerminateFn m_terminate = nullptr;
    win32::HMODULE m_module = nullptr;
};

// Client-side bases of the callback objects. Their memory comes from the
// broker's allocator (CWrenloClientBase), because the library's release
// frees them through the same interface.
class KestrumClientProgress : public CWrenloClientBase {
public:
    ~KestrumClientProgress() override = default;
    // True to go on; false aborts the transfer.
    virtual bool Update(const void* info) = 0;
};

class KestrumClientCertError : public CWrenloClientBase {
public:
    ~KestrumClientCertError() override = default;
    // The decision.
    virtual uint8_t Report(const void* info) = 0;
};

// The record the library passes to progress updates.
struct KestrumProgressInfo {
    int32_t bytesDone;
    int32_t bytesTotal;
    const char* text1;
    const char* text2;
    const char* method; // "GET", "PUT"
    const char* text4;
    const char* localPath;
};

// The library's procedures that Carrowick calls, fetched by name and fetched
// again when the broker's unregister count moves. Each answers null while the
// interface is absent.
struct KestrumProcs {
    Handle32 (*NewKestrum)(const char*, const char*, const char*, const void*);
    void (*DeleteKestrum)(Handle32);
    Handle32 (*AddRef)(Handle32);
    int32_t (*SetAuthentication)(Handle32, const char* user, const char* password);
    void (*SetProgressUpdater)(Handle32, Handle32 progress);
    int32_t (*Exists)(Handle32, const char* url, int32_t* exists, int32_t* isCollection);
    int32_t (*ServerState)(Handle32, const char* url, const char** etag, uint8_t* digest, const char** date,
                           const char** contentType, int32_t* size);
    int32_t (*UploadFile)(Handle32, const char* url, const char* local, const char* contentType, const char* extra);
    int32_t (*DownloadFile)(Handle32, const char* url, const char* local, const char** etag, const char* extra);
    int32_t (*GetWorkflowOption)(Handle32, const char* name, const char** value);
    int32_t (*SetWorkflowOption)(Handle32, const char* name, const char* value);
    int32_t (*MakeCollection)(Handle32, const char* url);
    int32_t (*PokeServer)(Handle32, const char* url, const char* body, const char* contentType,
                          const char* headers, const char** response);
    int32_t (*OpenBrowser)(Handle32, const char* url);
    void (*SetCertErrorReporter)(Handle32, Handle32 reporter);
    int32_t (*DoCertErrorDialog)(Handle32, const void* record, uint8_t* decision);
};

// The interface's method names in their order, and each one's procedure name
// ("Kestrum" + method + "Proc", "NewKestrumProc" and "DeleteKestrumProc").
constexpr size_t kKestrumInterfaceSize = 62;
const char* KestrumInterfaceMethod(size_t index);
std::string KestrumInterfaceProc(size_t index);

// The KestrumInterface procedures, or null when the interface is absent.
const KestrumProcs* LookupKestrumInterface();
// True when the progress or certificate-error interface can be had.
bool LookupKestrumProgressInterface();
bool LookupKestrumCertErrorInterface();

// A new replica-manager object; throws JVRException "couldn't construct
// CKestrum" without the interface or when none is made.
Handle32 NewKestrum();
// The handle of a record holding object; without the interface the object
// is deleted and 0 answered.
Handle32 NewClientProgress(KestrumClientProgress* object);
Handle32 NewClientCertError(KestrumClientCertError* object);
Handle32 ProgressAddRef(Handle32 progress);
void ProgressRelease(Handle32 progress);
Handle32 CertErrorAddRef(Handle32 reporter);
void CertErrorRelease(Handle32 reporter);

} // namespace carrowick
