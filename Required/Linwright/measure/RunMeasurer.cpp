// Run measuring in the order of its steps. Vertical runs of the Japanese
// composer are measured with x and y exchanged, so the advances down land
// in the coordinate along the line.
#include "Required/Linwright/measure/RunMeasurer.h"

#include "Platform/Fontrel/Face.h"

#include <cmath>
#include <utility>

namespace linwright {

using fontrel::Fixed;
using fontrel::GlyphRecord;
using fontrel::MakeTag;
using fontrel::ToFixed;

// Turns a run's glyphs into positions along the line, in 16.16 fixed point. The font engine's
// advances come first, then positioning features chosen from the style, then kerning, horizontal
// scale and tracking, each step adjusting the records the one before it left. Kerning has one
// source per run: the flag set with the feature list tells the measurer that the font's features
// do it, and otherwise a manual kern or the style's kerning object is used. The position returned
// is the run's end.
fontrel::FeatureList ChoosePositioningFeatures(const RunValues& v, bool japanese, bool vertical, int32_t count,
                                               bool* byFeatures)
{
    fontrel::FeatureList list;
    *byFeatures = false;
    const fontrel::LayoutEngine* layout = v.font.Layout();
    if (!layout || !layout->HasPositioningFeatures())
        return list;
    const int32_t last = count - 1;
    auto add = [&](const char (&tag)[5]) { list.AddFeature(MakeTag(tag), 0, last, 1); };
    if (v.capitalisation == 2)
        add("case");
    if (v.kern == kAutomaticKern && v.kerningMethod == kFontKerningMethod && v.font.HasFeature(MakeTag("kern"))) {
        if (v.capitalisation == 2)
            add("cpsp");
        // Vertical alone is not enough: outside the Japanese composer a vertical run is measured
        // across, so it takes the horizontal pair.
        if (japanese && vertical) {
            add("vpal");
            add("vkrn");
        } else {
            add("palt");
            add("kern");
        }
        *byFeatures = true;
    } else if (japanese && v.otfProportional) {
        // A vertical run whose font lacks "vpal" falls through to "palt". The flag stays false
        // here, so kerning is still applied separately.
        if (vertical && v.font.HasFeature(MakeTag("vpal")))
            add("vpal");
        else if (v.font.HasFeature(MakeTag("palt")))
            add("palt");
    }
    // The test comes before the decrement, so the unsigned index runs from size - 1 to 0 and an
    // empty list is skipped.
    for (size_t i = v.features.size(); i-- > 0;)
        list.AddFeature(v.features[i].first, 0, last, v.features[i].second);
    return list;
}

void FontKerning::KernRecords(const EngineFont& font, double pointSize, bool vertical, std::u16string_view text,
                              GlyphRecord* records, int32_t count)
{
    fontrel::KernGlyphRecords(font.handle, pointSize, vertical, text, records, count);
}

Fixed FontKerning::KernBetween(const EngineFont& font, double pointSize, bool vertical, char16_t before, char16_t after)
{
    return fontrel::KernBetween(font.handle, pointSize, vertical, before, after);
}

Fixed HostKerningMethod::KernBetween(const EngineFont& font, double pointSize, bool vertical, char16_t before,
                                     char16_t after)
{
    // With no method object the pair kerns by 0.
    return m_method ? m_method->KernBetween(font.handle, pointSize, vertical ? kTrue : kFalse, before, after) : 0;
}

void HostKerningMethod::KernRecords(const EngineFont& font, double pointSize, bool vertical, std::u16string_view text,
                                    GlyphRecord* records, int32_t count)
{
    if (m_method)
        m_method->KernGlyphs(font.handle, pointSize, vertical ? kTrue : kFalse, text.data(),
                             static_cast<int32_t>(text.size()), records, count);
}

// The glyph array must hold count + 1 records, because the extra one receives the end position;
// even an empty run writes one.
Fixed RunMeasurer::MeasureRun(const RunToMeasure& run, GlyphShaper& shaper, bool* outFlag)
{
    const RunValues& v = *run.values;
    GlyphRecord* g = run.glyphs;
    const int32_t n = run.count;
    *outFlag = false;
    if (n <= 0) {
        // An empty run keeps only its manual kerning.
        Fixed end = run.position;
        if (v.kern != kAutomaticKern)
            end += ToFixed(v.pointSize * v.kern);
        g[0].x = end;
        return end;
    }
    const bool down = m_japanese && run.vertical;
    // Metrics (#35) at the run's matrix, from the run's position.
    fontrel::FixedMatrix matrix;
    matrix.a = matrix.d = ToFixed(v.pointSize);
    g[0].x = run.position;
    if (down)
        for (int32_t i = 0; i <= n; ++i)
            std::swap(g[i].x, g[i].y);
    if (fontrel::GlyphRunMetrics(v.font.handle, g, n, matrix, down ? fontrel::kWritingDown : fontrel::kWritingAcross) !=
        0) {
        // When the engine gives no metrics, every record falls back to the run's start: advances
        // are zero, and the later steps still apply.
        for (int32_t i = 0; i <= n; ++i)
            (down ? g[i].y : g[i].x) = run.position;
    }
    if (down) {
        for (int32_t i = 0; i <= n; ++i)
            std::swap(g[i].x, g[i].y);
        // Whether the run's glyphs all advance alike (#38, #41, #39).
        const fontrel::MetricsStrike strike = fontrel::NewMetricsStrike(v.font.handle, matrix);
        fontrel::GlyphMetrics first, other;
        // A run of one glyph counts as uniform; a missing strike or a failed lookup does not.
        bool same = strike != 0 && fontrel::StrikeGlyphMetrics(strike, uint32_t(g[0].glyph), &first) == 0;
        for (int32_t i = 1; same && i < n; ++i)
            same = fontrel::StrikeGlyphMetrics(strike, uint32_t(g[i].glyph), &other) == 0 &&
                   other.advanceY == first.advanceY;
        fontrel::ReleaseMetricsStrike(strike);
        *outFlag = same;
    }

    // Positioning features, through the shaper over the run's own substitutions.
    bool byFeatures = false;
    const fontrel::FeatureList features =
        ChoosePositioningFeatures(v, m_japanese, run.vertical, int32_t(run.text.size()), &byFeatures);
    if (features.Size() > 0) {
        // The copy changes only the direction and still points at the same records, so the
        // shaper's positioning lands in them. If it fails, clearing the flag lets the ordinary
        // kerning below take over.
        RunToMeasure positioned = run;
        positioned.vertical = down;
        if (!shaper.ApplyPositioning(positioned, features))
            byFeatures = false;
    }

    // Automatic kerning across the run's start: the kern sits before the
    // run's first glyph, so the whole run moves by it.
    Fixed shift = 0;
    // Applied even when features did the kerning, since they saw only this run's characters and
    // not the one before it.
    if (v.kerning && run.previousGlyph && v.kern == kAutomaticKern && run.previousChar != 0 && !run.text.empty())
        shift = v.kerning->KernBetween(v.font, v.pointSize, down, run.previousChar, run.text[0]);

    Fixed k = 0;
    if (!byFeatures) {
        if (v.kern != kAutomaticKern)
            k = ToFixed(v.pointSize * v.kern);
        else if (v.kerning)
            v.kerning->KernRecords(v.font, v.pointSize, down, run.text, g, n);
    }
    // A horizontally scaled run across the line: its advances, kerns and
    // manual kerning as wide as its glyphs are drawn; tracking stays.
    if (!down && v.horizontalScale != 1) {
        auto scaled = [&](Fixed distance) { return ToFixed(distance / 65536.0 * v.horizontalScale); };
        // Distances are scaled from the run's start, not the line's: at scale 0.5, a run starting
        // at 100 points with a glyph at 110 puts it at 105.
        for (int32_t i = 0; i <= n; ++i)
            g[i].x = run.position + scaled(g[i].x - run.position);
        shift = scaled(shift);
        k = scaled(k);
    }
    // Added after scaling so that tracking keeps its full width.
    k += ToFixed(v.tracking);
    // Glyph i moves by i times k, and the end record by n times: four glyphs tracked by 1 point
    // end 4 points further on.
    for (int32_t i = 0; i <= n; ++i)
        g[i].x += shift + (k != 0 ? i * k : 0);
    return g[n].x;
}

void RunMeasurer::EndMeasure(Fixed position, std::span<GlyphRecord>, std::span<int32_t>) { m_end = position; }

} // namespace linwright
