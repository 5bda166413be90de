// Tests and fuzz targets: a transport that answers each exchange with the
// next scripted reply (a header block and a body) and keeps every request
// it was given. Without a reply left, an exchange fails as an aborted one.
#pragma once

#include "Workgroup/Kestrum/transport/HttpTransport.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrum {

struct ScriptedExchange {
    std::string target;
    std::string method;
    std::string headers;
    std::string body;
};

class ScriptedTransport final : public HttpTransport {
public:
    // The reply as a server sends it: the header block up to the first blank
    // line, then the body.
    void AddReply(std::string_view answer)
    {
        const size_t blank = answer.find("\r\n\r\n");
        if (blank == std::string_view::npos)
            m_replies.emplace_back(std::string(answer), std::string());
        else
            m_replies.emplace_back(std::string(answer.substr(0, blank + 2)), std::string(answer.substr(blank + 4)));
    }
    const std::vector<ScriptedExchange>& Sent() const { return m_sent; }

    int32_t InitHTTPConnection(const std::string&, int32_t, uint32_t& connection) override
    {
        connection = 1;
        return 0;
    }
    void CloseHTTPConnection(uint32_t& connection) override { connection = 0; }
    int32_t DoURLRequest(uint32_t connection, const std::string& target, const std::string& method,
                         const std::string& requestHeaders, const std::string& body, const std::string& file,
                         const std::string&, std::string& responseHeaders, std::string& responseBody) override
    {
        return DoURLRequest(connection, target, method, requestHeaders, body, file, responseHeaders, responseBody);
    }
    int32_t DoURLRequest(uint32_t, const std::string& target, const std::string& method,
                         const std::string& requestHeaders, const std::string& body, const std::string&,
                         std::string& responseHeaders, std::string& responseBody) override
    {
        m_sent.push_back({target, method, requestHeaders, body});
        responseHeaders.clear();
        responseBody.clear();
        if (m_replies.empty())
            return 12 - kTransportStatusBase;
        responseHeaders = std::move(m_replies.front().first);
        responseBody = std::move(m_replies.front().second);
        m_replies.pop_front();
        return 0;
    }
    int32_t RegisterHttpProgressProc(ravelin::RavelinCallback, int32_t) override { return 0; }
    int32_t GoToURL(const std::string&) override { return 0; }
    int32_t RegisterCertificateErrorProc(ravelin::RavelinCallback, int32_t) override { return 0; }
    int32_t DoCertificteErrorDialog(const void*, void*) override { return 0; }

private:
    std::deque<std::pair<std::string, std::string>> m_replies;
    std::vector<ScriptedExchange> m_sent;
};

// True when a request's header block is only whole "Name: value" lines, each
// ended by CR LF, where only the "If" header may go on over folded lines
// (starting with a tab): a value from a server or a file never broke a line.
inline bool HeaderBlockIsClean(std::string_view block)
{
    bool inIf = false;
    while (!block.empty()) {
        const size_t end = block.find("\r\n");
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = block.substr(0, end);
        block.remove_prefix(end + 2);
        if (line.find_first_of("\r\n") != std::string_view::npos || line.empty())
            return false;
        if (line.front() == '\t') {
            if (!inIf)
                return false;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return false;
        inIf = line.substr(0, colon) == "If";
    }
    return true;
}

} // namespace kestrum
