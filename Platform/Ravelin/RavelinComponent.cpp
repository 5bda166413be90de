// The exports and the instance table of the web transport component. The
// table is compiled once per behaviour: the component itself, and the test
// variants that fail on request (RAVELIN_FAULT_INJECTION) or answer from a
// script (RAVELIN_SCRIPTED, RavelinTestScript.cpp).
#include "Platform/Ravelin/RavelinComponent.h"

#include <openssl/x509.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace ravelin {

namespace {

// Next non-zero handle not in use.
template <class Map>
uint32_t NextHandle(uint32_t& last, const Map& map)
{
    // Handle 0 means "none" throughout the interface, so a counter that wraps from 4294967295 to 0
    // moves on to 1. Live handles are skipped too: with last at 5 and handle 6 still in use, the
    // result is 7. A released number comes round again only after the counter has wrapped.
    for (;;) {
        ++last;
        if (last != 0 && map.find(last) == map.end())
            return last;
    }
}

// The downcast holds because Create makes every instance as a Component; a null instance must not
// get here.
Component& Self(RavelinInstance* instance) { return *static_cast<Component*>(instance); }

int32_t Initialize(RavelinInstance* instance, const RavelinSettings* settings, const void*, const void*)
{
    // The record is copied, so the caller's may go away. Exchange reads idleTimeout from this copy
    // for each request; a null record leaves the current settings.
    if (settings)
        Self(instance).settings = *settings;
    return 0;
}

int32_t InitHTTPConnection(RavelinInstance* instance, const char* server, int32_t port, uint32_t* connection)
{
    if (!connection)
        return kRavelinBadHandle;
    *connection = 0;
    Component& self = Self(instance);
    // No traffic happens here: the easy handle connects when Exchange performs a request. It is
    // made before the map entry, so a failure leaves no half-filled connection behind.
    CURL* easy = curl_easy_init();
    if (!easy)
        return kRavelinNoMemory;
    uint32_t handle = NextHandle(self.lastConnection, self.connections);
    Connection& c = self.connections[handle];
    c.server = server ? server : "";
    c.port = port;
    c.easy = easy;
    *connection = handle;
    return 0;
}

int32_t Request(RavelinInstance* instance, const char* target, RavelinRequest* request, const char* method,
                uint32_t connection, const RavelinBodySink* sink)
{
    Component& self = Self(instance);
    auto it = self.connections.find(connection);
    if (!request || it == self.connections.end())
        return kRavelinBadHandle;
    if (!target || !method || !*method)
        return kRavelinBadUrl;
#ifdef RAVELIN_FAULT_INJECTION
    // The loader's tests: a component that moves the working folder and fails.
    if (std::string_view(method) == "FAULT") {
        if (chdir("/") != 0)
            return kRavelinError;
        throw std::runtime_error("injected fault");
    }
#endif
    // A null sink tells Exchange to put the body in memory or in the named file, which is why
    // DoURLRequestToSink turns null away before coming here.
    return Exchange(self, it->second, target, *request, method, sink);
}

int32_t DoURLRequest(RavelinInstance* instance, const char* target, RavelinRequest* request, const char* method,
                     uint32_t connection)
{
    return Request(instance, target, request, method, connection, nullptr);
}

int32_t DoURLRequestToSink(RavelinInstance* instance, const char* target, RavelinRequest* request,
                           const char* method, uint32_t connection, const RavelinBodySink* sink)
{
    if (!sink)
        return kRavelinError;
    return Request(instance, target, request, method, connection, sink);
}

// For a lent buffer this only forgets the pointer; for the component's own bytes it frees them, so
// pointers got from BufferData die here. Unknown handles, 0 included, are ignored.
void URLCleanupRequest(RavelinInstance* instance, uint32_t buffer) { Self(instance).Release(buffer); }

void CloseHTTPConnection(RavelinInstance* instance, uint32_t connection)
{
    Component& self = Self(instance);
    auto it = self.connections.find(connection);
    if (it == self.connections.end())
        return;
    // Connection has no destructor that frees the curl handle, so it must go before the entry is
    // erased. Response buffers live in their own table and outlast the connection.
    curl_easy_cleanup(it->second.easy);
    self.connections.erase(it);
}

int32_t RegisterHttpProgressProc(RavelinInstance* instance, RavelinCallback callback, int32_t)
{
    // One callback per instance: a new one replaces the last, and null stops the reports.
    Self(instance).progress = callback;
    return 0;
}

int32_t RegisterCertificateErrorProc(RavelinInstance* instance, RavelinCallback callback, int32_t)
{
    // With null here, VerifyCertificate refuses any certificate that has a problem.
    Self(instance).certificate = callback;
    return 0;
}

// The certificate dialog for a request record {size 20, parent window, 0, 0,
// error code}; the answer is one byte, 1 to trust. Asked while a certificate
// is being reported, it shows that certificate, and the user's answer holds
// for it and its server for the rest of the run: later handshakes are
// answered without asking again. Without a program host that shows dialogs
// the answer is "do not trust".
int32_t DoCertificteErrorDialog(RavelinInstance* instance, const void* request, void* answer)
{
    constexpr uint32_t kRecordSize = 20;
    if (!request || !answer)
        return kRavelinError;
    uint32_t size = 0;
    std::memcpy(&size, request, sizeof size);
    if (size < kRecordSize)
        return kRavelinError;
    int32_t code = 0;
    // The code is the fifth 4-byte field, bytes 16 to 19, hence the minimum of 20. It is copied
    // out because the untyped record may not be aligned.
    std::memcpy(&code, static_cast<const char*>(request) + 16, sizeof code);
    Component& self = Self(instance);
    mfc::CertificateFacts facts;
    std::string key;
    // The report belongs to this thread and must come from this instance; its facts already name
    // the problems, so the record's code counts only without one.
    if (const CertificateReport* report = CurrentCertificateReport(); report && report->component == &self) {
        facts = report->facts;
        // The server is part of the key, so the same certificate on another server is asked about
        // again. Without a fingerprint the key stays empty and the answer is not remembered.
        if (!facts.fingerprint.empty())
            key = facts.server + " " + facts.fingerprint;
    } else {
        facts.problems.push_back(X509_verify_cert_error_string(code));
    }
    bool trust = false;
    bool known = false;
    if (!key.empty()) {
        std::lock_guard lock(self.decisionsMutex);
        auto it = self.certificateDecisions.find(key);
        // A remembered refusal counts as known as well, so "no" is not asked again either.
        known = it != self.certificateDecisions.end();
        trust = known && it->second;
    }
    // Asked without the lock held: the dialog waits for the program's main
    // thread, which may report a certificate of its own meanwhile.
    if (!known) {
        trust = mfc::AskToTrustCertificate(facts);
        if (!key.empty()) {
            std::lock_guard lock(self.decisionsMutex);
            self.certificateDecisions.emplace(key, trust);
        }
    }
    *static_cast<uint8_t*>(answer) = trust ? 1 : 0;
    return 0;
}

uint32_t ShareBuffer(RavelinInstance* instance, const void* data, uint32_t size)
{
    return Self(instance).Lend(data, size);
}

bool BufferData(RavelinInstance* instance, uint32_t handle, const void** data, uint32_t* size)
{
    const Buffer* buffer = Self(instance).FindBuffer(handle);
    if (!buffer)
        return false;
    if (data)
        *data = buffer->data;
    if (size)
        *size = buffer->size;
    return true;
}

const RavelinEntry* Table()
{
    // Built once, on first use, and shared by all instances. Slots that nothing fills stay null.
    static const auto table = [] {
        static RavelinEntry entries[kSlotCount] = {};
        // The cast drops the signature, so callers must cast back to the exact function type, as
        // Slot does with its Fn argument.
        auto put = [](RavelinSlot slot, auto fn) { entries[slot] = reinterpret_cast<RavelinEntry>(fn); };
        put(kSlotInitialize, &Initialize);
        FillPageSlots(entries);
        put(kSlotInitHTTPConnection, &InitHTTPConnection);
        put(kSlotDoURLRequest, &DoURLRequest);
        put(kSlotDoURLRequestToSink, &DoURLRequestToSink);
        put(kSlotURLCleanupRequest, &URLCleanupRequest);
        put(kSlotCloseHTTPConnection, &CloseHTTPConnection);
        put(kSlotRegisterHttpProgressProc, &RegisterHttpProgressProc);
        put(kSlotRegisterCertificateErrorProc, &RegisterCertificateErrorProc);
        put(kSlotDoCertificteErrorDialog, &DoCertificteErrorDialog);
        put(kSlotShareBuffer, &ShareBuffer);
        put(kSlotBufferData, &BufferData);
#ifdef RAVELIN_SCRIPTED
        // Runs last so that scripted slots replace the real ones.
        ApplyTestScript(entries);
#endif
        return entries;
    }();
    return table;
}

RavelinInstance* Create()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    auto* component = new (std::nothrow) Component();
    if (!component) {
        // curl counts its global initialisations, so each successful one needs a cleanup, here or
        // in Destroy.
        curl_global_cleanup();
        return nullptr;
    }
    component->table = Table();
#ifdef RAVELIN_SCRIPTED
    NoteTestInstance(+1);
#endif
    return component;
}

