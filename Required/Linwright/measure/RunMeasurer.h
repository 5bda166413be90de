// Run measuring: each run's glyphs get their advances from the font engine
// at the run's matrix (#35), then the positioning features its kerning and
// the Japanese settings call for (through the shaper, over the run's own
// substitutions), then manual kerning and tracking, accumulating in 16.16 so
// a line's sums are exact. The measurer is the line builder's measuring
// hooks for the shaper; the line builder itself comes later.
#pragma once

#include "Required/Linwright/shaping/GlyphShaper.h"

#include "Platform/Public/IKerningMethod.h"

#include <vector>

namespace linwright {

// The positioning features of a run, in the order they apply ("case",
// then "cpsp" and "palt" "kern" (or "vpal" "vkrn" down in the Japanese
// composer) when the font kerns by its own features, else the Japanese
// proportional metrics, then the style's own, last to first), over
// characters 0..count-1. *byFeatures: kerning is done by the features.
fontrel::FeatureList ChoosePositioningFeatures(const RunValues& values, bool japanese, bool vertical, int32_t count,
                                               bool* byFeatures);

// The font's own kerning straight from the font engine (what the host's
// kerning method 0x3e64 answers), for callers without a host.
class FontKerning final : public KerningMethod {
public:
    void KernRecords(const EngineFont& font, double pointSize, bool vertical, std::u16string_view text,
                     fontrel::GlyphRecord* records, int32_t count) override;
    fontrel::Fixed KernBetween(const EngineFont& font, double pointSize, bool vertical, char16_t before,
                               char16_t after) override;
};

// A kerning-method object of the host (an object of the method's class
// under IKerningMethod 0x3e64, as the composer context keeps them), borrowed.
class HostKerningMethod final : public KerningMethod {
public:
    explicit HostKerningMethod(IKerningMethod* method) : m_method(method) {}
    void KernRecords(const EngineFont& font, double pointSize, bool vertical, std::u16string_view text,
                     fontrel::GlyphRecord* records, int32_t count) override;
    fontrel::Fixed KernBetween(const EngineFont& font, double pointSize, bool vertical, char16_t before,
                               char16_t after) override;

private:
    IKerningMethod* m_method;
};

class RunMeasurer final : public MeasureHooks {
public:
    explicit RunMeasurer(bool japanese) : m_japanese(japanese) {}

    void BeginMeasure(fontrel::Fixed position) override { m_start = position; }
    fontrel::Fixed MeasureRun(const RunToMeasure& run, GlyphShaper& shaper, bool* outFlag) override;
    void EndMeasure(fontrel::Fixed position, std::span<fontrel::GlyphRecord> glyphs,
                    std::span<int32_t> perGlyph) override;

    fontrel::Fixed Start() const { return m_start; }
    fontrel::Fixed End() const { return m_end; }

private:
    bool m_japanese;
    fontrel::Fixed m_start = 0, m_end = 0;
};

} // namespace linwright
