// Boundary output. A half-edge of side 0 runs from its boundary edge's start
// to its end, side 1 back; both ends are exact event points rounded to the
// grid. Whole-segment mode joins the pieces of one input segment that follow
// each other without a break into one sub-curve of the input segment.
#include "Required/Skirtline/kernel/sweep/BoundaryOutput.h"

#include <cmath>

namespace skirtline::sweep {
namespace {

// One half-edge seen in walking direction: from and to are the rounded grid ends, and
// fromParameter exceeds toParameter when the walk runs against the source piece.
struct Piece {
    IntPoint from, to;
    double fromParameter, toParameter; // on the source piece
    SweepEdge* source;
    int32_t tag;
};

// Side 1 swaps points and parameters together, so each end point keeps the parameter that belongs
// to it.
Piece PieceOf(HalfRef h)
{
    BoundaryEdge* e = h.edge();
    Piece p;
    p.source = e->source;
    p.tag = e->source->data->tag;
    if (h.side() == 0) {
        p.from = e->startPoint;
        p.to = e->endPoint;
        p.fromParameter = e->startParameter;
        p.toParameter = e->endParameter;
    } else {
        p.from = e->endPoint;
        p.to = e->startPoint;
        p.fromParameter = e->endParameter;
        p.toParameter = e->startParameter;
    }
    return p;
}

// A piece covering its whole source keeps the stored control points, reversed for a backward walk.
// Otherwise the sub-curve is cut between the two parameters and given the rounded ends.
CubicSegment CubicOf(const Piece& p)
{
    const CubicSegment piece = p.source->piece();
    if (p.fromParameter == 0 && p.toParameter == 1 && p.from == piece.p0 && p.to == piece.p3)
        return piece;
    if (p.fromParameter == 1 && p.toParameter == 0 && p.from == piece.p3 && p.to == piece.p0)
        return {piece.p3, piece.p2, piece.p1, piece.p0};
    return piece.subCurve(p.fromParameter, p.toParameter, p.from, p.to);
}

// Maps a parameter on the sweep edge's piece linearly to the input segment: with an edge spanning
// 0.2 to 0.6, 0.25 gives 0.75 * 0.2 + 0.25 * 0.6 = 0.3. Parameters 0 and 1 give the edge's own
// bounds without rounding, which the exact comparison in WriteCycle relies on.
double SegmentParameter(const SweepEdge* edge, double pieceParameter)
{
    return (1 - pieceParameter) * edge->startParameter() + pieceParameter * edge->endParameter();
}

// A run of pieces on one input segment, written as one sub-curve.
struct Run {
    bool open = false;
    const InputSegment* segment = nullptr;
    double u0 = 0, u1 = 0;
    IntPoint from, to;
    int32_t tag = 0;
    uint32_t flags = 0;
};

// Does nothing on a closed run, so WriteCycle can call it before the first run is opened.
void Flush(Run& run, PathSink& sink)
{
    if (!run.open)
        return;
    PathRecord r;
    r.tag = run.tag;
    r.flags = run.flags;
    if (run.from == run.to) {
        sink.CurveTo(run.from, run.from, run.to, r);
    } else {
        const CubicSegment c = run.segment->cubic.subCurve(run.u0, run.u1, run.from, run.to);
        sink.CurveTo(c.p1, c.p2, c.p3, r);
    }
    run.open = false;
}

// Returns false, with nothing sent to the sink, when every piece of the cycle has zero length.
bool WriteCycle(const CycleRecord& cycle, bool wholeSegments, PathSink& sink)
{
    bool started = false;
    bool havePrevious = false;
    Piece previous{};
    Run run;
    HalfRef h = cycle.start;
    do {
        const Piece p = PieceOf(h);
        h = h.edge()->next[h.side()];
        // h has already advanced, so skipping can't stall the loop. previous stays as it was, so
        // continuity is judged across the skipped piece.
        if (p.from == p.to)
            continue;
        // A break unless the piece continues the previous one exactly.
        bool continues = false;
        // Either the walk goes on along the same source at the same parameter, or it crosses
        // between neighbouring sources: forwards from 1 to 0, backwards from 0 to 1. The first
        // piece written has no previous one and therefore carries the break flag.
        if (havePrevious) {
            if (p.source == previous.source && p.fromParameter == previous.toParameter)
                continues = true;
            else if (previous.to == p.from &&
                     ((previous.source->next == p.source && previous.toParameter == 1 && p.fromParameter == 0) ||
                      (p.source->next == previous.source && previous.toParameter == 0 && p.fromParameter == 1)))
                continues = true;
        }
        PathRecord r;
        r.tag = p.tag;
        r.flags = continues ? 0u : uint32_t{kRecordBreak};
        if (!started) {
            sink.MoveTo(p.from, r);
            started = true;
        }
        if (!wholeSegments) {
            const CubicSegment c = CubicOf(p);
            sink.CurveTo(c.p1, c.p2, c.p3, r);
        } else {
            const InputSegment* segment = p.source->data->segment;
            const double ua = SegmentParameter(p.source, p.fromParameter);
            const double ub = SegmentParameter(p.source, p.toParameter);
            // The direction must match too: a run 0.2 to 0.5 takes a piece 0.5 to 0.8 and becomes
            // 0.2 to 0.8, while 0.5 to 0.3 turns back and starts a new run.
            const bool joins = run.open && continues && segment == run.segment && ua == run.u1 &&
                               ((ub - ua) > 0) == ((run.u1 - run.u0) > 0);
            if (joins) {
                run.u1 = ub;
                run.to = p.to;
            } else {
                Flush(run, sink);
                run = {true, segment, ua, ub, p.from, p.to, p.tag, r.flags};
            }
        }
        previous = p;
        havePrevious = true;
    } while (!(h == cycle.start));
    // The last run is still open here. It isn't merged with the first, so a segment that spans the
    // cycle's start can come out as two sub-curves.
    Flush(run, sink);
    return started;
}

} // namespace

int32_t pieceTag(const BoundaryPosition& position)
{
    return position.half.edge()->source->data->tag;
}

// The parameters follow the half-edge's direction, so startParameter may be the larger.
SegmentParameters segmentParameters(const BoundaryPosition& position)
{
    const Piece p = PieceOf(position.half);
    SegmentParameters s;
    s.start = p.from;
    s.end = p.to;
    s.startParameter = SegmentParameter(p.source, p.fromParameter);
    s.endParameter = SegmentParameter(p.source, p.toParameter);
    s.segment = p.source->data->segment;
    return s;
}

// With skipMostlyTagged, only the first cycle is measured, and the face is dropped before the sink
// is called if strictly more than half is tagged: 6 of 10 drops it, 5 of 10 doesn't.
bool writeFaceBoundary(Face* face, bool wholeSegments, PathSink& sink, bool skipMostlyTagged)
{
    face = representative(face);
    if (skipMostlyTagged && face->cycles != nullptr) {
        LengthSink length;
        WriteCycle(*face->cycles, false, length);
        if (length.tagged() * 2 > length.total())
            return false;
    }
    PathRecord area;
    sink.BeginArea(area);
    bool wrote = false;
    // WriteCycle stands left of the || so that later cycles are still written once wrote is true.
    for (CycleRecord* c = face->cycles; c != nullptr; c = c->next)
        wrote = WriteCycle(*c, wholeSegments, sink) || wrote;
    if (wrote)
        sink.ClosePath(area);
    sink.EndArea(area);
    return wrote;
}

// The callback's answer steers the walk: 1 ends it and is returned, 2 goes on to the next cycle,
// anything else continues. Zero-length pieces are passed only with allPieces, and first stays true
// until a piece is really handed over.
int walkFaceBoundary(Face* face, BoundaryWalkFn callback, void* user, bool allPieces)
{
    face = representative(face);
    for (CycleRecord* c = face->cycles; c != nullptr; c = c->next) {
        bool first = true;
        HalfRef h = c->start;
        do {
            const BoundaryEdge* e = h.edge();
            const bool zero = e->startPoint == e->endPoint;
            if (allPieces || !zero) {
                const int answer = callback(user, first, BoundaryPosition{h});
                first = false;
                if (answer == 1)
                    return 1;
                if (answer == 2)
                    break;
            }
            // The link is read after the callback returns, so the callback must leave this edge
            // and its next links intact.
            h = e->next[h.side()];
        } while (!(h == c->start));
    }
    return 0;
}

// The root of the squares: integer coordinates are far from where they
// overflow, and hypot's care for that range cost more than the walk.
double LengthSink::Length(IntPoint from, IntPoint to)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    return std::sqrt(dx * dx + dy * dy);
}

void LengthSink::Add(double length, const PathRecord& record)
{
    m_total += length;
    if (record.tag & 4)
        m_tagged += length;
}

void LengthSink::LineTo(IntPoint point, const PathRecord& record)
{
    Add(Length(m_current, point), record);
    m_current = point;
}

// Measures the control polygon, which is never shorter than the curve: (0,0), (0,3), (4,3), (4,0)
// counts as 3 + 4 + 3 = 10.
void LengthSink::CurveTo(IntPoint c1, IntPoint c2, IntPoint end, const PathRecord& record)
{
    Add(Length(m_current, c1) + Length(c1, c2) + Length(c2, end), record);
    m_current = end;
}

} // namespace skirtline::sweep
