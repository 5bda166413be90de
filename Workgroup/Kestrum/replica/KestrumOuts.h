// Writing the outs of the replica manager's interface operations: each out
// is optional (null skipped); texts point into strings the object owns.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace kestrum {

inline void SetText(const char** out, const std::string& text)
{
    if (out)
        *out = text.c_str();
}

inline void SetFlag(KestrumFlag* out, bool value)
{
    if (out)
        out->value = value ? 1 : 0;
}

inline void SetInt(int32_t* out, int32_t value)
{
    if (out)
        *out = value;
}

inline void SetDigest(KestrumDigest* out, const std::array<uint8_t, 16>& digest)
{
    if (out)
        std::copy(digest.begin(), digest.end(), out->bytes);
}

// False when the path does not fit with its terminator.
inline bool SetPath(KestrumPathBuffer* out, const std::string& path)
{
    if (!out)
        return true;
    if (path.size() >= kPathBufferSize)
        return false;
    std::memcpy(out->text, path.c_str(), path.size() + 1);
    return true;
}

// Sizes are 64-bit inside; a 32-bit out holds at most INT32_MAX.
inline int32_t ClampSize(int64_t size)
{
    return size > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(std::max<int64_t>(size, 0));
}

} // namespace kestrum
