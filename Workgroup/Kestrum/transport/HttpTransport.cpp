#include "Workgroup/Kestrum/transport/HttpTransport.h"

#include "Workgroup/Kestrum/settings/OptionsFile.h"
#include "Workgroup/Kestrum/transport/RavelinWrapper.h"

#include <charconv>
#include <limits>
#include <new>

namespace kestrum {

namespace {

// The network time-out option in seconds; 0 (the component's default) when
// it is not set or not a whole number of 1 or more.
int32_t NetworkTimeoutOption()
{
    std::string text;
    if (!GetOption(kNetworkTimeoutOption, text))
        return 0;
    int32_t seconds = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, seconds);
    return error == std::errc() && at == end && seconds > 0 ? seconds : 0;
}

} // namespace

RavelinTransport::RavelinTransport()
{
    ravelin::RavelinSettings settings{};
    settings.version = 6;
    settings.application = 2;
    settings.language = 10;
    settings.idleTimeout = NetworkTimeoutOption();
    m_ravelin.reset(new (std::nothrow) Ravelin(&settings, nullptr, nullptr));
}

RavelinTransport::~RavelinTransport() = default;

int32_t RavelinTransport::InitHTTPConnection(const std::string& server, int32_t port, uint32_t& connection)
{
    if (!m_ravelin)
        return kRavelinStatusError - kTransportStatusBase;
    int32_t status = m_ravelin->InitHTTPConnection(server.c_str(), port, &connection);
    return status == 0 ? 0 : status - kTransportStatusBase;
}

void RavelinTransport::CloseHTTPConnection(uint32_t& connection)
{
    if (m_ravelin)
        m_ravelin->CloseHTTPConnection(connection);
    connection = 0;
}

int32_t HttpTransport::DoURLRequestToSink(uint32_t connection, const std::string& target, const std::string& method,
                                          const std::string& requestHeaders, const std::string& body,
                                          BodySink& sink, std::string& responseHeaders)
{
    std::string received;
    const int32_t status =
        DoURLRequest(connection, target, method, requestHeaders, body, std::string(), responseHeaders, received);
    if (status != 0 || received.empty())
        return status;
    if (!sink.Begin(responseHeaders) || !sink.Take(received)) {
        responseHeaders.clear();
        return kRavelinStatusCancelled - kTransportStatusBase;
    }
    return 0;
}

namespace {

// The component's sink over ours: whatever the receiver raises stops the
// exchange here, never unwinding through the component.
struct SinkBridge {
    BodySink* sink;

    static bool Begin(void* context, const char* headers, uint32_t size)
    {
        try {
            return static_cast<SinkBridge*>(context)->sink->Begin(std::string_view(headers, size));
        } catch (...) {
            return false;
        }
    }
    static bool Take(void* context, const void* bytes, uint32_t size)
    {
        try {
            return static_cast<SinkBridge*>(context)->sink->Take(
                std::string_view(static_cast<const char*>(bytes), size));
        } catch (...) {
            return false;
        }
    }
};

} // namespace

int32_t RavelinTransport::DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                                       const std::string& requestHeaders, const std::string& body,
                                       const std::string& file, const std::string& postResponseFile,
                                       std::string& responseHeaders, std::string& responseBody)
{
    return Run(connection, target, method, requestHeaders, body, file, postResponseFile, nullptr, responseHeaders,
               responseBody);
}

int32_t RavelinTransport::DoURLRequestToSink(uint32_t connection, const std::string& target,
                                             const std::string& method, const std::string& requestHeaders,
                                             const std::string& body, BodySink& sink, std::string& responseHeaders)
{
    std::string none;
    return Run(connection, target, method, requestHeaders, body, std::string(), std::string(), &sink,
               responseHeaders, none);
}

