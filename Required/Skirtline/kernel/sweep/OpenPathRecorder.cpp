// The open-path recorder. Positions along a subpath are segment index plus a
// parameter on that segment. Trimming collects the stretches of the subpath
// that lie on the boundary of its enclosed region; what lies between them is
// off the boundary, and of that only the parts inside special segments are
// cut: between a leave and an enter point when not longer than half the
// subpath, and where a cut must stop short at a segment that is not special
// only when it is tiny (the trimming tolerance).
#include "Required/Skirtline/kernel/sweep/OpenPathRecorder.h"

#include <algorithm>
#include <cmath>

namespace skirtline::sweep {
namespace {

// A stretch of the subpath in positions: 2.25 is a quarter of the way along segment 2. On a closed
// subpath, to can pass the segment count when the stretch runs over node 0.
struct Interval {
    double from;
    double to;
};

// One segment as a cubic from a to b, with the flags that its start node holds. Trim works on
// these because a node mixes the controls of two neighbouring segments.
struct Segment {
    float ax, ay, c1x, c1y, c2x, c2y, bx, by;
    uint16_t flags;
};

// Node coordinates are stored from integer points, so they are whole numbers and dropping the
// fraction changes nothing.
int32_t Trunc(float v)
{
    return static_cast<int32_t>(v);
}

IntPoint RoundPoint(double x, double y)
{
    return {roundHalfUp(x), roundHalfUp(y)};
}

// Sums 16 chords at equal parameter steps. This is exact for a segment made by LineTo, whose
// controls sit on its ends, and slightly short for a bent curve.
double CubicLength(const Segment& s)
{
    double length = 0;
    double px = s.ax, py = s.ay;
    for (int i = 1; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        const double x = u * u * u * s.ax + 3 * u * u * t * s.c1x + 3 * u * t * t * s.c2x + t * t * t * s.bx;
        const double y = u * u * u * s.ay + 3 * u * u * t * s.c1y + 3 * u * t * t * s.c2y + t * t * t * s.by;
        length += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return length;
}

struct WalkContext {
    KernelVector* intervals;
    int32_t segments;        // recorded segments (tags 1 .. segments)
    int32_t implicitClosing; // index of the closing segment the builder added, or -1
};

// Receives one boundary piece and stores it as an interval. Tag t names the segment from node t -
// 1, so tag 3 with parameters 0.75 and 0.25 becomes {2.25, 2.75}. Tag 0 is skipped while
// implicitClosing is -1, as Trim sets it.
int CollectPiece(void* user, bool, const BoundaryPosition& position)
{
    auto* ctx = static_cast<WalkContext*>(user);
    const int32_t tag = pieceTag(position);
    int32_t index;
    if (tag >= 1 && tag <= ctx->segments)
        index = tag - 1;
    else if (tag == 0 && ctx->implicitClosing >= 0)
        index = ctx->implicitClosing;
    else
        return 0;
    const SegmentParameters p = segmentParameters(position);
    // A piece can be walked against the segment's direction, so its parameters are put in order;
    // the merging in Trim relies on from <= to.
    const double a = std::clamp(std::min(p.startParameter, p.endParameter), 0.0, 1.0);
    const double b = std::clamp(std::max(p.startParameter, p.endParameter), 0.0, 1.0);
    const int32_t n = ctx->intervals->length();
    ctx->intervals->setLength(n + 1);
    ctx->intervals->as<Interval>()[n] = {index + a, index + b};
    return 0;
}

} // namespace

// PageRecycler

PageRecycler::PageRecycler(KernelAllocator& parent) : KernelAllocator(&parent), m_records(parent, sizeof(Block)) {}

// Every block is a full page whatever size is asked for, so any free block can serve any request
// and the parent is asked only when the free list is empty.
void* PageRecycler::allocate(size_t size)
{
    kernelAssert(size <= kPageSize);
    Block* b = m_free;
    if (b != nullptr) {
        m_free = b->next;
    } else {
        b = static_cast<Block*>(m_records.allocateUnit());
        b->storage = parent()->allocate(kPageSize);
    }
    b->next = m_inUse;
    m_inUse = b;
    return b->storage;
}

// Moves the blocks to the free list and returns nothing to the parent, so the next subpath's
// region builder reuses them. Pointers into the pages must be dead by then.
int PageRecycler::releaseAll()
{
    while (m_inUse != nullptr) {
        Block* b = m_inUse;
        m_inUse = b->next;
        b->next = m_free;
        m_free = b;
    }
    return 1;
}

static_assert(sizeof(RegionBuilder) <= kPageSize, "a region builder fits a recycled page");

// OpenPathRecorder

OpenPathRecorder::OpenPathRecorder(RecorderDriver& driver, PathSink& output, bool allowSpecial, bool closingMode)
    : m_driver(&driver), m_output(&output), m_allowSpecial(allowSpecial), m_closingMode(closingMode),
      m_pages(driver.regionRoot())
{
}

OpenPathRecorder::~OpenPathRecorder()
{
    Release();
}

// Can be called repeatedly, since each pointer is cleared after use. The builder was created in
// m_pages, so it must be destroyed before the pages are recycled.
void OpenPathRecorder::Release()
{
    if (m_nodes != nullptr) {
        // A failure raised while destroying is caught here and ignored, so the rest of the cleanup
        // still runs.
        HandlerFrame frame;
        frame.Run([&] { m_nodes->destroy(); });
        m_nodes = nullptr;
    }
    if (m_builder != nullptr) {
        m_builder->destroy();
        m_builder = nullptr;
    }
    HandlerFrame frame;
    frame.Run([&] { m_pages.releaseAll(); });
}

void OpenPathRecorder::MoveTo(IntPoint point, const PathRecord&)
{
    // The previous subpath has to be written out first, because its nodes are replaced below.
    FinishSubpath();
    // Set even when the driver already has an error. Later LineTo and CurveTo calls then find no
    // nodes and return quietly, where they would otherwise raise a path order error.
    m_open = true;
    m_segments = 0;
    m_special = m_closed = false;
    if (m_driver->status() != 0)
        return;
    HandlerFrame frame;
    const bool ok = frame.Run([&] {
        // The vector is built in storage inside the recorder, so Release calls destroy and frees
        // no object.
        m_nodes = new (m_nodeStorage) KernelVector(m_driver->nodeAllocator(), sizeof(PathNode));
        m_nodes->setLength(1);
        const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
        m_nodes->as<PathNode>()[0] = {x, y, x, y, x, y, kNodeDrawn};
    });
    if (!ok) {
        m_driver->setStatus(frame.code() == kKernelOutOfMemory ? 1 : 2);
        Release();
    }
}

// A segment is split over two nodes: its first control and its flags go to the start node, its
// second control to the end node. The controls arrive as values, so they do not depend on the node
// array staying in place while it grows.
void OpenPathRecorder::Append(float c1x, float c1y, float c2x, float c2y, IntPoint end, const PathRecord& record)
{
    const int32_t n = m_nodes->length();
    m_nodes->setLength(n + 1);
    PathNode* nodes = m_nodes->as<PathNode>();
    PathNode& from = nodes[n - 1];
    from.outX = c1x;
    from.outY = c1y;
    // The mode decides which record flag hides a segment; the other flag has no effect.
    const uint32_t hidden = m_closingMode ? kRecordHiddenClosing : kRecordHidden;
    uint16_t flags = (record.flags & hidden) ? 0 : kNodeDrawn;
    if (m_allowSpecial && (record.flags & kRecordSpecial)) {
        flags |= kNodeSpecial;
        m_special = true;
    }
    from.flags = flags;
    const float x = static_cast<float>(end.x), y = static_cast<float>(end.y);
    // These flags stand until the next segment overwrites them. If the subpath is closed here,
    // they belong to the closing segment, which is therefore drawn and not special.
    nodes[n] = {x, y, c2x, c2y, x, y, kNodeDrawn};
    ++m_segments;
}

void OpenPathRecorder::LineTo(IntPoint point, const PathRecord& record)
{
    if (!m_open)
        kernelRaise(kKernelPathOrder, "Lineto without preceeding moveto.");
    if (m_nodes == nullptr)
        return;
    const PathNode& last = m_nodes->as<PathNode>()[m_nodes->length() - 1];
    // The controls are placed on the two ends, so a line is stored as a cubic and the rest of the
    // code needs only one segment form.
    Append(last.x, last.y, static_cast<float>(point.x), static_cast<float>(point.y), point, record);
}

void OpenPathRecorder::CurveTo(IntPoint c1, IntPoint c2, IntPoint end, const PathRecord& record)
{
    if (!m_open)
        kernelRaise(kKernelPathOrder, "Curveto without preceeding moveto.");
    if (m_nodes == nullptr)
        return;
    Append(static_cast<float>(c1.x), static_cast<float>(c1.y), static_cast<float>(c2.x), static_cast<float>(c2.y),
           end, record);
}

// Only notes the closing. The subpath is processed at the next MoveTo, at EndArea or at finish.
void OpenPathRecorder::ClosePath(const PathRecord&)
{
    if (m_open)
        m_closed = true;
}

void OpenPathRecorder::EndArea(const PathRecord&)
{
    FinishSubpath();
}

void OpenPathRecorder::finish()
{
    FinishSubpath();
}

// Trims the subpath if needed, replays it to the output and releases its storage. Clearing m_open
// first makes a second call do nothing, so EndArea followed by finish writes the subpath once.
void OpenPathRecorder::FinishSubpath()
{
    if (!m_open)
        return;
    m_open = false;
    HandlerFrame frame;
    const bool ok = frame.Run([&] {
        if (m_nodes == nullptr || m_driver->status() != 0)
            return;
        // A closed subpath that came back to its start: the end node merges
        // into the first.
        PathNode* nodes = m_nodes->as<PathNode>();
        const int32_t n = m_nodes->length();
        // Without this the closing segment would have no length. A square drawn with four lines
        // has five nodes; dropping the last leaves four nodes and four segments, and the incoming
        // control moves to node 0.
        if (m_closed && n >= 2 && nodes[n - 1].x == nodes[0].x && nodes[n - 1].y == nodes[0].y) {
            nodes[0].inX = nodes[n - 1].inX;
            nodes[0].inY = nodes[n - 1].inY;
            m_nodes->setLength(n - 1);
        }
        // The region is built only when a special segment was recorded, since Trim cuts nothing
        // else.
        if (m_special && m_driver->trimming()) {
            BuildRegion();
            const int32_t error = m_builder->errorCode();
            if (error != 0) {
                // Status 1 is out of memory, 2 a kernel failure and 3 another builder error. In
                // each case the subpath is left out of the output.
                m_driver->setStatus(error == kRegionOutOfMemory ? 1 : error == kRegionKernelFailure ? 2 : 3);
                return;
            }
            Trim();
        }
        Replay();
    });
    if (!ok)
        m_driver->setStatus(frame.code() == kKernelOutOfMemory ? 1 : 2);
    Release();
}

// Feeds the subpath to a region builder, giving the segment from node i - 1 to node i the tag i.
// CollectPiece turns the tags back into segment indices, so the two must stay in step.
void OpenPathRecorder::BuildRegion()
{
    const PathNode* nodes = m_nodes->as<PathNode>();
    const int32_t n = m_nodes->length();
    // The region the subpath encloses, turning its own way: loops that run
    // the other way are outside it.
    double area = 0;
    for (int32_t i = 0; i < n; ++i) {
        const PathNode& a = nodes[i];
        const PathNode& b = nodes[(i + 1) % n];
        // Adds up twice the signed area of the polygon through the nodes, ignoring the controls.
        // The corners (0,0), (10,0), (10,10), (0,10) give 200, so the positive rule is chosen; a
        // sum of 0 also takes it.
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    m_builder = RegionBuilder::create(m_pages, 1.0, 0.25);
    if (m_builder == nullptr)
        kernelRaise(kKernelOutOfMemory);
    m_builder->setCallbacks(nullptr);
    m_builder->beginPath(1, area >= 0 ? kFillPositive : kFillNegative, 0);
    auto at = [](float x, float y) { return IntPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)}; };
    const IntPoint start = at(nodes[0].x, nodes[0].y);
    m_builder->moveto(start.x, start.y);
    for (int32_t i = 1; i < n; ++i) {
        const PathNode& a = nodes[i - 1];
        const PathNode& b = nodes[i];
        const IntPoint c1 = at(a.outX, a.outY), c2 = at(b.inX, b.inY), e = at(b.x, b.y);
        m_builder->curveto(c1.x, c1.y, c2.x, c2.y, e.x, e.y, i);
    }
    if (m_closed && n >= 2) {
        // The closing segment back to node 0 is segment n.
        const PathNode& a = nodes[n - 1];
        const IntPoint c1 = at(a.outX, a.outY), c2 = at(nodes[0].inX, nodes[0].inY);
        m_builder->curveto(c1.x, c1.y, c2.x, c2.y, start.x, start.y, n);
    }
    m_builder->endPath();
}

// Writes the drawn segments, opening an area at each run and ending it at each gap. With three
// segments of which the middle one is hidden, the first area begins with tag -1 and ends with 3,
// and the second begins with 3 and ends with 7.
void OpenPathRecorder::Replay()
{
    const PathNode* nodes = m_nodes->as<PathNode>();
    const int32_t n = m_nodes->length();
    const int32_t segments = m_closed ? n : n - 1;
    const bool cutting = m_driver->trimming();
    PathRecord r;
    // Only an open subpath with a single node gets here: a moveto with no segments still gives an
    // area with just that point.
    if (segments <= 0) {
        r.tag = -1;
        m_output->BeginArea(r);
        m_output->MoveTo({Trunc(nodes[0].x), Trunc(nodes[0].y)}, r);
        m_output->EndArea(r);
        return;
    }
    bool running = false;
    bool whole = true;
    for (int32_t c = 0; c < segments; ++c) {
        const PathNode& from = nodes[c];
        const PathNode& to = nodes[(c + 1) % n];
        // When the driver does not trim, hidden segments are written too and differ only in their
        // tag.
        if (cutting && !(from.flags & kNodeDrawn)) {
            whole = false;
            if (running) {
                r.tag = 2 * c + 1;
                m_output->EndArea(r);
                running = false;
            }
            continue;
        }
        if (!running) {
            r.tag = 2 * c - 1;
            m_output->BeginArea(r);
            m_output->MoveTo({Trunc(from.x), Trunc(from.y)}, r);
            running = true;
        }
        r.tag = 2 * c + (from.flags & kNodeDrawn);
        m_output->CurveTo({Trunc(from.outX), Trunc(from.outY)}, {Trunc(to.inX), Trunc(to.inY)},
                          {Trunc(to.x), Trunc(to.y)}, r);
    }
    if (running) {
        r.tag = 2 * segments + 1;
        // After a gap the output starts at a later node, and closing would draw a line across the
        // part left out.
        if (m_closed && whole)
            m_output->ClosePath(r);
        m_output->EndArea(r);
    }
}

// Replaces the nodes by a version with the cut parts hidden. It collects the stretches on the
// region's boundary, takes the gaps between them as possible cuts, splits the segments at the cuts
// and rebuilds the nodes. On an early return the nodes are unchanged and Replay writes the subpath
// as recorded.
void OpenPathRecorder::Trim()
{
    PathNode* nodes = m_nodes->as<PathNode>();
    const int32_t n = m_nodes->length();
    const int32_t segments = m_closed ? n : n - 1;
    if (segments <= 0)
        return;
    KernelAllocator& heap = m_driver->nodeAllocator();

    // Stretches on the boundary of the enclosed region.
    KernelVector intervals(heap, sizeof(Interval));
    WalkContext ctx{&intervals, segments, -1};
    int32_t generation = 0;
    for (ResultRegion* region = m_builder->firstResult(&generation); region != nullptr;
         region = m_builder->nextResult(region, generation)) {
        if (m_builder->testRegion(region, generation) != 0)
            m_builder->walkBoundary(region, generation, &CollectPiece, &ctx, false);
    }
    if (m_builder->errorCode() != 0 || intervals.length() == 0) {
        intervals.destroy();
        return;
    }
    Interval* iv = intervals.as<Interval>();
    std::sort(iv, iv + intervals.length(), [](const Interval& a, const Interval& b) { return a.from < b.from; });
    // Merges in place, which works because merged never passes i. The small allowance joins pieces
    // that meet at a node: {0, 1}, {1, 1.5}, {2.5, 3} become {0, 1.5}, {2.5, 3}.
    int32_t merged = 0;
    for (int32_t i = 0; i < intervals.length(); ++i) {
        if (merged > 0 && iv[i].from <= iv[merged - 1].to + 1e-9)
            iv[merged - 1].to = std::max(iv[merged - 1].to, iv[i].to);
        else
            iv[merged++] = iv[i];
    }

    // Segments as cubics, their lengths, and the gaps off the boundary.
    KernelVector segs(heap, sizeof(Segment));
    segs.setLength(segments);
    KernelVector lengths(heap, sizeof(double));
    // One entry more than there are segments: entry c is the length before segment c, and the last
    // is the total.
    lengths.setLength(segments + 1);
    Segment* s = segs.as<Segment>();
    double* cumulative = lengths.as<double>();
    cumulative[0] = 0;
    for (int32_t c = 0; c < segments; ++c) {
        const PathNode& a = nodes[c];
        const PathNode& b = nodes[(c + 1) % n];
        s[c] = {a.x, a.y, a.outX, a.outY, b.inX, b.inY, b.x, b.y, a.flags};
        cumulative[c + 1] = cumulative[c] + CubicLength(s[c]);
    }
    const double total = cumulative[segments];
    const double tolerance = m_driver->distance() * 0.003;
    // Arc length from node 0 to a position, taken as linear within a segment. On a closed subpath
    // a position past the end adds a full round: with four segments of length 10, 4.5 gives 5 + 40
    // = 45, so a gap over node 0 still has a positive length.
    auto lengthAt = [&](double position) {
        const double wrapped = m_closed ? std::fmod(position, double(segments)) : position;
        const int32_t c = std::clamp(static_cast<int32_t>(std::floor(wrapped)), 0, segments - 1);
        const double t = wrapped - c;
        return cumulative[c] + t * (cumulative[c + 1] - cumulative[c]) + (position >= segments && m_closed ? total : 0);
    };
    // Wraps in both directions, so that -1 means the last segment and an index past the end starts
    // again at 0.
    auto special = [&](int32_t c) { return (s[((c % segments) + segments) % segments].flags & kNodeSpecial) != 0; };

    // Cuts: the stretches off the boundary, from where it leaves the subpath
    // to where it comes back, that take in a special segment.
    KernelVector cuts(heap, sizeof(Interval));
    auto markedAt = [&](double position) {
        const double f = std::floor(position);
        if (position != f)
            return special(static_cast<int32_t>(f));
        const int32_t node = static_cast<int32_t>(f);
        const bool before = m_closed || node > 0 ? special(node - 1) : false;
        const bool after = m_closed || node < segments ? special(node) : false;
        return !(before && after);
    };
    auto cutGap = [&](double a, double b) {
        if (b <= a)
            return;
        bool takesSpecial = false;
        // Looks for a special segment that shares more than a point with the gap. For a gap from
        // 1.5 to 3, segments 1 and 2 are tested and segment 3 is not.
        for (int32_t c = static_cast<int32_t>(std::floor(a)); c < b && !takesSpecial; ++c)
            takesSpecial = std::min(b, double(c + 1)) > std::max(a, double(c)) && special(c);
        if (!takesSpecial)
            return;
        const double arc = lengthAt(b) - lengthAt(a);
        // A gap longer than half the subpath is kept, so a single cut cannot remove most of the
        // drawing.
        if (arc > total / 2)
            return;
        if ((markedAt(a) || markedAt(b)) && arc > tolerance)
            return;
        const int32_t k = cuts.length();
        cuts.setLength(k + 1);
        cuts.as<Interval>()[k] = {a, b};
    };
    // Only gaps between two stretches count. On an open subpath, the parts before the first
    // stretch and after the last are never cut.
    for (int32_t i = 0; i + 1 < merged; ++i)
        cutGap(iv[i].to, iv[i + 1].from);
    // The gap over node 0 ends past the segment count: with four segments, stretches ending at 3.5
    // and starting at 0.25 give 3.5 to 4.25. If the boundary covers everything, both ends are
    // equal and cutGap drops it.
    if (m_closed)
        cutGap(iv[merged - 1].to, iv[0].from + segments);

    // Rebuild the segments with the cut parts hidden.
    KernelVector out(heap, sizeof(Segment));
    const Interval* cut = cuts.as<Interval>();
    auto emit = [&](const Segment& g) {
        const int32_t k = out.length();
        out.setLength(k + 1);
        out.as<Segment>()[k] = g;
    };
    for (int32_t c = 0; c < segments; ++c) {
        // Local cut parameters of segment c, in order.
        double local[32];
        int32_t count = 0;
        for (int32_t k = 0; k < cuts.length() && count < 30; ++k) {
            // The second pass moves the cut back by one round for the part beyond node 0. A cut
            // from 3.5 to 4.25 on four segments gives 0.5 to 1 on segment 3, then 0 to 0.25 on
            // segment 0.
            for (int32_t wrap = 0; wrap < 2; ++wrap) {
                const double a = cut[k].from - wrap * segments, b = cut[k].to - wrap * segments;
                const double lo = std::max(a, double(c)), hi = std::min(b, double(c + 1));
                if (hi > lo && count < 30) {
                    local[count++] = lo - c;
                    local[count++] = hi - c;
                }
            }
        }
        if (count == 0) {
            emit(s[c]);
            continue;
        }
        // Sort the pairs by their start.
        for (int32_t i = 2; i < count; i += 2) {
            for (int32_t j = i; j >= 2 && local[j] < local[j - 2]; j -= 2) {
                std::swap(local[j], local[j - 2]);
                std::swap(local[j + 1], local[j - 1]);
            }
        }
        const CubicSegment whole{RoundPoint(s[c].ax, s[c].ay), RoundPoint(s[c].c1x, s[c].c1y),
                                 RoundPoint(s[c].c2x, s[c].c2y), RoundPoint(s[c].bx, s[c].by)};
        // Positions on a straight segment are fractions of its length, as
        // the sweep measures them; on a curve they are cubic parameters.
        auto point = [&](double t) {
            // The ends are returned as they are, so the outer pieces meet the neighbouring
            // segments exactly.
            if (t <= 0)
                return whole.p0;
            if (t >= 1)
                return whole.p3;
            if (whole.isStraight())
                return RoundPoint(whole.p0.x + t * (double(whole.p3.x) - whole.p0.x),
                                  whole.p0.y + t * (double(whole.p3.y) - whole.p0.y));
            const RealPoint p = whole.pointAt(t);
            return RoundPoint(p.x, p.y);
        };
        // Emits one part of the segment, or nothing if it is empty. Both ends come from point, so
        // two parts that share a parameter also share the same integer point.
        auto piece = [&](double t0, double t1, bool drawn) {
            if (t1 <= t0)
                return;
            const CubicSegment sub = whole.subCurve(t0, t1, point(t0), point(t1));
            uint16_t flags = s[c].flags;
            flags = drawn ? flags : static_cast<uint16_t>(flags & ~kNodeDrawn);
            if (!drawn)
                flags |= kNodeVisited;
            emit({float(sub.p0.x), float(sub.p0.y), float(sub.p1.x), float(sub.p1.y), float(sub.p2.x), float(sub.p2.y),
                  float(sub.p3.x), float(sub.p3.y), flags});
        };
        // Everything before this parameter has been emitted. A cut from 0.25 to 0.5 gives a drawn
        // part up to 0.25, a hidden one up to 0.5 and a drawn one to 1; the max calls keep
        // overlapping cuts from emitting a part twice.
        double at = 0;
        for (int32_t i = 0; i < count; i += 2) {
            piece(at, local[i], true);
            piece(std::max(at, local[i]), local[i + 1], false);
            at = std::max(at, local[i + 1]);
        }
        piece(at, 1, true);
    }

    // A closed subpath with a cut starts at a cut, so its runs stay whole.
    Segment* o = out.as<Segment>();
    const int32_t total_segments = out.length();
    int32_t rotate = 0;
    if (m_closed) {
        for (int32_t i = 0; i < total_segments; ++i) {
            // Finds the first drawn segment after a hidden one. For drawn, hidden, drawn, drawn
            // the new order is 2, 3, 0, 1, so Replay writes one area where it would otherwise
            // split the run at node 0. With nothing hidden, the order stays.
            if (!(o[i].flags & kNodeDrawn) && (o[(i + 1) % total_segments].flags & kNodeDrawn)) {
                rotate = (i + 1) % total_segments;
                break;
            }
        }
    }
    // A closed subpath has one node per segment; an open one needs another for its end point.
    m_nodes->setLength(m_closed ? total_segments : total_segments + 1);
    nodes = m_nodes->as<PathNode>();
    for (int32_t i = 0; i < total_segments; ++i) {
        const Segment& g = o[(i + rotate) % total_segments];
        // A node's incoming control belongs to the segment before it, which for the first node of
        // a closed subpath is the last segment.
        const Segment& before = o[(i + rotate + total_segments - 1) % total_segments];
        nodes[i] = {g.ax, g.ay, before.c2x, before.c2y, g.c1x, g.c1y, g.flags};
        // The first node of an open subpath has no segment before it, so its incoming control is
        // set to the node itself.
        if (i == 0 && !m_closed) {
            nodes[i].inX = g.ax;
            nodes[i].inY = g.ay;
        }
    }
    if (!m_closed) {
        const Segment& last = o[total_segments - 1];
        nodes[total_segments] = {last.bx, last.by, last.c2x, last.c2y, last.bx, last.by, kNodeDrawn};
    }
    out.destroy();
    cuts.destroy();
    lengths.destroy();
    segs.destroy();
    intervals.destroy();
}

} // namespace skirtline::sweep
