// Glyphs set on a path: the five effects' matrices by what they do to a
// glyph's axes, glyph origins at and past the brackets, clusters that move
// as one, and the text band's hit test.
#include "Required/Arcscribe/placement/GlyphPlacement.h"
#include "Required/Arcscribe/placement/LineOnPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arcscribe {
namespace {

constexpr double kPi = 3.14159265358979323846;

ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

ArcscribePathGeometry Ranged(ArcscribePathGeometry g, double start, double end)
{
    g.SetStartEnd(&start, &end);
    return g;
}

// A straight open line along +x from (0, 0), and one at 45 degrees (down
// and to the right on the page).
ArcscribePathGeometry Horizontal() { return Ranged(ArcscribePathGeometry({Plain(0, 0), Plain(200, 0)}, true), 0, 200); }
ArcscribePathGeometry Diagonal()
{
    return Ranged(ArcscribePathGeometry({Plain(0, 0), Plain(100, 100)}, true), 0, 100 * std::sqrt(2.0));
}

void ExpectPoint(const ZelPoint& got, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

ZelPoint Axis(const ZelMatrix& m, double x, double y) { return ZelPoint{m.a * x + m.c * y, m.b * x + m.d * y}; }

TEST(GlyphPlacement, EffectsTurnAndShearTheGlyphsAxes)
{
    const double c = std::sqrt(0.5);
    struct Case {
        const char* what;
        int16_t effect, flip;
        // Where the glyph's x axis (1, 0) and its y axis (0, 1) go on the
        // diagonal path (direction 45).
        ZelPoint x, y;
    };
    static const Case cases[] = {
        {"rainbow turns both axes with the path", kEffectRainbow, 0, {c, c}, {-c, c}},
        {"skew runs along the path and keeps glyphs upright", kEffectSkew, 0, {c, c}, {0, 1}},
        {"3D ribbon keeps the baseline level and shears the uprights", kEffect3DRibbon, 0, {1, 0}, {-c, c}},
        {"stair step does not turn the glyph", kEffectStairStep, 0, {1, 0}, {0, 1}},
        {"stair step flipped turns it over", kEffectStairStep, 1, {-1, 0}, {0, -1}},
    };
    const ArcscribePathGeometry g = Diagonal();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ArcscribePathGeometry path = g;
        path.SetFlip(k.flip ? kTrue : kFalse);
        // A flipped open path reads from its far end: the range runs back.
        if (k.flip)
            path = Ranged(path, 100 * std::sqrt(2.0), 0);
        const PathPlacement placement(ArcscribeOptions(k.effect, kAlignBaseline, kToPathCenter, 0, k.flip), path, nullptr, {});
        GlyphPlacements out;
        const double widths[] = {10};
        placement.ComputeGlyphPlacements(ZelMatrix::Translation(40, 0), widths, 0, 0, out);
        ASSERT_EQ(out.matrices.size(), 1u);
        const ZelMatrix& m = out.matrices[0];
        ExpectPoint(Axis(m, 1, 0), k.x.x, k.x.y);
        ExpectPoint(Axis(m, 0, 1), k.y.x, k.y.y);
    }
}

TEST(GlyphPlacement, RainbowOnALevelPathIsTheIdentity)
{
    const ArcscribePathGeometry g = Horizontal();
    const PathPlacement placement(ArcscribeOptions(), g, nullptr, {});
    GlyphPlacements out;
    const double widths[] = {10};
    placement.ComputeGlyphPlacements(ZelMatrix::Translation(40, 3), widths, 0, -2, out);
    EXPECT_TRUE(out.matrices[0] == ZelMatrix{});
    const GlyphOriginAt at = placement.GlyphOrigin(40, 10, 0);
    ExpectPoint(at.origin, 40, 0);
    {
        SCOPED_TRACE("the anchor is the glyph's centre on the path");
        ExpectPoint(at.anchor, 45, 0);
    }
    ExpectPoint(out.baselines[0], 40, 3 - 2);
    ExpectPoint(out.anchors[0], 40, -2);
}

TEST(GlyphPlacement, StairStepUndoesTheGlyphsOwnTurnWhateverThePath)
{
    const ArcscribePathGeometry g = Diagonal();
    const PathPlacement placement(ArcscribeOptions(kEffectStairStep, 4, 3, 0, 0), g, nullptr, {});
    ZelMatrix own;
    own.Rotate(30);
    own.Translate(20, 0);
    GlyphPlacements out;
    const double widths[] = {8};
    placement.ComputeGlyphPlacements(own, widths, 0, 0, out);
    EXPECT_NEAR(out.matrices[0].RotationAngle(), 330, 1e-9);
}

ArcscribePathGeometry Circle()
{
    // Radius 100 around (200, 200), drawn clockwise on the page from its top.
    const double k = 0.5522847498 * 100;
    return ArcscribePathGeometry({ZelPathPoint({200, 100}, {200 - k, 100}, {200 + k, 100}, kSmoothPoint),
                                  ZelPathPoint({300, 200}, {300, 200 - k}, {300, 200 + k}, kSmoothPoint),
                                  ZelPathPoint({200, 300}, {200 + k, 300}, {200 - k, 300}, kSmoothPoint),
                                  ZelPathPoint({100, 200}, {100, 200 + k}, {100, 200 - k}, kSmoothPoint)},
                                 false);
}

TEST(GlyphPlacement, GravityStandsGlyphsAwayFromTheCentre)
{
    // Where the path runs at the angle from the centre to the anchor plus
    // 90 there is no shear: a level path with the centre right below.
    const ArcscribePathGeometry level = Horizontal();
    const PathPlacement above(ArcscribeOptions(kEffectGravity, 4, 3, 0, 0), level, nullptr, {100, 50});
    const ZelMatrix none = above.GlyphMatrixAt(100);
    ExpectPoint(Axis(none, 1, 0), 1, 0);
    ExpectPoint(Axis(none, 0, 1), 0, 1);

    // Anywhere on a circle the glyph's downward axis points at the centre.
    const ArcscribePathGeometry circle = Ranged(Circle(), 0, 500);
    ASSERT_TRUE(circle.GetOrientation());
    const PathPlacement around(ArcscribeOptions(kEffectGravity, 4, 3, 0, 0), circle, nullptr, {200, 200});
    for (double x : {0.0, 90.0, 250.0, 410.0}) {
        SCOPED_TRACE(x);
        const ZelPoint anchor = around.GlyphOrigin(x, 0, 0).anchor;
        const ZelPoint down = Axis(around.GlyphMatrixAt(x), 0, 1);
        const double toCentre = std::atan2(200 - double(anchor.y), 200 - double(anchor.x));
        EXPECT_NEAR(std::remainder(std::atan2(double(down.y), double(down.x)) - toCentre, 2 * kPi), 0, 1e-9);
    }
}

TEST(GlyphPlacement, GlyphsAreHeldAtTheBracketsAndEveryKindGetsAnEffect)
{
    const ArcscribePathGeometry g = Ranged(ArcscribePathGeometry({Plain(0, 0), Plain(200, 0)}, true), 20, 120);
    const PathPlacement placement(ArcscribeOptions(), g, nullptr, {});
    // Centre 98 + 5 lies past the end bracket (100 from the start): the
    // centre is held at the bracket and the origin moved back from it.
    GlyphOriginAt at = placement.GlyphOrigin(98, 10, 0);
    ExpectPoint(at.anchor, 120, 0);
    ExpectPoint(at.origin, 118, 0);
    at = placement.GlyphOrigin(-30, 10, 0);
    {
        SCOPED_TRACE("held at the start bracket");
        ExpectPoint(at.anchor, 20, 0);
    }
    at = placement.GlyphOrigin(50, 0, 0);
    ExpectPoint(at.origin, 70, 0);
    {
        SCOPED_TRACE("a zero-width glyph's anchor is its origin");
        ExpectPoint(at.anchor, 70, 0);
    }

    EXPECT_EQ(MakeArcscribeEffect(0, false, false, {}), nullptr);
    EXPECT_EQ(MakeArcscribeEffect(6, false, false, {}), nullptr);
    // Options outside their values (a damaged stream, a merge) still place:
    // effect 7 lays out as Rainbow.
    const PathPlacement odd(ArcscribeOptions(7, 0, 9, 3000, 5), g, nullptr, {});
    EXPECT_EQ(odd.Options().GetEffect(), kEffectRainbow);
    GlyphPlacements out;
    const double widths[] = {10};
    odd.ComputeGlyphPlacements(ZelMatrix::Translation(0, 0), widths, 0, 0, out);
    EXPECT_EQ(out.matrices.size(), 1u);
}

TEST(GlyphPlacement, TheTextBandHitsWithinItsTolerance)
{
    const ArcscribePathGeometry g = Ranged(ArcscribePathGeometry({Plain(0, 0), Plain(200, 0)}, true), 20, 120);
    const PathPlacement placement(ArcscribeOptions(), g, nullptr, {});
    // Baseline align: the band runs from 8 above the path (top -8) to 2 below.
    struct Case {
        ZelPoint p;
        bool hits;
    };
    static const Case cases[] = {
        {{50, -18}, true},  // 10 above the band's top
        {{50, -19}, false}, // 11 above
        {{50, 12}, true},   // 10 below its bottom
        {{50, 13}, false},
        {{150, 0}, false},  // on the path, past the end bracket
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(double(c.p.x)) + ", " + std::to_string(double(c.p.y)));
        EXPECT_EQ(placement.HitTestText(c.p, 10.0, -8, 2, nullptr), c.hits);
    }
}

