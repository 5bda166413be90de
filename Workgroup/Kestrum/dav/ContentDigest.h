// The MD5 digest (RFC 1321) of a local file's bytes, streamed through a
// fixed buffer, so memory does not grow with the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

// The 16 digest bytes; empty for an empty path, a file that cannot be
// opened, or a read error.
std::vector<uint8_t> ContentDigestOfFile(const std::string& path);

} // namespace kestrum
