// Test support: a run measure over the host's measuring seam with one real
// face at one size for every style (which font a run style names is the
// shaping half's run font). Positions are the running sum of the seam's
// advances, rounded once each.
#pragma once

#include "Required/Linwright/linebuilder/RunMeasure.h"

#include "Platform/Host/Text/TextMeasure.h"

namespace linwright::testing {

class TextMeasureRunMeasure final : public RunMeasure {
public:
    TextMeasureRunMeasure(host::TextMeasurer& measurer, const fontrel::Face* face, double pointSize)
        : m_measurer(measurer), m_face(face), m_size(pointSize)
    {
    }
    void Measure(ShapedRun& run, const std::vector<StyleRun>&) override
    {
        host::MeasuredRun out;
        m_measurer.MeasureRun(m_face, m_size, run.text, &out);
        run.records.assign(run.text.size() + 1, GlyphRecord{});
        const bool oneToOne = out.glyphs.size() == run.text.size();
        double x = 0;
        for (size_t i = 0; i < run.text.size() && i < out.advances.size(); ++i) {
            x += out.advances[i];
            run.records[i + 1].x = ToFixed(x);
            if (oneToOne)
                run.records[i].glyph = out.glyphs[i];
        }
    }
    double HyphenWidth(IZelUnknown*) override
    {
        host::MeasuredRun out;
        m_measurer.MeasureRun(m_face, m_size, u"-", &out);
        return out.width;
    }

private:
    host::TextMeasurer& m_measurer;
    const fontrel::Face* m_face;
    double m_size;
};

} // namespace linwright::testing
