// One HTTP/1.1 exchange over libcurl. The caller's header lines go out as
// they are, curl adds none of its own (Accept, Expect, a bodiless POST's
// Content-Type), and curl's own authentication, redirects and proxies stay
// off. Bodies stream from and to files; a received body replaces the named
// file only once the exchange is complete and the status is 2xx, or goes
// piece by piece to the caller's sink as it arrives. The server's certificate is
// decided inside the TLS handshake: a problem goes to the registered
// certificate callback, and without one the certificate is refused. While
// the callback runs, the certificate's facts wait for the certificate dialog.
#include "Platform/Ravelin/RavelinComponent.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {

namespace {

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The mode a file made now gets, from the process's umask: read from the
// kernel's status file, since asking umask() for it would change it for
// every thread meanwhile.
mode_t NewFileMode()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

uint32_t Clamp32(curl_off_t value)
{
    if (value < 0)
        return 0;
    return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(value);
}

// State of one exchange, reached from curl's callbacks.
struct Exchanging {
    Component* component = nullptr;
    const char* target = nullptr;
    const char* server = nullptr;
    const char* method = nullptr;
    const char* headerText = nullptr;
    const char* localFile = nullptr;
    bool uploading = false;
    // Request body: memory or file.
    const char* bodyData = nullptr;
    size_t bodySize = 0;
    size_t bodySent = 0;
    FILE* bodyFile = nullptr;
    // Response.
    std::string headers;
    std::string body;
    FILE* bodyOut = nullptr;
    const RavelinBodySink* sink = nullptr;
    bool sinkBegun = false;
    bool sinkRefused = false;
    uint64_t bodyLimit = 0; // 0: none
    uint64_t bodyBytes = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    bool certificateRefused = false;
    const char* host = nullptr; // the target's host, which the certificate must name
    // Silence: the time-out counts from the last byte that moved either way
    // (a header line or body bytes received, body bytes sent), never from an
    // average, which the bytes of a request just sent would keep above
    // nothing long after the server went quiet.
    std::chrono::steady_clock::duration idle{};
    std::chrono::steady_clock::time_point lastMoved{};
    curl_off_t seenDown = 0;
    curl_off_t seenUp = 0;
    bool silent = false;

    void Moved() { lastMoved = std::chrono::steady_clock::now(); }
};

size_t ReadBody(char* out, size_t size, size_t count, void* user)
{
    auto& x = *static_cast<Exchanging*>(user);
    size_t room = size * count;
    if (x.bodyFile) {
        size_t n = fread(out, 1, room, x.bodyFile);
        if (n == 0 && ferror(x.bodyFile))
            return CURL_READFUNC_ABORT;
        return n;
    }
    size_t n = std::min(room, x.bodySize - x.bodySent);
    memcpy(out, x.bodyData + x.bodySent, n);
    x.bodySent += n;
    return n;
}

// The header block without the blank line that ends it.
std::string WithoutBlankLine(std::string headers)
{
    while (headers.size() >= 2 && headers.compare(headers.size() - 2, 2, "\r\n") == 0 &&
           (headers.size() == 2 || headers.compare(headers.size() - 4, 2, "\r\n") == 0))
        headers.resize(headers.size() - 2);
    return headers;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& x = *static_cast<Exchanging*>(user);
    size_t n = size * count;
    x.Moved();
    x.bodyBytes += n;
    if (x.bodyLimit && x.bodyBytes > x.bodyLimit) {
        x.tooLarge = true;
        return 0;
    }
    if (x.sink) {
        // The header block is complete once body bytes come: the sink
        // learns the status before any of them.
        if (!x.sinkBegun) {
            x.sinkBegun = true;
            const std::string block = WithoutBlankLine(x.headers);
            if (x.sink->begin &&
                !x.sink->begin(x.sink->context, block.data(), static_cast<uint32_t>(block.size()))) {
                x.sinkRefused = true;
                return 0;
            }
        }
        if (n && x.sink->take && !x.sink->take(x.sink->context, data, static_cast<uint32_t>(n))) {
            x.sinkRefused = true;
            return 0;
        }
        return n;
    }
    if (x.bodyOut) {
        if (fwrite(data, 1, n, x.bodyOut) != n) {
            x.writeFailed = true;
            return 0;
        }
        return n;
    }
    x.body.append(data, n);
    return n;
}

// A new status line starts the header block again, so 1xx blocks are dropped.
size_t WriteHeader(char* data, size_t size, size_t count, void* user)
{
    auto& x = *static_cast<Exchanging*>(user);
    size_t n = size * count;
    x.Moved();
    if (n >= 5 && memcmp(data, "HTTP/", 5) == 0)
        x.headers.clear();
    x.headers.append(data, n);
    return n;
}

int Progress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto& x = *static_cast<Exchanging*>(user);
    // curl calls this at least once a second, silent or not.
    if (dlNow != x.seenDown || ulNow != x.seenUp) {
        x.seenDown = dlNow;
        x.seenUp = ulNow;
        x.Moved();
    } else if (std::chrono::steady_clock::now() - x.lastMoved >= x.idle) {
        x.silent = true;
        return 1;
    }
    if (!x.component->progress)
        return 0;
    RavelinProgressInfo info{};
    info.bytesDone = Clamp32(x.uploading ? ulNow : dlNow);
    info.bytesTotal = Clamp32(x.uploading ? ulTotal : dlTotal);
    info.texts[0] = x.target;
    info.texts[1] = x.server;
    info.texts[2] = x.method;
    info.texts[3] = x.headerText;
    info.texts[4] = x.localFile;
    bool goOn = true;
    x.component->progress(&info, &goOn);
    return goOn ? 0 : 1;
}

