// Test support: a run font over a real installed face at a size: the
// engine's font for the face (its strikes give the metrics, as every run
// font's do) with the host font's values set by the test.
#pragma once

#include "Required/Linwright/glyphs/RunFont.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"

#include <memory>
#include <string>

namespace linwright::test {

class FaceRunFont final : public RunFont {
public:
    // The first face of the family at size points, found in the engine by
    // its PostScript name; Ok() tells whether it was found. The em box is
    // the face's ascender over descender.
    FaceRunFont(const std::string& family, double size, int32_t writingScript)
        : m_size(size), m_script(writingScript)
    {
        const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(family);
        if (faces.empty())
            return;
        m_font = fontrel::FindFont(fontrel::GetFontDatabase(), faces.front().postScriptName);
        uint32_t faceGlyph = 0;
        m_face = fontrel::FaceOfGlyph(m_font, 0, &faceGlyph);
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
    fontrel::FontHandle Font() const override { return m_font; }

private:
    fontrel::FontHandle m_font = 0;
    const fontrel::Face* m_face = nullptr; // the engine's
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
