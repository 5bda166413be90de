// Outline calls collected into whole paths: the current path is kept here
// and appended to the target when the next one begins, when it is closed, or
// at EndPath.
#include "Platform/Public/IPathGeometry.h"

PathOutlineInfo::PathOutlineInfo(IPathGeometry* target) : m_target(target)
{
    if (m_target != nullptr)
        m_target->AddRef();
}

PathOutlineInfo::~PathOutlineInfo()
{
    if (m_target != nullptr)
        m_target->Release();
}

void PathOutlineInfo::Flush(bool open)
{
    if (!m_points.empty() && m_target != nullptr)
        m_target->AppendPath(m_points, open ? kTrue : kFalse);
    m_points.clear();
}

void PathOutlineInfo::StartAt(const ZelPoint& p)
{
    Flush(true);
    m_points.push_back(ZelPathPoint(p));
    m_current = p;
    m_hasCurrent = true;
}

void PathOutlineInfo::BeginPath()
{
    m_points.clear();
    m_hasCurrent = false;
    if (m_target != nullptr)
        m_target->ClearPaths();
}

void PathOutlineInfo::moveto(ZelReal x, ZelReal y)
{
    StartAt(ZelPoint{x, y});
}

void PathOutlineInfo::lineto(ZelReal x, ZelReal y)
{
    const ZelPoint p{x, y};
    if (m_points.empty()) {
        // After a closepath the path goes on from the closed one's start.
        const bool fromCurrent = m_hasCurrent;
        StartAt(fromCurrent ? m_current : p);
        if (!fromCurrent)
            return;
    }
    m_points.push_back(ZelPathPoint(p));
    m_current = p;
}

void PathOutlineInfo::curveto(ZelReal x1, ZelReal y1, ZelReal x2, ZelReal y2, ZelReal x3, ZelReal y3)
{
    if (m_points.empty())
        StartAt(m_hasCurrent ? m_current : ZelPoint{x1, y1});
    ZelPathPoint& from = m_points.back();
    from.SetRightDirPoint(ZelPoint{x1, y1});
    if (from.GetAnchorType() == kLinePoint)
        from.SetAnchorType(kCornerPoint);
    const ZelPoint end{x3, y3};
    m_points.push_back(ZelPathPoint(end, ZelPoint{x2, y2}, end, kCornerPoint));
    m_current = end;
}

void PathOutlineInfo::closepath()
{
    if (m_points.empty())
        return;
    const ZelPoint first = m_points.front().GetAnchorPoint();
    if (m_points.size() > 1 && ZelPointsNearlyEqual(m_points.back().GetAnchorPoint(), first)) {
        const ZelPathPoint last = m_points.back();
        m_points.pop_back();
        ZelPathPoint& start = m_points.front();
        start.SetLeftDirPoint(last.GetLeftDirPoint());
        if (last.GetAnchorType() != kLinePoint && start.GetAnchorType() == kLinePoint)
            start.SetAnchorType(kCornerPoint);
    }
    Flush(false);
    m_current = first;
}

void PathOutlineInfo::EndPath()
{
    Flush(true);
}
