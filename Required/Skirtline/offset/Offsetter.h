// The offsetter: a path sink that takes closed or open contours in integer
// offset units and passes their offset on to the next sink. Every segment is
// replaced by its fitted offset pieces (CurveOffset.h); consecutive pieces
// are joined by a miter, round or bevel join. Inner corners, where
// consecutive pieces overlap, get a straight line when the result is resolved
// as a region afterwards (mode 0) and a round arc otherwise.
//
// When the result is resolved as a region, the offset is built so that the
// band between the source and it winds the source's way everywhere: a
// reversed stretch is replaced by its evolute (CurveOffset.h), pieces of the
// evolute meet the offset by a straight spoke along the normal, and an inner
// corner goes back through the source vertex (its two bands meet there).
// Without these, a stretch or corner tighter than the distance would wind
// the other way and cut a hole into the region, such as one where a hole of
// the source smaller than the distance vanishes.
//
// Every call carries a record to the next sink: the caller's value, fill rule
// and tag, and flags saying whether the piece runs reversed, starts a join
// or a change of direction, closes a change, or is part of a join. Reversed
// pieces (and inner join arcs, which are reversed too) are also marked
// kRecordSpecial: they lie off the true offset and an open-path recorder may
// trim them.
//
// Calls may raise the sweep layer's failures: code 2 "Offset radius can't be
// 0.", code 5 for an offset point outside the sweep's coordinate range, and
// the fit's assertions (code 0).
#pragma once

#include "Required/Skirtline/kernel/sweep/PathSink.h"
#include "Required/Skirtline/offset/CurveContext.h"
#include "Required/Skirtline/offset/CurveOffset.h"

#include <cstdint>

namespace skirtline::offset {

enum OffsetTagFlags : uint32_t {
    kTagReversed = 0x100,
    kTagJoin = 0x200,
    kTagClosing = 0x400,
    kTagJoinPiece = 0x800,
};

enum JoinKind : int16_t {
    kJoinMiter = 0,
    kJoinRound = 1,
    kJoinBevel = 2,
};

class Offsetter final : public sweep::PathSink, private PieceSink {
public:
    // radius = scale x distance, tolerance and roundRadius likewise;
    // miterCutoff is clamped into 0..miterLimit.
    Offsetter(sweep::PathSink* next, double distance, double tolerance, bool regionFlag, int16_t joinKind,
              double miterLimit, double miterCutoff, double roundRadius, double scale);

    void setNext(sweep::PathSink* next) { m_next = next; }

    void BeginPath(const sweep::PathRecord& record) override;
    void EndPath(const sweep::PathRecord& record) override;
    void BeginArea(const sweep::PathRecord& record) override;
    void EndArea(const sweep::PathRecord& record) override;
    void MoveTo(sweep::IntPoint point, const sweep::PathRecord& record) override;
    void LineTo(sweep::IntPoint point, const sweep::PathRecord& record) override;
    void CurveTo(sweep::IntPoint c1, sweep::IntPoint c2, sweep::IntPoint end, const sweep::PathRecord& record) override;
    void ClosePath(const sweep::PathRecord& record) override;

    double radius() const { return m_radius; }

private:
    struct Tag {
        sweep::PathRecord user;
        bool reversed = false;
        bool join = false;
        bool closing = false;
        bool joinPiece = false;
    };

    void EmitPiece(const Vec q[4], const PieceInfo& info) override;
    // A straight connection that is no part of the offset itself.
    void Spoke(Vec to);
    // Connects the contour's end to s, the start of the piece next, by a join
    // (or, where an evolute line meets it, through the source point);
    // answers the new reversed state.
    bool Connect(Vec s, Vec ts, bool reversed, const PieceInfo& next);
    void OffsetCurrentSegment(Vec end);
    bool Join(Vec p, Vec t0, bool s0, Vec q, Vec t1, bool s1, bool pending);
    void ConstructJoin(double sinA, double cosA, Vec p, Vec t0, Vec q, Vec t1, double rho, bool joinFlag,
                       bool inner);
    void Arc(double sinA, double cosA, Vec p, Vec t0, Vec q, Vec t1, Vec centre, double rho);
    sweep::IntPoint Round(Vec v) const;
    sweep::PathRecord Record() const;
    void Line(Vec to);

    sweep::PathSink* m_next;
    double m_radius;
    double m_tolerance;
    bool m_regionFlag;
    int16_t m_joinKind;
    double m_miterLimit;
    [[maybe_unused]] double m_miterCutoff; // clipped miters become bevels at cutoff 0
    [[maybe_unused]] double m_roundRadius; // round joins use the radius itself
    double m_tiny;
    double m_scale;
    bool m_inContour = false;
    Tag m_tag;
    BezierPair m_segment;
    CurveContext m_curve;
    bool m_started = false;
    bool m_pendingTurn = false;
    FitStart m_fitStart;
    Vec m_last, m_lastTangent;
    bool m_lastReversed = false;
    PieceInfo m_lastInfo; // of the piece the contour ends with
    Vec m_first, m_firstTangent;
    bool m_firstReversed = false;
    PieceInfo m_firstInfo;
};

// The unit tangents of a cubic at its ends, pointing along its travel.
Vec startTangent(const Vec q[4]);
Vec endTangent(const Vec q[4]);

} // namespace skirtline::offset
