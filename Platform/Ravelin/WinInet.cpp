// The system's internet library over libcurl: sessions, connections and
// requests behind 32-bit handles, HTTP and HTTPS only (redirects included),
// each request one curl easy handle driven through a multi handle so that a
// request is open once its answer has begun and its body is read as the
// caller asks for it. A body is buffered up to kBufferedBody bytes ahead of
// the reader; beyond that the transfer pauses. curl's failures become the
// WinInet error numbers they stand for; a body that ends short of its
// Content-Length is a failed read, never a short success. FTP answers
// ERROR_NOT_SUPPORTED.
#include "Platform/Ravelin/WinInet.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/HandleTable.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

using namespace wininet;

namespace {

// Each handle names an Object in one process-wide Library; sessions own connections and requests,
// connections own requests, and Child hands the parent's settings down at opening. A request
// reaches Transfer::Start through Send, either at once from InternetOpenUrlA and HttpSendRequestA,
// or from HttpEndRequestA after HttpSendRequestExA and InternetWriteFile have gathered a body.
// InternetReadFile and HttpQueryInfoA work only on a started transfer. No background thread
// exists: a transfer moves on only while Start or Read is running. The Transfer itself takes no
// lock, so calls on one request must come one at a time.
constexpr size_t kBufferedBody = 256 * 1024;
// 64 MiB: InternetWriteFile refuses a piece that would take the gathered body past 67108864 bytes.
constexpr size_t kMaxRequestBody = size_t(64) << 20;
// An eleventh redirect ends the transfer with CURLE_TOO_MANY_REDIRECTS, which ErrorOf turns into
// ERROR_HTTP_REDIRECT_FAILED.
constexpr long kMaxRedirects = 10;
constexpr uint32_t kNoLength = 0xFFFFFFFF; // a header text's length: up to its NUL

// Time-outs are in milliseconds. The whole set is copied from parent to child at opening, so a
// later change on a session does not reach the requests already opened under it.
struct Options {
    uint32_t connectTimeout = 60000;
    uint32_t connectRetries = 5;
    uint32_t sendTimeout = 0;
    uint32_t receiveTimeout = 0;
    uint32_t dataSendTimeout = 0;
    uint32_t dataReceiveTimeout = 0;
    uint32_t listenTimeout = 0;

