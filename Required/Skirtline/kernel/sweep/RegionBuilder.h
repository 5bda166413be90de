// The region builder: the sweep layer's public object. Paths come in as
// begin/moveto/lineto/curveto/closepath/end calls on int32 coordinates, each
// path with a label value and a fill rule; results are read back as regions,
// tested and written into a path sink. Finished paths stack up in 16 levels
// like a binary counter, each level the combination of the paths below it;
// reading the results sweeps every path once under the combination of the
// stack (and of the previous result), with the event and indeterminate
// counters started afresh.
//
// Every public operation runs under its own handler frame: a kernel failure
// never leaves it, but puts the builder into a sticky failed state with an
// error code; every later call then returns at once. All storage comes from
// the root allocator, whose alignment must be at least `kRootAlignment`;
// `destroy` releases the callback values, and the memory goes back when the
// caller releases the root.
#pragma once

#include "Required/Skirtline/kernel/sweep/BoundaryOutput.h"
#include "Required/Skirtline/kernel/sweep/KernelMemory.h"
#include "Required/Skirtline/kernel/sweep/LabelPolicy.h"
#include "Required/Skirtline/kernel/sweep/PathSink.h"
#include "Required/Skirtline/kernel/sweep/Sweep.h"

#include <cstdint>
#include <span>

namespace skirtline::sweep {

inline constexpr size_t kPageSize = 8384;
inline constexpr size_t kRootAlignment = alignof(SlotNode);
// The chunk size a root needs to hand out whole pages.
inline constexpr size_t kRootChunkSize = chunkSizeForPage(kPageSize, kRootAlignment);
inline constexpr int kMergeLevels = 16;
// Tolerances below this would flatten into far too many points.
inline constexpr double kMinTolerance = 1.0 / 16;

// Values never change; new ones go last.
enum RegionError : int32_t {
    kRegionNoError = 0,
    kRegionOutOfMemory = 100,
    kRegionKernelFailure = 200,
    kRegionPathOrder = 300,
    kRegionNotReady = 301,
    kRegionNoPathOpen = 302,
    kRegionNoSubpath = 303,
    kRegionStaleResult = 305,
    kRegionCallbacks = 306,
    kRegionNoRecords = 309,
};

struct RegionErrorEntry {
    int32_t code;
    const char* text;
};
std::span<const RegionErrorEntry> RegionErrorTable();

enum RegionBuilderState : int32_t {
    kBuilderPathOpen = 1,
    kBuilderSubpathStarted = 2,
    kBuilderSubpathHasSegments = 3,
    kBuilderReady = 5,
    kBuilderFailed = 6,
};

class RegionBuilder {
public:
    // A builder in storage from root; null when root cannot supply it or
    // scale or tolerance is unusable (scale > 0, tolerance >= kMinTolerance,
    // both finite).
    static RegionBuilder* create(KernelAllocator& root, double scale, double tolerance);
    // Releases the result and every value the callbacks made.
    void destroy();

    // Null installs the defaults; a second call fails with 306.
    void setCallbacks(const RegionCallbacks* callbacks);
    void beginPath(int32_t labelValue, int32_t fillRule, int32_t outerValue);
    void moveto(int32_t x, int32_t y);
    void lineto(int32_t x, int32_t y, int32_t tag);
    void curveto(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t tag);
    // Closes the subpath with a straight segment (tagged tag) when needed; a
    // nonzero firstTag replaces the tag of the subpath's first piece.
    void closepath(int32_t tag, int32_t firstTag);
    void endPath();

    // Sweeps what was added since the last call together with the previous
    // result; answers the first region after the outer face's, or null. The
    // generation names this result: handles of an older one are refused.
    ResultRegion* firstResult(int32_t* generation, bool recordMerges = true);
    ResultRegion* nextResult(ResultRegion* region, int32_t generation);
    // faceTest (value) when set, else combinedValue (value).
    int32_t testRegion(ResultRegion* region, int32_t generation);
    void writeBoundary(ResultRegion* region, int32_t generation, bool wholeSegments, PathSink& sink,
                       bool skipMostlyTagged);
    void walkBoundary(ResultRegion* region, int32_t generation, BoundaryWalkFn callback, void* user, bool allPieces);

