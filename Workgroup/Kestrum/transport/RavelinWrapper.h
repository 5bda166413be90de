// The wrapper Ravelin: loads the web transport component "VeltraneWeb.dll", makes one
// instance per wrapper and forwards each operation to it inside a call
// guard that keeps the working folder and the termination handler, and
// turns any error raised inside the component into status 10.
//
// The library is loaded once per process and unloaded with the last
// instance, through the component loader (Platform/Ravelin/RavelinLoader.h):
// before it is loaded, a waiting "VeltraneWeb.dll.tmp" replaces it, but only
// a regular file owned by this user or root that no one else may write; any
// other copy is left where it is (see RefusedUpdate).
#pragma once

#include "Platform/Ravelin/Ravelin.h"

#include <cstdint>
#include <string>

namespace kestrum {

// Wrapper statuses.
inline constexpr int32_t kRavelinStatusError = 10;
inline constexpr int32_t kRavelinStatusCancelled = 12;
inline constexpr int32_t kRavelinStatusNetwork = 19;
inline constexpr int32_t kRavelinStatusLoadFailed = 100; // ravelin::kLoadFailed
inline constexpr int32_t kRavelinStatusTooOld = 101;    // ravelin::kTooOld

class Ravelin {
public:
    Ravelin(const ravelin::RavelinSettings* settings, const void* record8, const void* record16);
    ~Ravelin();
    Ravelin(const Ravelin&) = delete;
    Ravelin& operator=(const Ravelin&) = delete;

    int32_t GoToURL(int32_t a, const char* url);
    int32_t InitHTTPConnection(const char* server, int32_t port, uint32_t* connection);
    int32_t DoURLRequest(const char* target, ravelin::RavelinRequest* request, const char* method,
                         uint32_t connection);
    // DoURLRequest handing the response body to the sink as it arrives;
    // a component without the slot answers 10 and nothing is sent.
    int32_t DoURLRequestToSink(const char* target, ravelin::RavelinRequest* request, const char* method,
                               uint32_t connection, const ravelin::RavelinBodySink* sink);
    void URLCleanupRequest(uint32_t buffer);
    void CloseHTTPConnection(uint32_t connection);
    int32_t RegisterHttpProgressProc(ravelin::RavelinCallback callback, int32_t value);
    int32_t RegisterCertificateErrorProc(ravelin::RavelinCallback callback, int32_t value);
    int32_t DoCertificteErrorDialog(const void* request, void* answer);

    // The 32-bit buffer handles of RavelinRequest: lend bytes to the
    // component (0 without an instance), read the bytes behind a handle.
    uint32_t ShareBuffer(const void* data, uint32_t size);
    bool BufferData(uint32_t buffer, const void** data, uint32_t* size);

    int32_t LoadStatus() const { return m_loadStatus; }

    // The library file: <shared components>\Web\VeltraneWeb.dll (native form).
    static std::string LibraryPath();
    // The waiting copy last left alone because of its owner or rights; empty
    // when none was.
    static std::string RefusedUpdate();
    // True while the library is loaded.
    static bool IsLoaded();

private:
    void Release();

    ravelin::RavelinSettings m_settings{};
    unsigned char m_record8[8] = {};
    unsigned char m_record16[16] = {};
    int32_t m_loadStatus = 0;
    ravelin::RavelinInstance* m_instance = nullptr;
};

} // namespace kestrum
