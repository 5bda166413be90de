// Offsets of a page of DejaVu glyphs and of polygons, from 0.01 to 72
// points in the three joins, against an exact construction of the offset
// region (the source united with a band along every edge and the join shape
// at every corner, by Clipper's integer union), and beside FreeType's
// stroker and Clipper's offset in area.
#include "Required/Skirtline/plugin/SkirtlineOracles.h"
#include "Required/Skirtline/plugin/SkirtlineTestHost.h"

#include <gtest/gtest.h>

namespace skirtlinetest {
namespace {

using ClipperLib::cInt;

constexpr double kMiterLimit = 4;
// What the result may deviate by beyond the engine's tolerance: pieces
// under 0.05 points are not written, and coordinates are hundredths.
constexpr double kSnapSlack = 0.06;

double Tolerance(double d)
{
    return std::min(std::fabs(d) / 2, 0.25);
}

// The filled source under the non-zero rule, outer boundaries anticlockwise.
std::vector<Polygon> Filled(const std::vector<Contour>& contours, double step)
{
    ClipperLib::Paths simple;
    ClipperLib::SimplifyPolygons(ToClipper(FlattenAll(contours, step)), simple, ClipperLib::pftNonZero);
    return FromClipper(simple);
}

Polygon Positive(Polygon p)
{
    if (SignedArea(p) < 0)
        std::reverse(p.begin(), p.end());
    return p;
}

// A vertex of a flattened contour; where two pieces meet it keeps the
// pieces' own unit tangents (the chords next to it only approximate them).
struct Vertex {
    Pt p;
    bool joint = false;
    Pt in, out;
};

Pt Unit(Pt v)
{
    const double l = std::hypot(v.x, v.y);
    return l > 0 ? Pt{v.x / l, v.y / l} : Pt{};
}

Pt StartTangent(Pt at, const std::array<Pt, 3>& c)
{
    for (const Pt& q : c) {
        if (q.x != at.x || q.y != at.y)
            return Unit({q.x - at.x, q.y - at.y});
    }
    return {};
}

Pt EndTangent(Pt at, const std::array<Pt, 3>& c)
{
    const Pt q[3] = {c[1], c[0], at};
    for (const Pt& v : q) {
        if (v.x != c[2].x || v.y != c[2].y)
            return Unit({c[2].x - v.x, c[2].y - v.y});
    }
    return {};
}

std::vector<Vertex> Vertices(const Contour& c, double step)
{
    std::vector<Vertex> v;
    Pt at = c.start;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const auto& piece = c.pieces[i];
        Contour one{at, {piece}, true};
        const Polygon flat = Flatten(one, step);
        Vertex joint{at, true, {}, StartTangent(at, piece)};
        if (!v.empty() && v.back().joint)
            v.back().out = joint.out;
        else
            v.push_back(joint);
        for (size_t k = 1; k < flat.size(); ++k)
            v.push_back({flat[k], false, {}, {}});
        v.back().joint = true;
        v.back().in = EndTangent(at, piece);
        at = piece[2];
    }
    // The contour closes on its first vertex.
    if (v.size() > 1 && v.back().p.x == v.front().p.x && v.back().p.y == v.front().p.y) {
        v.front().in = v.back().in;
        v.pop_back();
    }
    std::vector<Vertex> out;
    for (const Vertex& x : v) {
        if (!out.empty() && out.back().p.x == x.p.x && out.back().p.y == x.p.y) {
            out.back().joint = out.back().joint || x.joint;
            if (x.joint)
                out.back().out = x.out;
            continue;
        }
        out.push_back(x);
    }
    return out;
}

// A round wedge around b from direction n0 to n1 (the short way), radius r.
Polygon Wedge(Pt b, Pt n0, Pt n1, double r)
{
    Polygon w{b, {b.x + r * n0.x, b.y + r * n0.y}};
    const double a0 = std::atan2(n0.y, n0.x);
    double sweep = std::atan2(n1.y, n1.x) - a0;
    while (sweep > M_PI)
        sweep -= 2 * M_PI;
    while (sweep < -M_PI)
        sweep += 2 * M_PI;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / std::acos(1 - 0.01 / r))));
    for (int k = 1; k < steps; ++k) {
        const double a = a0 + sweep * k / steps;
        w.push_back({b.x + r * std::cos(a), b.y + r * std::sin(a)});
    }
    w.push_back({b.x + r * n1.x, b.y + r * n1.y});
    return Positive(w);
}

