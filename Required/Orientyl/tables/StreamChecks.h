// What a reading table checks before it reserves room: a count read from a
// stream is trusted only when it is not negative and the stream still holds
// that many values, so a damaged record fails its read instead of reserving
// a wild size.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <cstdint>

namespace orientyl {

// Whether a reading stream holds at least `bytes` more bytes. A stream that
// cannot tell its size or position is trusted (its state still fails on a
// short read).
inline bool StreamHolds(IZelStream* s, int64_t bytes)
{
    if (bytes < 0)
        return false;
    const int64_t size = s->Size();
    const int64_t at = s->Tell();
    if (size < 0 || at < 0)
        return true;
    return size - at >= bytes;
}

inline bool StreamGood(IZelStream* s) { return s->GetStreamState() != kStreamStateFailed; }

} // namespace orientyl
