// The line builder's run measure over the glyph shaper and the run
// measurer: a gathered run's records are the shaper's (ligatures, their
// fillers, positioning features, kerning and tracking), rebased to start
// at 0. The values shaping needs of a style (font, size, kerning,
// ligatures...) come from a run-values reader, as the shaper reads them;
// the host's composition and font styles do not carry them yet.
#pragma once

#include "Required/Linwright/linebuilder/RunMeasure.h"
#include "Required/Linwright/shaping/GlyphShaper.h"
#include "Required/Linwright/text/SpecialTextSource.h"

namespace linwright {

class ShapedRunMeasure final : public RunMeasure {
public:
    // reader outlives the measure. shaper: a caller's, kept across measures
    // (a composer's across its lines) so that its scratch keeps its room
    // (borrowed; null: the measure's own).
    explicit ShapedRunMeasure(RunValuesReader& reader, bool japanese = false, GlyphShaper* shaper = nullptr)
        : m_reader(reader), m_japanese(japanese), m_shaper(shaper ? *shaper : m_ownShaper)
    {
    }
    ShapedRunMeasure(const ShapedRunMeasure&) = delete;
    ShapedRunMeasure& operator=(const ShapedRunMeasure&) = delete;
    void Measure(ShapedRun& run, const std::vector<StyleRun>& styles) override;
    // The width of "-" shaped alone in the style.
    double HyphenWidth(IZelUnknown* style) override;
    // The style's tracking value, as the run measurer adds it.
    double TrailingTracking(IZelUnknown* style) override { return style ? m_reader.ValuesOf(style)->tracking : 0; }
    // Page numbers and section markers are measured as the text the source
    // gives for its composed item (borrowed; null: as 2 and 4 em of space).
    void SetSpecialText(const SpecialTextSource* source) { m_markers.source = source; }
    // Object characters are as wide as the objects anchored there
    // (borrowed; null: an em each).
    void SetInlineObjects(InlineObjects* objects) { m_inlineObjects = objects; }

private:
    struct SourceMarkerTexts final : MarkerTexts {
        const SpecialTextSource* source = nullptr;
        std::u16string MarkerText(char16_t marker, IZelUnknown* style) override;
    };

    RunValuesReader& m_reader;
    bool m_japanese;
    GlyphShaper m_ownShaper;
    GlyphShaper& m_shaper;
    std::vector<StyleRun> m_runs; // the copies the shaper edits
    SourceMarkerTexts m_markers;
    InlineObjects* m_inlineObjects = nullptr;
};

} // namespace linwright
