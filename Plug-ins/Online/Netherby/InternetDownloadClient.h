// The HTTP download client over the system's internet library ("wininet",
// loaded by its bare name from the system folder): one session, one GET at
// a time, its body read in blocks. The library is loaded with the first
// client of the process and freed after the last.
//
// Results are the online services' download codes: 0, 109 (no library or an
// entry missing), 110, 111 (the server has no such file), 116, and the
// internet failures of MapInternetError.
#pragma once

#include "Platform/Ravelin/WinInet.h"

#include <cstdint>

namespace netherby {

inline constexpr int32_t kInternetLibraryMissing = 109;
inline constexpr int32_t kRequestFailed = 110;
inline constexpr int32_t kServerHasNoFile = 111;
inline constexpr int32_t kReadFailed = 116;
inline constexpr int32_t kInternetUnknownError = 10;

// The agent name, the time-out of every kind (milliseconds) and the connect
// retries the session is opened with.
inline constexpr const char* kAgentName = "Ravelin";
inline constexpr uint32_t kTimeoutMilliseconds = 45000;
inline constexpr uint32_t kConnectRetries = 3;

// The code for a WinInet error number (GetLastError after a failed call).
int32_t MapInternetError(uint32_t error);
// The code for an HTTP status.
int32_t MapHttpStatus(uint32_t status);

class CInternetDownloadClient {
public:
    CInternetDownloadClient();
    ~CInternetDownloadClient();
    CInternetDownloadClient(const CInternetDownloadClient&) = delete;
    CInternetDownloadClient& operator=(const CInternetDownloadClient&) = delete;

    // 0, or kInternetLibraryMissing: the client cannot be used.
    int32_t Status() const { return m_status; }

    // Opens the session: 0 or kRequestFailed.
    [[nodiscard]] int32_t Open();
    // GETs the address (no cache, redirects followed); the status mapped, or
    // the failure. The request stays open for Read until CloseRequest.
    [[nodiscard]] int32_t Get(const char* address);
    // Up to size bytes of the body into buffer; *count 0 at its end.
    // kReadFailed when the body cannot be read whole.
    [[nodiscard]] int32_t Read(void* buffer, uint32_t size, uint32_t* count);
    void CloseRequest();
    void Close();

private:
    int32_t m_status = kInternetLibraryMissing;
    bool m_counted = false;
    wininet::HINTERNET m_session = 0;
    wininet::HINTERNET m_request = 0;
};

} // namespace netherby
