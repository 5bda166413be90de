// A TIFFIOProcRecord over bytes in memory: reads past the end answer 0x4011
// with the missing bytes zeroed; writes grow the buffer, filling gaps with
// zeros. Used where a whole file is at hand (tests, fuzzing, benchmarks).
#pragma once

#include "Required/Tagwell/tiff/TiffLibrary.h"

#include <cstdint>
#include <vector>

namespace tagwell::tiff {

struct MemoryIO {
    // The library hands the record back; `self` behind it finds the owner.
    struct Record {
        TIFFIOProcRecord base;
        MemoryIO* self;
    } record;
    std::vector<uint8_t> bytes;
    uint32_t handle = 0;

    MemoryIO();
    explicit MemoryIO(std::vector<uint8_t> data);
    ~MemoryIO();
    MemoryIO(const MemoryIO&) = delete;
    MemoryIO& operator=(const MemoryIO&) = delete;
};

} // namespace tagwell::tiff
