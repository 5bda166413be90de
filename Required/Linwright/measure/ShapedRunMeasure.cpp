#include "Required/Linwright/measure/ShapedRunMeasure.h"

#include "Required/Linwright/measure/RunMeasurer.h"

namespace linwright {

namespace {

// The shaper edits its runs in place (glyph counts, flags): it gets copies,
// so the builder's own style runs stay as gathered (into the measure's
// scratch, which keeps its room; the copies' styles are let go after).
void CopyRuns(const std::vector<StyleRun>& styles, std::vector<StyleRun>* runs)
{
    runs->clear();
    for (const StyleRun& s : styles)
        runs->push_back(s);
}

} // namespace

std::u16string ShapedRunMeasure::SourceMarkerTexts::MarkerText(char16_t marker, IZelUnknown*)
{
    WideString text;
    if (source) {
        if (marker == 24)
            source->PageNumberText(kCurrentPageNumber, &text);
        else
            source->SectionText(&text);
    }
    return std::u16string(text.Get());
}

void ShapedRunMeasure::Measure(ShapedRun& run, const std::vector<StyleRun>& styles)
{
    const size_t n = run.text.size();
    run.records.assign(n + 1, GlyphRecord{});
    run.markers.clear();
    if (n == 0 || styles.empty())
        return;
    CopyRuns(styles, &m_runs);
    RunMeasurer measurer(m_japanese);
    ShapeSettings settings;
    settings.japanese = m_japanese;
    settings.expandMarkers = m_markers.source != nullptr;
    settings.markerTexts = &m_markers;
    settings.inlineObjects = m_inlineObjects;
    m_shaper.Shape(measurer, m_reader, run.text, m_runs, run.textStart, settings);
    m_runs.clear();
    const std::vector<fontrel::GlyphRecord>& glyphs = m_shaper.Glyphs();
    const std::vector<MarkerExpansion>& expansions = m_shaper.Expansions();
    // One record per character and the end; should the shaper ever give
    // fewer, the missing ones stand at the last position given (no
    // character reads wider than the shaper made it). The shaper's records
    // follow the expanded input: an expanded marker's character takes its
    // text's first record and advances to the record after its text, whose
    // records it keeps as its glyphs.
    const fontrel::Fixed origin = glyphs.empty() ? 0 : glyphs[0].x;
    size_t e = 0, k = 0; // the shaper's record, the next expansion
    for (size_t i = 0; i <= n; ++i) {
        if (e < glyphs.size()) {
            run.records[i] = glyphs[e];
            run.records[i].x -= origin;
        } else {
            run.records[i].x = run.records[i - 1].x;
            run.records[i].glyph = 0;
        }
        if (k < expansions.size() && size_t(expansions[k].index) == e && i < n) {
            const size_t length = size_t(expansions[k].length);
            MarkerGlyphs& marker = run.markers.emplace_back();
            marker.index = int32_t(i);
            for (size_t g = e; g <= e + length && g < glyphs.size(); ++g) {
                GlyphRecord r = glyphs[g];
                r.x -= glyphs[e].x;
                marker.records.push_back(r);
            }
            e += length;
            ++k;
        } else {
            ++e;
        }
    }
    // The builder flags tabs, flush spaces and inline objects and counts
    // interior spaces from the text itself; fixed-width spaces only the
    // shaper tells.
    if (m_shaper.HasFixedWidthSpace())
        run.flags |= kShapedFixedSpaces;
}

double ShapedRunMeasure::HyphenWidth(IZelUnknown* style)
{
    if (!style)
        return 0;
    StyleRun one;
    one.SetStyle(style);
    one.glyphCount = one.textCount = 1;
    m_runs.clear();
    m_runs.push_back(std::move(one));
    RunMeasurer measurer(m_japanese);
    ShapeSettings settings;
    settings.japanese = m_japanese;
    static const std::u16string kHyphen = u"-";
    m_shaper.Shape(measurer, m_reader, kHyphen, m_runs, 0, settings);
    m_runs.clear();
    const std::vector<fontrel::GlyphRecord>& glyphs = m_shaper.Glyphs();
    return glyphs.size() >= 2 ? FromFixed(glyphs[1].x - glyphs[0].x) : 0;
}

} // namespace linwright
