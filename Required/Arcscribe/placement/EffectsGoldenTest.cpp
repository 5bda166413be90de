// The five effects drawn on cairo and compared with PNG goldens by their
// largest channel difference and their PSNR: "Arcscribe" in DejaVu Sans
// outlines on an S-curve and on a circle, each also flipped, and the four
// aligns of the glyphs against the path. VELTRANE_UPDATE_GOLDENS=1 writes
// the goldens afresh; every run leaves its renders in the temporary
// folder's "veltrane-arcscribe-renders".
#include "Required/Arcscribe/placement/GlyphPlacement.h"

#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Fontrel/Face.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arcscribe {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kSize = 22;
constexpr int kPanelWidth = 280, kPanelHeight = 210;

// A glyph's outline into cairo through the glyph's matrix and its placed
// origin; font units (y up) become points (y down) first.
class CairoOutline final : public fontrel::OutlineSink {
public:
    CairoOutline(cairo_t* cr, double scale, const ZelMatrix& m, const ZelPoint& at) : m_cr(cr), m_scale(scale), m_m(m), m_at(at) {}
    void MoveTo(double x, double y) override { Point(x, y, &cairo_move_to); }
    void LineTo(double x, double y) override { Point(x, y, &cairo_line_to); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        const ZelPoint a = Map(x1, y1), b = Map(x2, y2), c = Map(x3, y3);
        cairo_curve_to(m_cr, a.x, a.y, b.x, b.y, c.x, c.y);
    }
    void Close() override { cairo_close_path(m_cr); }

private:
    ZelPoint Map(double x, double y) const
    {
        const ZelPoint p = m_m.Transform(ZelPoint{x * m_scale, -y * m_scale});
        return {double(p.x) + double(m_at.x), double(p.y) + double(m_at.y)};
    }
    void Point(double x, double y, void (*op)(cairo_t*, double, double))
    {
        const ZelPoint p = Map(x, y);
        op(m_cr, p.x, p.y);
    }
    cairo_t* m_cr;
    double m_scale;
    ZelMatrix m_m;
    ZelPoint m_at;
};

struct Text {
    std::vector<uint32_t> glyphs;
    std::vector<double> x, widths;
    double length = 0, ascent = 0, descent = 0;
};

Text Compose(const fontrel::Face& face, const std::u32string& s)
{
    Text t;
    const fontrel::FaceMetrics metrics = face.Metrics();
    const double scale = kSize / metrics.unitsPerEm;
    for (char32_t c : s) {
        const uint32_t g = face.GlyphForChar(c);
        t.glyphs.push_back(g);
        t.x.push_back(t.length);
        t.widths.push_back(face.Advance(g) * scale);
        t.length += t.widths.back();
    }
    t.ascent = metrics.ascender * scale;
    t.descent = metrics.descender * scale;
    return t;
}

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

void StrokePath(cairo_t* cr, const ArcscribePathGeometry& g)
{
    const auto& pts = g.GetPoints();
    if (pts.empty())
        return;
    cairo_move_to(cr, pts[0].GetAnchorPoint().x, pts[0].GetAnchorPoint().y);
    const size_t segments = size_t(g.SegmentCount());
    for (size_t i = 0; i < segments; ++i) {
        const ZelPathPoint& a = pts[i];
        const ZelPathPoint& b = pts[(i + 1) % pts.size()];
        cairo_curve_to(cr, a.GetRightDirPoint().x, a.GetRightDirPoint().y, b.GetLeftDirPoint().x, b.GetLeftDirPoint().y,
                       b.GetAnchorPoint().x, b.GetAnchorPoint().y);
    }
    if (!g.IsOpen())
        cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.55, 0.7, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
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
    const double scale = kSize / face.Metrics().unitsPerEm;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t i = 0; i < text.glyphs.size(); ++i) {
        GlyphPlacements out;
        const double w[] = {text.widths[i]};
        placement.ComputeGlyphPlacements(ZelMatrix::Translation(text.x[i] + 2, 0), w, 0, shift, out);
        CairoOutline sink(cr, scale, out.matrices[0], out.baselines[0]);
        face.Outline(text.glyphs[i], sink);
    }
    cairo_fill(cr);
}

blitwell_testing::RGBImage Render(const std::function<void(cairo_t*, int, int)>& panels, int columns, int rows)
{
    const int width = kPanelWidth * columns, height = kPanelHeight * rows;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            cairo_save(cr);
            cairo_translate(cr, c * kPanelWidth, r * kPanelHeight);
            cairo_rectangle(cr, 0, 0, kPanelWidth, kPanelHeight);
            cairo_clip(cr);
            panels(cr, c, r);
            cairo_restore(cr);
        }
    cairo_surface_flush(surface);
    blitwell_testing::RGBImage image = blitwell_testing::FromARGB(
        cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), width, height);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return image;
}

::testing::AssertionResult MatchesGolden(const blitwell_testing::RGBImage& image, const std::string& name)
{
    return blitwell_testing::MatchesGolden(image, std::string(ARCSCRIBE_PLACEMENT_TESTDATA) + "/" + name,
                                           "veltrane-arcscribe-renders", 48, 30);
}

class EffectsGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_face = fontrel::Face::Open(kFontFile, 0, &error);
        ASSERT_TRUE(m_face) << error;
        m_text = Compose(*m_face, U"Arcscribe");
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
    EXPECT_TRUE(MatchesGolden(image, "effects.png"));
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
    EXPECT_TRUE(MatchesGolden(image, "aligns.png"));
}

} // namespace
} // namespace arcscribe
