// The ruby element: one ruby group of the paragraph (a stretch of base
// characters whose run style carries ruby, with one ruby text) composed as
// one piece that no line breaks inside. Its base is a line builder of its
// own over the group's characters; the ruby text is measured in the base's
// style and set at the ruby's size, then fitted against the base (FitRuby:
// overhang onto neighbours that allow it, automatic scaling, the rest
// spread over the base or the ruby). The spread moves the base's glyph
// records in place, so the line's output reads the fitted base as it reads
// any line builder's; the ruby glyphs go to the line as a ruby run of their
// own above (or below) the base.
//
// The group's neighbours are the characters before and after it, each
// overhung at most by its own advance. The text is read from the line's
// start, so a group that starts a line has no neighbour before it; one
// that ends a line is fitted with nothing after it (the candidate's end
// width is what that adds, and the line's output asks for that fit).
// Vertical ruby is not set yet: the Japanese composers set ruby in
// horizontal lines only.
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/ruby/RubyFit.h"

#include <cstdint>
#include <memory>

class IComposedRunContainer;

namespace linwright {

// What a run style's ruby settings and fonts say the ruby is set by.
struct RubySettingsFacts {
    double baseSize = 12;  // the base's point size
    double rubySize = 6;   // its own size, or the base's times the relative size
    double xScale = 1;     // the ruby's horizontal scale
    double xOffset = 0, yOffset = 0;
    bool below = false;
};
// The facts of a style's ruby (false: the style sets no ruby).
bool RubyFactsOf(IZelUnknown* style, RubySettingsFacts* facts, RubyInputs* inputs);

class RubyElement final : public CompositionElement {
public:
    // access and measure are borrowed for the element's life.
    RubyElement(ParagraphTextAccess* access, RunMeasure* measure, int32_t index);

    // The group from index (up to limit, negative: none): its characters
    // while the runs keep the first one's ruby and its text, never past a
    // line end. 0 when no ruby group starts there.
    int32_t Fill(int32_t index, int32_t limit) override;
    // Once, at the group's own position: the whole group as one piece, as
    // wide as its fitted base.
    bool Compose(int32_t position, BreakCandidate* out) override;
    int32_t CharacterCount() const override { return m_base ? m_base->CharacterCount() : 0; }
    double NaturalWidth() const override { return m_base ? m_base->NaturalWidth() : 0; }
    std::unique_ptr<CompositionElement> CreateChild(int32_t) override { return nullptr; }

    // The fitted base (its records spread), null before Fill.
    LineBuilder* Base() { return m_base.get(); }
    // The fit in force: inside a line (the neighbour after it overhung as
    // far as allowed), or at a line's end (nothing after it on the line).
    const RubyFit& Fit() const { return m_fits[m_atLineEnd ? 1 : 0]; }
    // The line's output says whether the group ends its line; the base's
    // records and the ruby's follow the fit.
    void SetAtLineEnd(bool atLineEnd);
    const RubySettingsFacts& Facts() const { return m_facts; }
    // The ruby's characters and glyph records: x from the base's start
    // (its fitted place), 16.16, at the ruby's size and scale.
    const ShapedRun& Ruby() const { return m_ruby; }
    // Where the ruby's baseline sits below the base's (negative: above).
    double RubyBaselineOffset() const;

    // The ruby run added to the line (or group) at x, the base's start on
    // the line (points): glyphs of the base's font at the ruby's size.
    // False when there is nothing to add or the host makes no ruby run.
    bool OutputRuby(IComposedRunContainer* line, OutputStyles& styles, double x) const;

private:
    // The advance of the one character at a text index, in its own style.
    double AdvanceAt(int32_t textIndex);
    void ApplyFit(bool atLineEnd);
    // What a fit adds to the base's natural width.
    double SpreadWidth(const RubyFit& fit) const;

    ParagraphTextAccess* m_access;
    RunMeasure* m_measure;
    std::unique_ptr<LineBuilder> m_base;
    InterfacePtr<IZelUnknown> m_style; // the group's first run style
    ShapedRun m_ruby;
    RubyFit m_fits[2]; // inside a line, at its end
    bool m_atLineEnd = false;
    std::vector<GlyphRecord> m_naturalRecords; // the base's, before the spread
    RubySettingsFacts m_facts;
    BreakCandidate m_piece;
    int32_t m_position = -1;
};

} // namespace linwright
