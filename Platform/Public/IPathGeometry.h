// Path geometry: an item's paths as anchor points with direction points, in
// points (y grows downwards, as everywhere in the host). IPathGeometry
// (0x16cf, the host's implementation 0x162b) reads and replaces them;
// PathOutlineInfo writes outline calls (moveto, lineto, curveto, closepath)
// into a geometry, so a producer of outlines need not know the point model.
//
// A path of n points has n - 1 segments when open and n when closed (the last
// one back to the first point); fewer than two points make no segment.
// Segment j runs from point j to point j + 1: straight when neither end has a
// direction line on the segment's side, curved otherwise.
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"

#include <vector>

// How a point's direction lines count: a plain point (kLinePoint) has none,
// whatever its direction points hold.
enum ZelAnchorType : int32_t {
    kSmoothPoint = 0, // the two direction lines are collinear
    kCornerPoint = 1, // the two direction lines are independent
    kLinePoint = 2,   // no direction lines: segments leave it straight
};

class ZelPathPoint {
public:
    ZelPathPoint() = default;
    // A plain point at anchor.
    explicit ZelPathPoint(const ZelPoint& anchor) : m_anchor(anchor), m_left(anchor), m_right(anchor) {}
    ZelPathPoint(const ZelPoint& anchor, const ZelPoint& left, const ZelPoint& right, int32_t type)
        : m_anchor(anchor), m_left(left), m_right(right), m_type(type)
    {
    }

    const ZelPoint& GetAnchorPoint() const { return m_anchor; }
    // The direction point on the side of the segment that ends here.
    const ZelPoint& GetLeftDirPoint() const { return m_left; }
    // The direction point on the side of the segment that starts here.
    const ZelPoint& GetRightDirPoint() const { return m_right; }
    int32_t GetAnchorType() const { return m_type; }

    void SetAnchorPoint(const ZelPoint& p) { m_anchor = p; }
    void SetLeftDirPoint(const ZelPoint& p) { m_left = p; }
    void SetRightDirPoint(const ZelPoint& p) { m_right = p; }
    void SetAnchorType(int32_t type) { m_type = type; }

    // The stored form: anchor, left and right direction points (x, y reals
    // each), then the anchor type (int32): kStoredSize bytes.
    static constexpr int64_t kStoredSize = 6 * 8 + 4;
    void ReadWrite(IZelStream* s)
    {
        for (ZelPoint* p : {&m_anchor, &m_left, &m_right}) {
            double x = p->x, y = p->y;
            s->XferReal(x);
            s->XferReal(y);
            *p = ZelPoint{x, y};
        }
        s->XferInt32(m_type);
    }
    // Points compare as ZelPoints do (within 1e-8), types exactly.
    bool operator==(const ZelPathPoint& o) const
    {
        return m_type == o.m_type && ZelPointsNearlyEqual(m_anchor, o.m_anchor) &&
               ZelPointsNearlyEqual(m_left, o.m_left) && ZelPointsNearlyEqual(m_right, o.m_right);
    }

private:
    ZelPoint m_anchor;
    ZelPoint m_left;
    ZelPoint m_right;
    int32_t m_type = kLinePoint;
};

enum ZelSegmentKind : int32_t {
    kNoSegment = -1,
    kStraightSegment = 0,
    kCurvedSegment = 1,
};

constexpr ImplementationID kPathGeometryImpl{0x162b};

// The host's path page item (a spline item the user drew): the layout
// structure's hierarchy 0x2c04, bounds 0x16ca, subject 0x119 and its paths
// (IPathGeometry 0x16cf, stored with the document).
constexpr ClassID kSplineItemBoss{0x6201};

class IPathGeometry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16cf};
    virtual int32_t GetNumPaths() = 0;                       // 3
    virtual int32_t GetNumSegments(int32_t path) = 0;        // 4: 0 for a path that is not there
    // 5: the segment's kind; points receives its start and end point (two
    // entries), or nothing with kNoSegment for a segment that is not there.
    virtual int32_t GetSegment(int32_t path, int32_t segment, std::vector<ZelPathPoint>& points) = 0;
    virtual bool16 IsPathOpen(int32_t path) = 0;             // 6: kFalse for a path that is not there
    // 7: this geometry becomes a copy of source's (kFalse for a null source,
    // which changes nothing).
    virtual bool16 CopyPathGeometry(IPathGeometry* source) = 0;
    virtual void ClearPaths() = 0;                           // 8
    // 9: appends a path and answers its index.
    virtual int32_t AppendPath(const std::vector<ZelPathPoint>& points, bool16 open) = 0;
    // 10: the path's points (nothing, kFalse, for a path that is not there).
    virtual bool16 GetPathPoints(int32_t path, std::vector<ZelPathPoint>& points) = 0;

protected:
    ~IPathGeometry() = default;
};

// "Set Path Points" (host-private class 0x7fa10): path n of every item of
// its item list takes the points and open flag of its data
// (IPathPointsCmdData 0x7fa11); a path that is not there, or data without
// points, changes nothing (no step of its own). Path kWholeItemPath (-1)
// makes the points each item's only path, its paths before dropped, and
// the item's bounds (0x16ca) the box of the points, direction points
// included. Each changed item's subject
// (0x119) is told under IPathGeometry's IID, the command's class as the
// change and the command as the changer: while the command does (inside its
// step, so what observers do in answer joins it; its state kDoing), and
// after its undo and redo. Undo is the host's (the paths are stored).
constexpr ClassID kSetPathPointsCmdBoss{0x7fa10};
constexpr int32_t kWholeItemPath = -1;

class IPathPointsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fa11};
    virtual void Set(int32_t path, const std::vector<ZelPathPoint>& points, bool16 open) = 0; // 3
    virtual int32_t GetPath() = 0;                                                          // 4
    virtual const std::vector<ZelPathPoint>& GetPoints() = 0;                               // 5
    virtual bool16 IsOpen() = 0;                                                            // 6

protected:
    ~IPathPointsCmdData() = default;
};

// Outline calls into a geometry, coordinates in points. BeginPath empties the
// target; moveto starts a path (the previous one stays open); closepath
// closes the current path, merging a last point that repeats the first;
// EndPath writes what is pending. A lineto or curveto without a current
// point starts a path there. The target is held, not owned; it must outlive
// the outline.
class PathOutlineInfo {
public:
    explicit PathOutlineInfo(IPathGeometry* target);
    virtual ~PathOutlineInfo();
    PathOutlineInfo(const PathOutlineInfo&) = delete;
    PathOutlineInfo& operator=(const PathOutlineInfo&) = delete;

    virtual void BeginPath();
    virtual void moveto(ZelReal x, ZelReal y);
    virtual void lineto(ZelReal x, ZelReal y);
    virtual void curveto(ZelReal x1, ZelReal y1, ZelReal x2, ZelReal y2, ZelReal x3, ZelReal y3);
    virtual void closepath();
    virtual void EndPath();

private:
    void Flush(bool open);
    void StartAt(const ZelPoint& p);

    IPathGeometry* m_target;
    std::vector<ZelPathPoint> m_points;
    bool m_hasCurrent = false;
    ZelPoint m_current{};
};