// The offset region of the contours (filled under the non-zero rule): the
// source with (d > 0) or without (d < 0) a band of width |d| along every
// chord of its flattening, a round wedge of radius |d| at every vertex of
// the flattening of a curve (they turn little) and between a chord and the
// source's own tangent at a joint of two pieces, and at a joint that turns
// away from the offset side the join of the pieces' own tangents.
std::vector<Polygon> ExactOffset(const std::vector<Contour>& contours, double d, int join, double step)
{
    const double r = std::fabs(d);
    const double side = d > 0 ? 1 : -1;
    std::vector<std::vector<Vertex>> rings;
    for (const Contour& c : contours) {
        rings.push_back(Vertices(c, step));
        if (rings.back().size() < 3)
            rings.pop_back();
    }
    // Outer rings anticlockwise and holes clockwise, so the filled side is
    // on the left: a ring inside an odd number of others is a hole.
    std::vector<Polygon> filled;
    for (size_t i = 0; i < rings.size(); ++i) {
        Polygon p;
        for (const Vertex& v : rings[i])
            p.push_back(v.p);
        int depth = 0;
        for (size_t j = 0; j < rings.size(); ++j) {
            if (j == i)
                continue;
            Polygon q;
            for (const Vertex& v : rings[j])
                q.push_back(v.p);
            ClipperLib::Path path = ToClipper({q})[0];
            const ClipperLib::IntPoint at = ToClipper({{p[0]}})[0][0];
            depth += ClipperLib::PointInPolygon(at, path) != 0 ? 1 : 0;
        }
        const bool hole = depth % 2 == 1;
        if ((SignedArea(p) > 0) == hole) {
            std::reverse(rings[i].begin(), rings[i].end());
            for (Vertex& v : rings[i]) {
                const Pt in = v.in;
                v.in = {-v.out.x, -v.out.y};
                v.out = {-in.x, -in.y};
            }
            std::reverse(p.begin(), p.end());
        }
        filled.push_back(p);
    }
    auto normal = [&](Pt t) { return Pt{side * t.y, -side * t.x}; };
    std::vector<Polygon> pieces;
    for (const std::vector<Vertex>& ring : rings) {
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            const Vertex& a = ring[i];
            const Vertex& b = ring[(i + 1) % n];
            const Vertex& c = ring[(i + 2) % n];
            const Pt t0 = Unit({b.p.x - a.p.x, b.p.y - a.p.y}), t1 = Unit({c.p.x - b.p.x, c.p.y - b.p.y});
            const Pt n0 = normal(t0), n1 = normal(t1);
            pieces.push_back(Positive({a.p, b.p, {b.p.x + r * n0.x, b.p.y + r * n0.y},
                                       {a.p.x + r * n0.x, a.p.y + r * n0.y}}));
            if (!b.joint) {
                pieces.push_back(Wedge(b.p, n0, n1, r));
                continue;
            }
            const Pt e0 = normal(b.in), e1 = normal(b.out);
            pieces.push_back(Wedge(b.p, n0, e0, r));
            pieces.push_back(Wedge(b.p, e1, n1, r));
            const double turn = b.in.x * b.out.y - b.in.y * b.out.x;
            const double cosA = std::clamp(b.in.x * b.out.x + b.in.y * b.out.y, -1.0, 1.0);
            const double half = std::sqrt((1 + cosA) / 2); // cosine of half the turn
            const Pt P{b.p.x + r * e0.x, b.p.y + r * e0.y}, Q{b.p.x + r * e1.x, b.p.y + r * e1.y};
            // A corner that turns towards the offset side needs no join (the
            // bands overlap there); a joint that hardly turns is smooth.
            if (join == 1 || cosA > std::cos(20 * M_PI / 180)) {
                pieces.push_back(Wedge(b.p, e0, e1, r));
            } else if (turn * side <= 0) {
                continue;
            } else if (join == 0 && half * kMiterLimit >= 1) {
                const Pt m = Unit({e0.x + e1.x, e0.y + e1.y});
                pieces.push_back(Positive({b.p, P, {b.p.x + r / half * m.x, b.p.y + r / half * m.y}, Q}));
            } else {
                pieces.push_back(Positive({b.p, P, Q}));
            }
        }
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToClipper(filled), ClipperLib::ptSubject, true);
    clipper.AddPaths(ToClipper(pieces), ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    clipper.Execute(d > 0 ? ClipperLib::ctUnion : ClipperLib::ctDifference, result, ClipperLib::pftNonZero,
                    ClipperLib::pftNonZero);
    // Pieces that meet at a point leave zero-width spikes in the union.
    ClipperLib::CleanPolygons(result, 3);
    return FromClipper(result);
}