// Large uploads go out in bigger pieces than curl's 64 KiB default; large
// downloads come in, and go to their file, in bigger pieces than curl's
// 16 KiB and stdio's 4 KiB.
constexpr long kUploadBufferSize = 512 * 1024;
constexpr long kReceiveBufferSize = 512 * 1024;
constexpr size_t kFileBufferSize = 1024 * 1024;

int g_exchangeIndex = -1; // SSL_CTX ex-data slot holding the Exchanging

thread_local const CertificateReport* tCertificateReport = nullptr;

// Sets the thread's report for one scope.
class ReportScope {
public:
    explicit ReportScope(const CertificateReport* report) : m_previous(tCertificateReport)
    {
        tCertificateReport = report;
    }
    ~ReportScope() { tCertificateReport = m_previous; }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

private:
    const CertificateReport* m_previous;
};

template <class Print>
std::string Printed(Print print)
{
    std::string text;
    if (BIO* bio = BIO_new(BIO_s_mem())) {
        if (print(bio) > 0) {
            char* data = nullptr;
            long n = BIO_get_mem_data(bio, &data);
            if (data && n > 0)
                text.assign(data, static_cast<size_t>(n));
        }
        BIO_free(bio);
    }
    return text;
}

std::string NameText(const X509_NAME* name)
{
    return Printed([name](BIO* bio) { return X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253) >= 0 ? 1 : 0; });
}

std::string TimeText(const ASN1_TIME* time)
{
    return Printed([time](BIO* bio) { return ASN1_TIME_print(bio, time); });
}

std::string Fingerprint(const X509* cert)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(cert, EVP_sha256(), digest, &length) != 1)
        return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        if (i)
            text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// What the dialog shows of the certificate at hand: the problem reported,
// and for the server's own certificate the others it has (a name that is
// not the server's, dates out of range), so one answer covers them all.
mfc::CertificateFacts DescribeCertificate(X509* cert, int error, int depth, const std::string& host)
{
    mfc::CertificateFacts facts;
    facts.server = host;
    auto addProblem = [&facts](int code) {
        std::string text = X509_verify_cert_error_string(code);
        for (const std::string& known : facts.problems)
            if (known == text)
                return;
        facts.problems.push_back(text);
    };
    addProblem(error);
    if (!cert)
        return facts;
    if (depth == 0) {
        int ip = X509_check_ip_asc(cert, host.c_str(), 0);
        if (ip == 0)
            addProblem(X509_V_ERR_IP_ADDRESS_MISMATCH);
        else if (ip == -2 && X509_check_host(cert, host.data(), host.size(), 0, nullptr) != 1)
            addProblem(X509_V_ERR_HOSTNAME_MISMATCH);
    }
    if (X509_cmp_current_time(X509_get0_notBefore(cert)) > 0)
        addProblem(X509_V_ERR_CERT_NOT_YET_VALID);
    if (X509_cmp_current_time(X509_get0_notAfter(cert)) < 0)
        addProblem(X509_V_ERR_CERT_HAS_EXPIRED);
    facts.subject = NameText(X509_get_subject_name(cert));
    facts.issuer = NameText(X509_get_issuer_name(cert));
    facts.validFrom = TimeText(X509_get0_notBefore(cert));
    facts.validUntil = TimeText(X509_get0_notAfter(cert));
    facts.fingerprint = Fingerprint(cert);
    return facts;
}