int32_t RavelinTransport::Run(uint32_t connection, const std::string& target, const std::string& method,
                              const std::string& requestHeaders, const std::string& body, const std::string& file,
                              const std::string& postResponseFile, BodySink* sink, std::string& responseHeaders,
                              std::string& responseBody)
{
    responseHeaders.clear();
    responseBody.clear();
    if (!m_ravelin)
        return kRavelinStatusError - kTransportStatusBase;
    if (body.size() > std::numeric_limits<uint32_t>::max())
        return kRavelinStatusError - kTransportStatusBase;
    Ravelin& r = *m_ravelin;
    m_request = {};
    // The component reads our texts in place through lent handles, given
    // back once the call returns.
    bool lendFailed = false;
    auto lend = [&](const std::string& text) {
        const uint32_t handle = r.ShareBuffer(text.c_str(), static_cast<uint32_t>(text.size()));
        lendFailed = lendFailed || handle == 0;
        return handle;
    };
    if (!requestHeaders.empty())
        m_request.requestHeaders = lend(requestHeaders);
    if (!body.empty()) {
        m_request.requestBody = lend(body);
        m_request.requestBodyLength = static_cast<uint32_t>(body.size());
    }
    if (!file.empty()) {
        if (method == "PUT" || method == "POST") {
            if (m_request.requestBody) // never both: the file wins
                r.URLCleanupRequest(m_request.requestBody);
            m_request.requestBody = lend(file);
            m_request.requestBodyLength = 0;
        }
        else if (method == "GET")
            m_request.responseBody = lend(file);
    }
    if (!postResponseFile.empty() && (method == "POST" || method == "PROPFIND")) {
        if (m_request.responseBody)
            r.URLCleanupRequest(m_request.responseBody);
        m_request.responseBody = lend(postResponseFile);
    }
    const uint32_t lentHeaders = m_request.requestHeaders;
    const uint32_t lentBody = m_request.requestBody;
    const uint32_t lentResponseFile = m_request.responseBody;
    // A text the component could not be lent is never silently left out.
    SinkBridge bridge{sink};
    const ravelin::RavelinBodySink componentSink{&bridge, &SinkBridge::Begin, &SinkBridge::Take};
    int32_t status = kRavelinStatusError;
    if (!lendFailed)
        status = sink ? r.DoURLRequestToSink(target.c_str(), &m_request, method.c_str(), connection, &componentSink)
                      : r.DoURLRequest(target.c_str(), &m_request, method.c_str(), connection);

    for (uint32_t lent : {lentHeaders, lentBody, lentResponseFile})
        if (lent)
            r.URLCleanupRequest(lent);
    m_request.requestHeaders = 0;
    m_request.requestBody = 0;
    m_request.requestBodyLength = 0;
    if (status != 0) {
        m_request = {};
        return status - kTransportStatusBase;
    }
    const void* data = nullptr;
    uint32_t size = 0;
    if (m_request.responseHeaders && r.BufferData(m_request.responseHeaders, &data, &size))
        responseHeaders.assign(static_cast<const char*>(data), size);
    if (m_request.responseBodyLength > 0 && r.BufferData(m_request.responseBody, &data, &size))
        responseBody.assign(static_cast<const char*>(data), std::min(size, m_request.responseBodyLength));
    if (m_request.responseHeaders)
        r.URLCleanupRequest(m_request.responseHeaders);
    if (m_request.responseBodyLength > 0)
        r.URLCleanupRequest(m_request.responseBody);
    m_request = {};
    return 0;
}

int32_t RavelinTransport::DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                                       const std::string& requestHeaders, const std::string& body,
                                       const std::string& file, std::string& responseHeaders,
                                       std::string& responseBody)
{
    return DoURLRequest(connection, target, method, requestHeaders, body, file, std::string(), responseHeaders,
                        responseBody);
}

int32_t RavelinTransport::RegisterHttpProgressProc(ravelin::RavelinCallback callback, int32_t value)
{
    return m_ravelin ? m_ravelin->RegisterHttpProgressProc(callback, value) : kRavelinStatusError;
}

int32_t RavelinTransport::GoToURL(const std::string& url)
{
    return m_ravelin ? m_ravelin->GoToURL(0, url.c_str()) : kRavelinStatusError;
}

int32_t RavelinTransport::RegisterCertificateErrorProc(ravelin::RavelinCallback callback, int32_t value)
{
    return m_ravelin ? m_ravelin->RegisterCertificateErrorProc(callback, value) : kRavelinStatusError;
}

int32_t RavelinTransport::DoCertificteErrorDialog(const void* request, void* answer)
{
    return m_ravelin ? m_ravelin->DoCertificteErrorDialog(request, answer) : kRavelinStatusError;
}

std::unique_ptr<HttpTransport> NewHttpTransport()
{
    return std::unique_ptr<HttpTransport>(new (std::nothrow) RavelinTransport());
}

} // namespace kestrum
