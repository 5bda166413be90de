// A server's answer to a collection listing (depth-1 PROPFIND) read into
// resource information as the service reads it. One entry per response; a
// display name is one path segment; a lock owner's name survives being
// written into an owner element and read back the way it was read.
#include "Workgroup/Kestrum/dav/DavResourceInfo.h"
#include "Workgroup/Kestrum/dav/XmlText.h"
#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/http/ScriptedTransport.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kestrum;
    auto owned = std::make_unique<ScriptedTransport>();
    ScriptedTransport& transport = *owned;
    transport.AddReply(std::string_view(reinterpret_cast<const char*>(data), size));
    DavResourceManager resources(std::move(owned));

    const std::string url = "http://dav.example:8080/dav/folder/";
    NoCaseStringMap headers;
    headers.SetDepth(1);
    std::vector<ResourceProperties> responses;
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    if (!resources.PropFind(url, headers, ResourceInfoPropertyNames(), &responses, &statuses, &received, &body))
        return 0;
    std::vector<KestrumResourceInfo> entries;
    AppendResourceInfo(ServerRootOf(url), responses, entries);
    if (entries.size() != responses.size())
        std::abort();
    for (const KestrumResourceInfo& entry : entries) {
        if (entry.displayName.find('/') != std::string::npos)
            std::abort();
        if (entry.lockOwner.empty() || entry.lockOwner.find(" (") != std::string::npos)
            continue;
        const std::string owner = XmlPropertyValue("DAV:owner", entry.lockOwner + " (MountID:1)").Text();
        std::string content;
        if (!OwnerElementContent(owner, content))
            std::abort();
        content = UnescapeXmlText(content);
        if (content.substr(0, content.find(" (")) != entry.lockOwner)
            std::abort();
    }
    for (const ScriptedExchange& sent : transport.Sent())
        if (!HeaderBlockIsClean(sent.headers))
            std::abort();
    return 0;
}
