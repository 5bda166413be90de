// One offset run on the sweep layer: the engine's memory on the caller's two
// allocation functions under a budget, the source taken through an input
// sink, the offset contours written through the caller's writer.
//
// Mode 0 (region offset) resolves the source into a region (overlaps and
// self-intersections settled by the non-zero rule; separately bracketed
// source paths are united), offsets that region's boundary and resolves the
// offset contours under the positive rule, dropping faces made mostly of
// reversed pieces; the boundary of the result is written. Mode 1 (outline
// offset) offsets each source contour directly into the open-path recorder,
// which trims the loops of reversed pieces and inner joins and writes the
// result.
//
// Life: Create, Begin, the caller's reading (through Feed), Run, each once.
// Run ends with the teardown, which gives every block back to the caller.
// Failures never leave the driver: they become params.status (1 out of
// memory, 2 any other failure, 3 a mode it does not know).
#pragma once

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"
#include "Required/Skirtline/kernel/sweep/KernelMemory.h"
#include "Required/Skirtline/kernel/sweep/OpenPathRecorder.h"
#include "Required/Skirtline/kernel/sweep/PathSink.h"
#include "Required/Skirtline/kernel/sweep/RegionBuilder.h"
#include "Required/Skirtline/offset/OffsetParams.h"
#include "Required/Skirtline/offset/Offsetter.h"

#include <cstddef>
#include <cstdint>

namespace skirtline::offset {

using AllocateFn = void* (*)(size_t size, void* user);
using ReleaseFn = void (*)(void* block, void* user);

// The root allocator: every block from the caller's functions, counted so
// the teardown can prove it gave everything back. A null block raises the
// sweep layer's code 1.
class CallbackAllocator final : public sweep::KernelAllocator {
public:
    CallbackAllocator(AllocateFn allocateFn, ReleaseFn releaseFn, void* user);
    void* allocate(size_t size) override;
    int free(void* pointer) override;
    size_t alignment() const override { return 2; }
    int32_t liveBlocks() const { return m_liveBlocks; }
    ReleaseFn releaseFn() const { return m_release; }
    void* user() const { return m_user; }

private:
    AllocateFn m_allocate;
    ReleaseFn m_release;
    void* m_user;
    int32_t m_liveBlocks = 0;
};

// The forwarder between the offsetter and the output region (mode 0): every
// offset edge goes in labelled with its kind: 1 plain, 2 starting a join or
// turn, plus 4 when reversed (so faces made mostly of reversed pieces can be
// told).
class EdgeLabeler final : public sweep::PathSink {
public:
    EdgeLabeler(sweep::PathSink& next, int32_t areaKind);
    void BeginPath(const sweep::PathRecord& record) override;
    void EndPath(const sweep::PathRecord& record) override;
    void BeginArea(const sweep::PathRecord&) override {}
    void EndArea(const sweep::PathRecord&) override {}
    void MoveTo(sweep::IntPoint point, const sweep::PathRecord& record) override;
    void LineTo(sweep::IntPoint point, const sweep::PathRecord& record) override;
    void CurveTo(sweep::IntPoint c1, sweep::IntPoint c2, sweep::IntPoint end, const sweep::PathRecord& record) override;
    void ClosePath(const sweep::PathRecord& record) override;

private:
    void Label(const sweep::PathRecord& source, bool closing);

    sweep::PathSink* m_next;
    sweep::PathRecord m_own;
    sweep::PathRecord m_source;
};

class OffsetRunDriver final : public sweep::RecorderDriver {
public:
    // The size of the chunks the budget counts: a page of the sweep layer at
    // its root alignment.
    static constexpr size_t kChunkSize = sweep::kRootChunkSize;
    static constexpr size_t kPoolBlock = 4096;

    // Null when the set-up failed; params.status then says why, and every
    // block taken from the caller was given back.
    static OffsetRunDriver* Create(AllocateFn allocateFn, ReleaseFn releaseFn, void* user, int64_t budget,
                                   OffsetParams& params, sweep::PathSink& writer, int32_t flags);

    // The sink the caller reads the source into, and the record to pass with
    // every element (*tag null for none). Null when there is no run to feed;
    // params.status says why.
    sweep::PathSink* Begin(const sweep::PathRecord** tag);

    // Runs the caller's reading under a handler frame: a failure inside
    // becomes the status.
    template <class Body>
    void Feed(Body&& body)
    {
        if (m_params->status != kOffsetOk)
            return;
        Guard(body);
    }

    // Computes and writes the offset, then tears the driver down (it must not
    // be used afterwards). Answers the chunk bytes in use before the
    // teardown.
    int64_t Run();

    // RecorderDriver
    int16_t status() const override { return m_params->status; }
    void setStatus(int16_t status) override { m_params->status = status; }
    double distance() const override { return m_params->distance; }
    bool trimming() const override { return m_flags == 0; }
    sweep::KernelAllocator& nodeAllocator() override { return *m_root; }
    sweep::KernelAllocator& regionRoot() override { return *m_chunks; }

    OffsetRunDriver(CallbackAllocator& root, sweep::CallbackChunkAllocator& chunks, OffsetParams& params,
                    sweep::PathSink& writer, int32_t flags);

private:
    template <class Body>
    bool Guard(Body&& body)
    {
        sweep::HandlerFrame frame;
        if (frame.Run(body))
            return true;
        if (m_params->status == kOffsetOk)
            m_params->status = frame.code() == sweep::kKernelOutOfMemory ? kOffsetOutOfMemory : kOffsetFailed;
        return false;
    }
    Offsetter* NewOffsetter();
    sweep::RegionBuilder* NewRegion(bool unite);
    void NoteRegionError(const sweep::RegionBuilder* region);
    void RunRegionOffset();
    static void Destroy(OffsetRunDriver* driver);

    sweep::PathSink* m_writer;
    CallbackAllocator* m_root;
    OffsetParams* m_params;
    sweep::OpenPathRecorder* m_outputRecorder = nullptr;
    int32_t m_flags;
    sweep::CallbackChunkAllocator* m_chunks;
    sweep::Zone m_pool;
    sweep::RegionBuilder* m_inputRegion = nullptr;
    sweep::RegionBuilder* m_unionRegion = nullptr;
    sweep::RegionBuilder* m_outputRegion = nullptr;
    Offsetter* m_offsetter = nullptr;
    sweep::PathRecord m_areaTag;
    sweep::RegionCallbacks m_unite;
};

} // namespace skirtline::offset
