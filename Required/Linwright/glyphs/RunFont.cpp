// The run font's metrics strikes over the engine's.
#include "Required/Linwright/glyphs/RunFont.h"

namespace linwright {

namespace {

// Text space is y down, the engine's em square y up: the matrix's cross
// terms change sign.
fontrel::FixedMatrix EngineMatrix(const ZelMatrix& m)
{
    fontrel::FixedMatrix f;
    f.a = ToFixed(m.a);
    f.b = ToFixed(-m.b);
    f.c = ToFixed(-m.c);
    f.d = ToFixed(m.d);
    return f;
}

} // namespace

MetricsStrike::MetricsStrike(fontrel::FontHandle font, const ZelMatrix& matrix)
    : m_strike(fontrel::NewMetricsStrike(font, EngineMatrix(matrix)))
{
}

MetricsStrike::~MetricsStrike() { fontrel::ReleaseMetricsStrike(m_strike); }

fontrel::GlyphMetrics MetricsStrike::Metrics(uint32_t glyph) const
{
    fontrel::GlyphMetrics m;
    (void)fontrel::StrikeGlyphMetrics(m_strike, glyph, &m); // zeros when it fails
    return m;
}

std::unique_ptr<MetricsStrike> RunFont::NewStrike(const ZelMatrix& matrix) const
{
    auto strike = std::make_unique<MetricsStrike>(Font(), matrix);
    if (!strike->Ok())
        return nullptr;
    return strike;
}

} // namespace linwright
