// The transport under the request cycle: connections, one exchange per call,
// the browser and the certificate dialog. Statuses of the request operations
// are 0 or the wrapper's status minus 11000; the others pass the wrapper's
// status unchanged and give 10 when there is no wrapper.
#pragma once

#include "Platform/Ravelin/Ravelin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kestrum {

class Ravelin;

inline constexpr int32_t kTransportStatusBase = 11000;

// The option of the seconds a connection may stay silent (nothing sent or
// received) before a request gives up with a network failure; read when a
// transport is made. Without a whole number of 1 or more, the component's
// own default (60 s) holds.
inline constexpr const char* kNetworkTimeoutOption = "Network Timeout";

// Receives a response body piece by piece as it arrives. Begin comes once,
// before the first piece, with the final answer's header block (status
// line first); a false answer from either ends the exchange, which then
// fails as cancelled. A sink is told nothing of an answer without a body,
// and what it was handed counts only when the request answers 0.
class BodySink {
public:
    virtual ~BodySink() = default;
    virtual bool Begin(std::string_view headers) = 0;
    virtual bool Take(std::string_view bytes) = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    [[nodiscard]] virtual int32_t InitHTTPConnection(const std::string& server, int32_t port, uint32_t& connection) = 0;
    // The handle is 0 afterwards.
    virtual void CloseHTTPConnection(uint32_t& connection) = 0;
    // Either body (in memory) or file (sent by PUT and POST, received by
    // GET); postResponseFile receives the answer of a POST, or of a
    // PROPFIND (whose multistatus can be as long as a folder is large).
    // Both outputs are empty on failure; responseBody stays empty when the
    // body went to a file.
    [[nodiscard]] virtual int32_t DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                                               const std::string& requestHeaders, const std::string& body,
                                               const std::string& file, const std::string& postResponseFile,
                                               std::string& responseHeaders, std::string& responseBody) = 0;
    [[nodiscard]] virtual int32_t DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                                               const std::string& requestHeaders, const std::string& body,
                                               const std::string& file, std::string& responseHeaders,
                                               std::string& responseBody) = 0;
    // A request whose response body goes to the sink as it arrives, never
    // to memory or a file. By default the body is received whole and then
    // handed over in one piece.
    [[nodiscard]] virtual int32_t DoURLRequestToSink(uint32_t connection, const std::string& target,
                                                     const std::string& method, const std::string& requestHeaders,
                                                     const std::string& body, BodySink& sink,
                                                     std::string& responseHeaders);
    virtual int32_t RegisterHttpProgressProc(ravelin::RavelinCallback callback, int32_t value) = 0;
    virtual int32_t GoToURL(const std::string& url) = 0;
    virtual int32_t RegisterCertificateErrorProc(ravelin::RavelinCallback callback, int32_t value) = 0;
    virtual int32_t DoCertificteErrorDialog(const void* request, void* answer) = 0;
};

class RavelinTransport final : public HttpTransport {
public:
    RavelinTransport();
    ~RavelinTransport() override;

    int32_t InitHTTPConnection(const std::string& server, int32_t port, uint32_t& connection) override;
    void CloseHTTPConnection(uint32_t& connection) override;
    int32_t DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                         const std::string& requestHeaders, const std::string& body, const std::string& file,
                         const std::string& postResponseFile, std::string& responseHeaders,
                         std::string& responseBody) override;
    int32_t DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                         const std::string& requestHeaders, const std::string& body, const std::string& file,
                         std::string& responseHeaders, std::string& responseBody) override;
    int32_t DoURLRequestToSink(uint32_t connection, const std::string& target, const std::string& method,
                               const std::string& requestHeaders, const std::string& body, BodySink& sink,
                               std::string& responseHeaders) override;
    int32_t RegisterHttpProgressProc(ravelin::RavelinCallback callback, int32_t value) override;
    int32_t GoToURL(const std::string& url) override;
    int32_t RegisterCertificateErrorProc(ravelin::RavelinCallback callback, int32_t value) override;
    int32_t DoCertificteErrorDialog(const void* request, void* answer) override;

    // The request record of the last exchange (cleared after each).
    const ravelin::RavelinRequest& Request() const { return m_request; }

private:
    int32_t Run(uint32_t connection, const std::string& target, const std::string& method,
                const std::string& requestHeaders, const std::string& body, const std::string& file,
                const std::string& postResponseFile, BodySink* sink, std::string& responseHeaders,
                std::string& responseBody);

    std::unique_ptr<Ravelin> m_ravelin;
    ravelin::RavelinRequest m_request{};
};

// A new RavelinTransport; null when memory runs out.
std::unique_ptr<HttpTransport> NewHttpTransport();

} // namespace kestrum
