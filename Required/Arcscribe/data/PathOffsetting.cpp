/*
 * Moves a path geometry sideways by a distance and puts the result in its place. OffsetGeometry
 * settles the sign of the distance, writes the path to a scratch object, has the offset service
 * outline it into a second one and reads that back through JoinPieces as one point list. The
 * direction of a closed contour, the flip and the start and end are then carried over. The
 * geometry is assigned last, so a false return leaves it as it was.
 */
#include "Required/Arcscribe/data/PathOffsetting.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

#include <algorithm>

namespace arcscribe {

namespace {

// The service hands an offset back in pieces where it cut the contour
// (inner corners): pieces that meet end to start are one path again.
std::vector<ZelPathPoint> JoinPieces(IPathGeometry* result, bool* closes)
{
    std::vector<ZelPathPoint> joined, piece;
    for (int32_t i = 0; i < result->GetNumPaths(); ++i) {
        result->GetPathPoints(i, piece);
        if (piece.empty())
            continue;
        if (!joined.empty() && !ZelPointsNearlyEqual(joined.back().GetAnchorPoint(), piece.front().GetAnchorPoint()))
            break; // a second figure: the first one is the offset
        if (!joined.empty()) {
            // The shared point takes the first piece's incoming and the next
            // one's outgoing direction.
            ZelPathPoint& seam = joined.back();
            seam.SetRightDirPoint(piece.front().GetRightDirPoint());
            // Two line points stay a line point, and a line point meeting any other kind becomes a
            // corner; otherwise the first piece's type stands.
            if (seam.GetAnchorType() == kLinePoint || piece.front().GetAnchorType() == kLinePoint)
                seam.SetAnchorType(seam.GetAnchorType() == kLinePoint && piece.front().GetAnchorType() == kLinePoint ? kLinePoint
                                                                                                                     : kCornerPoint);
            // Leaves out the point both pieces share: pieces of 4 and 3 points join to 6.
            joined.insert(joined.end(), piece.begin() + 1, piece.end());
        } else {
            joined = piece;
        }
        if (result->IsPathOpen(i) == kFalse)
            *closes = true;
    }
    // An end lying on the start closes the figure. The doubled last point goes, but its incoming
    // direction moves to the first, or the closing segment would lose its shape. At least two
    // points remain.
    if (joined.size() > 2 && ZelPointsNearlyEqual(joined.back().GetAnchorPoint(), joined.front().GetAnchorPoint())) {
        joined.front().SetLeftDirPoint(joined.back().GetLeftDirPoint());
        joined.pop_back();
        *closes = true;
    }
    return joined;
}

void Reverse(std::vector<ZelPathPoint>& points)
{
    std::reverse(points.begin(), points.end());
    for (ZelPathPoint& p : points) {
        // Walking the path backwards makes each point's outgoing direction its incoming one, so
        // the two swap.
        const ZelPoint left = p.GetLeftDirPoint();
        p.SetLeftDirPoint(p.GetRightDirPoint());
        p.SetRightDirPoint(left);
    }
}

} // namespace

bool OffsetGeometry(ArcscribePathGeometry& g, double d, int32_t joinKind, double miterLimit)
{
    if (std::fabs(d) < kEpsilon)
        return true;
    if (g.GetFlip())
        d = -d;
    const bool open = g.IsOpen();
    // Both sign changes can apply and then cancel: with d = 5, a flipped closed contour whose
    // orientation is false is offset by 5 again.
    if (!open && !g.GetOrientation())
        d = -d;
    InterfacePtr<IPathGeometry> source(CreateObjectTyped<IPathGeometry>(kArcscribeScratchPathBoss));
    InterfacePtr<IPathGeometry> result(CreateObjectTyped<IPathGeometry>(kArcscribeScratchPathBoss));
    InterfacePtr<IPathOffsetter> offsetter(CreateObjectTyped<IPathOffsetter>(kPathOffsetterBoss));
    if (!source || !result || !offsetter)
        return false;
    g.WriteToPath(source);
    {
        PathOutlineInfo into(result);
        if (offsetter->OffsetContour(source, &into, d, 1, joinKind, 0, miterLimit, 1) != 0)
            return false;
    }
    bool closes = false;
    std::vector<ZelPathPoint> points = JoinPieces(result, &closes);
    if (points.size() < 2)
        return false;
    double start = 0, end = 0;
    g.GetStartEnd(&start, &end);
    const bool flip = g.GetFlip() != kFalse, orientation = g.GetOrientation() != kFalse;
    ArcscribePathGeometry moved(points, open && !closes);
    // The sign of d depends on a closed contour's orientation, so one that came back running the
    // other way is reversed to keep the original direction.
    if (!moved.IsOpen() && !open && moved.GetOrientation() != orientation) {
        Reverse(points);
        moved.SetFromPoints(points, false);
    }
    moved.SetFlip(flip ? kTrue : kFalse);
    moved.SetStartEnd(&start, &end);
    g = std::move(moved);
    return true;
}

} // namespace arcscribe
