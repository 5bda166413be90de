// The request cycle of DavResourceManager: from a DavRequest to a filled
// DavResponse. Values that come from servers or workflow files (lock tokens,
// destinations, header values) never carry a line break into the request:
// only the "If" header built here spans lines, folded per RFC 2616 §2.2.
#include "Workgroup/Kestrum/http/DavResourceManager.h"

#include "Workgroup/Kestrum/dav/DavRequestBodies.h"
#include "Workgroup/Kestrum/dav/DavResponseBody.h"
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"


#include <fstream>
#include <optional>
#include <sstream>

namespace kestrum {

namespace {

std::string SingleLine(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

std::string WithoutLineBreaks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// RFC 7230 §5.4: the port goes with the host unless it is the scheme's own.
std::string HostHeader(const UrlParts& url)
{
    const std::string host = WithoutLineBreaks(url.host);
    if (url.port.empty() || url.port == "0")
        return host;
    if ((NoCaseEqual(url.scheme, "http:") && url.port == "80") || (NoCaseEqual(url.scheme, "https:") && url.port == "443"))
        return host;
    return host + ":" + WithoutLineBreaks(url.port);
}

bool TakesLockTokens(int32_t code)
{
    switch (code) {
    case kDavPut: case kDavUnlock: case kDavRefreshLock: case kDavDelete: case kDavPropPatch:
    case kDavMakeCollection: case kDavMove: case kDavCopy: case kDavPost:
        return true;
    default:
        return false;
    }
}

bool IsPropFind(int32_t code) { return code == kDavPropFind || code == kDavPropFindAll || code == kDavPropFindNames; }

std::string Trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && HttpTokenScanner::IsWhiteSpace(text[b]))
        ++b;
    while (e > b && HttpTokenScanner::IsWhiteSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

// A PROPFIND's answer, which may list a whole collection, is read as it
// arrives: a 207 multistatus is parsed piece by piece, each response going
// into the record as it completes, so the listing is built while the server
// is still sending it; another 2xx body is kept as text, any other is
// dropped (as a received file would never have been written). Nothing it
// added stays unless the exchange succeeds (Conclude).
class PropFindSink final : public BodySink {
public:
    PropFindSink(DavRequestContext& context, DavResponse& response) : m_context(context), m_response(response) {}

    bool Begin(std::string_view headers) override
    {
        m_begun = true;
        if (!ReadResponseHeaders(std::string(headers), m_context.status, m_context.received, m_response)) {
            m_badHeaders = true;
            return false;
        }
        if (!m_response.body)
            return true;
        if (m_context.status == 207)
            m_reader.emplace(m_response);
        else
            m_keepText = m_context.status >= 200 && m_context.status <= 299;
        return true;
    }
    bool Take(std::string_view bytes) override
    {
        if (m_reader)
            return m_reader->Feed(bytes);
        if (m_keepText)
            m_response.body->append(bytes);
        return true;
    }

    // The request's code once the exchange gave `code`.
    int32_t Conclude(int32_t code)
    {
        if (m_badHeaders) {
            Forget();
            return kCycleBadResponseXml;
        }
        if (m_reader && !m_reader->Feed(std::string_view())) // refused its body: what the whole body would give
            return m_reader->Finish();
        if (code != 0) {
            // Nothing of an answer that never arrived whole is kept.
            Forget();
            return code;
        }
        return m_reader ? m_reader->Finish() : 0;
    }
    bool Begun() const { return m_begun; }

private:
    void Forget()
    {
        if (m_reader)
            m_reader->Abandon();
        m_reader.reset();
        if (m_response.body)
            m_response.body->clear();
        ClearResponse(m_response);
        m_context.status = 0;
        m_context.received.clear();
    }

    DavRequestContext& m_context;
    DavResponse& m_response;
    std::optional<ResponseBodyReader> m_reader;
    bool m_keepText = false;
    bool m_begun = false;
    bool m_badHeaders = false;
};

} // namespace

std::string MethodName(int32_t code)
{
    static const char* const names[] = {"",       "PUT",   "GET",      "HEAD",     "LOCK",    "UNLOCK",
                                        "LOCK",   "DELETE", "PROPFIND", "PROPFIND", "PROPFIND", "PROPPATCH",
                                        "MKCOL",  "TRACE", "OPTIONS",  "MOVE",     "COPY",    "POST"};
    return code >= 1 && code <= 17 ? names[code] : "";
}

void AddStatusEntry(int32_t code, DavResponse& response)
{
    if (!response.statuses)
        return;
    HttpStatus status;
    status.statusCode = code;
    response.statuses->push_back(std::move(status));
}

void ClearResponse(DavResponse& response)
{
    if (response.statuses)
        response.statuses->clear();
    if (response.headers)
        response.headers->clear();
    if (response.responses)
        response.responses->clear();
}

bool ReadResponseHeaders(const std::string& text, int32_t& status, NoCaseStringMap& received, DavResponse& response)
{
    std::string block = text;
    if (block.empty() || block.back() != '\n')
        block += "\r\n";
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\n', start);
        std::string line = block.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            if (lines.empty())
                return false; // nothing to continue: malformed
            lines.back() += line;
        } else {
            lines.push_back(std::move(line));
        }
    }
    HttpStatus statusLine(lines.front());
    status = statusLine.statusCode;
    if (response.statuses) {
        response.statuses->clear();
        response.statuses->push_back(statusLine);
    }
    received.clear();
    for (size_t i = 1; i < lines.size(); ++i) {
        size_t colon = lines[i].find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = lines[i].substr(0, colon);
        std::string value = Trim(std::string_view(lines[i]).substr(colon + 1));
        std::string old;
        if (received.Get(name, old))
            value = Trim(old + "," + value);
        received.Set(name, value);
    }
    if (response.headers)
        *response.headers = received;
    return true;
}