    // Gives a pointer into this object, so that one lookup serves both InternetQueryOptionA and
    // InternetSetOptionA; they use it under the library's mutex. Null means an option that is not
    // kept here.
    uint32_t* Find(uint32_t option)
    {
        switch (option) {
        case INTERNET_OPTION_CONNECT_TIMEOUT: return &connectTimeout;
        case INTERNET_OPTION_CONNECT_RETRIES: return &connectRetries;
        case INTERNET_OPTION_SEND_TIMEOUT: return &sendTimeout;
        case INTERNET_OPTION_RECEIVE_TIMEOUT: return &receiveTimeout;
        case INTERNET_OPTION_DATA_SEND_TIMEOUT: return &dataSendTimeout;
        case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: return &dataReceiveTimeout;
        case INTERNET_OPTION_LISTEN_TIMEOUT: return &listenTimeout;
        default: return nullptr;
        }
    }
};

// Returns 0 so that a caller can fail in one statement whatever it returns: the 0 serves as a
// false BOOL, as a null HINTERNET and, in Send, as false.
BOOL Fail(uint32_t error)
{
    win32::SetLastError(error);
    return 0;
}

// redirected matters only for an unsupported protocol: with no redirect the caller's own URL had a
// wrong scheme, after one the server pointed somewhere that is not allowed. Codes without a case
// of their own become ERROR_INTERNET_INTERNAL_ERROR.
uint32_t ErrorOf(CURLcode code, bool redirected)
{
    switch (code) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return redirected ? ERROR_HTTP_REDIRECT_FAILED : ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_ABORTED_BY_CALLBACK: return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_LOGIN_DENIED: return ERROR_INTERNET_LOGIN_FAILURE;
    case CURLE_OUT_OF_MEMORY: return win32::ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

bool IsWebScheme(std::string_view url)
{
    return (url.size() >= 7 && strncasecmp(url.data(), "http://", 7) == 0) ||
           (url.size() >= 8 && strncasecmp(url.data(), "https://", 8) == 0);
}

std::string HeaderText(const char* headers, uint32_t length)
{
    if (!headers)
        return {};
    // With an explicit length exactly that many bytes are taken, so the text needs no NUL then; a
    // length of 0 gives no headers.
    return length == kNoLength ? std::string(headers) : std::string(headers, length);
}

// One request's exchange.
class Transfer {
public:
    ~Transfer()
    {
        // The easy handle leaves the multi handle before either is cleaned up, as curl requires.
        // The header list goes last, because curl keeps only a pointer to it while the easy handle
        // lives.
        if (m_multi && m_easy)
            curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy)
            curl_easy_cleanup(m_easy);
        if (m_multi)
            curl_multi_cleanup(m_multi);
        curl_slist_free_all(m_headers);
    }

    // Sends the request and waits for the answer to begin; false with the
    // WinInet error.
    bool Start(const std::string& url, const std::string& method, const std::string& headers, std::string body,
               const Options& options, const std::string& agent, uint32_t access, const std::string& proxy,
               bool follow, uint32_t& error)
    {
        // Kept in the member and not only passed on, because curl reads the body from there during
        // the transfer and every further attempt sends it again.
        m_body = std::move(body);
        for (uint32_t attempt = 0;; ++attempt) {
            if (!Prepare(url, method, headers, options, agent, access, proxy, follow)) {
                error = win32::ERROR_NOT_ENOUGH_MEMORY;
                return false;
            }
            // Waits for the first body byte or the end of the exchange, not just for the headers;
            // an answer without a body therefore returns when it is finished.
            Pump([this] { return m_received.size() > m_readAt; });
            // An answer that began counts, however its body ends (the reads
            // tell), but not a redirect that was refused.
            if (!m_finished || m_result == CURLE_OK ||
                (Status() != 0 && m_result != CURLE_UNSUPPORTED_PROTOCOL && m_result != CURLE_TOO_MANY_REDIRECTS)) {
                m_started = true;
                return true;
            }
            // Only a refused connection is tried again, at once and without a pause. With
            // connectRetries at 5, attempts 0 to 5 are made, six in all, before the error is
            // given.
            if (m_result != CURLE_COULDNT_CONNECT || attempt >= options.connectRetries) {
                error = ErrorOf(m_result, Redirected());
                return false;
            }
        }
    }

    bool Started() const { return m_started; }

    // Up to size bytes of the body; 0 at its end. False with the error when
    // the exchange failed (a cut body included) once what came is read.
    bool Read(char* buffer, uint32_t size, uint32_t& got, uint32_t& error)
    {
        got = 0;
        // curl is driven only when nothing is left to hand out, so bytes already here are returned
        // without waiting and the buffer does not grow while the reader is behind.
        if (m_received.size() == m_readAt && !m_finished) {
            Resume();
            Pump([this] { return m_received.size() > m_readAt; });
        }
        const size_t available = m_received.size() - m_readAt;
        // Nothing unread after Pump means that the transfer has finished. CURLE_OK is then the
        // ordinary end, true with got at 0; another result fails, and does so again on each later
        // call.
        if (available == 0) {
            error = ErrorOf(m_result, Redirected());
            return m_result == CURLE_OK;
        }
        // May be less than size: with 300 bytes waiting and 1000 asked for, got is 300, and the
        // caller reads on until it is 0.
        got = static_cast<uint32_t>(std::min<size_t>(available, size));
        std::memcpy(buffer, m_received.data() + m_readAt, got);
        m_readAt += got;
        // Dropping the consumed bytes only when all are read avoids shifting the rest at each
        // read.
        if (m_readAt == m_received.size()) {
            m_received.clear();
            m_readAt = 0;
        }
        return true;
    }

    long Status() const
    {
        // Stays 0 while no answer has come, which Start uses to tell a failed exchange from a cut
        // one. Needs the easy handle that Prepare makes.
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    // The head of the last answer: its status line and header lines, each
    // ending in CRLF, and the blank line.
    const std::string& Head() const { return m_head; }

private:
    bool Prepare(const std::string& url, const std::string& method, const std::string& headers,
                 const Options& options, const std::string& agent, uint32_t access, const std::string& proxy,
                 bool follow)
    {
        // A further attempt starts with a fresh easy handle, so no option or result of the failed
        // one carries over; the multi handle is kept.
        if (m_easy) {
            curl_multi_remove_handle(m_multi, m_easy);
            curl_easy_cleanup(m_easy);
        }
        if (!m_multi)
            m_multi = curl_multi_init();
        m_easy = curl_easy_init();
        if (!m_multi || !m_easy)
            return false;
        m_received.clear();
        m_readAt = 0;
        m_head.clear();
        m_finished = false;
        m_paused = false;
        m_result = CURLE_OK;
        curl_slist_free_all(m_headers);
        m_headers = nullptr;
        // Splits at CRLF, skips empty lines and takes a last line without its CRLF. In "A: 1\r\nB:
        // 2" the first line ends at 4 and the next starts at 6; no CRLF follows, so end is 10, the
        // size, and at becomes 12, which stops the loop.
        for (size_t at = 0; at < headers.size();) {
            size_t end = headers.find("\r\n", at);
            if (end == std::string::npos)
                end = headers.size();
            if (end > at)
                m_headers = curl_slist_append(m_headers, headers.substr(at, end - at).c_str());
            at = end + 2;
        }

        CURL* e = m_easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Set for redirects as well, so that a server cannot lead the transfer to a file or
        // another protocol curl knows.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers);
        // Keeps curl from using signals for its time-outs, which would disturb a process with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // For INTERNET_OPEN_TYPE_PRECONFIG neither branch runs, and curl looks for a proxy in the
        // environment's variables, as it does by default.
        if (access == INTERNET_OPEN_TYPE_DIRECT)
            curl_easy_setopt(e, CURLOPT_PROXY, "");
        else if (access == INTERNET_OPEN_TYPE_PROXY)
            curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
        // 0 leaves the option unset, so curl's own connect time-out applies.
        if (options.connectTimeout)
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeout));
        // A receive time-out: the answer may be slow, never silent that long.
        if (const uint32_t idle = std::max(options.receiveTimeout, options.dataReceiveTimeout)) {
            // Less than 1 byte a second for the given time ends the transfer as timed out. curl
            // counts whole seconds here, so the value is rounded up: 1500 ms gives 2 and 1 ms
            // gives 1, where rounding down would give 0 and switch the limit off.
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long((idle + 999) / 1000));
        }
        // With NOBODY curl does not wait for the body that a Content-Length in the answer to HEAD
        // speaks of.
        if (method == "HEAD")
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        else if (method != "GET" || !m_body.empty()) {
            // POSTFIELDS alone would make the request a POST, so the verb is named outright; that
            // also lets a GET carry a body.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
            if (!m_body.empty() || method == "POST" || method == "PUT") {
                // curl does not copy these bytes, so m_body must stay unchanged until the transfer
                // ends. The explicit size lets the body contain NULs, and gives an empty POST or
                // PUT a length of 0.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_body.data());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
            }
        }
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        // curl now holds this object's address, so a Transfer must not be copied or moved after
        // this.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        return curl_multi_add_handle(m_multi, e) == CURLM_OK;
    }

    // Drives curl until done() holds or the transfer is finished, whichever comes first. Both
    // callers wait for unread bytes, and OnBody pauses only when there are some, so this does not
    // wait on a paused transfer.
    template <class Done>
    void Pump(Done done)
    {
        while (!m_finished && !done()) {
            int running = 0;
            if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
                // Ends the exchange instead of looping on a broken multi handle; ErrorOf reports
                // it as ERROR_INTERNET_INTERNAL_ERROR.
                Finish(CURLE_FAILED_INIT);
                break;
            }
            int queued = 0;
            // The result of a transfer comes only through this queue; curl_multi_perform itself
            // does not tell it.
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy)
                    Finish(msg->data.result);
            // Asked again because curl_multi_perform may just have delivered bytes; polling then
            // could wait up to a second for nothing.
            if (!m_finished && !done())
                curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    // Says that curl is done, not the reader: bytes in m_received stay readable, and Read looks at
    // m_result only once they are gone.
    void Finish(CURLcode result)
    {
        m_finished = true;
        m_result = result;
    }

    void Resume()
    {
        if (m_paused) {
            // Cleared before the call, since curl_easy_pause may deliver the held bytes at once
            // and OnBody may set it again.
            m_paused = false;
            curl_easy_pause(m_easy, CURLPAUSE_CONT);
        }
    }

    bool Redirected() const
    {
        long count = 0;
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_COUNT, &count);
        return count > 0;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        // The test comes before the append, so the buffer can pass the limit by one block: with
        // 262143 bytes unread a further block is still taken, with 262144 it is not. curl keeps a
        // refused block and delivers it again after Resume.
        if (self->m_received.size() - self->m_readAt >= kBufferedBody) {
            self->m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self->m_received.append(data, size * count);
        return size * count;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/"))
            self->m_head.clear(); // a new answer: an interim or a redirect's came before
        // curl calls this once per header line, the blank line included, so the appended pieces
        // form the whole head. Returning less than was given would make curl fail the transfer.
        self->m_head.append(line);
        return size * count;
    }

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    std::string m_body;
    std::string m_received;
    // Bytes of m_received before this offset have been handed out; it never passes the buffer's
    // size.
    size_t m_readAt = 0;
    std::string m_head;
    // Set by a successful Start and not cleared again, so a request is sent successfully at most
    // once; after a failed Start it can be sent again.
    bool m_started = false;
    bool m_finished = false;
    bool m_paused = false;
    CURLcode m_result = CURLE_OK;
};

