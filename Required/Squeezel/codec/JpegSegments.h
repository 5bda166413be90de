// Segment records: application and comment segments as they stand in a
// stream (0xFF, marker, 16-bit length, payload), chained in a list.
#pragma once

#include "Required/Squeezel/codec/DctFilter.h"

#include <cstdint>

namespace squeezel {

struct SegmentRecord {
    SegmentRecord* next = nullptr;
    int32_t length = 0; // bytes from the marker's 0xFF to the end of the segment

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

// New record of length bytes (header not counted) through procs; null on failure.
SegmentRecord* AllocateSegmentRecord(const MemProcs* procs, int32_t length);

// Frees every record of the list through procs.
void FreeSegmentList(const MemProcs* procs, SegmentRecord* list);

// The identifier of this system's APP14 segment.
inline constexpr char kApp14Identifier[] = "Veltrane";
inline constexpr int kApp14IdentifierLength = sizeof(kApp14Identifier) - 1;

inline constexpr uint32_t kApp14FlagAveraging = 0x80000000u;
inline constexpr uint32_t kApp14FlagExtendedPrecision = 0x40000000u;

} // namespace squeezel
