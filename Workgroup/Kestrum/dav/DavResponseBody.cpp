#include "Workgroup/Kestrum/dav/DavResponseBody.h"

#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include <cstddef>
#include <optional>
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

// Pieces of a body file handed to the parser at once.
constexpr size_t kFileChunk = 256 * 1024;

template <class T>
void TruncateTo(std::optional<std::vector<T>>& list, size_t size)
{
    if (list && list->size() > size)
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(size), list->end());
}

// What a parse that failed gives: the record's lists as they were before.
int32_t Refused(DavResponse& response, size_t statuses, size_t responses)
{
    TruncateTo(response.statuses, statuses);
    TruncateTo(response.responses, responses);
    return response.statuses ? kDavBadResponseXml : 0;
}

// The rest of a body parsed whole: the description and the lock.
int32_t Conclude(const DavResponseParser& parser, DavResponse& response)
{
    if (parser.IsMultiStatus() && response.statuses && !response.statuses->empty())
        response.statuses->front().SetDescription(parser.MultiStatus().GetDescription());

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

// Parses with parse(parser), each multistatus response handed over to the
// record as it completes; an ill-formed body takes back what it added.
template <class Parse>
int32_t Read(DavResponse& response, Parse parse)
{
    const size_t statuses = response.statuses ? response.statuses->size() : 0;
    const size_t responses = response.responses ? response.responses->size() : 0;
    DavResponseParser parser(&response);
    if (!parse(parser))
        return Refused(response, statuses, responses);
    return Conclude(parser, response);
}

} // namespace

ResponseBodyReader::ResponseBodyReader(DavResponse& response)
    : m_response(response),
      m_statuses(response.statuses ? response.statuses->size() : 0),
      m_responses(response.responses ? response.responses->size() : 0),
      m_parser(std::make_unique<DavResponseParser>(&response))
{
}

ResponseBodyReader::~ResponseBodyReader()
{
    if (!m_done)
        Abandon();
}

bool ResponseBodyReader::Feed(std::string_view bytes)
{
    if (m_failed || m_done)
        return false;
    if (!bytes.empty() && !m_parser->Parse(bytes, false))
        m_failed = true;
    return !m_failed;
}

int32_t ResponseBodyReader::Finish()
{
    if (m_done)
        return 0;
    m_done = true;
    if (m_failed || !m_parser->Parse(std::string_view(), true))
        return Refused(m_response, m_statuses, m_responses);
    return Conclude(*m_parser, m_response);
}

void ResponseBodyReader::Abandon()
{
    m_done = true;
    m_failed = true;
    TruncateTo(m_response.statuses, m_statuses);
    TruncateTo(m_response.responses, m_responses);
}

int32_t ReadResponseBody(std::string_view body, DavResponse& response)
{
    return Read(response, [body](DavResponseParser& parser) { return parser.Parse(body, true); });
}

int32_t ReadResponseBodyFile(const std::string& path, DavResponse& response)
{
    return Read(response, [&path](DavResponseParser& parser) { return parser.ParseFile(path, kFileChunk); });
}

} // namespace kestrum
