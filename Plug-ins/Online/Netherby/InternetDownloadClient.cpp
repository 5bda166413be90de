/*
 * Fetches files over HTTP through entry points looked up in wininet at run time, and turns WinInet
 * errors and HTTP statuses into download codes. One process-wide Library record holds the module,
 * its table of entries and a count of clients: a client's constructor joins the count and its
 * destructor leaves it. A caller checks Status, calls Open once, then Get, and then Read until it
 * yields no more bytes. Get drops the previous request first, so one session serves several
 * downloads in turn.
 */
#include "Plug-ins/Online/Netherby/InternetDownloadClient.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Modules.h"

namespace netherby {

namespace {

using namespace wininet;

// RELOAD and NO_CACHE_WRITE keep the cache out in both directions: the file comes from the server
// and no copy is stored.
constexpr uint32_t kGetFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_RAW_DATA | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr uint32_t kTimeoutOptions[] = {INTERNET_OPTION_CONNECT_TIMEOUT,      INTERNET_OPTION_DATA_RECEIVE_TIMEOUT,
                                        INTERNET_OPTION_RECEIVE_TIMEOUT,      INTERNET_OPTION_SEND_TIMEOUT,
                                        INTERNET_OPTION_DATA_SEND_TIMEOUT,    INTERNET_OPTION_LISTEN_TIMEOUT};

// The library's entries, in the order they are looked up; the first sixteen
// (up to FtpOpenFileA) must be there.
struct Entries {
    InternetOpenAFn InternetOpenA;
    InternetOpenUrlAFn InternetOpenUrlA;
    InternetReadFileFn InternetReadFile;
    InternetCloseHandleFn InternetCloseHandle;
    InternetQueryOptionAFn InternetQueryOptionA;
    InternetSetOptionAFn InternetSetOptionA;
    InternetGetLastResponseInfoAFn InternetGetLastResponseInfoA;
    InternetAttemptConnectFn InternetAttemptConnect;
    InternetConnectAFn InternetConnectA;
    HttpOpenRequestAFn HttpOpenRequestA;
    HttpSendRequestAFn HttpSendRequestA;
    HttpQueryInfoAFn HttpQueryInfoA;
    FtpGetFileAFn FtpGetFileA;
    FtpGetCurrentDirectoryAFn FtpGetCurrentDirectoryA;
    FtpSetCurrentDirectoryAFn FtpSetCurrentDirectoryA;
    InternetCrackUrlAFn InternetCrackUrlA;
    FtpOpenFileAFn FtpOpenFileA;
    InternetCheckConnectionAFn InternetCheckConnectionA;
    HttpSendRequestExAFn HttpSendRequestExA;
    HttpEndRequestAFn HttpEndRequestA;
    InternetWriteFileFn InternetWriteFile;
    InternetGetConnectedStateFn InternetGetConnectedState;
};

// LoadEntries fills Entries by index, so these names must stand in the order of its fields. The
// assertion below catches a differing count but not two names swapped.
constexpr const char* kEntryNames[] = {
    "InternetOpenA",           "InternetOpenUrlA",        "InternetReadFile",          "InternetCloseHandle",
    "InternetQueryOptionA",    "InternetSetOptionA",      "InternetGetLastResponseInfoA", "InternetAttemptConnect",
    "InternetConnectA",        "HttpOpenRequestA",        "HttpSendRequestA",          "HttpQueryInfoA",
    "FtpGetFileA",             "FtpGetCurrentDirectoryA", "FtpSetCurrentDirectoryA",   "InternetCrackUrlA",
    "FtpOpenFileA",            "InternetCheckConnectionA", "HttpSendRequestExA",       "HttpEndRequestA",
    "InternetWriteFile",       "InternetGetConnectedState"};
// Indexes 0 to 15, InternetOpenA to InternetCrackUrlA. A later entry may be null after a
// successful load, so test it before calling it.
constexpr size_t kRequiredEntries = 16;
static_assert(sizeof(Entries) == sizeof(kEntryNames) / sizeof(kEntryNames[0]) * sizeof(win32::FARPROC));

// The process's hold on the library: loaded by the first client, freed after
// the last. Every call comes on the host's main thread.
struct Library {
    win32::HMODULE module = nullptr;
    int32_t clients = 0;
    Entries entries = {};
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

const Entries& Api() { return TheLibrary().entries; }

bool LoadEntries(Library& library)
{
    library.module = win32::LoadLibraryA("wininet");
    if (!library.module)
        return false;
    // Treats the struct as an array of pointers, which holds only while every field of Entries is
    // a function pointer.
    auto* slots = reinterpret_cast<win32::FARPROC*>(&library.entries);
    for (size_t i = 0; i < std::size(kEntryNames); ++i) {
        slots[i] = win32::GetProcAddress(library.module, kEntryNames[i]);
        // A missing required entry undoes the whole load. The reset also clears the slots already
        // filled, so the next client begins afresh.
        if (!slots[i] && i < kRequiredEntries) {
            win32::FreeLibrary(library.module);
            library = Library{};
            return false;
        }
    }
    return true;
}

} // namespace

// Looks the number up in the ranges below. In an inOrder range the codes run along with the
// errors: 12011 gives 125 + (12011 - 12009) = 127. A number in no range gives
// kInternetUnknownError.
int32_t MapInternetError(uint32_t error)
{
    struct Range {
        uint32_t first, last;
        int32_t code;
        bool inOrder; // code + (error - first)
    };
    static const Range ranges[] = {
        {12001, 12001, 120, false}, {12002, 12002, 121, false}, {12003, 12004, 120, false},
        {12005, 12005, 122, false}, {12006, 12006, 123, false}, {12007, 12007, 124, false},
        {12008, 12008, 120, false}, {12009, 12017, 125, true},  {12018, 12019, 120, false},
        {12020, 12020, 134, false}, {12021, 12021, 107, false}, {12022, 12022, 120, false},
        {12023, 12023, 135, false}, {12024, 12025, 120, false}, {12026, 12033, 136, true},
        {12034, 12109, 120, false}, {12110, 12110, 144, false}, {12111, 12111, 145, false},
        {12112, 12171, 120, false}, {win32::ERROR_INVALID_HANDLE, win32::ERROR_INVALID_HANDLE, 146, false},
    };
    for (const Range& r : ranges)
        if (error >= r.first && error <= r.last)
            return r.inOrder ? r.code + static_cast<int32_t>(error - r.first) : r.code;
    return kInternetUnknownError;
}

int32_t MapHttpStatus(uint32_t status)
{
    if ((status >= 200 && status <= 206) || status == 304)
        return 0;
    switch (status) {
    case 401: return 131;
    case 404:
    case 410: return kServerHasNoFile;
    case 408:
    case 503:
    case 504: return 121;
    // Other statuses, such as 500, share 120 with many of the connection failures in
    // MapInternetError.
    default: return 120;
    }
}

CInternetDownloadClient::CInternetDownloadClient()
{
    Library& library = TheLibrary();
    // On failure m_status keeps kInternetLibraryMissing and m_counted stays false, so the
    // destructor leaves the count alone. The count is still 0, so the next client tries the load
    // again.
    if (library.clients == 0 && !LoadEntries(library))
        return;
    ++library.clients;
    m_counted = true;
    m_status = 0;
}

CInternetDownloadClient::~CInternetDownloadClient()
{
    // Must come before the count drops: closing handles goes through the entry table, which the
    // last client clears.
    Close();
    if (!m_counted)
        return;
    Library& library = TheLibrary();
    if (--library.clients == 0) {
        win32::FreeLibrary(library.module);
        library = Library{};
    }
}

int32_t CInternetDownloadClient::Open()
{
    // Without the library the entries are null, so nothing may be called through Api().
    if (m_status != 0)
        return m_status;
    m_session = Api().InternetOpenA(kAgentName, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!m_session)
        return kRequestFailed;
    uint32_t timeout = kTimeoutMilliseconds, retries = kConnectRetries;
    // A refused option does not fail Open; the session is used with whatever settings it has.
    for (uint32_t option : kTimeoutOptions)
        (void)Api().InternetSetOptionA(m_session, option, &timeout, sizeof timeout);
    (void)Api().InternetSetOptionA(m_session, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);
    return 0;
}

int32_t CInternetDownloadClient::Get(const char* address)
{
    // Covers a missing library as well as an Open that failed or was never called.
    if (!m_session)
        return kRequestFailed;
    CloseRequest();
    m_request = Api().InternetOpenUrlA(m_session, address, nullptr, 0, kGetFlags, 0);
    if (!m_request)
        return MapInternetError(win32::GetLastError());
    uint32_t status = 0, length = sizeof status;
    if (!Api().HttpQueryInfoA(m_request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr))
        return MapInternetError(win32::GetLastError());
    // The request stays open even when the status maps to a failure, so Read could still deliver
    // the body of an error page. Callers must go by this result first.
    return MapHttpStatus(status);
}

int32_t CInternetDownloadClient::Read(void* buffer, uint32_t size, uint32_t* count)
{
    *count = 0;
    // At the end of the body InternetReadFile succeeds with a count of 0, so the result tells a
    // failure from the end.
    if (!m_request || !Api().InternetReadFile(m_request, buffer, size, count))
        return kReadFailed;
    return 0;
}

void CInternetDownloadClient::CloseRequest()
{
    if (m_request)
        Api().InternetCloseHandle(m_request);
    // Zeroing the handle makes a repeated call harmless; Get, Close and the destructor rely on
    // that.
    m_request = 0;
}

void CInternetDownloadClient::Close()
{
    // The request was opened from the session, so it is closed first.
    CloseRequest();
    if (m_session)
        Api().InternetCloseHandle(m_session);
    m_session = 0;
}

} // namespace netherby