bool DavResourceManager::RunRequest(const DavRequest& request, DavResponse& response)
{
    DavRequestContext context;
    m_context = &context;
    struct Done {
        DavRequestContext*& current;
        ~Done() { current = nullptr; }
    } done{m_context};
    ClearResponse(response);

    int32_t code = PrepareLocalFile(request, context);
    if (code == 0)
        code = context.url.Split(request.url);
    if (code == 0)
        code = BuildRequestBody(request, context);
    if (code == 0)
        code = BuildRequestHeaders(request, context);
    if (code != 0) {
        AddStatusEntry(code, response);
        return false;
    }
    m_auth.OnRequest(AuthOrigin(context.url));
    code = SendWithAuthentication(request, context, response);
    if (code != 0)
        AddStatusEntry(code, response);

    std::string connection;
    if (context.status != 0 && request.headers.Get("Connection", connection) && NoCaseEqual(connection, "close")) {
        auto it = m_connections.find(context.url.ConnectionKey());
        if (it != m_connections.end()) {
            m_transport->CloseHTTPConnection(it->second);
            m_connections.erase(it);
        }
    }
    return context.status >= 200 && context.status <= 299;
}

int32_t DavResourceManager::PrepareLocalFile(const DavRequest& request, DavRequestContext& context)
{
    switch (request.method) {
    case kDavPut:
    case kDavPost: {
        if (request.method == kDavPost)
            context.postResponseFile = request.postResponseFile;
        if (request.localFile.empty())
            return request.method == kDavPut ? kCycleLocalFile : 0;
        std::ifstream in(request.localFile, std::ios::binary | std::ios::ate);
        if (!in)
            return kCycleLocalFile;
        const auto end = in.tellg();
        in.seekg(0, std::ios::beg);
        const auto begin = in.tellg();
        if (end < 0 || begin < 0)
            return kCycleLocalFile;
        context.contentLength = static_cast<int64_t>(end - begin);
        context.localFile = request.localFile;
        return 0;
    }
    case kDavGet:
        if (request.localFile.empty())
            return kCycleGetWithoutFile;
        context.localFile = request.localFile;
        return 0;
    default:
        return 0;
    }
}

int32_t DavResourceManager::BuildRequestBody(const DavRequest& request, DavRequestContext& context)
{
    switch (request.method) {
    case kDavLock:
        context.requestBody = LockInfoXml(request.lockRequest).GetText();
        break;
    case kDavPropFindNames:
        context.requestBody = PropfindXml(PropfindXml::kPropName).GetText();
        break;
    case kDavPropFindAll:
        context.requestBody = PropfindXml(PropfindXml::kAllProp).GetText();
        break;
    case kDavPropFind:
        context.requestBody = request.names.empty() ? std::string() : PropfindXml(request.names).GetText();
        break;
    case kDavPropPatch:
        context.requestBody = ProppatchXml(request.propertyUpdates).GetText();
        break;
    case kDavMove:
    case kDavCopy: {
        if (request.names.empty()) {
            context.requestBody = PropertyBehaviorXml(PropertyBehaviorXml::kOmit).GetText();
        } else if (request.names.front() == "*") {
            context.requestBody = PropertyBehaviorXml(PropertyBehaviorXml::kKeepAliveAll).GetText();
        } else {
            PropertyBehaviorXml body(PropertyBehaviorXml::kKeepAliveListed);
            body.SetHrefs(request.names);
            context.requestBody = body.GetText();
        }
        break;
    }
    default:
        return 0;
    }
    return context.requestBody.empty() ? kCycleMissingArgument : 0;
}

