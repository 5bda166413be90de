// The region builder. Paths keep their rings of edges for the builder's life;
// each result is a fresh sweep over all of them under the policy of the merge
// tree, and replaces the one before.
#include "Required/Skirtline/kernel/sweep/RegionBuilder.h"

#include <cmath>

namespace skirtline::sweep {

// A closed, doubly linked circle of edges. `first` is where the subpath began, and `next` leads to
// the following ring of the same path.
struct RegionBuilder::Ring {
    SweepEdge* first = nullptr;
    Ring* next = nullptr;
};

// The leaf is embedded, so merge tree nodes point straight into this object. A path that has been
// pushed must therefore stay allocated as long as any tree can reach it; endPath frees only paths
// that were never pushed.
struct RegionBuilder::Path {
    RegionTreeNode leaf;
    Ring* rings = nullptr;
    Ring* lastRing = nullptr;
    Path* next = nullptr;
};

namespace {

constexpr RegionErrorEntry kRegionErrors[] = {
    {kRegionNoError, "no error"},
    {kRegionOutOfMemory, "a kernel operation ran out of memory"},
    {kRegionKernelFailure, "kernel failure"},
    {kRegionPathOrder, "path calls out of order"},
    {kRegionNotReady, "beginPath while a path is open"},
    {kRegionNoPathOpen, "moveto, closepath or endPath without an open path"},
    {kRegionNoSubpath, "lineto or curveto without a started subpath"},
    {kRegionStaleResult, "a result of an earlier generation"},
    {kRegionCallbacks, "no callbacks set, or callbacks set twice"},
    {kRegionNoRecords, "boundary walk on a result without its records"},
};

// Codes without a case of their own fold into the general failure: the kKernelOutOfRange that
// AddSegment raises is reported as kRegionKernelFailure.
int32_t ErrorForKernelCode(int32_t code)
{
    if (code == kKernelOutOfMemory)
        return kRegionOutOfMemory;
    if (code == kKernelPathOrder)
        return kRegionPathOrder;
    return kRegionKernelFailure;
}

} // namespace

std::span<const RegionErrorEntry> RegionErrorTable()
{
    return kRegionErrors;
}

// The pools draw on one zone, which in turn draws on m_pages. Each pool serves a single unit size,
// so a unit has to go back to the pool it came from.
RegionBuilder::RegionBuilder(KernelAllocator& root, double scale, double tolerance)
    : m_pages(root, kPageSize), m_zone(m_pages), m_edges(m_zone, sizeof(SweepEdge)),
      m_edgeData(m_zone, sizeof(EdgeData)), m_segments(m_zone, sizeof(InputSegment)),
      m_nodes(m_zone, sizeof(RegionTreeNode)), m_paths(m_zone, sizeof(Path)), m_rings(m_zone, sizeof(Ring)),
      m_sweeps(m_zone, sizeof(Sweep)), m_fillPolicies(m_zone, sizeof(FillRulePolicy)),
      m_combinePolicies(m_zone, sizeof(CombinePolicy)), m_sink(*this), m_scale(scale), m_tolerance(tolerance)
{
}

// Checks, allocation and construction share one frame, so a failure raised by any of them gives
// null instead of reaching the caller. A scale of zero is refused because it would collapse every
// point onto the origin.
RegionBuilder* RegionBuilder::create(KernelAllocator& root, double scale, double tolerance)
{
    RegionBuilder* builder = nullptr;
    HandlerFrame frame;
    const bool ok = frame.Run([&] {
        kernelAssert(root.alignment() >= kRootAlignment);
        kernelAssert(std::isfinite(scale) && scale > 0);
        kernelAssert(std::isfinite(tolerance) && tolerance >= kMinTolerance);
        builder = new (root.allocate(sizeof(RegionBuilder))) RegionBuilder(root, scale, tolerance);
    });
    return ok ? builder : nullptr;
}

void RegionBuilder::destroy()
{
    HandlerFrame frame;
    frame.Run([&] {
        // The result goes first: its sweep and policy sit in pools fed by the zone that the next
        // line empties.
        ReleaseResult();
        m_zone.releaseAll();
    });
}

// Runs a body under a handler frame and turns a raise into the failed state, which has no way back
// here. Bodies can thus leave members half updated, since later calls are turned away before they
// read them.
template <class Body>
void RegionBuilder::Guarded(Body&& body)
{
    if (m_state == kBuilderFailed)
        return;
    HandlerFrame frame;
    if (!frame.Run(body)) {
        m_state = kBuilderFailed;
        m_error = ErrorForKernelCode(frame.code());
    }
}

void RegionBuilder::Fail(int32_t error)
{
    m_state = kBuilderFailed;
    m_error = error;
}

// The gate in front of the public operations. A violated condition fails the whole builder, not
// just the call. Because an already failed builder returns before Fail, the first error is the one
// that is kept.
bool RegionBuilder::Allowed(bool condition, int32_t error)
{
    if (m_state == kBuilderFailed)
        return false;
    if (!condition) {
        Fail(error);
        return false;
    }
    return true;
}

void RegionBuilder::setCallbacks(const RegionCallbacks* callbacks)
{
    if (!Allowed(!m_callbacksSet, kRegionCallbacks))
        return;
    m_callbacks = callbacks != nullptr ? *callbacks : RegionCallbacks{};
    m_callbacksSet = true;
}

// Needs the callbacks set and no other path open. The path takes the current m_pathCount as its
// number, but the count advances only in PushPath, so a path that ends without rings leaves its
// number to the next one.
void RegionBuilder::beginPath(int32_t labelValue, int32_t fillRule, int32_t outerValue)
{
    if (!Allowed(m_state == kBuilderReady, kRegionNotReady) || !Allowed(m_callbacksSet, kRegionCallbacks))
        return;
    Guarded([&] {
        auto* path = new (m_paths.allocateUnit()) Path();
        path->leaf.lowPath = path->leaf.highPath = m_pathCount;
        path->leaf.fillRule = fillRule;
        path->leaf.labelValue = labelValue;
        path->leaf.outerValue = outerValue;
        m_path = path;
        m_contourFirst = m_contourLast = nullptr;
        m_state = kBuilderPathOpen;
    });
}

void RegionBuilder::AddSegment(const CubicSegment& input, int32_t tag)
{
    CubicSegment s = input;
    if (m_scale != 1)
        s.scale(m_scale);
    // The limit applies to the scaled points, the ones the sweep will see, so the check has to
    // follow the scaling.
    for (const IntPoint& p : {s.p0, s.p1, s.p2, s.p3}) {
        if (p.x > kMaxSweepCoordinate || p.x < -kMaxSweepCoordinate || p.y > kMaxSweepCoordinate ||
            p.y < -kMaxSweepCoordinate)
            kernelRaise(kKernelOutOfRange);
    }
    if (s.isTinyLoop())
        return;
    MonotonePiece pieces[kMaxMonotonePieces];
    const int n = splitMonotone(s, pieces);
    if (n == 0)
        return;
    // Allocated only once the segment is known to yield pieces. All its edges share this one
    // record, which holds the scaled cubic.
    auto* segment = new (m_segments.allocateUnit()) InputSegment{s};
    // Each piece starts at the parameter where the one before ended: pieces ending at 0.4 and 1
    // get start parameters 0 and 0.4.
    double startParameter = 0;
    for (int i = 0; i < n; ++i) {
        const MonotonePiece& piece = pieces[i];
        auto* data = new (m_edgeData.allocateUnit()) EdgeData();
        data->start = piece.cubic.p0;
        data->control1 = piece.cubic.p1;
        data->control2 = piece.cubic.p2;
        data->labelValue = m_path->leaf.labelValue;
        data->tag = tag;
        data->startParameter = static_cast<float>(startParameter);
        data->segment = segment;
        data->path = m_path->leaf.lowPath;
        auto* edge = new (m_edges.allocateUnit()) SweepEdge();
        edge->data = data;
        uint16_t flags = 0;
        // With three pieces, the first two get this flag and the third does not, which marks where
        // the input segment ends.
        if (i + 1 < n)
            flags |= kEdgeNotLastPiece;
        if (piece.flags & kPieceSpansFifth)
            flags |= kEdgeSpansFifth;
        if (piece.flags & kPieceEndsAtYExtremum)
            flags |= kEdgeEndsAtYExtremum;
        if (piece.flags & kPieceEndsAtXExtremum)
            flags |= kEdgeEndsAtXExtremum;
        // Pieces keep the direction of the input; the flag records that the start comes after the
        // end in lexicographic order.
        if (comparePointsLex(piece.cubic.p0, piece.cubic.p3) > 0)
            flags |= kEdgeRunsDownward;
        edge->flags = flags;
        // The chain stays open at both ends while the subpath grows; CloseSubpath joins them.
        edge->prev = m_contourLast;
        if (m_contourLast != nullptr)
            m_contourLast->next = edge;
        else
            m_contourFirst = edge;
        m_contourLast = edge;
        startParameter = piece.endParameter;
    }
}

void RegionBuilder::CloseSubpath(int32_t tag, int32_t firstTag)
{
    // Both points are unscaled here, as AddSegment does the scaling. For (0,0), (100,0), (100,100)
    // a line from (100,100) back to (0,0) is added under `tag`; if the last segment already
    // returned to the start, nothing is added and `tag` goes unused.
    if (!(m_currentPoint == m_start))
        AddSegment({m_currentPoint, m_currentPoint, m_start, m_start}, tag);
    m_currentPoint = m_start;
    // Lineto and curveto mark the subpath as having segments even when AddSegment dropped them, so
    // the chain can be empty at this point.
    if (m_contourFirst == nullptr)
        return;
    // A single edge cannot close on itself; such a ring encloses nothing.
    if (m_contourFirst != m_contourLast) {
        m_contourLast->next = m_contourFirst;
        m_contourFirst->prev = m_contourLast;
        kernelAssert(m_contourLast->ringEnd() == m_contourFirst->data->start);
        // Zero keeps the tag given with the segment. Otherwise just the first edge is retagged,
        // not further pieces of the same segment.
        if (firstTag != 0)
            m_contourFirst->data->tag = firstTag;
        auto* ring = new (m_rings.allocateUnit()) Ring();
        ring->first = m_contourFirst;
        if (m_path->lastRing != nullptr)
            m_path->lastRing->next = ring;
        else
            m_path->rings = ring;
        m_path->lastRing = ring;
    }
    m_contourFirst = m_contourLast = nullptr;
}

// A subpath still open with segments is closed implicitly, with tag 0 on any closing line. One
// that has only a start point is simply replaced.
void RegionBuilder::moveto(int32_t x, int32_t y)
{
    if (!Allowed(m_state != kBuilderReady, kRegionNoPathOpen))
        return;
    Guarded([&] {
        if (m_state == kBuilderSubpathHasSegments)
            CloseSubpath(0, 0);
        m_start = m_currentPoint = {x, y};
        m_contourFirst = m_contourLast = nullptr;
        m_state = kBuilderSubpathStarted;
    });
}

void RegionBuilder::lineto(int32_t x, int32_t y, int32_t tag)
{
    if (!Allowed(m_state == kBuilderSubpathStarted || m_state == kBuilderSubpathHasSegments, kRegionNoSubpath))
        return;
    Guarded([&] {
        const IntPoint to{x, y};
        // A line is passed as a cubic whose controls coincide with its ends, so lines and curves
        // share one route.
        AddSegment({m_currentPoint, m_currentPoint, to, to}, tag);
        m_currentPoint = to;
        m_state = kBuilderSubpathHasSegments;
    });
}

void RegionBuilder::curveto(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t tag)
{
    if (!Allowed(m_state == kBuilderSubpathStarted || m_state == kBuilderSubpathHasSegments, kRegionNoSubpath))
        return;
    Guarded([&] {
        const IntPoint to{x3, y3};
        AddSegment({m_currentPoint, {x1, y1}, {x2, y2}, to}, tag);
        m_currentPoint = to;
        m_state = kBuilderSubpathHasSegments;
    });
}

// Leaves the path open but without a subpath, so another lineto needs a moveto first. With no
// segments drawn, nothing is added and both tags are ignored.
void RegionBuilder::closepath(int32_t tag, int32_t firstTag)
{
    if (!Allowed(m_state != kBuilderReady, kRegionNoPathOpen))
        return;
    Guarded([&] {
        if (m_state == kBuilderSubpathHasSegments)
            CloseSubpath(tag, firstTag);
        m_contourFirst = m_contourLast = nullptr;
        m_state = kBuilderPathOpen;
    });
}

void RegionBuilder::endPath()
{
    if (!Allowed(m_state != kBuilderReady, kRegionNoPathOpen))
        return;
    Guarded([&] {
        if (m_state == kBuilderSubpathHasSegments)
            CloseSubpath(0, 0);
        Path* path = m_path;
        m_path = nullptr;
        m_state = kBuilderReady;
        // Without rings the path is not in any list or tree yet, so its unit can go straight back
        // to the pool.
        if (path->rings != nullptr)
            PushPath(path);
        else
            m_paths.free(path);
    });
}

// `first` must cover the earlier paths, because the range is taken from its low end and the high
// end of `second`: 0..1 and 2..2 give 0..2.
RegionTreeNode* RegionBuilder::Merge(RegionTreeNode* first, RegionTreeNode* second)
{
    auto* node = new (m_nodes.allocateUnit()) RegionTreeNode();
    node->first = first;
    node->second = second;
    node->lowPath = first->lowPath;
    node->highPath = second->highPath;
    return node;
}

// Path 0 settles at level 0; path 1 merges with it and moves to level 1; path 2 takes level 0.
// Path 3 then merges with 2, and that pair with 0..1, ending at level 2. The older node always
// goes first, which keeps path numbers in order.
void RegionBuilder::PushPath(Path* path)
{
    kernelAssert(path->leaf.lowPath == m_pathCount);
    ++m_pathCount;
    if (m_lastPath != nullptr)
        m_lastPath->next = path;
    else
        m_firstPath = path;
    m_lastPath = path;
    // Binary counter: merge upward while the level is taken; the top level
    // keeps absorbing.
    RegionTreeNode* node = &path->leaf;
    int level = 0;
    while (m_levels[level] != nullptr) {
        node = Merge(m_levels[level], node);
        m_levels[level] = nullptr;
        if (level == kMergeLevels - 1)
            break;
        ++level;
    }
    m_levels[level] = node;
}

// Bit i is set when level i is occupied: after three paths, with none collected by firstResult,
// the value is 3, and after four it is 4.
uint32_t RegionBuilder::mergeLevels() const
{
    uint32_t bits = 0;
    for (int i = 0; i < kMergeLevels; ++i) {
        if (m_levels[i] != nullptr)
            bits |= 1u << i;
    }
    return bits;
}

void RegionBuilder::ReleaseResult()
{
    // The sweep was built with a reference to the policy, so it is released before the policy is
    // destroyed.
    if (m_resultSweep != nullptr) {
        m_resultSweep->release();
        m_sweeps.free(m_resultSweep);
        m_resultSweep = nullptr;
    }
    if (m_resultPolicy != nullptr) {
        m_resultPolicy->destroy();
        // m_resultIsFill remembers which pool the policy came from; RunResult has to set it
        // together with the pointer.
        if (m_resultIsFill)
            m_fillPolicies.free(m_resultPolicy);
        else
            m_combinePolicies.free(m_resultPolicy);
        m_resultPolicy = nullptr;
    }
}

// A tree of one path needs only its fill rule; any larger tree needs the combining policy.
// Pointers are stored before the sweep runs, so ReleaseResult can still find the parts if the run
// raises.
void RegionBuilder::RunResult(RegionTreeNode* tree)
{
    ReleaseResult();
    m_counters.reset();
    if (tree->isPath()) {
        m_resultPolicy = new (m_fillPolicies.allocateUnit()) FillRulePolicy(m_callbacks, m_pages, tree);
        m_resultIsFill = true;
    } else {
        m_resultPolicy = new (m_combinePolicies.allocateUnit()) CombinePolicy(m_callbacks, m_pages, tree);
        m_resultIsFill = false;
    }
    m_resultSweep = new (m_sweeps.allocateUnit()) Sweep(m_pages, m_counters, *m_resultPolicy, m_tolerance);
    for (Path* path = m_firstPath; path != nullptr; path = path->next) {
        for (Ring* ring = path->rings; ring != nullptr; ring = ring->next)
            m_resultSweep->addRing(ring->first);
    }
    m_resultSweep->run();
}

// Null means either no region or a failure. The generation advances only when new paths were
// collected; otherwise the existing result is handed out again and its regions stay valid.
// `generation` is left unwritten if the call is refused at the start.
ResultRegion* RegionBuilder::firstResult(int32_t* generation, bool)
{
    ResultRegion* first = nullptr;
    if (!Allowed(m_state == kBuilderReady, kRegionNotReady))
        return nullptr;
    Guarded([&] {
        RegionTreeNode* collected = nullptr;
        for (int level = 0; level < kMergeLevels; ++level) {
            if (m_levels[level] == nullptr)
                continue;
            // Higher levels hold earlier paths, so each goes in front of what was collected. With
            // 2 at level 0 and 0..1 at level 1, the outcome is 0..2. The previous result tree is
            // older still and goes first below.
            collected = collected != nullptr ? Merge(m_levels[level], collected) : m_levels[level];
            m_levels[level] = nullptr;
        }
        if (collected != nullptr) {
            ++m_generation;
            m_resultTree = m_resultTree != nullptr ? Merge(m_resultTree, collected) : collected;
            RunResult(m_resultTree);
        }
        if (m_resultSweep != nullptr) {
            ResultRegion* outer = m_resultSweep->results();
            kernelAssert(outer != nullptr && representative(outer->face) == m_resultSweep->outerFace());
            // The list starts with the unbounded outer face, which callers do not get to see.
            first = outer->next;
        }
    });
    if (generation != nullptr)
        *generation = m_generation;
    return m_state == kBuilderFailed ? nullptr : first;
}

// A null region or an old generation fails the builder for good, so callers must stop at the null
// that ends the list and drop their regions once firstResult has taken in new paths.
bool RegionBuilder::Current(ResultRegion* region, int32_t generation)
{
    return Allowed(region != nullptr && generation == m_generation && m_resultSweep != nullptr, kRegionStaleResult);
}

ResultRegion* RegionBuilder::nextResult(ResultRegion* region, int32_t generation)
{
    return Current(region, generation) ? region->next : nullptr;
}

// Answers 0 when the call is refused as well. The direct face test is preferred; without it, a
// combined value is made from the region's value and released after reading.
int32_t RegionBuilder::testRegion(ResultRegion* region, int32_t generation)
{
    if (!Allowed(m_callbacksSet, kRegionCallbacks) || !Current(region, generation))
        return 0;
    if (m_callbacks.faceTest != nullptr)
        return m_callbacks.faceTest(m_callbacks.user, region->value);
    // A made value only answers the test; the region keeps its own.
    const RegionValue v = callCombinedValue(m_callbacks, {region->value, false});
    releaseRegionValue(m_callbacks, v);
    return v.value;
}

void RegionBuilder::writeBoundary(ResultRegion* region, int32_t generation, bool wholeSegments, PathSink& sink,
                                  bool skipMostlyTagged)
{
    if (!Current(region, generation))
        return;
    // The sink is called inside the frame, so an error it raises also fails the builder.
    Guarded([&] { writeFaceBoundary(region->face, wholeSegments, sink, skipMostlyTagged); });
}

void RegionBuilder::walkBoundary(ResultRegion* region, int32_t generation, BoundaryWalkFn callback, void* user,
                                 bool allPieces)
{
    if (!Current(region, generation))
        return;
    Guarded([&] { walkFaceBoundary(region->face, callback, user, allPieces); });
}

// There is one sink per builder: a later call changes the closing behaviour of references handed
// out earlier too.
PathSink& RegionBuilder::pathSink(int32_t closeMode, int32_t closeTag)
{
    m_sink.closeMode = closeMode;
    m_sink.closeTag = closeTag;
    return m_sink;
}

} // namespace skirtline::sweep
