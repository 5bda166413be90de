// Test support: a run font over a real installed face at a size, reading
// its metrics through the font engine's faces (Platform/Fontrel/Face.h), so
// the glyph placement and spacing tests see a real font's advances, boxes
// and vertical metrics. The host's own run font belongs to the shaping half.
#pragma once

#include "Required/Linwright/glyphs/RunFont.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"

#include <memory>
#include <string>

namespace linwright::test {

// Metrics of a face at a matrix: font units (y up) through matrix / upm
// with y turned down.
class FaceStrike final : public MetricsStrike {
public:
    FaceStrike(const fontrel::Face& face, const ZelMatrix& matrix, int32_t orientation)
        : m_face(face), m_orientation(orientation)
    {
        const double upm = face.Metrics().unitsPerEm;
        m_m = ZelMatrix{matrix.a / upm, matrix.b / upm, matrix.c / upm, matrix.d / upm, 0, 0};
    }
    GlyphMetrics Metrics(uint32_t glyph) const override
    {
        fontrel::GlyphBox b;
        GlyphMetrics m;
        if (!m_face.Box(glyph, &b))
            return m;
        const ZelRect box = m_m.TransformRect(ZelRect{b.left, -b.top, b.right, -b.bottom});
        m.left = ToFixed(box.left);
        m.top = ToFixed(box.top);
        m.right = ToFixed(box.right);
        m.bottom = ToFixed(box.bottom);
        if (m_orientation == 0) {
            m.advance = ToFixed(Point(b.advance, 0).x);
            m.bearingX = m.left;
            m.bearingY = m.top;
        } else {
            m.advance = ToFixed(Point(0, -b.verticalAdvance).y);
            const ZelPoint origin = Point(b.verticalOriginX, b.verticalOriginY);
            m.bearingX = ToFixed(box.left - origin.x);
            m.bearingY = ToFixed(box.top - origin.y);
        }
        return m;
    }

private:
    // A font-unit point (y up) in text space (y down).
    ZelPoint Point(double u, double v) const { return {m_m.a * u - m_m.c * v, m_m.b * u - m_m.d * v}; }

    const fontrel::Face& m_face;
    int32_t m_orientation;
    ZelMatrix m_m;
};

class FaceRunFont final : public RunFont {
public:
    // The first face of the family at size points; Ok() tells whether it
    // was found. The em box is the face's ascender over descender.
    FaceRunFont(const std::string& family, double size, int32_t writingScript)
        : m_size(size), m_script(writingScript)
    {
        const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(family);
        if (faces.empty())
            return;
        m_face = fontrel::Face::Open(faces.front().file, faces.front().index, nullptr);
        if (!m_face)
            return;
        const fontrel::FaceMetrics fm = m_face->Metrics();
        const double height = fm.ascender + fm.descender;
        m_emTop = height > 0 ? -size * fm.ascender / height : -size;
        m_emBottom = height > 0 ? size * fm.descender / height : 0;
        m_matrix = ZelMatrix::Scaling(size, size);
    }
    bool Ok() const { return m_face != nullptr; }
    const fontrel::Face& Face() const { return *m_face; }
    uint32_t Glyph(char32_t c) const { return m_face->GlyphForChar(c); }

    // Test settings.
    void SetMatrix(const ZelMatrix& m) { m_matrix = m; }
    void SetAlignmentKind(int32_t kind) { m_alignment = kind; }
    void SetEmBox(double top, double bottom) { m_emTop = top, m_emBottom = bottom; }
    void SetAlignmentValues(double lower, double upper) { m_lower = lower, m_upper = upper; }
    void SetTechnology(int32_t technology) { m_technology = technology; }
    void SetVerticalAdjustment(int32_t v) { m_verticalAdjustment = v; }
    void SetMarkerGlyph(uint32_t g) { m_marker = g; }

    uint32_t SpaceGlyph() const override { return m_face ? m_face->GlyphForChar(U' ') : 0; }
    uint32_t MarkerGlyph() const override { return m_marker; }
    double EmSize(bool) const override { return m_size; }
    int32_t FontSize() const override { return ToFixed(m_size); }
    ZelMatrix Matrix() const override { return m_matrix; }
    int32_t WritingScript() const override { return m_script; }
    int32_t Technology() const override
    {
        return m_technology >= 0 ? m_technology : m_face ? m_face->Technology() : 0;
    }
    int32_t AlignmentKind() const override { return m_alignment; }
    void EmBox(bool, double* top, double* bottom) const override
    {
        *top = m_emTop;
        *bottom = m_emBottom;
    }
    double LowerAlignment() const override { return m_lower; }
    double UpperAlignment() const override { return m_upper; }
    int32_t GlyphVerticalAdjustment(uint32_t) const override { return m_verticalAdjustment; }
    std::unique_ptr<MetricsStrike> NewStrike(const ZelMatrix& matrix, int32_t orientation) const override
    {
        if (!m_face)
            return nullptr;
        return std::make_unique<FaceStrike>(*m_face, matrix, orientation);
    }

private:
    std::unique_ptr<fontrel::Face> m_face;
    double m_size;
    int32_t m_script;
    ZelMatrix m_matrix;
    int32_t m_alignment = 0;
    double m_emTop = 0, m_emBottom = 0;
    double m_lower = 0, m_upper = 0;
    int32_t m_technology = -1;
    int32_t m_verticalAdjustment = 0;
    uint32_t m_marker = 0;
};

} // namespace linwright::test