// Checked by Find, so that a handle of one kind given where another is needed is refused.
enum class Kind { Session, Connection, Request };

// One type serves all three kinds, and the fields under each heading matter to that kind; Child
// also copies the session's and connection's fields down to the request. Held by shared_ptr and
// not copied, as its Transfer must stay in place.
struct Object {
    Kind kind = Kind::Session;
    HINTERNET parent = 0;
    // Handles, not pointers: a child already closed is simply not found, and parent and child do
    // not keep each other alive.
    std::vector<HINTERNET> children;
    Options options;
    // Session
    std::string agent;
    uint32_t access = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string proxy;
    // Connection
    std::string server;
    INTERNET_PORT port = 0;
    // Request
    std::string url;
    std::string method = "GET";
    bool follow = true;
    bool writing = false;    // between HttpSendRequestExA and HttpEndRequestA
    std::string extraHeaders; // given to HttpSendRequestExA
    std::string body;        // written meanwhile
    Transfer transfer;
};

struct Library {
    std::mutex mutex; // guards the objects' families and the defaults
    win32::HandleTable handles;
    Options defaults;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

// Null with the last error set: ERROR_INVALID_HANDLE when the handle names nothing,
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE when it names another kind. The shared_ptr keeps the object
// alive for the caller's whole call, even if the handle is closed meanwhile.
std::shared_ptr<Object> Find(HINTERNET handle, Kind kind)
{
    std::shared_ptr<Object> object = TheLibrary().handles.Get<Object>(handle);
    if (!object) {
        win32::SetLastError(win32::ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->kind != kind) {
        win32::SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return object;
}

HINTERNET Add(std::shared_ptr<Object> object, HINTERNET parent)
{
    Library& library = TheLibrary();
    // One lock covers the new handle and the parent's list, so CloseFamily does not see the one
    // without the other.
    std::lock_guard lock(library.mutex);
    object->parent = parent;
    const HINTERNET handle = library.handles.Add(object);
    if (!handle) {
        win32::SetLastError(ERROR_INTERNET_OUT_OF_HANDLES);
        return 0;
    }
    // A session is added with parent 0 and so is entered in no list.
    if (std::shared_ptr<Object> p = library.handles.Get<Object>(parent))
        p->children.push_back(handle);
    return handle;
}

// Copies the settings as they are now. Under a session, server and port are still unset, and
// InternetConnectA fills them in for a connection.
std::shared_ptr<Object> Child(const Object& parent, Kind kind)
{
    auto child = std::make_shared<Object>();
    child->kind = kind;
    child->options = parent.options;
    child->agent = parent.agent;
    child->access = parent.access;
    child->proxy = parent.proxy;
    child->server = parent.server;
    child->port = parent.port;
    return child;
}

// Closes the handle and everything opened under it.
void CloseFamily(HINTERNET handle)
{
    Library& library = TheLibrary();
    std::vector<HINTERNET> children;
    HINTERNET parent = 0;
    {
        std::lock_guard lock(library.mutex);
        std::shared_ptr<Object> object = library.handles.Get<Object>(handle);
        if (!object)
            return;
        // Copied, because each child's own CloseFamily erases it from this list and locks the same
        // mutex, which one thread cannot lock twice.
        children = object->children;
        parent = object->parent;
    }
    // Children go before their parent: closing a session closes the requests of a connection, then
    // the connection, then the session itself.
    for (HINTERNET child : children)
        CloseFamily(child);
    bool session = false;
    {
        std::lock_guard lock(library.mutex);
        if (std::shared_ptr<Object> p = library.handles.Get<Object>(parent))
            std::erase(p->children, handle);
        std::shared_ptr<Object> object = library.handles.Get<Object>(handle);
        // Noted before Release, after which the handle no longer finds the object.
        session = object && object->kind == Kind::Session;
        object.reset();
        library.handles.Release(handle);
    }
    // Each session holds curl's global state, taken when it was opened.
    if (session)
        curl_global_cleanup();
}

bool Send(Object& request, const std::string& headers, std::string body)
{
    uint32_t error = 0;
    // A second send would throw away the answer being read, so it is refused while the first one
    // stands.
    if (request.transfer.Started())
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (!request.transfer.Start(request.url, request.method, headers, std::move(body), request.options,
                                request.agent, request.access, request.proxy, request.follow, error))
        return Fail(error);
    return true;
}

// Where a part of a URL lies in it.
struct Span {
    size_t at = 0, length = 0;
};

// Offsets into the caller's URL rather than copies, so that Give can point straight into it. A
// part that is absent keeps length 0.
struct CrackedUrl {
    Span scheme, user, password, host, path, extra;
    INTERNET_SCHEME nScheme = INTERNET_SCHEME_UNKNOWN;
    INTERNET_PORT port = 0;
};

bool Crack(std::string_view url, CrackedUrl& out)
{
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return false;
    out.scheme = {0, colon};
    const std::string_view scheme = url.substr(0, colon);
    INTERNET_PORT defaultPort = 0;
    if (scheme.size() == 4 && strncasecmp(scheme.data(), "http", 4) == 0) {
        out.nScheme = INTERNET_SCHEME_HTTP;
        defaultPort = INTERNET_DEFAULT_HTTP_PORT;
    } else if (scheme.size() == 5 && strncasecmp(scheme.data(), "https", 5) == 0) {
        out.nScheme = INTERNET_SCHEME_HTTPS;
        defaultPort = INTERNET_DEFAULT_HTTPS_PORT;
    } else if (scheme.size() == 3 && strncasecmp(scheme.data(), "ftp", 3) == 0) {
        out.nScheme = INTERNET_SCHEME_FTP;
        defaultPort = 21;
    }
    const size_t authorityAt = colon + 3;
    size_t authorityEnd = url.find_first_of("/?#", authorityAt);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = url.size();
    size_t hostAt = authorityAt;
    // The last '@' within the authority splits off the user, so a password may contain one, and an
    // '@' in the path does not count.
    const size_t at = url.rfind('@', authorityEnd - 1);
    if (at != std::string_view::npos && at >= authorityAt) {
        // Without a ':' before the '@' the whole text is the user name and the password stays
        // empty.
        const size_t split = url.find(':', authorityAt);
        if (split != std::string_view::npos && split < at) {
            out.user = {authorityAt, split - authorityAt};
            out.password = {split + 1, at - split - 1};
        } else {
            out.user = {authorityAt, at - authorityAt};
        }
        hostAt = at + 1;
    }
    size_t hostEnd = authorityEnd;
    const size_t portColon = url.find(':', hostAt);
    out.port = defaultPort;
    if (portColon != std::string_view::npos && portColon < authorityEnd && url[hostAt] != '[') {
        hostEnd = portColon;
        uint32_t port = 0;
        if (portColon + 1 == authorityEnd)
            return false;
        for (size_t i = portColon + 1; i < authorityEnd; ++i) {
            // Tested after each digit, so port cannot overflow however many follow: 65535 passes,
            // while 65536 fails at its last digit.
            if (url[i] < '0' || url[i] > '9' || (port = port * 10 + uint32_t(url[i] - '0')) > 65535)
                return false;
        }
        out.port = static_cast<INTERNET_PORT>(port);
    }
    if (hostEnd == hostAt)
        return false;
    out.host = {hostAt, hostEnd - hostAt};
    size_t extraAt = url.find_first_of("?#", authorityEnd);
    if (extraAt == std::string_view::npos)
        extraAt = url.size();
    out.path = {authorityEnd, extraAt - authorityEnd};
    out.extra = {extraAt, url.size() - extraAt};
    return true;
}

// One part into the caller's fields, as InternetCrackUrlA fills them.
bool Give(const char* url, Span span, char*& buffer, uint32_t& length)
{
    // A length of 0 means that the caller does not want this part.
    if (length == 0)
        return true;
    // No buffer but a length: the caller gets a pointer into its own URL. The part is not
    // NUL-terminated there and lasts only as long as the URL.
    if (!buffer) {
        buffer = const_cast<char*>(url) + span.at;
        length = static_cast<uint32_t>(span.length);
        return true;
    }
    // Room for the NUL is needed too: "host" takes 5. With a length of 4 nothing is copied and
    // length becomes 5; on success it is 4, without the NUL.
    if (span.length + 1 > length) {
        length = static_cast<uint32_t>(span.length + 1);
        return false;
    }
    std::memcpy(buffer, url + span.at, span.length);
    buffer[span.length] = '\0';
    length = static_cast<uint32_t>(span.length);
    return true;
}

// The header's value in a head, or false.
bool HeaderValue(const std::string& head, std::string_view name, std::string& value)
{
    // Starts at the CRLF that ends the status line, so that line itself is not searched. Each
    // round takes the line after at and stops at the end of the head; the first header of that
    // name wins.
    for (size_t at = head.find("\r\n"); at != std::string::npos && at + 2 < head.size();) {
        const size_t start = at + 2;
        const size_t end = head.find("\r\n", start);
        const std::string_view line(head.data() + start, (end == std::string::npos ? head.size() : end) - start);
        // The ':' must follow the name directly, so "Content-Type" does not match a longer name
        // that begins the same. The size test comes first and keeps the index within the line.
        if (line.size() > name.size() && line[name.size()] == ':' && strncasecmp(line.data(), name.data(), name.size()) == 0) {
            std::string_view v = line.substr(name.size() + 1);
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
                v.remove_prefix(1);
            while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
                v.remove_suffix(1);
            value = v;
            return true;
        }
        at = end;
    }
    return false;
}

BOOL GiveText(const std::string& text, void* buffer, uint32_t* length)
{
    if (!length)
        return Fail(win32::ERROR_INVALID_PARAMETER);
    // On failure the length counts the NUL, on success it does not: "200" needs 4 and then reports
    // 3. A null buffer is thus the way to ask for the size.
    if (!buffer || *length < text.size() + 1) {
        *length = static_cast<uint32_t>(text.size() + 1);
        return Fail(win32::ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<uint32_t>(text.size());
    return 1;
}

// Works as GiveText does, but writes 4 raw bytes, so the length is 4 both when asked for and when
// given.
BOOL GiveNumber(uint32_t number, void* buffer, uint32_t* length)
{
    if (!length)
        return Fail(win32::ERROR_INVALID_PARAMETER);
    if (!buffer || *length < sizeof number) {
        *length = sizeof number;
        return Fail(win32::ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, &number, sizeof number);
    *length = sizeof number;
    return 1;
}

} // namespace

#define WININET_API extern "C" __attribute__((visibility("default")))

WININET_API HINTERNET InternetOpenA(const char* agent, uint32_t access, const char* proxy, const char*, uint32_t)
{
    if (access != INTERNET_OPEN_TYPE_PRECONFIG && access != INTERNET_OPEN_TYPE_DIRECT &&
        access != INTERNET_OPEN_TYPE_PROXY)
        return Fail(win32::ERROR_INVALID_PARAMETER);
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return Fail(ERROR_INTERNET_INTERNAL_ERROR);
    auto session = std::make_shared<Object>();
    {
        std::lock_guard lock(TheLibrary().mutex);
        // The defaults are copied here, so setting an option on handle 0 affects sessions opened
        // afterwards.
        session->options = TheLibrary().defaults;
    }
    session->agent = agent ? agent : "";
    session->access = access;
    session->proxy = proxy && access == INTERNET_OPEN_TYPE_PROXY ? proxy : "";
    const HINTERNET handle = Add(std::move(session), 0);
    // No handle means that CloseFamily will not come for this session, so the global state is
    // given back here.
    if (!handle)
        curl_global_cleanup();
    return handle;
}

WININET_API HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, uint32_t headersLength,
                                       uint32_t flags, uint32_t)
{
    std::shared_ptr<Object> s = Find(session, Kind::Session);
    if (!s)
        return 0;
    if (!url)
        return Fail(ERROR_INTERNET_INVALID_URL);
    if (!IsWebScheme(url))
        return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    std::shared_ptr<Object> request = Child(*s, Kind::Request);
    request->url = url;
    request->follow = !(flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    // The handle exists before the request is sent, so a failed send has to close it again.
    const HINTERNET handle = Add(request, session);
    if (!handle)
        return 0;
    if (!Send(*request, HeaderText(headers, headersLength), {})) {
        // Read before closing, so that nothing done there can replace the number the caller is to
        // see.
        const uint32_t error = win32::GetLastError();
        CloseFamily(handle);
        return Fail(error);
    }
    return handle;
}

WININET_API BOOL InternetReadFile(HINTERNET request, void* buffer, uint32_t toRead, uint32_t* read)
{
    if (!read || (!buffer && toRead > 0))
        return Fail(win32::ERROR_INVALID_PARAMETER);
    *read = 0;
    std::shared_ptr<Object> r = Find(request, Kind::Request);
    if (!r)
        return 0;
    if (!r->transfer.Started())
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    uint32_t error = 0;
    // True with *read at 0 is the end of the body. This call waits when no bytes are there yet.
    return r->transfer.Read(static_cast<char*>(buffer), toRead, *read, error) ? 1 : Fail(error);
}

WININET_API BOOL InternetCloseHandle(HINTERNET handle)
{
    // Asked here because CloseFamily returns silently for a handle that it does not find.
    if (!TheLibrary().handles.Contains(handle))
        return Fail(win32::ERROR_INVALID_HANDLE);
    CloseFamily(handle);
    return 1;
}

WININET_API BOOL InternetQueryOptionA(HINTERNET handle, uint32_t option, void* buffer, uint32_t* length)
{
    Library& library = TheLibrary();
    std::shared_ptr<Object> object;
    // Handle 0 stands for the library's defaults; any kind of handle is accepted otherwise.
    if (handle != 0 && !(object = library.handles.Get<Object>(handle)))
        return Fail(win32::ERROR_INVALID_HANDLE);
    std::lock_guard lock(library.mutex);
    const uint32_t* value = (object ? object->options : library.defaults).Find(option);
    if (!value)
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    return GiveNumber(*value, buffer, length);
}

WININET_API BOOL InternetSetOptionA(HINTERNET handle, uint32_t option, void* buffer, uint32_t length)
{
    Library& library = TheLibrary();
    std::shared_ptr<Object> object;
    if (handle != 0 && !(object = library.handles.Get<Object>(handle)))
        return Fail(win32::ERROR_INVALID_HANDLE);
    std::lock_guard lock(library.mutex);
    uint32_t* value = (object ? object->options : library.defaults).Find(option);
    if (!value)
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (!buffer || length != sizeof(uint32_t))
        return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    // Prepare reads the options when the request is sent, so a value set on a request after that
    // has no effect on its transfer.
    std::memcpy(value, buffer, sizeof(uint32_t));
    return 1;
}

// The last FTP server's text: there is none.
WININET_API BOOL InternetGetLastResponseInfoA(uint32_t* error, char* buffer, uint32_t* length)
{
    if (error)
        *error = 0;
    return GiveText("", buffer, length);
}

WININET_API uint32_t InternetAttemptConnect(uint32_t) { return win32::ERROR_SUCCESS; }

WININET_API HINTERNET InternetConnectA(HINTERNET session, const char* server, INTERNET_PORT port, const char*,
                                       const char*, uint32_t service, uint32_t flags, uint32_t)
{
    std::shared_ptr<Object> s = Find(session, Kind::Session);
    if (!s)
        return 0;
    // Nothing goes over the network here; the server and port are only kept for HttpOpenRequestA.
    if (service != INTERNET_SERVICE_HTTP)
        return Fail(win32::ERROR_NOT_SUPPORTED);
    if (!server || !*server)
        return Fail(ERROR_INTERNET_INVALID_URL);
    std::shared_ptr<Object> connection = Child(*s, Kind::Connection);
    connection->server = server;
    // Port 0 asks for the usual one, which the secure flag chooses. The scheme of a request comes
    // from the flags of HttpOpenRequestA instead, so both calls need the flag for HTTPS on its
    // usual port.
    connection->port = port ? port : (flags & INTERNET_FLAG_SECURE ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    return Add(std::move(connection), session);
}

WININET_API HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* object, const char*,
                                       const char*, const char**, uint32_t flags, uint32_t)
{
    std::shared_ptr<Object> c = Find(connection, Kind::Connection);
    if (!c)
        return 0;
    std::shared_ptr<Object> request = Child(*c, Kind::Request);
    request->method = verb && *verb ? verb : "GET";
    std::string path = object && *object ? object : "/";
    if (path.front() != '/')
        path.insert(path.begin(), '/');
    request->url = std::string(flags & INTERNET_FLAG_SECURE ? "https://" : "http://") + c->server + ":" +
                   std::to_string(c->port) + path;
    request->follow = !(flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    return Add(std::move(request), connection);
}

WININET_API BOOL HttpSendRequestA(HINTERNET request, const char* headers, uint32_t headersLength, void* optional,
                                  uint32_t optionalLength)
{
    std::shared_ptr<Object> r = Find(request, Kind::Request);
    if (!r)
        return 0;
    // Taken by length and copied, so the body may hold NULs and the caller's memory is free again
    // after the call.
    std::string body = optional ? std::string(static_cast<const char*>(optional), optionalLength) : std::string();
    return Send(*r, HeaderText(headers, headersLength), std::move(body)) ? 1 : 0;
}

WININET_API BOOL HttpQueryInfoA(HINTERNET request, uint32_t level, void* buffer, uint32_t* length, uint32_t* index)
{
    std::shared_ptr<Object> r = Find(request, Kind::Request);
    if (!r)
        return 0;
    if (!r->transfer.Started())
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Only the first header of a name can be asked for, which is index 0 or no index.
    if (index && *index != 0)
        return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    const bool number = level & HTTP_QUERY_FLAG_NUMBER;
    const std::string& head = r->transfer.Head();
    std::string text;
    // The low 16 bits say what is asked for, the upper ones carry flags such as
    // HTTP_QUERY_FLAG_NUMBER.
    switch (level & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE:
        text = std::to_string(r->transfer.Status());
        break;
    case HTTP_QUERY_STATUS_TEXT: {
        const size_t lineEnd = head.find("\r\n");
        const size_t first = head.find(' ');
        // In "HTTP/1.1 404 Not Found" the spaces stand at 8 and 12, so the text starts at 13. A
        // status line without a reason has no second space before lineEnd, and the text stays
        // empty.
        const size_t second = first == std::string::npos ? first : head.find(' ', first + 1);
        if (second != std::string::npos && second < lineEnd)
            text = head.substr(second + 1, lineEnd - second - 1);
        break;
    }
    case HTTP_QUERY_CONTENT_LENGTH:
        if (!HeaderValue(head, "Content-Length", text))
            return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
        break;
    case HTTP_QUERY_CONTENT_TYPE:
        if (!HeaderValue(head, "Content-Type", text))
            return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
        break;
    case HTTP_QUERY_RAW_HEADERS_CRLF:
        if (number)
            return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
        text = head;
        break;
    default:
        return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    }
    if (!number)
        return GiveText(text, buffer, length);
    uint32_t value = 0;
    // At most ten digits reach std::stoull, which therefore cannot overflow and throw; ten can
    // still be too many for 32 bits, as with 4294967296, hence the last test.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(text) > UINT32_MAX)
        return Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    value = static_cast<uint32_t>(std::stoull(text));
    return GiveNumber(value, buffer, length);
}

WININET_API BOOL FtpGetFileA(HINTERNET, const char*, const char*, BOOL, uint32_t, uint32_t, uint32_t)
{
    return Fail(win32::ERROR_NOT_SUPPORTED);
}

WININET_API BOOL FtpGetCurrentDirectoryA(HINTERNET, char*, uint32_t*) { return Fail(win32::ERROR_NOT_SUPPORTED); }

WININET_API BOOL FtpSetCurrentDirectoryA(HINTERNET, const char*) { return Fail(win32::ERROR_NOT_SUPPORTED); }

WININET_API BOOL InternetCrackUrlA(const char* url, uint32_t length, uint32_t, URL_COMPONENTSA* c)
{
    if (!url || !c || c->dwStructSize != sizeof(URL_COMPONENTSA))
        return Fail(win32::ERROR_INVALID_PARAMETER);
    // Length 0 means up to the NUL; with a length the URL need not have one.
    const std::string_view text(url, length ? length : std::strlen(url));
    CrackedUrl parts;
    if (!Crack(text, parts))
        return Fail(ERROR_INTERNET_INVALID_URL);
    c->nScheme = parts.nScheme;
    c->nPort = parts.port;
    bool fits = true;
    // Each part is given even after an earlier one did not fit, so one failed call tells the
    // caller every length that it needs.
    fits &= Give(url, parts.scheme, c->lpszScheme, c->dwSchemeLength);
    fits &= Give(url, parts.host, c->lpszHostName, c->dwHostNameLength);
    fits &= Give(url, parts.user, c->lpszUserName, c->dwUserNameLength);
    fits &= Give(url, parts.password, c->lpszPassword, c->dwPasswordLength);
    fits &= Give(url, parts.path, c->lpszUrlPath, c->dwUrlPathLength);
    fits &= Give(url, parts.extra, c->lpszExtraInfo, c->dwExtraInfoLength);
    return fits ? 1 : Fail(win32::ERROR_INSUFFICIENT_BUFFER);
}

WININET_API HINTERNET FtpOpenFileA(HINTERNET, const char*, uint32_t, uint32_t, uint32_t)
{
    return Fail(win32::ERROR_NOT_SUPPORTED);
}

// Whether the URL's server takes a connection (within the default
// connect time-out).
WININET_API BOOL InternetCheckConnectionA(const char* url, uint32_t, uint32_t)
{
    CrackedUrl parts;
    if (!url || !Crack(url, parts) || (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return Fail(ERROR_INTERNET_INVALID_URL);
    CURL* easy = curl_easy_init();
    if (!easy)
        return Fail(win32::ERROR_NOT_ENOUGH_MEMORY);
    const std::string target = std::string(url, parts.host.at + parts.host.length) + ":" + std::to_string(parts.port);
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl stops once connected, with the TLS handshake done for HTTPS, and sends no request.
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    {
        // Held only to read the default, not during curl_easy_perform, which can take the whole
        // time-out.
        std::lock_guard lock(TheLibrary().mutex);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(TheLibrary().defaults.connectTimeout));
    }
    const CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return result == CURLE_OK ? 1 : Fail(ErrorOf(result, false));
}

WININET_API BOOL HttpSendRequestExA(HINTERNET request, INTERNET_BUFFERSA* in, INTERNET_BUFFERSA*, uint32_t, uint32_t)
{
    std::shared_ptr<Object> r = Find(request, Kind::Request);
    if (!r)
        return 0;
    if (r->transfer.Started() || r->writing)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Only opens the gathering of a body: nothing is sent before HttpEndRequestA. The first piece
    // may come with in, and InternetWriteFile adds the others.
    r->writing = true;
    r->body.clear();
    r->extraHeaders = in ? HeaderText(in->lpcszHeader, in->dwHeadersLength) : std::string();
    if (in && in->lpvBuffer)
        r->body.assign(static_cast<const char*>(in->lpvBuffer), in->dwBufferLength);
    return 1;
}

WININET_API BOOL InternetWriteFile(HINTERNET request, const void* buffer, uint32_t toWrite, uint32_t* written)
{
    if (!written || (!buffer && toWrite > 0))
        return Fail(win32::ERROR_INVALID_PARAMETER);
    *written = 0;
    std::shared_ptr<Object> r = Find(request, Kind::Request);
    if (!r)
        return 0;
    if (!r->writing)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Tested before the append, so a refused piece leaves the body as it was, with *written at 0.
    // A body of exactly the limit still passes.
    if (r->body.size() + toWrite > kMaxRequestBody)
        return Fail(win32::ERROR_NOT_ENOUGH_MEMORY);
    r->body.append(static_cast<const char*>(buffer), toWrite);
    *written = toWrite;
    return 1;
}

WININET_API BOOL HttpEndRequestA(HINTERNET request, INTERNET_BUFFERSA*, uint32_t, uint32_t)
{
    std::shared_ptr<Object> r = Find(request, Kind::Request);
    if (!r)
        return 0;
    if (!r->writing)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Cleared whether or not the send succeeds, and the body is moved away, so after a failure the
    // caller starts again with HttpSendRequestExA.
    r->writing = false;
    return Send(*r, r->extraHeaders, std::move(r->body)) ? 1 : 0;
}

WININET_API BOOL InternetGetConnectedState(uint32_t* flags, uint32_t)
{
    // Answered without looking at the network; a null flags is allowed.
    if (flags)
        *flags = INTERNET_CONNECTION_LAN;
    return 1;
}
