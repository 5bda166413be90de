// The look the composer sets each stretch of a story's text in: face, size,
// leading, tracking and horizontal scale from the attributes in force
// there (the character strand's run, then the paragraph's, then the
// workspace's text defaults). A stretch is where both strands' runs hold,
// so finding one costs log(runs); looks are kept by the runs' styles and
// override lists for one composing pass (a list never changes once a run
// holds it, but a style's attributes may change between passes).
#pragma once

#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelMatrix.h"

#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace host {

struct TextLook {
    const fontrel::Face* face = nullptr;
    double size = 12;
    // Points from this line's top to the next's; 0 is automatic: the face's
    // ascent, descent and gap at the size.
    double leading = 0;
    double tracking = 0; // thousandths of an em after each character
    double xScale = 1;
    LineMetrics metrics;  // the face's at the size
    // The height a line of this look alone takes.
    double LineHeight() const
    {
        return leading > 0 ? leading : metrics.ascent + metrics.descent + metrics.lineGap;
    }
    // The advance of a character the face advances by `advance` (points).
    double Advance(double advance) const { return advance * xScale + tracking * size / 1000; }
};

class TextLooks {
public:
    TextLooks(ITextModel* model, TextMeasurer* measurer);
    // The look of the character at index and the end of the stretch of
    // characters from it that share it (index past the text: the look of
    // the text's last character, to the index).
    const TextLook& At(int32_t index, int32_t* end);

private:
    using Key = std::tuple<const AttributeBossList*, UID, const AttributeBossList*, UID>;
    const TextLook& Resolve(const Key& key);

    ITextModel* m_model;
    TextMeasurer* m_measurer;
    InterfacePtr<IAttributeStrand> m_characters, m_paragraphs;
    int32_t m_length = 0;
    std::map<Key, TextLook> m_looks;
};

// A window of text measured in the looks it is set in: one stretch per
// look, and each UTF-16 unit's advance with tracking and scale applied (what
// the line breaker reads).
struct LookedText {
    struct Stretch {
        const TextLook* look = nullptr;
        int32_t from = 0, to = 0; // in the window
        MeasuredRun run;
    };
    std::vector<Stretch> stretches;
    std::vector<double> advances;
    // The height of a line that holds [0, span) of the window: its highest
    // look's (the first stretch's for an empty span).
    double HeightTo(int32_t span) const;
};
// Without `measure`, only the stretches and their looks: the advances stay
// 0 and the runs empty (a line whose glyphs a composer set needs its looks'
// heights alone).
void MeasureInLooks(TextLooks& looks, TextMeasurer* measurer, int32_t start, std::u16string_view text,
                    LookedText* out, bool measure = true);

// One glyph run of a set line: its look, its characters from the line's
// start, its x from the line's left, its glyphs with their x from its own.
struct SetRun {
    const fontrel::Face* face = nullptr;
    double size = 12;
    double xScale = 1; // the glyphs drawn this much wider
    int32_t offset = 0;
    int32_t span = 0;
    double x = 0;
    double y = 0; // below the baseline (a composer's run set off it)
    double width = 0;
    std::vector<uint32_t> glyphs;
    std::vector<double> glyphX;
    // Per glyph: the unit it stands at (from the run's start) and its
    // advance: the advances of the units from its own to the next glyph's
    // (a ligature's whole advance; 0 for a glyph that shares its unit with
    // a later one).
    std::vector<int32_t> glyphUnits;
    std::vector<double> glyphWidths;
    // Empty while the run is set straight. Otherwise one per glyph, given by
    // a frame's line drawer after composing (text on a path): glyph space
    // (points, x right, y down, from the glyph's origin) into the line's
    // (from its left and baseline), so the line keeps them wherever it moves.
    std::vector<ZelMatrix> glyphMatrices;
};
// The ascent and descent of a line holding [0, span) of the window: its
// looks' largest (the first stretch's for an empty span).
void LineExtents(const LookedText& text, int32_t span, double* ascent, double* descent);
// The runs of a line holding [0, span) of the window, with the line's
// ascent and descent (LineExtents) and its width less its trailing blanks.
void SetRuns(const LookedText& text, std::u16string_view chars, int32_t span, std::vector<SetRun>* runs,
             double* ascent, double* descent, double* advance);

} // namespace host