TEST(LineOnPath, LigaturesAndMarksMoveAsOneCluster)
{
    // "ffi" as a ligature glyph with two components (ID -1), then "e" with a
    // combining acute (U+0301), then a space and "x". Keep flag off: only
    // the components and the mark join.
    const LineGlyph glyphs[] = {
        {70, U'f', 0, 12}, {kLigatureComponentGlyph, U'f', 12, 0}, {kLigatureComponentGlyph, U'i', 12, 0},
        {80, U'e', 12, 6}, {90, U'\u0301', 18, 0}, {3, U' ', 18, 3}, {91, U'x', 21, 6},
    };
    const std::vector<int32_t> groups = GroupGlyphs(glyphs, 3, false);
    EXPECT_EQ(groups, (std::vector<int32_t>{3, 0, 0, 2, 0, 1, 1}));
    EXPECT_EQ(GroupGlyphs(glyphs, 3, true), (std::vector<int32_t>{3, 0, 0, 3, 0, 0, 1})) << "keep: the space joins the letter before it";

    // On a circle the later glyphs of a cluster take its matrix and follow
    // along its tangent by the widths before them.
    const ArcscribePathGeometry circle = Ranged(Circle(), 0, 300);
    const PathPlacement placement(ArcscribeOptions(), circle, nullptr, {});
    LineOnPath line;
    LayLineOnPath(placement, glyphs, 3, false, 0, 0, ZelMatrix{}, line);
    ASSERT_EQ(line.matrices.size(), 7u);
    EXPECT_TRUE(line.matrices[1] == line.matrices[0]);
    EXPECT_TRUE(line.matrices[2] == line.matrices[0]);
    const ZelPoint dir{line.matrices[0].a, line.matrices[0].b};
    // The components sit 12 along the ligature's tangent, not each on the
    // path by itself.
    ExpectPoint(line.origins[1], double(line.origins[0].x) + 12 * double(dir.x), double(line.origins[0].y) + 12 * double(dir.y));
    EXPECT_TRUE(line.matrices[4] == line.matrices[3]) << "the mark keeps its letter's matrix";
    const ZelPoint letterDir{line.matrices[3].a, line.matrices[3].b};
    ExpectPoint(line.origins[4], double(line.origins[3].x) + 6 * double(letterDir.x), double(line.origins[3].y) + 6 * double(letterDir.y));
    EXPECT_FALSE(line.matrices[5] == line.matrices[3]) << "the space is placed by itself";
    EXPECT_GT(std::fabs(std::atan2(double(dir.y), double(dir.x)) - std::atan2(double(letterDir.y), double(letterDir.x))), 0.01)
        << "clusters further along turn with the circle";
}

} // namespace
} // namespace arcscribe
