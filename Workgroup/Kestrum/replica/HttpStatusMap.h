// The result code of a request that failed with an HTTP status or a web
// transport error, where an operation has no more specific answer.
#pragma once

#include <cstdint>

namespace kestrum {

// Statuses of 0 and more are HTTP; negative values are transport errors,
// those below -10000 offset by -11000, and the request cycle's own -999x.
[[nodiscard]] int32_t MapHTTPStatus(int32_t status);

} // namespace kestrum
