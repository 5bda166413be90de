// A run measure for tests: every character has the advance a table gives
// it (points), else a default; positions are summed in reals and rounded
// once each, as the real measuring does.
#pragma once

#include "Required/Linwright/linebuilder/RunMeasure.h"

#include <map>

namespace linwright::testing {

class FixedAdvances final : public RunMeasure {
public:
    explicit FixedAdvances(double fallback = 5) : m_fallback(fallback) {}
    void Set(char16_t c, double advance) { m_advances[c] = advance; }
    int32_t calls = 0;
    void Measure(ShapedRun& run, const std::vector<StyleRun>&) override
    {
        ++calls;
        run.records.assign(run.text.size() + 1, GlyphRecord{});
        double x = 0;
        for (size_t i = 0; i < run.text.size(); ++i) {
            const auto it = m_advances.find(run.text[i]);
            x += it == m_advances.end() ? m_fallback : it->second;
            run.records[i + 1].x = ToFixed(x);
            run.records[i].glyph = run.text[i];
        }
    }

    double HyphenWidth(IZelUnknown*) override
    {
        const auto it = m_advances.find(u'-');
        return it == m_advances.end() ? m_fallback : it->second;
    }

private:
    double m_fallback;
    std::map<char16_t, double> m_advances;
};

} // namespace linwright::testing
