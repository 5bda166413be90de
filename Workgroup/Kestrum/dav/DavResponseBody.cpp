#include "Workgroup/Kestrum/dav/DavResponseBody.h"

#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include <vector>

namespace kestrum {

namespace {

// The text strictly between the first "<" and the last ">" (RFC 4918 §10.5
// Coded-URL); empty when either is missing.
std::string CodedUrl(const std::string& header)
{
    const size_t open = header.find('<');
    const size_t close = header.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return std::string();
    return header.substr(open + 1, close - open - 1);
}

} // namespace

int32_t ReadResponseBody(std::string_view body, DavResponse& response)
{
    DavResponseParser parser;
    if (!parser.Parse(body, true))
        return response.statuses ? kDavBadResponseXml : 0;

    if (parser.IsMultiStatus()) {
        const MultiStatusResponse& multiStatus = parser.MultiStatus();
        if (response.statuses && !response.statuses->empty())
            response.statuses->front().SetDescription(multiStatus.GetDescription());
        AddResponsesTo(multiStatus, response);
    }

    if (response.lock) {
        const std::vector<ActiveLock>& locks = parser.LockDiscovery().ActiveLocks();
        std::string header;
        if (!response.headers || !response.headers->Get("Lock-Token", header)) {
            if (locks.empty())
                return kDavNoActiveLock;
            *response.lock = locks.front();
            return 0;
        }
        const std::string token = CodedUrl(header);
        if (token.empty())
            return 0;
        for (const ActiveLock& lock : locks) {
            for (const std::string& candidate : lock.lockToken) {
                if (candidate == token) {
                    *response.lock = lock;
                    return 0;
                }
            }
        }
    }
    return 0;
}

} // namespace kestrum