std::vector<Contour> Polygons()
{
    std::vector<Contour> out;
    // Lines are pieces whose controls sit on their ends.
    auto add = [&](const Polygon& p) {
        Contour c{p[0], {}, false};
        for (size_t i = 1; i <= p.size(); ++i)
            c.pieces.push_back({p[i - 1], p[i % p.size()], p[i % p.size()]});
        out.push_back(c);
    };
    Polygon star;
    for (int i = 0; i < 10; ++i) {
        const double a = M_PI / 2 + i * M_PI / 5, r = i % 2 == 0 ? 40 : 16;
        star.push_back({60 + r * std::cos(a), -100 + r * std::sin(a)});
    }
    add(star);
    add(Rect(140, -140, 220, -60));
    Polygon hole = Rect(160, -120, 200, -80);
    std::reverse(hole.begin(), hole.end());
    add(hole);
    add({{260, -140}, {380, -140}, {380, -60}, {350, -60}, {350, -120}, {320, -120}, {320, -60}, {290, -60},
         {290, -120}, {260, -120}});
    return out;
}

struct Join {
    const char* name;
    int32_t ours;
    FT_Stroker_LineJoin stroker;
    bool clipper;
    ClipperLib::JoinType clipperJoin;
};

const Join kJoins[] = {
    {"miter", 0, FT_STROKER_LINEJOIN_MITER_FIXED, true, ClipperLib::jtMiter},
    {"round", 1, FT_STROKER_LINEJOIN_ROUND, true, ClipperLib::jtRound},
    {"bevel", 2, FT_STROKER_LINEJOIN_BEVEL, false, ClipperLib::jtSquare},
};

class OffsetOracle : public ::testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(OffsetOracle, GlyphPageAndPolygonsStayWithinToleranceOfTheExactOffset)
{
    const Join& join = kJoins[std::get<0>(GetParam())];
    const double d = std::get<1>(GetParam());
    GlyphPage page("Skirtline", 48, {0, 0});
    std::vector<Contour> source = page.contours;
    for (const Contour& c : Polygons())
        source.push_back(c);

    InterfacePtr<IPathGeometry> g(NewGeometry());
    for (const Contour& c : source)
        AddContour(g, c);
    RecordingOutline out;
    InterfacePtr<IPathOffsetter> offsetter(CreateObjectTyped<IPathOffsetter>(kPathOffsetterBoss));
    ASSERT_EQ(offsetter->OffsetContour(g, &out, d, 0, join.ours, 0, kMiterLimit, 1), 0);
    const std::vector<Polygon> ours = FlattenAll(out.contours, 0.02);

    // Large offsets swallow the flattening's corners; a coarser one keeps
    // the reference's union small.
    const double step = std::fabs(d) >= 3 ? 0.4 : 0.1;
    const std::vector<Polygon> filled = Filled(Truncated(source), step);
    const std::vector<Polygon> exact = ExactOffset(Truncated(source), d, join.ours, step);
    const double bound = Tolerance(d) + kSnapSlack;
    EXPECT_LE(Hausdorff(ours, exact, 0.05), bound) << join.name << " at " << d;
    // Beside the references, in area: two boundaries within h of each other
    // enclose areas that differ by at most about perimeter x h.
    const double area = FilledArea(ours);
    const double slack = Perimeter(exact) * (bound + 0.02);
    if (d > 0) {
        // The stroker knows the glyphs only: offset them alone.
        const double stroked = FilledArea(FlattenAll(page.Stroked(d, join.stroker, kMiterLimit), 0.02));
        InterfacePtr<IPathGeometry> glyphs(NewGeometry());
        for (const Contour& c : page.contours)
            AddContour(glyphs, c);
        RecordingOutline glyphOut;
        ASSERT_EQ(offsetter->OffsetContour(glyphs, &glyphOut, d, 0, join.ours, 0, kMiterLimit, 1), 0);
        const std::vector<Polygon> oursGlyphs = FlattenAll(glyphOut.contours, 0.02);
        EXPECT_NEAR(FilledArea(oursGlyphs), stroked, Perimeter(oursGlyphs) * (bound + 0.02))
            << "FreeType's stroker, " << join.name << " at " << d;
    }
    if (join.clipper) {
        ClipperLib::ClipperOffset co(kMiterLimit, 0.005 * kClipperScale);
        co.AddPaths(ToClipper(filled), join.clipperJoin, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        co.Execute(solution, d * kClipperScale);
        double clipperArea = 0;
        for (const ClipperLib::Path& p : solution)
            clipperArea += ClipperLib::Area(p);
        clipperArea /= kClipperScale * kClipperScale;
        EXPECT_NEAR(area, clipperArea, slack) << "Clipper's offset, " << join.name << " at " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, OffsetOracle,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0.01, 0.5, 3.0, 72.0, -1.0)),
                         [](const auto& info) {
                             const double d = std::get<1>(info.param);
                             std::string s = std::string(kJoins[std::get<0>(info.param)].name) + "_" +
                                             (d < 0 ? "in" : "out") + std::to_string(int(std::fabs(d) * 100));
                             return s;
                         });

} // namespace
} // namespace skirtlinetest
