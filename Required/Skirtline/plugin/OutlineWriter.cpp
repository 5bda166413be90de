/*
 * Passes the engine's path calls on to the host's outline, scaled down by division, with moves
 * held back until something is drawn and every host exception turned into a kernel failure.
 */
#include "Required/Skirtline/plugin/OutlineWriter.h"

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <cstdlib>
#include <new>

namespace skirtline::plugin {

OutlineWriter::OutlineWriter(PathOutlineInfo& target, bool suppressClose)
    : m_target(&target), m_suppressClose(suppressClose)
{
}

template <class Call>
void OutlineWriter::Host(Call&& call)
{
    try {
        call();
    } catch (const std::bad_alloc&) {
        sweep::kernelRaise(sweep::kKernelOutOfMemory);
    } catch (...) {
        sweep::kernelRaise(sweep::kKernelAssertion, "the outline refused a call");
    }
}

bool OutlineWriter::Near(sweep::IntPoint p) const
{
    // Widened to 64 bits first, so the difference of two far-apart coordinates cannot overflow.
    return std::abs(int64_t{m_current.x} - p.x) < m_snap && std::abs(int64_t{m_current.y} - p.y) < m_snap;
}

void OutlineWriter::GiveMove()
{
    if (!m_movePending)
        return;
    // Cleared before the call, so a move the host refuses is not sent twice.
    m_movePending = false;
    Host([&] { m_target->moveto(m_start.x / m_scale, m_start.y / m_scale); });
}

void OutlineWriter::BeginPath(const sweep::PathRecord&)
{
    Host([&] { m_target->BeginPath(); });
}

void OutlineWriter::EndPath(const sweep::PathRecord&)
{
    Host([&] { m_target->EndPath(); });
}

void OutlineWriter::MoveTo(sweep::IntPoint p, const sweep::PathRecord&)
{
    m_start = m_current = p;
    m_movePending = true;
}

void OutlineWriter::LineTo(sweep::IntPoint p, const sweep::PathRecord&)
{
    // A dropped point leaves m_current alone, so tiny steps add up until one is drawn.
    if (Near(p))
        return;
    GiveMove();
    m_current = p;
    Host([&] { m_target->lineto(p.x / m_scale, p.y / m_scale); });
}

void OutlineWriter::CurveTo(sweep::IntPoint c1, sweep::IntPoint c2, sweep::IntPoint p, const sweep::PathRecord&)
{
    // The controls count too: a loop ending where it began is still drawn.
    if (Near(c1) && Near(c2) && Near(p))
        return;
    GiveMove();
    m_current = p;
    Host([&] {
        m_target->curveto(c1.x / m_scale, c1.y / m_scale, c2.x / m_scale, c2.y / m_scale, p.x / m_scale,
                          p.y / m_scale);
    });
}

void OutlineWriter::ClosePath(const sweep::PathRecord&)
{
    // A move still pending means nothing was drawn, so there is no figure to close.
    if (!m_movePending && !m_suppressClose)
        Host([&] { m_target->closepath(); });
}

} // namespace skirtline::plugin
