// Framework shared by the DCT decode and encode filters: memory procedures,
// the error procedure protocol, recovery points and the frame checks.
// Trap: an error procedure never returns; it unwinds to the innermost
// recovery point, which is the running filter procedure's boundary.
#pragma once

#include "Required/Squeezel/codec/JpegLimits.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace squeezel {

struct MemProcs {
    void* (*Allocate)(const MemProcs* const* procs, size_t size);
    void* (*AllocateZeroed)(const MemProcs* const* procs, size_t count, size_t size);
    void (*Free)(const MemProcs* const* procs, void* block);
    void* (*AllocateOrUnwind)(const MemProcs* const* procs, size_t size);
    void* (*AllocateZeroedOrUnwind)(const MemProcs* const* procs, size_t count, size_t size);
};

// operator new / delete; entries 4 and 5 unwind with 515 on failure.
extern const MemProcs DefaultMemProcs;

// The client's error procedure: must not return; it reports and calls Unwind.
// message is a 100-byte scratch area the codec leaves unwritten.
using ErrorProc = void (*)(int32_t code, void* clientData, const char* prefix, char* message);

inline constexpr const char* kDecodePrefix = "JPEG open failed because ";
inline constexpr const char* kEncodePrefix = "JPEG write failed because ";

// Recovery frame contents handed to the frame that catches an unwind.
struct RecoveryFrame {
    int32_t code = 0;
    int32_t detail = 0;
};

// Removes the innermost recovery point and resumes there with code.
[[noreturn]] void Unwind(int32_t code, int32_t detail = 0);

// The default error procedure: unwinds with 514.
void DefaultErrorProc(int32_t code, void* clientData, const char* prefix, char* message);

// Runs body as a recovery point: answers true when it ran to its end, false
// when an unwind ended it (frame then holds code and detail).
template <class Body> bool WithRecovery(RecoveryFrame& frame, Body&& body);

// Error context of one filter.
struct ErrorContext {
    ErrorProc errorProc = DefaultErrorProc;
    void* clientData = nullptr;
    const char* prefix = kDecodePrefix;
    char message[100] = {};
};

// Calls the error procedure and unwinds; an error procedure that returns
// still ends the operation with code.
[[noreturn]] void RaiseError(ErrorContext& context, int32_t code, int32_t detail = 0);

// A filter whose state could not be allocated reports code 7 with the
// decoder's prefix (both filters) from a recovery point of its own.
void ReportStateAllocationFailure(ErrorProc errorProc, void* clientData);

// Blocks of work memory held by one filter, freed together.
struct WorkMemory {
    const MemProcs* procs = &DefaultMemProcs;
    void* blocks[limits::kMaxWorkBlocks] = {};
    int used = 0;

    // Zeroed block of bytes; raises code 7 through context on failure.
    void* Take(ErrorContext& context, size_t bytes);
    void FreeAll();
};

// Frame record common to both filters.
enum FrameKind : uint8_t { kFrameBaseline = 0, kFrameExtended = 1, kFrameProgressive = 2 };

struct FrameComponent {
    uint8_t id = 0;
    uint8_t h = 0;
    uint8_t v = 0;
    uint8_t quantSelector = 0;
    bool fullResolution = false;
};

struct Frame {
    uint8_t kind = kFrameBaseline;
    uint16_t width = 0;
    uint16_t height = 0;
    int components = 0;
    FrameComponent component[limits::kMaxComponents];
    int maxH = 1;
    int maxV = 1;
    int blocksPerMcu = 0;
    bool allowsLargeMcu = false; // more than 10 blocks per MCU
    int colourTransform = 0; // resolved: 0 none, 1 YCbCr, 2 YCCK
};

// Runs the frame checks: sampling factors, blocks per MCU, maxima and
// full-resolution marks, resolution of requestedTransform. Raises code 1
// (encoding) or 12 (decoding) through context.
void CheckFrame(ErrorContext& context, Frame& frame, int requestedTransform, bool encoding);

// Layouts converted in one pass (0 = general): 1 three components with
// component 0 at H 2 and no transform; 2 and 3 YCbCr with component 0 at H 1
// or 2; 4 and 5 YCCK with components 0 and 3 at H 1 or 2. Components 1 and 2
// always have H 1.
int FusedKind(const Frame& frame);

inline int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Blocks of component c in a one-component scan (ITU-T T.81 A.2.2).
inline int ScanBlocksPerRow(const Frame& f, int c) { return CeilDiv(f.width * f.component[c].h, 8 * f.maxH); }
inline int ScanBlockRows(const Frame& f, int c) { return CeilDiv(f.height * f.component[c].v, 8 * f.maxV); }

// Colour transform resolution without raising: -1 when not valid.
int ResolveColourTransform(int requested, int components);

// A filter's state (a State with stateMem, work, error and reserved) built in
// memory from stateMem (the default one when null), with its error context
// and memory taken from the open parameters p; null, reported through the
// error procedure, when the memory is not there.
template <class State, class Params>
State* NewFilterState(const Params& p, const MemProcs* stateMem, const MemProcs* workMem, const char* prefix)
{
    if (!stateMem)
        stateMem = &DefaultMemProcs;
    ErrorProc errorProc = p.errorProc ? p.errorProc : DefaultErrorProc;
    void* block = stateMem->Allocate(&stateMem, sizeof(State));
    if (!block) {
        ReportStateAllocationFailure(errorProc, p.clientData);
        return nullptr;
    }
    auto* s = new (block) State;
    s->stateMem = stateMem;
    s->work.procs = workMem ? workMem : stateMem;
    s->error.errorProc = errorProc;
    s->error.clientData = p.clientData;
    s->error.prefix = prefix;
    s->reserved = p.reserved;
    return s;
}

} // namespace squeezel

#include "Required/Squeezel/codec/DctFilterRecovery.h"
