// One replica's record in the replica database, as held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrum {

struct ReplicaRecord {
    std::string key;
    std::string lockToken;
    std::string lockOwner;                     // the database-UID record keeps its UID here
    std::string etag;
    std::array<uint8_t, 16> contentDigest{};   // MD5 of the content as recorded; all zero when unknown
    uint64_t fileTime = 0;                     // 100 ns units since 1601-01-01 UTC
    uint64_t fileSize = 0;
    bool metadataChanged = false;
    bool noLocalFile = false;

    bool operator==(const ReplicaRecord&) const = default;
};

} // namespace kestrum
