// The geometry along a path: its rules as a table of queries on small
// paths, its stream form (and the counts a read checks), and lengths,
// points and nearest positions on random cubic paths against lib2geom.
#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Required/Arcscribe/geometry/ArcscribeRange.h"

#include <2geom/bezier-curve.h>
#include <2geom/path.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace arcscribe {
namespace {

// A point given by its anchor alone. The expected values below rely on the segment between two
// such points being straight.
ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

// Squares of side 25 (length 100): clockwise on the page (y grows
// downwards) and the same square drawn the other way; a straight open line of
// 100; a path of one point.
ArcscribePathGeometry Square(bool clockwise)
{
    // Arc lengths run along the top edge from 0 to 25, down the right edge to 50, back along the
    // bottom to 75 and up the left edge to 100. The last side comes from open being false, not
    // from a repeated anchor.
    if (clockwise)
        return ArcscribePathGeometry({Plain(0, 0), Plain(25, 0), Plain(25, 25), Plain(0, 25)}, false);
    // The first anchor is the same, but the left edge now holds arc lengths 0 to 25 and the top
    // edge 75 to 100, so one arc length names different places on the two squares.
    return ArcscribePathGeometry({Plain(0, 0), Plain(0, 25), Plain(25, 25), Plain(25, 0)}, false);
}
// Lies on the x axis from 0, so an arc length and its x coordinate are the same number.
ArcscribePathGeometry Line() { return ArcscribePathGeometry({Plain(0, 0), Plain(100, 0)}, true); }
// One anchor makes no segment, which brings out the answers for a path without length.
ArcscribePathGeometry OnePoint() { return ArcscribePathGeometry({Plain(7, 7)}, true); }

// Total, TextLength, Middle, Orientation and Forward take no argument; their rows leave x and y at
// 0.
enum class Op { Total, TextLength, Middle, InRange, PointX, PointY, Angle, PositionAtOffset, OffsetFromStart, NearestPosition, SideOf, Orientation, Forward };

// A row holds a function that makes the path, not a path, so Evaluate can set the flip and the
// range on a fresh geometry without touching other rows.
struct Query {
    const char* what;
    ArcscribePathGeometry (*path)();
    bool flip;
    // A start above the end is a valid range: forward text on a closed path then wraps through 0,
    // and for backward text, such as the flipped line's 80 to 20, it is the plain case.
    double start, end;
    Op op;
    double x, y; // the argument: an arc length or offset in x, or a point
    // Flags are expected as 1 or 0 and angles in degrees, so one tolerance check serves every kind
    // of answer.
    double expected;
};

ArcscribePathGeometry Cw() { return Square(true); }
ArcscribePathGeometry Ccw() { return Square(false); }

// The wrapped rows follow from a length of 100: forward from 90 to 10 is 10 + 10 = 20, the middle
// is 100, which is 0 again, and offset 15 is 105, hence 5. Backward text subtracts instead: 10 -
// 15 = -5, hence 95. Angles begin with the drawing direction: the counter-clockwise square's left
// edge is drawn down the page at 90 and gains 180 for its orientation, hence 270.
const Query kQueries[] = {
    {"one point: no length", OnePoint, false, 0, 0, Op::Total, 0, 0, 0},
    {"one point: point x", OnePoint, false, 0, 0, Op::PointX, 0, 0, 0},
    {"one point: point y", OnePoint, false, 0, 0, Op::PointY, 0, 0, 0},
    {"one point: nearest", OnePoint, false, 0, 0, Op::NearestPosition, 7, 7, 0},
    {"clockwise square turns true", Cw, false, 0, 0, Op::Orientation, 0, 0, 1},
    {"counter-clockwise square turns false", Ccw, false, 0, 0, Op::Orientation, 0, 0, 0},
    {"clockwise: text forward", Cw, false, 0, 0, Op::Forward, 0, 0, 1},
    {"counter-clockwise: text backward", Ccw, false, 0, 0, Op::Forward, 0, 0, 0},
    {"counter-clockwise flipped: forward", Ccw, true, 0, 0, Op::Forward, 0, 0, 1},
    {"square length", Cw, false, 0, 0, Op::Total, 0, 0, 100},
    {"wrapped range: length", Cw, false, 90, 10, Op::TextLength, 0, 0, 20},
    {"wrapped range: 95 inside", Cw, false, 90, 10, Op::InRange, 95, 0, 1},
    {"wrapped range: 5 inside", Cw, false, 90, 10, Op::InRange, 5, 0, 1},
    {"wrapped range: 50 outside", Cw, false, 90, 10, Op::InRange, 50, 0, 0},
    {"wrapped range: past the path", Cw, false, 90, 10, Op::InRange, 100.5, 0, 0},
    {"wrapped range: middle at 0", Cw, false, 90, 10, Op::Middle, 0, 0, 0},
    {"wrapped range: offset 15 wraps to 5", Cw, false, 90, 10, Op::PositionAtOffset, 15, 0, 5},
    {"wrapped range: 5 is 15 from the start", Cw, false, 90, 10, Op::OffsetFromStart, 5, 0, 15},
    {"the start is offset 0 on a closed path", Cw, false, 90, 10, Op::OffsetFromStart, 90, 0, 0},
    {"backward: offset 15 wraps to 95", Ccw, false, 10, 90, Op::PositionAtOffset, 15, 0, 95},
    {"backward: text length", Ccw, false, 10, 90, Op::TextLength, 0, 0, 20},
    {"clockwise top edge runs at 0 degrees", Cw, false, 0, 0, Op::Angle, 5, 0, 0},
    {"clockwise right edge runs at 90", Cw, false, 0, 0, Op::Angle, 30, 0, 90},
    {"counter-clockwise left edge reads at 270", Ccw, false, 0, 0, Op::Angle, 5, 0, 270},
    {"flipped clockwise top edge reads at 180", Cw, true, 0, 0, Op::Angle, 5, 0, 180},
    {"point on the second edge", Cw, false, 0, 0, Op::PointY, 30, 0, 5},
    {"nearest on the left edge", Ccw, false, 0, 0, Op::NearestPosition, -5, 12.5, 12.5},
    {"outside the clockwise square: side 0", Cw, false, 0, 0, Op::SideOf, 12.5, -5, 0},
    {"inside the clockwise square: side 1", Cw, false, 0, 0, Op::SideOf, 12.5, 5, 1},
    // The side is that of the drawing direction, whichever way text runs:
    // 0 on the left of it as seen on the page.
    {"outside the counter-clockwise square: side 1", Ccw, false, 0, 0, Op::SideOf, -5, 12.5, 1},
    {"inside the counter-clockwise square: side 0", Ccw, false, 0, 0, Op::SideOf, 5, 12.5, 0},
    {"flipped: the other side", Cw, true, 0, 0, Op::SideOf, 12.5, -5, 1},
    {"above an open line: side 0", Line, false, 0, 0, Op::SideOf, 50, -5, 0},
    {"below an open line: side 1", Line, false, 0, 0, Op::SideOf, 50, 5, 1},
    {"open line at its total length: last anchor", Line, false, 0, 100, Op::PointX, 100, 0, 100},
    {"past an open line: (0, 0)", Line, false, 0, 100, Op::PointX, 100.5, 0, 0},
    {"flipped open line: text length", Line, true, 80, 20, Op::TextLength, 0, 0, 60},
    {"flipped open line: middle", Line, true, 80, 20, Op::Middle, 0, 0, 50},
    {"flipped open line: offset 10", Line, true, 80, 20, Op::PositionAtOffset, 10, 0, 70},
    {"flipped open line: 70 is 10 in", Line, true, 80, 20, Op::OffsetFromStart, 70, 0, 10},
    {"flipped open line: 50 inside", Line, true, 80, 20, Op::InRange, 50, 0, 1},
    {"flipped open line: 85 outside", Line, true, 80, 20, Op::InRange, 85, 0, 0},
    {"flipped open line: reads at 180", Line, true, 80, 20, Op::Angle, 50, 0, 180},
};

double Evaluate(const Query& q)
{
    ArcscribePathGeometry g = q.path();
    g.SetFlip(q.flip ? kTrue : kFalse);
    g.SetStartEnd(&q.start, &q.end);
    // No row expects -1, so an angle that was not written shows up as a failure.
    double angle = -1;
    ZelPoint p{q.x, q.y};
    switch (q.op) {
    case Op::Total: return g.GetTotalLength();
    case Op::TextLength: return g.GetTextLength();
    case Op::Middle: return g.GetMiddle();
    case Op::InRange: return g.IsInRange(q.x) ? 1 : 0;
    case Op::PointX: return g.PointAtLength(q.x).x;
    case Op::PointY: return g.PointAtLength(q.x).y;
    case Op::Angle: g.PointAtLength(q.x, &angle); return angle;
    case Op::PositionAtOffset: return g.PositionAtOffset(q.x);
    case Op::OffsetFromStart: return g.OffsetFromStart(q.x);
    case Op::NearestPosition: return g.NearestPosition(p);
    // SideOf moves p to its nearest point; p is a local copy, so the row keeps its own.
    case Op::SideOf: return g.SideOf(p);
    case Op::Orientation: return g.GetOrientation() ? 1 : 0;
    case Op::Forward: return g.IsForward() ? 1 : 0;
    }
    // Reached by an Op without a case. NAN compares false with everything, so EXPECT_NEAR fails
    // that row instead of letting it pass.
    return NAN;
}

TEST(ArcscribePathGeometry, RulesOnSmallPaths)
{
    for (const Query& q : kQueries) {
        // Names the row in a failure message; without it every failure would point at the same
        // line of the loop.
        SCOPED_TRACE(q.what);
        EXPECT_NEAR(Evaluate(q), q.expected, 1e-9);
    }
}

TEST(ArcscribePathGeometry, CenteredRangesStayOnThePathAndApart)
{
    struct Case {
        const char* what;
        ArcscribePathGeometry (*path)();
        double length;
        ZelPoint at;
        double start, end;
    };
    // The nearest point gives the middle: (10, 3) falls on 10, so 40 points would span -10 to 30
    // and are shifted to 0 to 40. On the square (0, 0) gives -10 to 10, hence 90 to 10. A range of
    // the full 100 around 12.5 has both ends at 62.5, and the start is expected 0.1 further on, so
    // that the range does not collapse to nothing.
    static const Case cases[] = {
        {"open: held at the path's start", Line, 40, {10, 3}, 0, 40},
        {"open: held at the path's end", Line, 40, {95, 0}, 60, 100},
        {"open: longer than the path", Line, 250, {50, 0}, 0, 100},
        {"closed: around the point", Cw, 20, {12.5, 0}, 2.5, 22.5},
        {"closed: wraps through 0", Cw, 20, {0, 0}, 90, 10},
        {"closed: the whole path, ends pulled apart", Cw, 100, {12.5, 0}, 62.6, 62.5},
        {"closed: the whole path ending at 0", Cw, 100, {25, 25}, 0.1, 99.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double start = -1, end = -1;
        // The temporary path lives until the end of this statement, which is enough because the
        // results come back as plain numbers.
        c.path().CenterRange(c.length, c.at, &start, &end);
        EXPECT_NEAR(start, c.start, 1e-9);
        EXPECT_NEAR(end, c.end, 1e-9);
    }
}

TEST(ArcscribePathGeometry, TransferRangeMovesAcrossToAWiderSquare)
{
    // The clockwise square and the square 5 points further out; text on the
    // top edge moves outwards (up) onto the outer one.
    ArcscribePathGeometry inner = Square(true);
    double s = 5, e = 20;
    inner.SetStartEnd(&s, &e);
    ArcscribePathGeometry outer({Plain(-5, -5), Plain(30, -5), Plain(30, 30), Plain(-5, 30)}, false);
    // The inner start 5 is the point (5, 0), which moves up to (5, -5). The outer top edge begins
    // at x = -5, so that point has arc length 10 there; the end 20 becomes 25 in the same way.
    outer.TransferRange(inner, -5);
    EXPECT_NEAR(outer.GetStart(), 10, 1e-9);
    EXPECT_NEAR(outer.GetEnd(), 25, 1e-9);
    // A point on the inner path maps across to the outer one.
    const ZelPoint q = outer.MapPointAcross(inner, -5, ZelPoint{12.5, 0});
    // (12.5, 0) moved up by 5 lands exactly on the outer top edge, so taking the nearest point
    // there changes nothing.
    EXPECT_NEAR(q.x, 12.5, 1e-9);
    EXPECT_NEAR(q.y, -5, 1e-9);
}

// Collects what the callback writes. Taking a callback lets a range and a bare geometry share this
// helper.
std::vector<uint8_t> Written(const std::function<void(IZelStream*)>& write)
{
    std::vector<uint8_t> bytes;
    // The stream works on the address of bytes, so bytes is declared first and outlives it.
    host::MemoryStream out(&bytes);
    write(&out);
    return bytes;
}

TEST(ArcscribePathGeometry, StreamFormKeepsEveryFieldAndEqualityHasATolerance)
{
    ArcscribeRange range;
    // One curved segment and one straight one: the second point's right direction point sits on
    // its anchor, and the last point has none of its own.
    range.geometry.SetFromPoints({ZelPathPoint({0, 0}, {0, 0}, {30, -20}, kSmoothPoint), ZelPathPoint({60, 0}, {40, 20}, {60, 0}, kCornerPoint), Plain(90, 10)}, true);
    range.SetStart(3.5);
    range.SetEnd(44.25);
    // This flag and both sizes differ from their defaults, and the sizes from each other, so a
    // field that is skipped or swapped makes the comparison fail.
    range.vertical = kTrue;
    range.sizeA = 12;
    range.sizeB = 9;
    // The result should be 232 bytes: 25 for the range's own fields, 27 for the geometry's six,
    // 160 for the points with their count and 20 for the lengths with theirs.
    const std::vector<uint8_t> bytes = Written([&](IZelStream* s) { range.ReadWrite(s); });
    // start, end, vertical, sizes, then the geometry: 6 fields, 3 points of
    // 52 bytes, the point count, 2 lengths and their count.
    EXPECT_EQ(bytes.size(), size_t(8 + 8 + 1 + 4 + 4) + (1 + 8 + 1 + 1 + 8 + 8) + 4 + 3 * 52 + 4 + 2 * 8);
    ArcscribeRange back;
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    back.ReadWrite(&in);
    EXPECT_EQ(in.GetStreamState(), kStreamStateGood);
    EXPECT_TRUE(back == range);
    // Compared exactly, because the equality operator tested above would let a small drift
    // through.
    EXPECT_EQ(back.geometry.GetTotalLength(), range.geometry.GetTotalLength());

    ArcscribeRange nearly = range;
    nearly.SetStart(3.5 + 5e-9);
    EXPECT_TRUE(nearly == range) << "5e-9 apart";
    // Set from 3.5 again, not added to the earlier shift, so the difference from range is 2e-8 and
    // lies beyond the tolerance of 1e-8.
    nearly.SetStart(3.5 + 2e-8);
    EXPECT_FALSE(nearly == range) << "2e-8 apart";
}

TEST(ArcscribePathGeometry, ReadsCheckTheCountsAgainstTheStream)
{
    const ArcscribePathGeometry square = Square(true);
    // One non-const ReadWrite serves both directions, so writing a const square needs the cast.
    const std::vector<uint8_t> good = Written([&](IZelStream* s) { const_cast<ArcscribePathGeometry&>(square).ReadWrite(s); });
    // Offsets: the point count follows 1 + 8 + 1 + 1 + 8 + 8 bytes; the
    // segment-length count follows the 4 points.
    const size_t pointCount = 27, lengthCount = pointCount + 4 + 4 * 52;
    // Each case overwrites one count in a good stream of 275 bytes; the point count sits at byte
    // 27 and the length count at byte 239.
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        size_t cut; // bytes cut from the end
    };
    // The large counts also test the size arithmetic: 1 << 28 lengths of 8 bytes are 2^31 bytes,
    // one more than a signed 32-bit number holds. In the last case the count of 4 is right, but
    // only 27 of the 32 bytes it needs are left.
    static const Case cases[] = {
        {"a point count beyond the stream", pointCount, 0x7fffffff, 0},
        {"a negative point count", pointCount, -1, 0},
        {"a length count beyond the stream", lengthCount, 1 << 28, 0},
        {"lengths that do not match the points", lengthCount, 3, 0},
        {"a stream cut inside the lengths", lengthCount, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // Writes the count in the machine's own byte order, which has to be the stream's order for
        // the case to mean what it says.
        std::memcpy(bad.data() + c.at, &c.value, 4);
        bad.resize(bad.size() - c.cut);
        // Starts with a full path, so the checks below show that a failed read also drops what was
        // there before.
        ArcscribePathGeometry g = Square(false);
        host::MemoryStream in{std::span<const uint8_t>(bad)};
        g.ReadWrite(&in);
        EXPECT_EQ(in.GetStreamState(), kStreamStateFailed);
        EXPECT_TRUE(g.GetPoints().empty());
        EXPECT_EQ(g.SegmentCount(), 0);
        EXPECT_EQ(g.GetTotalLength(), 0);
    }
}

// ---- against lib2geom --------------------------------------------------------

struct RandomPath {
    // Segment i here and curve i of the other path are the same cubic, which lets the comparison
    // use one index for both.
    ArcscribePathGeometry ours;
    Geom::Path theirs;
};

// A path of `count` smooth points with random direction lines, open or
// closed, inside a 600-point square.
RandomPath MakeRandomPath(std::mt19937& rng, int count, bool open)
{
    std::uniform_real_distribution<double> coord(0, 600), handle(-80, 80);
    std::vector<ZelPathPoint> points;
    for (int i = 0; i < count; ++i) {
        // Separate variables are drawn in the order written. As arguments of one call the draws
        // could happen in any order, and the same seed could give different paths.
        const double x = coord(rng), y = coord(rng), hx = handle(rng), hy = handle(rng);
        // The two direction points lie opposite each other at equal distance, so the path has no
        // corner at the anchor.
        points.emplace_back(ZelPoint{x, y}, ZelPoint{x - hx, y - hy}, ZelPoint{x + hx, y + hy}, kSmoothPoint);
    }
    RandomPath r;
    auto g = [](const ZelPoint& p) { return Geom::Point(p.x, p.y); };
    r.theirs = Geom::Path(g(points[0].GetAnchorPoint()));
    // A closed path has one segment more, from the last point back to the first: 6 points make 5
    // segments open and 6 closed.
    const int segments = open ? count - 1 : count;
    for (int i = 0; i < segments; ++i) {
        const ZelPathPoint& a = points[size_t(i)];
        const ZelPathPoint& b = points[size_t((i + 1) % count)];
        r.theirs.appendNew<Geom::CubicBezier>(g(a.GetRightDirPoint()), g(b.GetLeftDirPoint()), g(b.GetAnchorPoint()));
    }
    // The last cubic of a closed path already ends on the first anchor, so closing adds no curve
    // with length.
    r.theirs.close(!open);
    // Moves the points away, so this has to come after the loop that reads them.
    r.ours.SetFromPoints(std::move(points), open);
    return r;
}

// Arc length along curve c from 0 to t, and the t at an arc length.
double LengthTo(const Geom::Curve& c, double t)
{
    if (t <= 0)
        return 0;
    // portion returns a new curve that the caller owns.
    std::unique_ptr<Geom::Curve> part(c.portion(0, t));
    return part->length(1e-9);
}
double TimeAt(const Geom::Curve& c, double s)
{
    // Bisection works because length grows with t. Sixty halvings narrow the interval beyond what
    // a double resolves, and an arc length past the curve's end settles at 1.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (LengthTo(c, mid) < s ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

TEST(ArcscribePathGeometry, RandomCubicPathsAgreeWithLib2geom)
{
    // A fixed seed repeats the same paths and queries on each run with the same standard library.
    std::mt19937 rng(20261228);
    int nearestCompared = 0, nearestAsked = 0;
    for (int round = 0; round < 6; ++round) {
        const bool open = round % 2 == 0;
        RandomPath path = MakeRandomPath(rng, 4 + round * 2, open);
        SCOPED_TRACE("round " + std::to_string(round) + (open ? " open" : " closed"));
        const ArcscribePathGeometry& ours = path.ours;
        // Stops the test on a mismatch, since the loops below index both paths with the same i.
        ASSERT_EQ(size_t(ours.SegmentCount()), path.theirs.size());

        // Lengths: chords at flatness 0.01 fall short of the curve by a
        // relative 1e-5 or so.
        std::vector<double> exact;
        double total = 0;
        for (size_t i = 0; i < path.theirs.size(); ++i) {
            exact.push_back(path.theirs[i].length(1e-9));
            total += exact.back();
            EXPECT_NEAR(ours.GetSegmentLengths()[i], exact.back(), 1e-4 * exact.back() + 1e-9);
            EXPECT_LE(ours.GetSegmentLengths()[i], exact.back() + 1e-9) << "chords never exceed the curve";
        }
        EXPECT_NEAR(ours.GetTotalLength(), total, 1e-4 * total);

        // Points at arc lengths: within the flatness plus the length drift.
        std::uniform_real_distribution<double> along(0, ours.GetTotalLength());
        for (int k = 0; k < 200; ++k) {
            const double s = along(rng);
            double before = 0;
            size_t i = 0;
            // Finds the curve that holds s: with lengths 100 and 50, s = 120 leaves before = 100
            // and i = 1. The first condition keeps i on the last curve when s reaches the end.
            while (i + 1 < exact.size() && before + exact[i] < s)
                before += exact[i++];
            const Geom::Point want = path.theirs[i].pointAt(TimeAt(path.theirs[i], s - before));
            const ZelPoint got = ours.PointAtLength(s);
            // The allowance grows with s because the shortfall of the chords adds up along the
            // path: 0.12 at arc length 1000.
            EXPECT_LT(std::hypot(double(got.x) - want[Geom::X], double(got.y) - want[Geom::Y]), 0.02 + 1e-4 * s) << "at " << s;
        }

        // Nearest points: the distance from anywhere around the path; the
        // position from points within 8 of it, where both find the same
        // stretch of the path (far away, or where branches cross, the nearest
        // point is ill-conditioned and may go either way).
        std::uniform_real_distribution<double> coord(-50, 650), across(-8, 8), time(0, 1);
        std::uniform_int_distribution<size_t> curve(0, path.theirs.size() - 1);
        for (int k = 0; k < 400; ++k) {
            ZelPoint p{coord(rng), coord(rng)};
            const bool near = k % 2 == 1;
            if (near) {
                const Geom::Curve& c = path.theirs[curve(rng)];
                const double t = time(rng);
                const Geom::Point base = c.pointAt(t), normal = Geom::unit_vector(c.unitTangentAt(t)).cw();
                const Geom::Point q = base + normal * across(rng);
                p = ZelPoint{q[Geom::X], q[Geom::Y]};
            }
            const Geom::PathTime t = path.theirs.nearestTime(Geom::Point(p.x, p.y));
            const Geom::Point want = path.theirs.pointAt(t);
            const double wantDistance = Geom::distance(want, Geom::Point(p.x, p.y));
            double distance = -1;
            const ZelPoint got = ours.NearestPoint(p, &distance);
            // Chords stay within 0.01 of the curve, so the distance can differ by about that much,
            // even where two branches are equally near.
            EXPECT_NEAR(distance, wantDistance, 0.011) << "from (" << p.x << ", " << p.y << ")";
            if (!near)
                continue;
            ++nearestAsked;
            // Answers this far apart lie on different stretches, whose arc lengths have nothing to
            // do with each other.
            if (std::hypot(double(got.x) - want[Geom::X], double(got.y) - want[Geom::Y]) > 0.05)
                continue;
            double position = 0;
            for (size_t i = 0; i < t.curve_index; ++i)
                position += exact[i];
            position += LengthTo(path.theirs[t.curve_index], t.t);
            EXPECT_NEAR(ours.NearestPosition(p), position, 0.05 + 1e-4 * position);
            ++nearestCompared;
        }
    }
    // Keeps the skip above from hiding a general disagreement: 6 rounds ask 200 times each, so at
    // least 1080 of 1200 positions must have been compared.
    EXPECT_GE(nearestCompared, nearestAsked * 9 / 10);
}

} // namespace
} // namespace arcscribe