int VerifyCertificate(int preverified, X509_STORE_CTX* store)
{
    if (preverified)
        return 1;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* x = ssl ? static_cast<Exchanging*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), g_exchangeIndex)) : nullptr;
    if (!x)
        return 0;
    bool accept = false;
    if (x->component->certificate) {
        X509* cert = X509_STORE_CTX_get_current_cert(store);
        char subject[256] = "";
        if (cert)
            X509_NAME_oneline(X509_get_subject_name(cert), subject, sizeof subject);
        RavelinCertificateError report{};
        report.size = sizeof report;
        report.depth = static_cast<uint32_t>(X509_STORE_CTX_get_error_depth(store));
        report.errorCode = X509_STORE_CTX_get_error(store);
        report.subject = subject;
        CertificateReport reporting{x->component,
                                    DescribeCertificate(cert, report.errorCode, static_cast<int>(report.depth),
                                                        x->host ? x->host : "")};
        ReportScope scope(&reporting);
        x->component->certificate(&report, &accept);
        // The user's time with the question is no silence of the server.
        x->Moved();
    }
    if (!accept) {
        x->certificateRefused = true;
        return 0;
    }
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

// The host to check the certificate against: the target URL's host.
std::string TargetHost(const char* target)
{
    std::string host;
    CURLU* url = curl_url();
    char* part = nullptr;
    if (url && curl_url_set(url, CURLUPART_URL, target, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
    }
    curl_free(part);
    curl_url_cleanup(url);
    return host;
}

struct TlsSetup {
    Exchanging* exchange;
    std::string host;
};

CURLcode SetUpTls(CURL*, void* sslContext, void* user)
{
    auto* setup = static_cast<TlsSetup*>(user);
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_ex_data(ctx, g_exchangeIndex, setup->exchange);
    SSL_CTX_set_default_verify_paths(ctx); // the system's trusted roots
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, setup->host.c_str()) != 1)
        X509_VERIFY_PARAM_set1_host(param, setup->host.c_str(), setup->host.size());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, VerifyCertificate);
    return CURLE_OK;
}

// The caller's header text goes out as one entry, so curl keeps its order
// and its folded lines; curl would otherwise move "Host" to the front. Empty
// entries keep curl from adding headers of its own.
curl_slist* HeaderList(const char* text)
{
    std::string block = text ? text : "";
    while (!block.empty() && (block.back() == '\n' || block.back() == '\r'))
        block.pop_back();
    bool hasContentLength = false;
    for (size_t at = 0; at != std::string::npos && at < block.size();) {
        if (strncasecmp(block.c_str() + at, "Content-Length:", 15) == 0)
            hasContentLength = true;
        at = block.find('\n', at);
        if (at != std::string::npos)
            ++at;
    }
    curl_slist* list = nullptr;
    if (!block.empty())
        list = curl_slist_append(list, block.c_str());
    for (const char* removed : {"Host:", "Accept:", "Expect:", "Content-Type:"})
        list = curl_slist_append(list, removed);
    if (hasContentLength)
        list = curl_slist_append(list, "Content-Length:");
    return list;
}

int32_t MapResult(CURLcode code, const Exchanging& x)
{
    if (x.certificateRefused)
        return kRavelinCertificate;
    if (x.tooLarge)
        return kRavelinTooLarge;
    if (x.sinkRefused)
        return kRavelinCancelled;
    if (x.silent)
        return kRavelinNetworkError;
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_ABORTED_BY_CALLBACK:
        return kRavelinCancelled;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return kRavelinFileError;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return kRavelinBadUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return kRavelinConnectFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
        return kRavelinCertificate;
    case CURLE_OUT_OF_MEMORY:
        return kRavelinNoMemory;
    default:
        return kRavelinNetworkError;
    }
}

} // namespace

const CertificateReport*& CurrentCertificateReport() { return tCertificateReport; }

