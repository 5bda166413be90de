// The open-path recorder: a path sink that checks the order of the calls,
// keeps each subpath as floating-point Bezier nodes. When a subpath ends and
// some of its segments were marked special, it goes, with the segment numbers
// as tags, into a private region builder; the boundary of the region the
// subpath encloses (turning the subpath's own way) says which stretches of
// the subpath lie off it, and those that take in a special segment are cut. Then the (possibly cut) subpath is replayed into the
// output sink, each run of drawn segments as its own area.
//
// The recorder reaches its driver (status, distance, trimming setting, the
// allocator) only through `RecorderDriver`. Calls out of order raise code 2
// with their message; the recorder's own failures become the driver's status
// (1 out of memory, 2 other, 3 a region builder error of another kind).
#pragma once

#include "Required/Skirtline/kernel/sweep/KernelMemory.h"
#include "Required/Skirtline/kernel/sweep/PathSink.h"
#include "Required/Skirtline/kernel/sweep/RegionBuilder.h"

#include <cstdint>

namespace skirtline::sweep {

class RecorderDriver {
public:
    virtual int16_t status() const = 0;
    virtual void setStatus(int16_t status) = 0;
    // The offset distance; trimming tolerates distance * 0.003.
    virtual double distance() const = 0;
    // When off, nothing is trimmed and hidden segments are written too.
    virtual bool trimming() const = 0;
    // Storage of any size that free gives back: node vectors and the like.
    virtual KernelAllocator& nodeAllocator() = 0;
    // The root of the recorder's region builders: page-sized blocks, aligned
    // to kRootAlignment (the driver's budget).
    virtual KernelAllocator& regionRoot() = 0;

protected:
    ~RecorderDriver() = default;
};

enum PathNodeFlags : uint16_t {
    kNodeDrawn = 0x01,   // the segment starting here is drawn
    kNodeSpecial = 0x02, // the segment starting here may be trimmed
    kNodeVisited = 0x04,
    kNodeCutStart = 0x40,
    kNodeCutEnd = 0x80,
};

struct PathNode {
    float x, y;       // anchor
    float inX, inY;   // incoming control
    float outX, outY; // outgoing control
    uint16_t flags;
};

// Hands out page-sized blocks from a parent and takes them all back at
// releaseAll for the next user, so a builder per subpath does not grow the
// parent's memory.
class PageRecycler final : public KernelAllocator {
public:
    explicit PageRecycler(KernelAllocator& parent);
    void* allocate(size_t size) override;
    int releaseAll() override;
    size_t alignment() const override { return kRootAlignment; }

private:
    struct Block {
        void* storage;
        Block* next;
    };
    SimplePool m_records;
    Block* m_inUse = nullptr;
    Block* m_free = nullptr;
};

class OpenPathRecorder final : public PathSink {
public:
    // allowSpecial: honour the records' special flag; closingMode: read the
    // second hidden flag.
    OpenPathRecorder(RecorderDriver& driver, PathSink& output, bool allowSpecial = true, bool closingMode = false);
    ~OpenPathRecorder();
    OpenPathRecorder(const OpenPathRecorder&) = delete;
    OpenPathRecorder& operator=(const OpenPathRecorder&) = delete;

    void BeginArea(const PathRecord&) override {}
    void EndArea(const PathRecord& record) override;
    void MoveTo(IntPoint point, const PathRecord& record) override;
    void LineTo(IntPoint point, const PathRecord& record) override;
    void CurveTo(IntPoint control1, IntPoint control2, IntPoint end, const PathRecord& record) override;
    void ClosePath(const PathRecord& record) override;
    // Finishes the last subpath; the driver calls it at the end of its run.
    void finish();

private:
    void Append(float c1x, float c1y, float c2x, float c2y, IntPoint end, const PathRecord& record);
    void FinishSubpath();
    void Release();
    void BuildRegion();
    void Trim();
    void Replay();

    RecorderDriver* m_driver;
    PathSink* m_output;
    bool m_allowSpecial;
    bool m_closingMode;
    PageRecycler m_pages;
    KernelVector* m_nodes = nullptr;
    RegionBuilder* m_builder = nullptr;
    int32_t m_segments = 0;
    bool m_special = false;
    bool m_closed = false;
    bool m_open = false;  // a subpath was begun by MoveTo
    alignas(KernelVector) unsigned char m_nodeStorage[sizeof(KernelVector)];
};

} // namespace skirtline::sweep
