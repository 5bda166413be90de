// Stroke types of tables and how a stroke of weight W is drawn: one, two or
// three parallel lines inside the band of width W, each straight segment
// placed per line and its ends shortened, lengthened or closed by a cross
// bar according to the end codes the stroke collector chooses.
//
// Coordinates: the near side of a band is the side of smaller y (horizontal
// strokes) or smaller x (vertical ones). Segment ends lie on the band's
// centre line; a line's centre lies C_i from it, negative on the near side.
#pragma once

#include "Platform/Public/IImages.h"
#include "Platform/Public/ZelGeometry.h"

#include <cstdint>

namespace gridmere {

// The stroke types, as ITableAttrStrokeType holds them.
enum StrokeType : int32_t {
    kStrokeNone = 0,
    kStrokeSolid = 1,
    kStrokeThickThick = 2,
    kStrokeThinThin = 3,
    kStrokeThickThin = 4,
    kStrokeThinThick = 5,
    kStrokeThickThinThick = 6,
    kStrokeThinThickThin = 7,
};
constexpr int32_t kStrokeTypeCount = 8;

// "None", "Solid", ... for 0..7; null for other values.
const char* StrokeTypeName(int32_t type);

// End codes. 1024 and 2048 leave an end as it is; codes up to 32 (1, 2, 3,
// 4, 5, 8, 9, 16, 17) move it by a line's own offset (an offset end); 64,
// 128, 256 and 512 move it and close the band with a cross bar (a barred
// end).
constexpr int32_t kStrokeEndStraight = 1024;
constexpr int32_t kStrokeEndPlain = 2048;

struct StrokeEnd {
    ZelPoint point;
    int32_t code = kStrokeEndPlain;
};

struct StrokeSegment {
    StrokeEnd start;
    StrokeEnd end;
};

// A direction line: through a point, vertical or of a slope.
struct DirectionLine {
    ZelPoint through;
    bool vertical = false;
    double slope = 0;

    // The line through a and b (vertical when their x are within 1e-8).
    static DirectionLine Through(const ZelPoint& a, const ZelPoint& b);
    // The perpendicular to this line through p.
    DirectionLine PerpendicularAt(const ZelPoint& p) const;
    // The y of the line at x (its point's y for a vertical line).
    double SolveForY(double x) const;
};

// p moved by d along the line: vertical lines move y, flat ones (|slope| <
// 1e-8) x; on a sloped line x moves by d·sqrt(1 + slope²) and y becomes
// the line's y at p's own x, so that a point shifted along the
// perpendicular of a diagonal stays on the diagonal's horizontal. Positive
// d moves toward larger x (larger y on a vertical line).
ZelPoint MoveAlongLine(const DirectionLine& line, const ZelPoint& p, double d);

class StrokeGeometry {
public:
    struct LineSpec {
        double offset; // from the band's near edge, a fraction of W
        double width;  // a fraction of W
    };

    int32_t GetLineCount() const { return m_count; }
    // Line i's offset and width as fractions of W; (0, 1) for a line this
    // geometry does not have (and for every line of the single-line one).
    void GetLine(int32_t i, double& offset, double& width) const;

    // Quantities of line i at weight W, in points.
    double NearEdge(int32_t i, double w) const;  // N_i
    double FarEdge(int32_t i, double w) const;   // F_i
    double Thickness(int32_t i, double w) const; // T_i
    double CentreOffset(int32_t i, double w) const; // C_i

    // A new path for the band of full weight (the gap colour under the lines).
    void BeginBand(IGraphicsPort* port, double w) const;
    // A new path for line i: its thickness (W for a single line), butt caps.
    void BeginLine(IGraphicsPort* port, double w, int32_t i) const;
    // The unshortened centre line of a segment.
    static void AddCentreLine(IGraphicsPort* port, const ZelPoint& p0, const ZelPoint& p1);
    // Line i of the segment, shifted to the line's centre, its ends treated
    // by their codes, and the cross bars of barred ends.
    void AddSegmentLine(IGraphicsPort* port, const StrokeSegment& s, double w, int32_t i) const;

    StrokeGeometry(const LineSpec* lines, int32_t count);

private:
    void TreatEnd(StrokeEnd& e, const DirectionLine& line, double w, int32_t i) const;
    void AddEndBar(IGraphicsPort* port, const StrokeEnd& e, const ZelPoint& other, double w, int32_t i) const;

    LineSpec m_lines[3];
    int32_t m_count;
};

// The shared geometry of a type: one per type 2..7, one single line for
// every other value; made on first use, kept until the plug-in goes.
const StrokeGeometry& GetStrokeGeometry(int32_t type);

} // namespace gridmere
