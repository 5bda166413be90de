// Reads the XML body of a 207 multistatus answer, or of a LOCK or lock
// refresh answer, into the caller's DavResponse.
#pragma once

#include "Workgroup/Kestrum/http/DavRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kestrum {

// Codes of the request cycle that this step can give.
inline constexpr int32_t kDavNoActiveLock = -9993; // a LOCK answer names no lock
inline constexpr int32_t kDavBadResponseXml = -9995; // the body is not well-formed

// 0 on success. An ill-formed body gives kDavBadResponseXml when the
// response has a status list (0 without one) and touches nothing; a LOCK
// answer without a "Lock-Token" header and without any lock gives
// kDavNoActiveLock. The status list's first entry must be the response's own
// status line; it receives the multistatus description.
[[nodiscard]] int32_t ReadResponseBody(std::string_view body, DavResponse& response);
// The same for a body the transport received into a file, read as it is
// parsed: each response is handed over as it completes, so memory grows
// with the records kept, never with the body. An ill-formed body takes
// back what it had added.
[[nodiscard]] int32_t ReadResponseBodyFile(const std::string& path, DavResponse& response);

class DavResponseParser;

// The same for a body handed over in pieces as it arrives, cut anywhere:
// each response goes into the record as it completes. Finish gives what
// ReadResponseBody gives for the whole body; Abandon (or destruction
// without Finish) takes back everything the pieces added, for a body that
// never arrived whole.
class ResponseBodyReader {
public:
    explicit ResponseBodyReader(DavResponse& response);
    ~ResponseBodyReader();
    ResponseBodyReader(const ResponseBodyReader&) = delete;
    ResponseBodyReader& operator=(const ResponseBodyReader&) = delete;

    // False once the body is ill-formed; later pieces are not read.
    bool Feed(std::string_view bytes);
    [[nodiscard]] int32_t Finish();
    void Abandon();

private:
    DavResponse& m_response;
    size_t m_statuses = 0;
    size_t m_responses = 0;
    std::unique_ptr<DavResponseParser> m_parser;
    bool m_failed = false;
    bool m_done = false;
};

} // namespace kestrum
