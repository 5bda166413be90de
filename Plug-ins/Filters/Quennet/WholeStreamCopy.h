// The copy of a host stream that names no file into engine memory, for the
// readers to read. Only a seek that answers a position is trusted; a stream
// longer than the cap, or one that gives fewer bytes than its size, is
// refused and nothing is kept: a truncated copy would convert as a shorter
// document without a word.
#pragma once

#include "Platform/Orvelle/Streams.h"
#include "Platform/Public/IZelStream.h"

#include <cstdint>

namespace quennet {

// Documents larger than this are not copied into memory.
inline constexpr int64_t kMaxWholeStreamBytes = int64_t(1) << 31;

// Fills bytes (left empty on failure) with the stream from its start; false
// when the size cannot be learnt, exceeds the cap or is not all read. The
// stream is left at its end, or where it failed.
[[nodiscard]] bool CopyWholeStream(IZelStream* stream, orvelle::OVMemXferBytes& bytes,
                                   int64_t cap = kMaxWholeStreamBytes);

} // namespace quennet