int32_t Exchange(Component& component, Connection& connection, const char* target, RavelinRequest& request,
                 const char* method, const RavelinBodySink* sink)
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    g_exchangeIndex = index;

    Exchanging x;
    x.component = &component;
    x.target = target;
    x.server = connection.server.c_str();
    x.method = method;
    x.headerText = request.requestHeaders ? component.Text(request.requestHeaders) : nullptr;
    request.responseHeaders = 0;
    if (sink && request.responseBody)
        return kRavelinBadHandle; // a body goes to one place
    x.sink = sink;

    FilePtr bodyFile;
    curl_off_t bodySize = -1;
    if (request.requestBody) {
        const Buffer* body = component.FindBuffer(request.requestBody);
        if (!body)
            return kRavelinBadHandle;
        if (request.requestBodyLength > 0) {
            x.bodyData = static_cast<const char*>(body->data);
            x.bodySize = std::min<size_t>(request.requestBodyLength, body->size);
            bodySize = static_cast<curl_off_t>(x.bodySize);
        } else {
            x.localFile = static_cast<const char*>(body->data);
            bodyFile.reset(fopen(x.localFile, "rb"));
            if (!bodyFile)
                return kRavelinFileError;
            std::error_code ec;
            auto size = std::filesystem::file_size(x.localFile, ec);
            if (ec)
                return kRavelinFileError;
            x.bodyFile = bodyFile.get();
            bodySize = static_cast<curl_off_t>(size);
        }
    }

    // A received body goes to a temporary file beside the target, renamed
    // over it once the exchange is complete.
    std::string outName, tempName;
    FilePtr outFile;
    if (request.responseBody) {
        outName = component.Text(request.responseBody) ? component.Text(request.responseBody) : "";
        if (outName.empty())
            return kRavelinBadHandle;
        tempName = outName + ".partXXXXXX";
        int fd = mkstemp(tempName.data());
        if (fd < 0)
            return kRavelinFileError;
        // A received file is the user's like any other, not private to us.
        (void)fchmod(fd, NewFileMode());
        outFile.reset(fdopen(fd, "wb"));
        if (!outFile) {
            close(fd);
            unlink(tempName.c_str());
            return kRavelinFileError;
        }
        std::setvbuf(outFile.get(), nullptr, _IOFBF, kFileBufferSize);
        x.bodyOut = outFile.get();
        if (!x.localFile)
            x.localFile = outName.c_str();
    }
    if (!(outFile && strcmp(method, "GET") == 0))
        x.bodyLimit = kMaxResponseBody;
    auto dropTemp = [&] {
        outFile.reset();
        if (!tempName.empty())
            unlink(tempName.c_str());
    };

    CURL* easy = connection.easy;
    curl_easy_reset(easy);
    std::unique_ptr<curl_slist, SlistFree> headers(HeaderList(x.headerText));
    TlsSetup tls{&x, TargetHost(target)};
    x.host = tls.host.c_str();

    curl_easy_setopt(easy, CURLOPT_URL, target);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_NONE);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &x);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L); // decided in VerifyCertificate
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L); // checked by the verify parameters
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, SetUpTls);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &tls);
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L); // every handshake is decided anew
    // A connection that stays silent for the whole time-out is given up
    // (in Progress); one that moves at all, however slowly, never is.
    const long idle = component.settings.idleTimeout > 0 ? component.settings.idleTimeout : kDefaultIdleTimeout;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, idle);
    x.idle = std::chrono::seconds(idle);
    x.Moved();

    if (strcmp(method, "HEAD") == 0) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (strcmp(method, "GET") == 0 && bodySize < 0) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
    }
    // A sink takes the pieces as they come, as small as the network gives
    // them: it works while the rest is on its way.
    if (outFile)
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    if (bodySize >= 0) {
        x.uploading = true;
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, &x);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, bodySize);
        curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
    }

    CURLcode code = curl_easy_perform(easy);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    int32_t status = x.writeFailed ? kRavelinFileError : MapResult(code, x);
    if (status != 0) {
        dropTemp();
        return status;
    }
    long httpStatus = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (outFile && (httpStatus < 200 || httpStatus > 299)) {
        // An error page never replaces the caller's file.
        dropTemp();
    } else if (outFile) {
        bool ok = fflush(outFile.get()) == 0;
        ok = fclose(outFile.release()) == 0 && ok;
        if (!ok || rename(tempName.c_str(), outName.c_str()) != 0) {
            unlink(tempName.c_str());
            return kRavelinFileError;
        }
    }
    x.headers = WithoutBlankLine(std::move(x.headers));
    if (x.headers.size() > std::numeric_limits<uint32_t>::max() || x.body.size() > std::numeric_limits<uint32_t>::max())
        return kRavelinNoMemory;
    request.responseHeaders = component.Keep(std::move(x.headers));
    request.responseBody = 0;
    request.responseBodyLength = 0;
    if (!x.body.empty()) {
        request.responseBodyLength = static_cast<uint32_t>(x.body.size());
        request.responseBody = component.Keep(std::move(x.body));
    }
    return 0;
}

} // namespace ravelin