int32_t DavResourceManager::BuildRequestHeaders(const DavRequest& request, DavRequestContext& context)
{
    NoCaseStringMap& h = context.headers;
    const int32_t code = request.method;
    h.Set("Host", HostHeader(context.url));
    if (!request.headers.Contains("User-Agent"))
        h.Set("User-Agent", "Lumerin");
    m_auth.AddPreemptiveAuthorization(AuthOrigin(context.url), context.url.rest, MethodName(code), h);

    if (TakesLockTokens(code) && !request.headers.Contains("Lock-Token")) {
        if (request.lockTokens.empty()) {
            if (code == kDavUnlock || code == kDavRefreshLock)
                return kCycleMissingArgument;
        } else if (code == kDavUnlock) {
            h.Set("Lock-Token", "<" + WithoutLineBreaks(request.lockTokens.front()) + ">");
        } else {
            // One list per token, each further one on a folded line. No line
            // break after the last: a folded line holding only white space
            // is refused by servers (Apache answers 400).
            std::string value = "(<" + WithoutLineBreaks(request.lockTokens.front()) + ">)";
            for (size_t i = 1; i < request.lockTokens.size(); ++i)
                value += "\r\n\t(<" + WithoutLineBreaks(request.lockTokens[i]) + ">)";
            h.Set("If", value);
        }
    }

    switch (code) {
    case kDavPut:
    case kDavPost:
        h.Set("Content-Length", std::to_string(context.contentLength));
        break;
    case kDavLock:
    case kDavPropFindNames:
    case kDavPropFindAll:
    case kDavPropFind:
    case kDavPropPatch:
        h.Set("Content-Length", std::to_string(context.requestBody.size()));
        h.Set("Content-Type", "text/xml");
        if (code != kDavLock && code != kDavPropPatch && !request.headers.Contains("Depth"))
            h.Set("Depth", "0");
        break;
    case kDavDelete:
        h.Set("Depth", "infinity");
        break;
    case kDavMove:
    case kDavCopy:
        if (request.destination.empty())
            return kCycleMissingArgument;
        h.Set("Destination", WithoutLineBreaks(request.destination));
        h.Set("Content-Length", std::to_string(context.requestBody.size()));
        break;
    default:
        break;
    }

    for (const auto& [name, value] : m_defaultHeaders)
        h.Set(name, SingleLine(value));
    for (const auto& [name, value] : request.headers) {
        if (name == "Content-Length" || (code == kDavDelete && name == "Depth"))
            continue;
        h.Set(SingleLine(name), SingleLine(value));
    }
    return 0;
}

int32_t DavResourceManager::SendWithAuthentication(const DavRequest& request, DavRequestContext& context,
                                                   DavResponse& response)
{
    for (int32_t attempt = 0;;) {
        if (response.body)
            response.body->clear();
        ClearResponse(response);
        const int32_t code = SendOnce(request, context, response);
        if (code != 0 && context.status == 0)
            return code;
        if (context.status != 401)
            return code;
        std::string challenge;
        if (request.headers.Contains("Authorization") || !context.received.Get("WWW-Authenticate", challenge))
            return code;
        const bool again = m_auth.OnChallenge(challenge, AuthOrigin(context.url), context.url.rest,
                                              MethodName(request.method), context.headers, attempt);
        ++attempt;
        if (!again || attempt >= kMaxAuthenticationSends) {
            AddStatusEntry(kCycleAuthenticationGaveUp, response);
            return 0;
        }
    }
}

int32_t DavResourceManager::SendOnce(const DavRequest& request, DavRequestContext& context, DavResponse& response)
{
    context.status = 0;
    const std::string key = context.url.ConnectionKey();
    auto it = m_connections.find(key);
    if (it == m_connections.end()) {
        uint32_t handle = 0;
        const int32_t code = m_transport->InitHTTPConnection(context.url.ServerName(), context.url.PortNumber(), handle);
        if (code != 0) {
            if (handle != 0)
                m_transport->CloseHTTPConnection(handle);
            return code;
        }
        it = m_connections.emplace(key, handle).first;
    }
    context.connection = it->second;

    context.responseHeaders.clear();
    context.responseBody.clear();
    std::ostringstream headerText;
    WriteHeaderBlock(headerText, context.headers);
    if (IsPropFind(request.method)) {
        PropFindSink sink(context, response);
        const int32_t code =
            sink.Conclude(m_transport->DoURLRequestToSink(context.connection, context.url.TargetUrl(),
                                                          MethodName(request.method), headerText.str(),
                                                          context.requestBody, sink, context.responseHeaders));
        if (code != 0 || sink.Begun() || context.responseHeaders.empty())
            return code;
        // An answer without a body: its headers alone.
        return ReadResponseHeaders(context.responseHeaders, context.status, context.received, response)
                   ? 0
                   : kCycleBadResponseXml;
    }
    const int32_t code = m_transport->DoURLRequest(context.connection, context.url.TargetUrl(),
                                                   MethodName(request.method), headerText.str(), context.requestBody,
                                                   context.localFile, context.postResponseFile,
                                                   context.responseHeaders, context.responseBody);
    if (code != 0 || context.responseHeaders.empty())
        return code;
    if (!ReadResponseHeaders(context.responseHeaders, context.status, context.received, response))
        return kCycleBadResponseXml;

    if (!context.responseBody.empty() && response.body) {
        const int32_t method = request.method;
        const int32_t s = context.status;
        if (s == 207 || (method == kDavLock && (s == 200 || s == 201)) || (method == kDavRefreshLock && s == 200)) {
            // The lock reader matches the "Lock-Token" header: it needs the
            // headers even when the caller keeps none.
            const bool borrowed = !response.headers;
            if (borrowed)
                response.headers = context.received;
            const int32_t read = ReadResponseBody(context.responseBody, response);
            if (borrowed)
                response.headers.reset();
            return read;
        }
        *response.body = context.responseBody;
    }
    return 0;
}

} // namespace kestrum
