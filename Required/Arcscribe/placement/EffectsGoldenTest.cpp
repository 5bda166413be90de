// The five effects drawn on cairo and compared with PNG goldens by their
// largest channel difference and their PSNR: "Arcscribe" in DejaVu Sans
// outlines on an S-curve and on a circle, each also flipped, and the four
// aligns of the glyphs against the path. VELTRANE_UPDATE_GOLDENS=1 writes
// the goldens afresh; every run leaves its renders in the temporary
// folder's "veltrane-arcscribe-renders".
#include "Required/Arcscribe/placement/GlyphPlacement.h"
#include "Required/Arcscribe/testing/GlyphDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace arcscribe {
namespace {

using namespace arcscribe::testing;

constexpr double kSize = 22;

ArcscribePathGeometry SCurve()
{
    // A hump then a dip, smooth through the middle.
    return ArcscribePathGeometry({ZelPathPoint({20, 105}, {20, 105}, {60, 60}, kSmoothPoint),
                                  ZelPathPoint({140, 105}, {100, 60}, {180, 150}, kSmoothPoint),
                                  ZelPathPoint({260, 105}, {220, 150}, {260, 105}, kSmoothPoint)},
                                 true);
}

ArcscribePathGeometry Circle()
{
    const double k = 0.5522847498 * 75, cx = 140, cy = 115;
    return ArcscribePathGeometry({ZelPathPoint({cx, cy - 75}, {cx - k, cy - 75}, {cx + k, cy - 75}, kSmoothPoint),
                                  ZelPathPoint({cx + 75, cy}, {cx + 75, cy - k}, {cx + 75, cy + k}, kSmoothPoint),
                                  ZelPathPoint({cx, cy + 75}, {cx + k, cy + 75}, {cx - k, cy + 75}, kSmoothPoint),
                                  ZelPathPoint({cx - 75, cy}, {cx - 75, cy + k}, {cx - 75, cy - k}, kSmoothPoint)},
                                 false);
}

// One panel: the path, and the text centred on it with the options.
void DrawPanel(cairo_t* cr, const fontrel::Face& face, const Text& text, ArcscribePathGeometry path, bool flip,
               const ArcscribeOptions& options)
{
    path.SetFlip(flip ? kTrue : kFalse);
    double start = 0, end = 0;
    // On the curve the text stands over the hump, on the circle at its top.
    path.CenterRange(text.length + 4, path.PointAtLength(path.GetTotalLength() * (path.IsOpen() ? 0.3 : 0.0)), &start, &end);
    path.SetStartEnd(&start, &end);
    StrokePath(cr, path);
    // Gravity's centre: the middle of the path's bounds (its anchors and
    // direction points).
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const ZelPathPoint& p : path.GetPoints())
        for (const ZelPoint& q : {p.GetAnchorPoint(), p.GetLeftDirPoint(), p.GetRightDirPoint()}) {
            l = std::min(l, double(q.x)), r = std::max(r, double(q.x));
            t = std::min(t, double(q.y)), b = std::max(b, double(q.y));
        }
    const PathPlacement placement(options, path, nullptr, ZelPoint{(l + r) / 2, (t + b) / 2});
    const double offsets[6] = {0, (text.ascent - text.descent) / 2, -text.descent, text.ascent, -text.descent, text.ascent};
    const double shift = AlignShift(placement.Options().GetAlign(), -text.ascent, text.descent, offsets, false);
    FillText(cr, face, text, shift, [&](const ZelMatrix& t, std::span<const double> w, double s, GlyphPlacements& out) {
        placement.ComputeGlyphPlacements(t, w, 0, s, out);
    });
}

class EffectsGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_face = fontrel::Face::Open(kDejaVuSans, 0, &error);
        ASSERT_TRUE(m_face) << error;
        m_text = Compose(*m_face, U"Arcscribe", kSize);
    }
    std::unique_ptr<fontrel::Face> m_face;
    Text m_text;
};

// Rows: Rainbow, Skew, 3D Ribbon, Stair Step, Gravity. Columns: the S-curve,
// the S-curve flipped, the circle (clockwise, text outside at its top), the
// circle flipped (inside, read from the bottom). Gravity shears each glyph
// so that its upright points away from the centre of the path's bounds:
// none on the circle, steeply where the curve turns towards the centre.
TEST_F(EffectsGolden, FiveEffectsOnACurveAndACircle)
{
    const auto image = Render(
        [&](cairo_t* cr, int column, int row) {
            const ArcscribeOptions options(int16_t(row + 1), kAlignBaseline, kToPathCenter, 0, int16_t(column % 2));
            DrawPanel(cr, *m_face, m_text, column < 2 ? SCurve() : Circle(), column % 2 == 1, options);
        },
        4, 5);
    EXPECT_TRUE(MatchesGolden(image, ARCSCRIBE_PLACEMENT_TESTDATA, "effects.png"));
}

// Ascender, descender, center and baseline of Rainbow text on the S-curve.
TEST_F(EffectsGolden, FourAlignsOnACurve)
{
    const auto image = Render(
        [&](cairo_t* cr, int column, int) {
            const ArcscribeOptions options(kEffectRainbow, int16_t(column + 1), kToPathCenter, 0, 0);
            DrawPanel(cr, *m_face, m_text, SCurve(), false, options);
        },
        4, 1);
    EXPECT_TRUE(MatchesGolden(image, ARCSCRIBE_PLACEMENT_TESTDATA, "aligns.png"));
}

} // namespace
} // namespace arcscribe
