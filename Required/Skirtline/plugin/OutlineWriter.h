// The last sink of an offset: integer contours into the caller's outline
// calls, in points. Pieces shorter than the snap distance in both directions
// are dropped, so a figure that never leaves its move point by that much
// writes nothing at all; a move reaches the outline only with the first
// piece that is kept.
//
// The outline is host code: whatever it throws is raised as the sweep
// layer's failure (out of memory for an allocation), so the run that calls
// it still tears down.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Required/Skirtline/kernel/sweep/PathSink.h"

#include <cstdint>

namespace skirtline::plugin {

class OutlineWriter final : public sweep::PathSink {
public:
    static constexpr int32_t kSnap = 5;

    // suppressClose: write no closepath (an open source offset as outlines).
    OutlineWriter(PathOutlineInfo& target, bool suppressClose);

    void BeginPath(const sweep::PathRecord&) override;
    void EndPath(const sweep::PathRecord&) override;
    void BeginArea(const sweep::PathRecord&) override {}
    void EndArea(const sweep::PathRecord&) override {}
    void MoveTo(sweep::IntPoint p, const sweep::PathRecord&) override;
    void LineTo(sweep::IntPoint p, const sweep::PathRecord&) override;
    void CurveTo(sweep::IntPoint c1, sweep::IntPoint c2, sweep::IntPoint p, const sweep::PathRecord&) override;
    void ClosePath(const sweep::PathRecord&) override;

private:
    bool Near(sweep::IntPoint p) const;
    void GiveMove();
    template <class Call>
    void Host(Call&& call);

    PathOutlineInfo* m_target;
    double m_scale = 100.0;
    sweep::IntPoint m_start;
    sweep::IntPoint m_current;
    bool m_movePending = true;
    int32_t m_snap = kSnap;
    bool m_suppressClose;
};

} // namespace skirtline::plugin
