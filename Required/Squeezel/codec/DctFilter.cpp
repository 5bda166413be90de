// Memory procedures, error raising and the frame checks of both filters.
#include "Required/Squeezel/codec/DctFilter.h"

#include "Required/Squeezel/codec/CodecErrors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace squeezel {

namespace {

// Provides the default memory procedures, turns errors into a thrown CodecUnwind, and checks a
// frame while filling in its derived fields. The composite memory procedures go through the table
// they are given, so a replaced Allocate also serves the zeroed and unwinding variants. CheckFrame
// has to run before FusedKind, which reads the colour transform it stores.
void* Allocate(const MemProcs* const*, size_t size) { return ::operator new(size == 0 ? 1 : size, std::nothrow); }

void* AllocateZeroed(const MemProcs* const* procs, size_t count, size_t size)
{
    // Without this check the product could wrap: with size 4, a count of SIZE_MAX / 4 + 1 would
    // ask for 0 bytes. Testing size first avoids a division by zero.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* block = (*procs)->Allocate(procs, count * size);
    if (block)
        std::memset(block, 0, count * size);
    return block;
}

void Free(const MemProcs* const*, void* block) { ::operator delete(block); }

void* AllocateOrUnwind(const MemProcs* const* procs, size_t size)
{
    void* block = (*procs)->Allocate(procs, size);
    if (!block)
        Unwind(kErrAllocationUnwind);
    return block;
}

void* AllocateZeroedOrUnwind(const MemProcs* const* procs, size_t count, size_t size)
{
    void* block = (*procs)->AllocateZeroed(procs, count, size);
    if (!block)
        Unwind(kErrAllocationUnwind);
    return block;
}

} // namespace

const MemProcs DefaultMemProcs = {Allocate, AllocateZeroed, Free, AllocateOrUnwind, AllocateZeroedOrUnwind};

void Unwind(int32_t code, int32_t detail) { throw CodecUnwind{code, detail}; }

// Throws from inside the call in RaiseError, so code 514 replaces the code being reported.
void DefaultErrorProc(int32_t, void*, const char*, char*) { Unwind(kErrNoErrorProc); }

void RaiseError(ErrorContext& context, int32_t code, int32_t detail)
{
    // The client hears of the error before the stack unwinds. Whether the procedure throws or
    // returns, RaiseError never returns, and its callers continue without a check.
    context.errorProc(code, context.clientData, context.prefix, context.message);
    Unwind(code, detail);
}

void ReportStateAllocationFailure(ErrorProc errorProc, void* clientData)
{
    RecoveryFrame frame;
    (void)WithRecovery(frame, [&] {
        char message[100];
        errorProc(kErrOutOfMemory, clientData, kDecodePrefix, message);
    });
}

void* WorkMemory::Take(ErrorContext& context, size_t bytes)
{
    // Checked before allocating, so that a block is never obtained without a slot in which FreeAll
    // can find it.
    if (used >= limits::kMaxWorkBlocks)
        RaiseError(context, kErrOutOfMemory);
    void* block = procs->AllocateZeroed(&procs, 1, bytes);
    if (!block)
        RaiseError(context, kErrOutOfMemory);
    blocks[used++] = block;
    return block;
}

void WorkMemory::FreeAll()
{
    for (int i = 0; i < used; ++i)
        procs->Free(&procs, blocks[i]);
    // Makes a second call do nothing and lets Take start again from the first slot.
    used = 0;
}

// Fits the request to the component count: 1 becomes 2 for four components and 0 for fewer than
// three. A result of -1 means refused, which CheckFrame raises as an error.
int ResolveColourTransform(int requested, int components)
{
    switch (requested) {
    case 0: return 0;
    case 0x3fff: return components == 3 ? 1 : 0;
    case 1:
        if (components == 4)
            return 2;
        return components < 3 ? 0 : 1;
    case 2: return components == 4 ? 2 : -1;
    default: return -1;
    }
}

void CheckFrame(ErrorContext& context, Frame& frame, int requestedTransform, bool encoding)
{
    const int32_t bad = encoding ? kErrInvalidParameter : kErrInvalidData;
    if (frame.kind != kFrameBaseline)
        frame.allowsLargeMcu = true;
    // Factors 2x2, 1x1 and 1x1 give 4 + 1 + 1 = 6 blocks and maxima of 2 and 2.
    int blocks = 0;
    frame.maxH = frame.maxV = 1;
    for (int c = 0; c < frame.components; ++c) {
        const auto& fc = frame.component[c];
        if (fc.h == 0 || fc.v == 0 || fc.h > limits::kMaxSamplingFactor || fc.v > limits::kMaxSamplingFactor)
            RaiseError(context, bad, 1);
        blocks += fc.h * fc.v;
        frame.maxH = std::max<int>(frame.maxH, fc.h);
        frame.maxV = std::max<int>(frame.maxV, fc.v);
    }
    frame.blocksPerMcu = blocks;
    if (blocks > limits::kMaxBlocksPerMcu) {
        if (!frame.allowsLargeMcu)
            RaiseError(context, kErrInvalidParameter, 2);
        if (frame.kind == kFrameBaseline)
            frame.kind = kFrameExtended;
    }
    // Needs its own loop, because the maxima are final only after every component has been seen.
    for (int c = 0; c < frame.components; ++c) {
        auto& fc = frame.component[c];
        fc.fullResolution = fc.h == frame.maxH && fc.v == frame.maxV;
    }
    int transform = ResolveColourTransform(requestedTransform, frame.components);
    if (transform < 0)
        RaiseError(context, bad, 3);
    frame.colourTransform = transform;
}

// Looks at horizontal factors only; 0 means that no fused kind applies. Three components with
// factors 2, 1, 1 and transform 1 give 3.
int FusedKind(const Frame& f)
{
    if (f.components < 3 || f.component[1].h != 1 || f.component[2].h != 1)
        return 0;
    const int h0 = f.component[0].h;
    if (f.components == 3) {
        if (f.colourTransform == 0)
            return h0 == 2 ? 1 : 0;
        if (f.colourTransform == 1)
            return h0 == 1 ? 2 : (h0 == 2 ? 3 : 0);
        return 0;
    }
    if (f.colourTransform != 2)
        return 0;
    const int h3 = f.component[3].h;
    if (h0 == 1 && h3 == 1)
        return 4;
    if (h0 == 2 && h3 == 2)
        return 5;
    return 0;
}

} // namespace squeezel
