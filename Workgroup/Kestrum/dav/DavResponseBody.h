// Reads the XML body of a 207 multistatus answer, or of a LOCK or lock
// refresh answer, into the caller's DavResponse.
#pragma once

#include "Workgroup/Kestrum/http/DavRecords.h"

#include <cstdint>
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

} // namespace kestrum
