// Source positions of a warichu run to host characters. A story's source
// text lies in encoding runs: encoding -2 is two-byte units (one character
// per two), any other is a script whose lead and second bytes the
// character counter knows. The story driver's cursor remembers how far the
// count has come, so runs in order cost what lies between them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace quennet {

// The run at a source position: its encoding and the units left in it from
// there; encoding -1 past the story's end.
struct EncodingRun {
    int32_t encoding = -1;
    int32_t length = 0;
};
using FindEncodingRunFn = std::function<EncodingRun(int32_t position)>;

// Where the count has come: a source position, the host characters before
// it, and the story's source bytes.
struct StoryCursor {
    int32_t sourcePosition = 0;
    int32_t hostCount = 0;
    std::string_view bytes;
};

struct HostRange {
    int32_t start = 0;
    int32_t length = 0;
    bool operator==(const HostRange&) const = default;
};

// The host range of source units [start, end] (end included), counted on
// from the cursor, which then stands after the run. None, the cursor
// untouched, when the range starts before the cursor or reaches past the
// story (the walk ends where no encoding run is found).
std::optional<HostRange> WarichuHostRange(StoryCursor& cursor, int32_t start, int32_t end,
                                          const FindEncodingRunFn& findEncodingRun);

} // namespace quennet
