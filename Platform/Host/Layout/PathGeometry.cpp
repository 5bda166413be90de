#include "Platform/Host/Layout/PathGeometry.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {
namespace {

struct Path {
    std::vector<ZelPathPoint> points;
    bool open = true;
};

// Whether a direction point makes its side of a segment curved.
bool Bends(const ZelPathPoint& p, const ZelPoint& direction)
{
    return p.GetAnchorType() != kLinePoint && direction != p.GetAnchorPoint();
}

class CPathGeometry : public CZelImplementation<IPathGeometry> {
public:
    explicit CPathGeometry(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetNumPaths() override { return static_cast<int32_t>(m_paths.size()); }

    int32_t GetNumSegments(int32_t path) override
    {
        const Path* p = At(path);
        if (p == nullptr || p->points.size() < 2)
            return 0;
        const auto n = static_cast<int32_t>(p->points.size());
        return p->open ? n - 1 : n;
    }

    int32_t GetSegment(int32_t path, int32_t segment, std::vector<ZelPathPoint>& points) override
    {
        points.clear();
        if (segment < 0 || segment >= GetNumSegments(path))
            return kNoSegment;
        const Path& p = *At(path);
        const ZelPathPoint& start = p.points[segment];
        const ZelPathPoint& end = p.points[(segment + 1) % p.points.size()];
        points.push_back(start);
        points.push_back(end);
        return Bends(start, start.GetRightDirPoint()) || Bends(end, end.GetLeftDirPoint()) ? kCurvedSegment
                                                                                          : kStraightSegment;
    }

    bool16 IsPathOpen(int32_t path) override
    {
        const Path* p = At(path);
        return p != nullptr && p->open ? kTrue : kFalse;
    }

    bool16 CopyPathGeometry(IPathGeometry* source) override
    {
        if (source == nullptr)
            return kFalse;
        std::vector<Path> copy(static_cast<size_t>(std::max(0, source->GetNumPaths())));
        for (size_t i = 0; i < copy.size(); ++i) {
            source->GetPathPoints(static_cast<int32_t>(i), copy[i].points);
            copy[i].open = source->IsPathOpen(static_cast<int32_t>(i)) != kFalse;
        }
        m_paths = std::move(copy);
        MarkDirty();
        return kTrue;
    }

    void ClearPaths() override
    {
        m_paths.clear();
        MarkDirty();
    }

    int32_t AppendPath(const std::vector<ZelPathPoint>& points, bool16 open) override
    {
        m_paths.push_back({points, open != kFalse});
        MarkDirty();
        return static_cast<int32_t>(m_paths.size()) - 1;
    }

    bool16 GetPathPoints(int32_t path, std::vector<ZelPathPoint>& points) override
    {
        const Path* p = At(path);
        if (p == nullptr) {
            points.clear();
            return kFalse;
        }
        points = p->points;
        return kTrue;
    }

    // Paths count (int32), then per path: open (bool16), point count
    // (int32), the points. A count the rest of the stream cannot hold fails
    // the read and leaves no paths, so a damaged record reads as an item
    // without a path rather than as a guess.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t count = static_cast<int32_t>(m_paths.size());
        s->XferInt32(count);
        if (s->IsReading()) {
            m_paths.clear();
            if (count < 0 || !Holds(s, count, 4 + 1)) {
                s->SetFailed();
                return;
            }
            m_paths.resize(size_t(count));
        }
        for (Path& p : m_paths) {
            bool16 open = p.open ? kTrue : kFalse;
            s->XferBool16(open);
            int32_t n = static_cast<int32_t>(p.points.size());
            s->XferInt32(n);
            if (s->IsReading()) {
                p.open = open != kFalse;
                if (n < 0 || !Holds(s, n, ZelPathPoint::kStoredSize)) {
                    m_paths.clear();
                    s->SetFailed();
                    return;
                }
                p.points.resize(size_t(n));
            }
            for (ZelPathPoint& point : p.points)
                point.ReadWrite(s);
        }
        if (s->IsReading() && s->GetStreamState() == kStreamStateFailed)
            m_paths.clear();
    }

private:
    static bool Holds(IZelStream* s, int64_t count, int64_t each)
    {
        const int64_t left = s->Size() - s->Tell();
        return left >= 0 && count <= left / each;
    }

    const Path* At(int32_t path) const
    {
        return path >= 0 && path < static_cast<int32_t>(m_paths.size()) ? &m_paths[path] : nullptr;
    }

    std::vector<Path> m_paths;
};

} // namespace

std::string RegisterPathGeometryPart(HostRegistrar& r)
{
    r.Implementation<CPathGeometry>(kPathGeometryImpl);
    // The path page item: a page item of the layout structure whose shape is
    // its paths (in its inner coordinates, which are the pasteboard's).
    return r.Class(kSplineItemBoss, kInvalidClass,
                   {{IHierarchy::kDefaultIID.Get(), kHierarchyImpl.Get()},
                    {IGeometry::kDefaultIID.Get(), kGeometryImpl.Get()},
                    {0x119, kSubjectImpl.Get()},
                    {IPathGeometry::kDefaultIID.Get(), kPathGeometryImpl.Get()}});
}

} // namespace host
