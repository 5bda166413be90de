// What the replica database reads of a local file: its directory entry and
// the MD5 of its content. Paths are in the Windows form of Win32/Paths.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrum {

struct LocalFileStatistics {
    bool missing = true;
    uint64_t size = 0;
    uint64_t lastWriteTime = 0; // 100 ns units since 1601-01-01 UTC
};

// 0, with `missing` set and zeros for a path that does not exist; -6654 when
// the entry cannot be read.
[[nodiscard]] int32_t ReadLocalFileStatistics(const std::string& path, LocalFileStatistics& statistics);

// MD5 (RFC 1321) of the file's bytes; false when there is no path or the file
// cannot be read.
[[nodiscard]] bool ComputeLocalFileDigest(const std::string& path, std::array<uint8_t, 16>& digest);

// True when the file exists with the server's size and, unless it is
// empty, the server's digest (which must be known).
bool LocalFileMatchesServer(const std::string& path, const std::array<uint8_t, 16>& serverDigest,
                            bool serverHasDigest, int64_t serverSize);

} // namespace kestrum
