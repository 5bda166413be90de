// Any text as a request URL: split into its parts, put together again, and
// sent as a HEAD through the request cycle. The pieces must make up the URL
// they came from, and the request sent must be whole header lines, whatever
// line breaks the URL held.
#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/http/ScriptedTransport.h"
#include "Workgroup/Kestrum/http/UrlParts.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kestrum;
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string uri = RequestUri(url);
    if (!uri.empty() && (uri.front() != '/' || !std::string_view(url).ends_with(uri)))
        std::abort();

    UrlParts parts;
    if (parts.Split(url) != 0)
        return 0;
    if (!std::string_view(url).ends_with(parts.TargetUrl()) ||
        (url.find("//") != 1 && parts.TargetUrl() != url) || parts.host.find('/') != std::string::npos ||
        parts.rest.rfind(parts.host, 0) != 0)
        std::abort();
    (void)parts.PortNumber();
    (void)parts.ServerName();
    (void)parts.ConnectionKey();

    auto owned = std::make_unique<ScriptedTransport>();
    ScriptedTransport& transport = *owned;
    transport.AddReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    DavResourceManager resources(std::move(owned));
    (void)resources.Head(url, {}, nullptr, nullptr);
    for (const ScriptedExchange& sent : transport.Sent())
        if (!HeaderBlockIsClean(sent.headers) || sent.target != parts.TargetUrl())
            std::abort();
    return 0;
}
