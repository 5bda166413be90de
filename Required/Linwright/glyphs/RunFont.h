// What the composer's glyph placement and CJK spacing read of a run's font:
// the glyph records a run is shaped into, the font's em values, and glyph
// metrics from a metrics strike of the font at a matrix. The run's font
// object belongs to the shaping half (it holds the host font, its instance
// and the font engine's handle); these Parts see it only through this
// interface, so they work the same over any font that answers it.
//
// Coordinates are text space: x to the right, y down, in points; 16.16
// values are points times 65536. A glyph's box top is negative above the
// baseline.
#pragma once

#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace linwright {

// One glyph of a shaped run: the font engine's record (#34, #35), the one
// the shaper writes. A run has one more record than glyphs: the last holds
// the end position. Characters and records share their index (the shaper
// keeps one record per character).
using fontrel::GlyphRecord;

// A real as 16.16, rounded half up (the engine's rounding); and back.
using fontrel::ToFixed;
inline double FromFixed(int32_t v) { return v / 65536.0; }

// A glyph's metrics are the engine's record (fontrel::GlyphMetrics: y up,
// 16.16 at the strike's matrix, both advances, the ink box and the vertical
// origin); these read it in text space.
inline ZelRect TextBox(const fontrel::GlyphMetrics& m)
{
    return {FromFixed(m.left), -FromFixed(m.top), FromFixed(m.right), -FromFixed(m.bottom)};
}
// The vertical origin from the horizontal one.
inline ZelPoint TextVerticalOrigin(const fontrel::GlyphMetrics& m)
{
    return {FromFixed(m.originX), -FromFixed(m.originY)};
}

// The engine's metrics strike (#38) of a font at a text-space matrix (y
// down: the font matrix or an instance of it), released (#39) with the
// object. Made through RunFont::NewStrike.
class MetricsStrike {
public:
    MetricsStrike(fontrel::FontHandle font, const ZelMatrix& matrix);
    ~MetricsStrike();
    MetricsStrike(const MetricsStrike&) = delete;
    MetricsStrike& operator=(const MetricsStrike&) = delete;
    bool Ok() const { return m_strike != 0; }
    // #41; zeros for a glyph outside the font.
    fontrel::GlyphMetrics Metrics(uint32_t glyph) const;

private:
    fontrel::MetricsStrike m_strike = 0;
};

class RunFont {
public:
    virtual ~RunFont() = default;
    virtual uint32_t SpaceGlyph() const = 0;
    // The glyph the font shows for markers that have no glyph of their own
    // (it never hangs in the margin).
    virtual uint32_t MarkerGlyph() const = 0;
    // The em, in points, for the writing direction.
    virtual double EmSize(bool vertical) const = 0;
    // The point size, 16.16.
    virtual int32_t FontSize() const = 0;
    // The font matrix: size, horizontal and vertical scale, slant.
    virtual ZelMatrix Matrix() const = 0;
    // The writing script (1-3 and 25 are CJK) and the font's technology (4
    // a composite font, whose glyphs carry a vertical adjustment of their own).
    virtual int32_t WritingScript() const = 0;
    virtual int32_t Technology() const = 0;
    // The CJK alignment kind (0 Roman baseline, 1 em-box centre, 2 em-box
    // bottom, 3 em-box top, 4 ideographic bottom, 5 ideographic top).
    virtual int32_t AlignmentKind() const = 0;
    // The em box's top and bottom (text space, points) for the direction.
    virtual void EmBox(bool vertical, double* top, double* bottom) const = 0;
    // The ideographic face's lower and upper alignment values, points.
    virtual double LowerAlignment() const = 0;
    virtual double UpperAlignment() const = 0;
    // A composite font's vertical adjustment of a glyph, 16.16 (0 otherwise).
    virtual int32_t GlyphVerticalAdjustment(uint32_t glyph) const = 0;
    // The font in the engine, whose strikes give the glyph metrics.
    virtual fontrel::FontHandle Font() const = 0;

    // A metrics strike at the matrix (the font matrix or an instance of
    // it); null when the engine cannot make one (a stale font).
    std::unique_ptr<MetricsStrike> NewStrike(const ZelMatrix& matrix) const;
};

// A matrix slants when its axes are not at right angles.
inline bool IsSlanted(const ZelMatrix& m) { return std::fabs(m.a * m.c + m.b * m.d) > 1e-8; }

} // namespace linwright