void Destroy(RavelinInstance* instance)
{
    if (!instance)
        return;
    // RavelinInstance has no virtual destructor, so the delete must go through the derived type.
    Component* self = static_cast<Component*>(instance);
    // Easy handles must be gone before curl's global cleanup.
    for (auto& [handle, connection] : self->connections)
        curl_easy_cleanup(connection.easy);
    delete self;
    curl_global_cleanup();
#ifdef RAVELIN_SCRIPTED
    NoteTestInstance(-1);
#endif
}

} // namespace

uint32_t Component::Lend(const void* data, uint32_t size)
{
    uint32_t handle = NextHandle(lastBuffer, buffers);
    Buffer& b = buffers[handle];
    b.data = data;
    b.size = size;
    b.lent = true;
    return handle;
}

uint32_t Component::Keep(std::string bytes)
{
    uint32_t handle = NextHandle(lastBuffer, buffers);
    Buffer& b = buffers[handle];
    b.owned = std::move(bytes);
    // Taken only after the move: a short string keeps its characters inside the object, so an
    // earlier pointer would miss them. Map entries do not move, so it holds until Release.
    b.data = b.owned.c_str();
    // Exchange has already turned away anything over 32 bits, so the cast loses nothing.
    b.size = static_cast<uint32_t>(b.owned.size());
    return handle;
}

const Buffer* Component::FindBuffer(uint32_t handle) const
{
    auto it = buffers.find(handle);
    // The pointer stays good while other buffers come and go, until this handle is released.
    return it == buffers.end() ? nullptr : &it->second;
}

const char* Component::Text(uint32_t handle) const
{
    const Buffer* b = FindBuffer(handle);
    return b ? static_cast<const char*>(b->data) : nullptr;
}

} // namespace ravelin

extern "C" {
// Both numbered pairs lead to the same code, and the result is null when curl or memory fails.
__attribute__((visibility("default"))) ravelin::RavelinInstance* CreateRavelin_1_Instance() { return ravelin::Create(); }
__attribute__((visibility("default"))) ravelin::RavelinInstance* CreateRavelin_2_Instance() { return ravelin::Create(); }
__attribute__((visibility("default"))) void DestroyRavelin_1_Instance(ravelin::RavelinInstance* i) { ravelin::Destroy(i); }
__attribute__((visibility("default"))) void DestroyRavelin_2_Instance(ravelin::RavelinInstance* i) { ravelin::Destroy(i); }
}
