/*
 * Works out where the parallel lines of a table stroke run and writes them as path calls to a
 * graphics port. A geometry holds its lines as fractions of the stroke's weight, and its methods
 * scale them by the weight they are given. The caller begins a path for one line, adds that line
 * of each segment and strokes the path itself. Within a segment the sideways shift comes first,
 * then the ends move along the shifted line, and last come the bars, measured from the unshifted
 * ends.
 */
#include "Required/Gridmere/draw/StrokeGeometry.h"

#include <cmath>

namespace gridmere {

namespace {

constexpr double kTolerance = 1e-8;

// The widths are these decimals, not thirds or sevenths: stored documents
// and their printed output were made with them. Every offset is derived:
// the last line ends at the band's far edge, a middle line is centred.
constexpr double kThird = 0.333, kSixth = 0.167, kHalf = 0.5, kTwoSevenths = 0.286, kSeventh = 0.143;
// Offset of a line that ends at the far edge: a width of 0.333 starts at 0.667, so the two add up
// to 1.
constexpr double Last(double width) { return 1 - width; }
constexpr double Middle(double width) { return (1 - width) / 2; }

const char* const kNames[kStrokeTypeCount] = {"None",      "Solid",     "ThickThick",     "ThinThin",
                                              "ThickThin", "ThinThick", "ThickThinThick", "ThinThickThin"};

} // namespace

const char* StrokeTypeName(int32_t type) { return type >= 0 && type < kStrokeTypeCount ? kNames[type] : nullptr; }

DirectionLine DirectionLine::Through(const ZelPoint& a, const ZelPoint& b)
{
    DirectionLine l;
    l.through = a;
    const double dx = double(b.x) - double(a.x);
    if (std::fabs(dx) < kTolerance)
        l.vertical = true;
    else
        l.slope = (double(b.y) - double(a.y)) / dx;
    return l;
}

DirectionLine DirectionLine::PerpendicularAt(const ZelPoint& p) const
{
    DirectionLine l;
    l.through = p;
    if (vertical)
        l.slope = 0;
    else if (std::fabs(slope) < kTolerance)
        l.vertical = true;
    else
        l.slope = -1 / slope;
    return l;
}

double DirectionLine::SolveForY(double x) const
{
    return vertical ? double(through.y) : double(through.y) + slope * (x - double(through.x));
}

ZelPoint MoveAlongLine(const DirectionLine& line, const ZelPoint& p, double d)
{
    if (std::fabs(d) < kTolerance)
        return p;
    if (line.vertical)
        return {p.x, double(p.y) + d};
    const double m = line.slope;
    if (std::fabs(m) < kTolerance)
        return {double(p.x) + d, p.y};
    return {double(p.x) + d / std::sqrt(1 / (m * m + 1)), line.SolveForY(p.x)};
}

// Copies the specs, so the caller's array may go afterwards. count must not exceed 3, the size of
// m_lines; entries past count stay zero.
StrokeGeometry::StrokeGeometry(const LineSpec* lines, int32_t count) : m_lines{}, m_count(count)
{
    for (int32_t i = 0; i < count; ++i)
        m_lines[i] = lines[i];
}

void StrokeGeometry::GetLine(int32_t i, double& offset, double& width) const
{
    if (i < 0 || i >= m_count) {
        offset = 0, width = 1;
        return;
    }
    offset = m_lines[i].offset;
    width = m_lines[i].width;
}

double StrokeGeometry::NearEdge(int32_t i, double w) const
{
    double o, t;
    GetLine(i, o, t);
    return o * w;
}

double StrokeGeometry::FarEdge(int32_t i, double w) const
{
    double o, t;
    GetLine(i, o, t);
    return (o + t) * w;
}

double StrokeGeometry::Thickness(int32_t i, double w) const
{
    double o, t;
    GetLine(i, o, t);
    return t * w;
}

double StrokeGeometry::CentreOffset(int32_t i, double w) const
{
    double o, t;
    GetLine(i, o, t);
    // The line's middle, o + t / 2, less the band's middle, 1 / 2, times w. ThinThin's first line
    // at 6 gives (0 + 0.167 - 1) * 6 / 2 = -2.499.
    return (2 * o + t - 1) * w / 2;
}

void StrokeGeometry::BeginBand(IGraphicsPort* port, double w) const
{
    port->NewPath();
    port->SetLineWidth(w);
    port->SetLineCap(0);
}

void StrokeGeometry::BeginLine(IGraphicsPort* port, double w, int32_t i) const
{
    port->NewPath();
    port->SetLineWidth(m_count > 1 ? Thickness(i, w) : w);
    port->SetLineCap(0);
}

void StrokeGeometry::AddCentreLine(IGraphicsPort* port, const ZelPoint& p0, const ZelPoint& p1)
{
    port->MoveTo(p0.x, p0.y);
    port->LineTo(p1.x, p1.y);
}

// Moves e in place by d, whose sign follows the coordinates and not which end it is: a positive d
// shortens a start at the smaller x but lengthens an end at the larger one.
void StrokeGeometry::TreatEnd(StrokeEnd& e, const DirectionLine& line, double w, int32_t i) const
{
    const int32_t c = e.code, n = m_count;
    double d;
    if (c > 512) {
        return;
    } else if (c <= 32) {
        const int32_t j = (c & 0x12) ? i : n - 1 - i;
        const int32_t mask = (c & 0x01) ? 0x0A : 0x18;
        d = (c & mask) ? NearEdge(j, w) : FarEdge(j, w) - w;
    } else {
        const bool mid = n % 2 == 1 && i == n / 2;
        if (c == 64 || c == 256) {
            // Mirror lines use one and the same edge, so both are moved alike: at weight 6 both
            // ThinThin lines take 1.002 - 6 = -4.998.
            const int32_t j = i >= n / 2 ? n - 1 - i : i;
            d = (mid ? NearEdge(j, w) : FarEdge(j, w)) - w;
        } else {
            const int32_t j = i < n / 2 ? n - 1 - i : i;
            d = mid ? FarEdge(j, w) : NearEdge(j, w);
        }
    }
    e.point = MoveAlongLine(line, e.point, d);
}

void StrokeGeometry::AddEndBar(IGraphicsPort* port, const StrokeEnd& e, const ZelPoint& other, double w,
                               int32_t i) const
{
    const int32_t c = e.code, n = m_count;
    if (c <= 32 || c > 512)
        return;
    const bool farBar = c == 64 || c == 256;
    // Two lines split the bars between them; a middle or single line passes both tests and so
    // draws a bar for either group of codes.
    if (farBar ? !(i >= n / 2) : !(i < n / 2 + n % 2))
        return;
    // The bar lies as far from the end as the line's centre from its band edge: C = -2.499 at 6
    // gives r = 3 - 2.499 = 0.501.
    const double r = farBar ? CentreOffset(i, w) - w / 2 : w / 2 + CentreOffset(i, w);
    const ZelPoint p = MoveAlongLine(DirectionLine::Through(e.point, other), e.point, r);
    const DirectionLine q = DirectionLine::Through(e.point, other).PerpendicularAt(p);
    const ZelPoint from = MoveAlongLine(q, p, w / 2), to = MoveAlongLine(q, p, -w / 2);
    port->MoveTo(from.x, from.y);
    port->LineTo(to.x, to.y);
}

void StrokeGeometry::AddSegmentLine(IGraphicsPort* port, const StrokeSegment& s, double w, int32_t i) const
{
    StrokeEnd a = s.start, b = s.end;
    if (m_count > 1) {
        const double c = CentreOffset(i, w);
        const DirectionLine ab = DirectionLine::Through(a.point, b.point);
        a.point = MoveAlongLine(ab.PerpendicularAt(a.point), a.point, c);
        b.point = MoveAlongLine(ab.PerpendicularAt(b.point), b.point, c);
        // TreatEnd needs the line through the shifted points: on a slope MoveAlongLine takes y
        // from the line it is given, and ab would put the point at the centre line's y instead.
        const DirectionLine shifted = DirectionLine::Through(a.point, b.point);
        TreatEnd(a, shifted, w, i);
        TreatEnd(b, shifted, w, i);
    }
    port->MoveTo(a.point.x, a.point.y);
    port->LineTo(b.point.x, b.point.y);
    AddEndBar(port, s.start, s.end.point, w, i);
    AddEndBar(port, s.end, s.start.point, w, i);
}

const StrokeGeometry& GetStrokeGeometry(int32_t type)
{
    using L = StrokeGeometry::LineSpec;
    static const L kSingle[] = {{0, 1}};
    // Rows follow the types from ThickThick on, since the lookup uses type - 2 as the index;
    // two-line rows leave their third entry zero and kCounts leaves it out.
    static const L kLines[6][3] = {
        {{0, kThird}, {Last(kThird), kThird}, {}},
        {{0, kSixth}, {Last(kSixth), kSixth}, {}},
        {{0, kHalf}, {Last(kSixth), kSixth}, {}},
        {{0, kSixth}, {Last(kHalf), kHalf}, {}},
        {{0, kTwoSevenths}, {Middle(kSeventh), kSeventh}, {Last(kTwoSevenths), kTwoSevenths}},
        {{0, kSeventh}, {Middle(kTwoSevenths), kTwoSevenths}, {Last(kSeventh), kSeventh}},
    };
    static const int32_t kCounts[6] = {2, 2, 2, 2, 3, 3};
    static const StrokeGeometry single(kSingle, 1);
    if (type < kStrokeThickThick || type > kStrokeThinThickThin)
        return single;
    // Function statics: each made on first use, thread-safe, kept to the end.
    static const StrokeGeometry byType[6] = {
        {kLines[0], kCounts[0]}, {kLines[1], kCounts[1]}, {kLines[2], kCounts[2]},
        {kLines[3], kCounts[3]}, {kLines[4], kCounts[4]}, {kLines[5], kCounts[5]},
    };
    return byType[type - kStrokeThickThick];
}

} // namespace gridmere
