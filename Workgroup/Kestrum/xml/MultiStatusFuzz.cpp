// Feeds one response body to the response-body reader and walks everything
// it produced, as the request cycle would.
#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kestrum::DavResponseParser parser;
    if (!parser.Parse(std::string_view(reinterpret_cast<const char*>(data), size), true))
        return 0;
    // Engaged as the request cycle leaves them, built whole rather than
    // emplaced (GCC's sanitizer build misreads emplace on a fresh optional).
    kestrum::DavResponse response;
    response.statuses = std::vector<kestrum::HttpStatus>(1);
    response.responses = std::vector<kestrum::ResourceProperties>();
    kestrum::AddResponsesTo(parser.MultiStatus(), response);
    std::ostringstream sink;
    parser.MultiStatus().Dump(sink);
    parser.LockDiscovery().Dump(sink);
    kestrum::NamespaceXmlWriter writer(sink, true, true);
    parser.LockDiscovery().Write(writer);
    for (const auto& entry : *response.responses)
        for (const auto& [name, record] : entry.properties)
            if (record.m_valueObject)
                record.m_valueObject->Dump(sink);
    return 0;
}
