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

// The APP14 colour-transform segment that other JPEG tools write: this
// identifier, then version (16-bit), two 16-bit flag words and the transform
// byte (0 none, 1 YCbCr, 2 YCCK). Held once here; tests build their
// fixtures from it.
inline constexpr uint8_t kTransformSegmentIdentifier[] = {0x41, 0x64, 0x6F, 0x62, 0x65};
inline constexpr int kTransformSegmentIdentifierLength = sizeof(kTransformSegmentIdentifier);
inline constexpr int kTransformSegmentPayload = kTransformSegmentIdentifierLength + 7;

inline constexpr uint32_t kApp14FlagAveraging = 0x80000000u;
inline constexpr uint32_t kApp14FlagExtendedPrecision = 0x40000000u;

} // namespace squeezel
