// ArcscribePathGeometry: a self-contained copy of one path (anchors with
// direction points, open or closed) with the text range on it. Every
// position of text on a path is an arc length along this copy; curves are
// measured by their chords at the host's flatness of 0.01, so lengths,
// points and nearest positions agree with one another to the last bit.
//
// Direction: the text runs forward (towards growing arc lengths) when the
// orientation and the flip flag differ, backward when they are equal; an open
// path's orientation is always true. Direction angles are degrees, turned by
// 180 for a flipped geometry and again for a closed path of orientation
// false, so that they point the way the text reads.
//
// Tolerance 1e-8 throughout. The chords of curved segments are kept beside
// the points (derived, rebuilt after any change), so a query walks
// log(segments) + log(chords) instead of flattening every curve again.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelGeometry.h"

#include <vector>

namespace arcscribe {

constexpr double kEpsilon = 1e-8;

class ArcscribePathGeometry {
public:
    ArcscribePathGeometry() = default;
    // Path 0 of the geometry (nothing for null).
    explicit ArcscribePathGeometry(IPathGeometry* path);
    ArcscribePathGeometry(std::vector<ZelPathPoint> points, bool open);
    // Deep copies; the orientation is worked out again from the points.
    ArcscribePathGeometry(const ArcscribePathGeometry& other);
    ArcscribePathGeometry& operator=(const ArcscribePathGeometry& other);
    ArcscribePathGeometry(ArcscribePathGeometry&&) noexcept = default;
    ArcscribePathGeometry& operator=(ArcscribePathGeometry&&) noexcept = default;

    // Loads path 0 of the geometry: open flag, points, lengths, orientation.
    // Null leaves an open path without points.
    void SetFromPath(IPathGeometry* path);
    void SetFromPoints(std::vector<ZelPathPoint> points, bool open);
    // Clears the host geometry and writes this path as its path 0.
    void WriteToPath(IPathGeometry* path) const;

    bool IsOpen() const { return m_open; }
    const std::vector<ZelPathPoint>& GetPoints() const { return m_points; }
    const std::vector<double>& GetSegmentLengths() const { return m_segmentLengths; }
    int32_t SegmentCount() const { return static_cast<int32_t>(m_segmentLengths.size()); }

    double GetTotalLength() const { return m_totalLength; }
    // Length of the text range in text direction; on a closed path the range
    // may wrap through arc length 0.
    double GetTextLength() const;
    // Arc length of the middle of the text range.
    double GetMiddle() const;
    // Null leaves that end as it is.
    void SetStartEnd(const double* start, const double* end);
    void GetStartEnd(double* start, double* end) const;
    double GetStart() const { return m_start; }
    double GetEnd() const { return m_end; }

    bool16 GetFlip() const { return m_flip ? kTrue : kFalse; }
    void SetFlip(bool16 flip) { m_flip = flip != kFalse; }
    bool16 GetOrientation() const { return m_orientation ? kTrue : kFalse; }
    bool IsForward() const { return m_orientation != m_flip; }

    // The point at arc length s and, when angle is given, the text direction
    // there. Past every segment (or with none): (0, 0) and angle 0.
    ZelPoint PointAtLength(double s, double* angle = nullptr) const;
    // Arc length at distance o from the start, in text direction (wrapped
    // once into the path).
    double PositionAtOffset(double o) const;
    // Distance of arc length s from the start, in text direction.
    double OffsetFromStart(double s) const;
    ZelPoint PointAtOffset(double o, double* angle = nullptr) const;
    bool16 IsInRange(double s) const;

    // The nearest point of the path to p, its distance and, when asked, the
    // side angle of p against the winning chord (normalised as directions).
    // A path without segments answers (0, 0).
    ZelPoint NearestPoint(const ZelPoint& p, double* distance = nullptr, double* sideAngle = nullptr) const;
    double NearestPosition(const ZelPoint& p, double* sideAngle = nullptr) const;
    double NearestOffset(const ZelPoint& p) const { return OffsetFromStart(NearestPosition(p)); }
    // 1 or 0: the side of the path p lies on, seen in text direction; p
    // becomes its nearest point.
    int32_t SideOf(ZelPoint& p) const;
    // A range of the given length centred at the point of the path nearest
    // to p, kept on an open path and pulled 0.1 apart on a closed one.
    void CenterRange(double length, const ZelPoint& p, double* start, double* end) const;
    // Start and end from source's range, moved across the path by distance.
    void TransferRange(const ArcscribePathGeometry& source, double distance);
    // The point of this geometry that corresponds to p of source, moved by
    // distance across source's path.
    ZelPoint MapPointAcross(const ArcscribePathGeometry& source, double distance, const ZelPoint& p) const;

    // open (bool16), totalLength (real), flip (bool16), orientation (bool16),
    // start, end (real), point count (int32), the points, segment-length
    // count (int32), the lengths. A count that the rest of the stream cannot
    // hold, or segment lengths that do not match the points, fail the
    // stream and leave an open path without points.
    void ReadWrite(IZelStream* s);

    bool operator==(const ArcscribePathGeometry& other) const;

private:
    struct Chords {
        std::vector<ZelPoint> points; // 2^k + 1
        std::vector<double> sums;     // running chord lengths, sums[j] after chord j
        std::vector<double> angles;   // VectorAngle of chord j, before normalising
    };
    struct Hit {
        ZelPoint point{};
        double distance = 0;
        double position = 0;
        ZelPoint chordStart{};
        ZelPoint chordEnd{};
        bool found = false;
    };

    bool IsStraight(int32_t segment) const;
    void ControlPoints(int32_t segment, ZelPoint out[4]) const;
    void ComputeLengths();
    bool ComputeOrientation() const;
    double Normalize(double angle) const;
    double Wrap(double s) const;
    const Chords& ChordsOf(int32_t segment) const;
    void BuildCache() const;
    Hit Nearest(const ZelPoint& p) const;
    void ResetToEmpty();

    bool m_open = true;
    bool m_flip = false;
    // Open paths are always true; a closed path's turning sense.
    bool m_orientation = true;
    double m_start = 0;
    double m_end = 0;
    double m_totalLength = 0;
    std::vector<double> m_segmentLengths;
    std::vector<ZelPathPoint> m_points;

    // Derived from the points and lengths: running sums of the segment
    // lengths and the chords of curved segments.
    mutable bool m_cacheReady = false;
    mutable std::vector<double> m_segmentSums;
    // VectorAngle of each straight segment, before normalising.
    mutable std::vector<double> m_segmentAngles;
    mutable std::vector<Chords> m_chords;
};

} // namespace arcscribe
