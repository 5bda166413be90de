// The web transport component's binary face: the records it is handed, the
// slots of its instance table and the callbacks it calls. Shared by the
// component module and by the library that loads it; nothing here links.
//
// Addresses travel in 32-bit fields as handles of the component's buffer
// table: a caller lends its own bytes with ShareBuffer and reads the
// component's with BufferData; URLCleanupRequest gives a handle back.
#pragma once

#include <cstdint>

namespace ravelin {

// The record every caller hands the component at initialisation. The
// transport's callers and the online services fill it alike: the interface
// version (API level) they speak, their application code and name, the
// component's language code for their locale, and the font of the
// component's own windows.
struct RavelinSettings {
    int32_t version = 0;     // interface version requested (the API level)
    int32_t application = 0; // names the calling application
    char name[32] = {};
    int32_t language = 0;
    char text64[64] = {};
    char interfaceFont[256] = {};
    // Seconds a connection may stay silent, nothing sent and nothing
    // received (connecting included), before the exchange fails with
    // kRavelinNetworkError; 0 or less: kDefaultIdleTimeout.
    int32_t idleTimeout = 0;
    int32_t reserved[2] = {};
};
static_assert(sizeof(RavelinSettings) == 376);
using RavelinAppInfo = RavelinSettings;

struct RavelinRequest {
    uint32_t requestHeaders;     // lent NUL-terminated header lines, or 0
    uint32_t responseHeaders;    // the component's header text
    uint32_t requestBody;        // lent bytes (length > 0) or a file name
    uint32_t requestBodyLength;  // 0 when requestBody names a file
    uint32_t responseBody;       // in: lent file name or 0; out: component bytes
    uint32_t responseBodyLength; // bytes in responseBody; 0 when written to a file
};
static_assert(sizeof(RavelinRequest) == 24);

// What the progress callback is given: 32-bit counts (clamped, never
// wrapped), then five texts, any of which may be null: the target URL, the
// server, the method, the header text and the local file.
struct RavelinProgressInfo {
    uint32_t bytesDone;
    uint32_t bytesTotal;
    const char* texts[5];
};

// What the certificate-error callback is given: the third field holds the
// X.509 verification result of the certificate at `depth`.
struct RavelinCertificateError {
    uint32_t size;
    uint32_t depth;
    int32_t errorCode;
    const char* subject;
};

// A receiver of a response body as it arrives, for DoURLRequestToSink.
// begin is called once, before the first body bytes, with the final
// answer's header block as the request gives it back (1xx blocks dropped,
// no blank line at the end); take with each piece of the body,
// in order. Either answers false to end the exchange at once as
// kRavelinCancelled. An answer without a body calls neither; a failed
// exchange may have called both: the receiver keeps nothing it was handed
// until the call returns 0.
struct RavelinBodySink {
    void* context;
    bool (*begin)(void* context, const char* headers, uint32_t size);
    bool (*take)(void* context, const void* bytes, uint32_t size);
};

// A registered callback sets *answer: true to go on (or accept), false to
// cancel the transfer (or refuse the certificate).
using RavelinCallback = void (*)(const void* event, bool* answer);

// Statuses of the component; 0 is success.
inline constexpr int32_t kRavelinError = 10;           // the component failed inside
inline constexpr int32_t kRavelinCancelled = 12;       // a progress callback refused
inline constexpr int32_t kRavelinFileError = 102;      // a local file could not be read or written
inline constexpr int32_t kRavelinConnectFailed = 110;  // no connection to the server
inline constexpr int32_t kRavelinNetworkError = 111;   // sending or receiving failed
inline constexpr int32_t kRavelinBadUrl = 122;         // the target cannot be used
inline constexpr int32_t kRavelinCertificate = 139;    // the server's certificate was refused
inline constexpr int32_t kRavelinBadHandle = 152;      // unknown connection or buffer
inline constexpr int32_t kRavelinTooLarge = 113;       // an answer longer than kMaxResponseBody
inline constexpr int32_t kRavelinNoMemory = 18;

inline constexpr int32_t kDefaultIdleTimeout = 60;

// Where the services' pages are: HKEY_CURRENT_USER\<kComponentKey>,
// value kServicesAddressValue (an http or https address ending in "/", at
// most kMaxServicesAddress bytes), else the built-in default.
inline constexpr const char* kComponentKey = "Software\\Veltrane\\Web";
inline constexpr const char* kServicesAddressValue = "ServicesURL";
inline constexpr const char* kDefaultServicesAddress = "https://services.veltrane.example/";
inline constexpr uint32_t kMaxServicesAddress = 500;

// The longest response body the component holds in memory, or writes to a
// response file for any method but GET (a GET's file is a download, of any
// length): longer ones end the exchange with kRavelinTooLarge.
inline constexpr uint64_t kMaxResponseBody = uint64_t(64) << 20;

struct RavelinInstance;
using RavelinEntry = void (*)();

// Slots of the instance table. The online services' page slots open the
// component's page in the user's browser: the address is the base address
// of the services (the registry value kServicesAddressValue of
// kComponentKey under HKEY_CURRENT_USER, else kDefaultServicesAddress)
// followed by the page's name. GoToURL opens the address given, or the home
// page without one; windows are 32-bit window handles, 0 for none.
enum RavelinSlot : int {
    kSlotInitialize = 0,
    kSlotOpenHome = 2,
    kSlotGoToURL = 3,
    kSlotConfirmInstallation = 5,
    kSlotAttachWindow = 7,
    kSlotShutDown = 8,
    kSlotOpenSettings = 9,
    kSlotDoPendingWork = 10,
    kSlotOpenTopIssues = 12,
    kSlotHasNewDownloadables = 15,
    kSlotOpenDownloadables = 16,
    kSlotOpenLink = 20,
    kSlotOpenNews = 21,
    kSlotLinkState = 22,
    kSlotUpdateLinks = 23,
    kSlotInitHTTPConnection = 24,
    kSlotDoURLRequest = 25,
    kSlotURLCleanupRequest = 26,
    kSlotCloseHTTPConnection = 27,
    kSlotRegisterHttpProgressProc = 40,
    kSlotRegisterCertificateErrorProc = 41,
    kSlotDoCertificteErrorDialog = 42,
    kSlotShareBuffer = 43,
    kSlotBufferData = 44,
    kSlotDoURLRequestToSink = 45,
    kSlotCount = 46,
};

struct RavelinInstance {
    const RavelinEntry* table;
};

using InitializeFn = int32_t (*)(RavelinInstance*, const RavelinSettings*, const void* record8, const void* record16);
using GoToURLFn = int32_t (*)(RavelinInstance*, int32_t, const char* url);
using InitHTTPConnectionFn = int32_t (*)(RavelinInstance*, const char* server, int32_t port, uint32_t* connection);
using DoURLRequestFn = int32_t (*)(RavelinInstance*, const char* target, RavelinRequest*, const char* method,
                                   uint32_t connection);
// DoURLRequest whose response body goes to the sink instead of memory or a
// file (request->responseBody must be 0); afterwards responseBody is 0.
// The body is bounded by kMaxResponseBody as a response file's is.
using DoURLRequestToSinkFn = int32_t (*)(RavelinInstance*, const char* target, RavelinRequest*, const char* method,
                                         uint32_t connection, const RavelinBodySink* sink);
using URLCleanupRequestFn = void (*)(RavelinInstance*, uint32_t buffer);
using CloseHTTPConnectionFn = void (*)(RavelinInstance*, uint32_t connection);
using RegisterProcFn = int32_t (*)(RavelinInstance*, RavelinCallback, int32_t value);
using DoCertificteErrorDialogFn = int32_t (*)(RavelinInstance*, const void* request, void* answer);
// Lends size bytes at data (not copied; valid until handed back); 0 when the
// table is full.
using ShareBufferFn = uint32_t (*)(RavelinInstance*, const void* data, uint32_t size);
// The bytes behind a handle and their count; false for an unknown handle.
using BufferDataFn = bool (*)(RavelinInstance*, uint32_t buffer, const void** data, uint32_t* size);

// The online services' slots.
using OpenPageFn = int32_t (*)(RavelinInstance*, uint32_t parentWindow);
using OpenHomeFn = int32_t (*)(RavelinInstance*, uint32_t parentWindow, int32_t value);
using ConfirmInstallationFn = int32_t (*)(RavelinInstance*);
// The component may post WM_USER to the window from a thread of its own
// when it has work for the caller's main thread to run (DoPendingWork).
using AttachWindowFn = void (*)(RavelinInstance*, uint32_t window, int32_t value);
using ShutDownFn = void (*)(RavelinInstance*);
using DoPendingWorkFn = void (*)(RavelinInstance*, int32_t value);
using HasNewDownloadablesFn = uint8_t (*)(RavelinInstance*);
using OpenLinkFn = int32_t (*)(RavelinInstance*, int32_t index, int32_t secondMenu, uint32_t parentWindow);
using LinkStateFn = int16_t (*)(RavelinInstance*, int32_t a, int32_t b);
using UpdateLinksFn = void (*)(RavelinInstance*, int32_t a, int32_t b);

using CreateInstanceFn = RavelinInstance* (*)();
using DestroyInstanceFn = void (*)(RavelinInstance*);

template <class Fn>
Fn Slot(const RavelinInstance* instance, RavelinSlot slot)
{
    return reinterpret_cast<Fn>(instance->table[slot]);
}

} // namespace ravelin
