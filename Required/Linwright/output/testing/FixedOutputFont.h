// An output font of fixed metrics for the line output's tests and
// benchmarks: a size in points, the space and marker glyphs, the em box and
// a baseline offset, plain horizontal Roman text; it attaches nothing to the
// runs made in it (a test that wants the run's font overrides AttachTo).
#pragma once

#include "Required/Linwright/output/LineOutput.h"

#include <cstdint>

namespace linwright::testing {

class FixedOutputFont : public OutputFont {
public:
    struct Metrics {
        double size = 12;
        uint32_t space = u' ';
        uint32_t marker = 0;
        double emTop = -9;
        double emBottom = 3;
        double baselineOffset = 0;
    };

    FixedOutputFont() = default;
    explicit FixedOutputFont(const Metrics& metrics) : m_metrics(metrics) {}

    uint32_t SpaceGlyph() const override { return m_metrics.space; }
    uint32_t MarkerGlyph() const override { return m_metrics.marker; }
    double EmSize(bool) const override { return m_metrics.size; }
    int32_t FontSize() const override { return static_cast<int32_t>(m_metrics.size * 65536.0); }
    ZelMatrix Matrix() const override { return ZelMatrix::Scaling(m_metrics.size, m_metrics.size); }
    int32_t WritingScript() const override { return 0; }
    int32_t Technology() const override { return 0; }
    int32_t AlignmentKind() const override { return 0; }
    void EmBox(bool, double* top, double* bottom) const override
    {
        *top = m_metrics.emTop;
        *bottom = m_metrics.emBottom;
    }
    double LowerAlignment() const override { return 0; }
    double UpperAlignment() const override { return 0; }
    int32_t GlyphVerticalAdjustment(uint32_t) const override { return 0; }
    fontrel::FontHandle Font() const override { return 0; }
    double BaselineOffset() const override { return m_metrics.baselineOffset; }
    void AttachTo(IZelUnknown*) const override {}

private:
    Metrics m_metrics;
};

} // namespace linwright::testing
