// Test support: text of DejaVu Sans glyph outlines laid on a path and drawn
// on cairo, for the goldens of the placement and data tests. Header only.
#pragma once

#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Fontrel/Face.h"
#include "Required/Arcscribe/placement/GlyphPlacement.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arcscribe::testing {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPanelWidth = 280, kPanelHeight = 210;

// A glyph's outline into cairo through the glyph's matrix and its placed
// origin; font units (y up) become points (y down) first.
class CairoOutline final : public fontrel::OutlineSink {
public:
    CairoOutline(cairo_t* cr, double scale, const ZelMatrix& m, const ZelPoint& at) : m_cr(cr), m_scale(scale), m_m(m), m_at(at) {}
    void MoveTo(double x, double y) override
    {
        const ZelPoint p = Map(x, y);
        cairo_move_to(m_cr, p.x, p.y);
    }
    void LineTo(double x, double y) override
    {
        const ZelPoint p = Map(x, y);
        cairo_line_to(m_cr, p.x, p.y);
    }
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
    cairo_t* m_cr;
    double m_scale;
    ZelMatrix m_m;
    ZelPoint m_at;
};

// A straight line of text: its glyphs, their places and advances (points).
struct Text {
    std::vector<uint32_t> glyphs;
    std::vector<double> x, widths;
    double length = 0, ascent = 0, descent = 0, scale = 1;
};

inline Text Compose(const fontrel::Face& face, const std::u32string& s, double size)
{
    Text t;
    const fontrel::FaceMetrics metrics = face.Metrics();
    t.scale = size / metrics.unitsPerEm;
    for (char32_t c : s) {
        const uint32_t g = face.GlyphForChar(c);
        t.glyphs.push_back(g);
        t.x.push_back(t.length);
        t.widths.push_back(face.Advance(g) * t.scale);
        t.length += t.widths.back();
    }
    t.ascent = metrics.ascender * t.scale;
    t.descent = metrics.descender * t.scale;
    return t;
}

inline void StrokePath(cairo_t* cr, const ArcscribePathGeometry& g, double r = 0.55, double gr = 0.7, double b = 0.9)
{
    const auto& pts = g.GetPoints();
    if (pts.empty())
        return;
    cairo_move_to(cr, pts[0].GetAnchorPoint().x, pts[0].GetAnchorPoint().y);
    for (size_t i = 0; i < size_t(g.SegmentCount()); ++i) {
        const ZelPathPoint& a = pts[i];
        const ZelPathPoint& e = pts[(i + 1) % pts.size()];
        const ZelPoint c1 = a.GetAnchorType() == kLinePoint ? a.GetAnchorPoint() : a.GetRightDirPoint();
        const ZelPoint c2 = e.GetAnchorType() == kLinePoint ? e.GetAnchorPoint() : e.GetLeftDirPoint();
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.GetAnchorPoint().x, e.GetAnchorPoint().y);
    }
    if (!g.IsOpen())
        cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, gr, b);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The glyphs of text placed by place(glyph, T, widths, shift, out), filled in black.
inline void FillText(cairo_t* cr, const fontrel::Face& face, const Text& text, double shift,
                     const std::function<void(const ZelMatrix&, std::span<const double>, double, GlyphPlacements&)>& place)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t i = 0; i < text.glyphs.size(); ++i) {
        GlyphPlacements out;
        const double w[] = {text.widths[i]};
        place(ZelMatrix::Translation(text.x[i] + 2, 0), w, shift, out);
        CairoOutline sink(cr, text.scale, out.matrices[0], out.baselines[0]);
        face.Outline(text.glyphs[i], sink);
    }
    cairo_fill(cr);
}

// Panels of kPanelWidth x kPanelHeight points, one pixel a point, each
// clipped to itself.
inline blitwell_testing::RGBImage Render(const std::function<void(cairo_t*, int, int)>& panels, int columns, int rows)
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

// Against the golden of that name in folder, by largest difference 48 and
// PSNR 30.
inline ::testing::AssertionResult MatchesGolden(const blitwell_testing::RGBImage& image, const std::string& folder,
                                                const std::string& name)
{
    return blitwell_testing::MatchesGolden(image, folder + "/" + name, "veltrane-arcscribe-renders", 48, 30);
}

} // namespace arcscribe::testing
