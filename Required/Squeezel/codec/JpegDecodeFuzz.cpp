// Fuzz target: the decode filter over arbitrary bytes, every output byte read.
// Work memory is capped so that crafted sizes fail with code 7, not by OOM.
#include "Required/Squeezel/codec/JpegDecodeFilter.h"
#include "Required/Squeezel/codec/JpegMemoryStreams.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

using namespace squeezel;

// Feeds arbitrary bytes to the decode filter and reads back what it produces.
// LLVMFuzzerTestOneInput picks the options from the input's last byte, and Decode opens, reads and
// closes one filter over a memory source. The filter's state and work memory both come from
// kCapped, whose allocation functions refuse blocks above this limit.
constexpr size_t kMaxBlock = size_t{64} << 20;

void* CappedAllocate(const MemProcs* const*, size_t size)
{
    return size > kMaxBlock ? nullptr : ::operator new(size == 0 ? 1 : size, std::nothrow);
}

// Dividing avoids a product that wraps round: at size 130, any count above 516222 is refused.
void* CappedAllocateZeroed(const MemProcs* const* procs, size_t count, size_t size)
{
    if (size != 0 && count > kMaxBlock / size)
        return nullptr;
    void* block = CappedAllocate(procs, count * size);
    if (block)
        __builtin_memset(block, 0, count * size);
    return block;
}

void Free(const MemProcs* const*, void* block) { ::operator delete(block); }

const MemProcs kCapped = {CappedAllocate, CappedAllocateZeroed, Free, DefaultMemProcs.AllocateOrUnwind,
    DefaultMemProcs.AllocateZeroedOrUnwind};

using test::MemorySource;

// Despite the name, the error is passed on to Unwind, which carries the code back to the filter's
// recovery point.
void IgnoreError(int32_t code, void*, const char*, char*) { Unwind(code); }
// Keeps every segment record, so that building and freeing the list is exercised too.
int32_t KeepSegment(const uint8_t*, int32_t, int32_t) { return 1; }

void Decode(const uint8_t* data, size_t size, uint16_t transform, uint8_t extended)
{
    MemorySource source(data, size);
    uint8_t buffer[4096];
    Stm src;
    InitAppStm(src, &source, buffer, sizeof buffer, false);
    DCTDecodeParams params;
    params.errorProc = IgnoreError;
    params.markerProc = KeepSegment;
    params.colourTransform = transform;
    params.extendedPrecision = extended;
    DCTDecodeInfo info;
    Stm* filter = DCTDecodeOpen(&src, &params, &info, &kCapped, nullptr);
    if (!filter)
        return;
    // The segments and the text belong to the caller once the open succeeds, and go back to the
    // table that served as state memory.
    FreeSegmentList(&kCapped, info.segments);
    if (info.app14Text)
        kCapped.Free(nullptr, info.app14Text);
    // Larger images are opened and closed but not read, which bounds the time per input; 2048 x
    // 2048 is just within the limit. The cast makes the product 64-bit.
    if (static_cast<uint64_t>(info.width) * info.height <= (uint64_t{1} << 22)) {
        uint8_t row[8192];
        unsigned sum = 0;
        int32_t n;
        while ((n = filter->procedures->Read(row, 1, sizeof row, filter)) > 0)
            for (int32_t i = 0; i < n; ++i)
                sum += row[i];
        // The volatile store keeps the compiler from dropping the reads of the row bytes.
        volatile unsigned sink = sum;
        (void)sink;
    }
    filter->procedures->Close(filter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The byte is also left in the data. A last byte of 0xD9 has bit 0 set and bit 1 clear, giving
    // transform 1 without extended precision; empty input counts as 0.
    uint8_t mode = size > 0 ? data[size - 1] : 0;
    Decode(data, size, (mode & 1) ? 1 : 0x3fff, (mode & 2) ? 1 : 0);
    return 0;
}