    // The builder's own sink: BeginArea begins a path with the record's value
    // and fill rule, segments carry the record's tag, ClosePath closes only
    // when closeMode is not 0 (with closeTag), EndArea ends the path.
    PathSink& pathSink(int32_t closeMode, int32_t closeTag);

    int32_t errorCode() const { return m_error; }
    int32_t state() const { return m_state; }
    // Occupied merge levels, as a bit set (level 0 lowest); for inspection.
    uint32_t mergeLevels() const;
    // The current result's sweep, or null; for inspection.
    const Sweep* resultSweep() const { return m_resultSweep; }

    struct Path;
    struct Ring;

private:
    RegionBuilder(KernelAllocator& root, double scale, double tolerance);
    template <class Body>
    void Guarded(Body&& body);
    void Fail(int32_t error);
    // False (failing with error when the builder had not failed yet) unless
    // the builder works and condition holds.
    bool Allowed(bool condition, int32_t error);
    void AddSegment(const CubicSegment& segment, int32_t tag);
    void CloseSubpath(int32_t tag, int32_t firstTag);
    void PushPath(Path* path);
    RegionTreeNode* Merge(RegionTreeNode* first, RegionTreeNode* second);
    void RunResult(RegionTreeNode* tree);
    void ReleaseResult();
    bool m_resultIsFill = false;
    bool Current(ResultRegion* region, int32_t generation);

    class Sink final : public PathSink {
    public:
        explicit Sink(RegionBuilder& builder) : m_builder(&builder) {}
        void BeginArea(const PathRecord& r) override { m_builder->beginPath(r.value, r.fillRule, 0); }
        void EndArea(const PathRecord&) override { m_builder->endPath(); }
        void MoveTo(IntPoint p, const PathRecord&) override { m_builder->moveto(p.x, p.y); }
        void LineTo(IntPoint p, const PathRecord& r) override { m_builder->lineto(p.x, p.y, r.tag); }
        void CurveTo(IntPoint a, IntPoint b, IntPoint c, const PathRecord& r) override
        {
            m_builder->curveto(a.x, a.y, b.x, b.y, c.x, c.y, r.tag);
        }
        void ClosePath(const PathRecord& r) override
        {
            if (closeMode != 0)
                m_builder->closepath(closeTag, r.tag);
        }
        int32_t closeMode = 0;
        int32_t closeTag = 0;

    private:
        RegionBuilder* m_builder;
    };

    SimplePool m_pages;
    Zone m_zone;
    SimplePool m_edges;
    SimplePool m_edgeData;
    SimplePool m_segments;
    SimplePool m_nodes;
    SimplePool m_paths;
    SimplePool m_rings;
    SimplePool m_sweeps;
    SimplePool m_fillPolicies;
    SimplePool m_combinePolicies;
    int32_t m_state = kBuilderReady;
    int32_t m_error = kRegionNoError;
    bool m_callbacksSet = false;
    RegionCallbacks m_callbacks;
    Sink m_sink;
    double m_scale;
    double m_tolerance;

    Path* m_path = nullptr;      // the path being read
    Path* m_firstPath = nullptr; // every path kept, in order
    Path* m_lastPath = nullptr;
    int32_t m_pathCount = 0;
    IntPoint m_start;
    IntPoint m_currentPoint;
    SweepEdge* m_contourFirst = nullptr;
    SweepEdge* m_contourLast = nullptr;
    RegionTreeNode* m_levels[kMergeLevels] = {};

    RegionTreeNode* m_resultTree = nullptr;
    Sweep* m_resultSweep = nullptr;
    TreePolicy* m_resultPolicy = nullptr;
    int32_t m_generation = 1;
    SweepCounters m_counters;
};

} // namespace skirtline::sweep
