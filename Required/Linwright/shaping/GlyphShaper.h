// The glyph shaper: a line's gathered characters and style runs become
// positioned glyph records, one per input character. It prepares the
// shaping string (special characters replaced, capitals applied, page
// numbers and section markers expanded to their text), maps
// characters to glyphs through the font engine (#34), chooses OpenType
// features per run and applies them per group of runs that shape together
// through the font's layout engine (the one glyph route the host's measuring
// seam takes too), ligates by glyph names in fonts without layout tables,
// lets the measuring hooks give advances, fills the places of ligature
// components, and gives special spaces their widths.
//
// The traps: between feature application and the fillers the glyph records
// are fewer than the characters (a ligature's later components are gone);
// the flag vector, indexed by character, says where they were. A marker
// that expands makes the input longer: its text's later characters stand
// right after it, and the records follow the expanded input, not the
// caller's text (Expansions says where and how long).
#pragma once

#include "Required/Linwright/shaping/RunValues.h"
#include "Required/Linwright/text/ParagraphTextAccess.h"

#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Fontrel/Layout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace linwright {

class GlyphShaper;
class GlyphWidthRules;

// One run handed to MeasureRun: its records (count + 1, the last its end,
// which the next run starts from), where they stand in the line's records
// and its characters in the shaping string.
struct RunToMeasure {
    fontrel::GlyphRecord* glyphs = nullptr;
    int32_t firstGlyph = 0;
    int32_t count = 0;
    std::u16string_view text; // the run's characters, count of them
    StyleRun* run = nullptr;
    int32_t runIndex = 0;
    const RunValues* values = nullptr;
    fontrel::Fixed position = 0;
    const RunValues* next = nullptr; // the next run's values, or null
    const fontrel::GlyphRecord* previousGlyph = nullptr; // the last glyph of the run before, or null
    char16_t previousChar = 0;
    bool last = false;
    bool vertical = false;
    bool nextVertical = false;
};

// The line builder's three measuring hooks.
class MeasureHooks {
public:
    virtual ~MeasureHooks() = default;
    virtual void BeginMeasure(fontrel::Fixed position) = 0;
    // Gives the run's records their positions from run.position; answers the
    // run's end position (the record after its last glyph). *outFlag: for a
    // vertical run, whether all its glyphs advance alike.
    virtual fontrel::Fixed MeasureRun(const RunToMeasure& run, GlyphShaper& shaper, bool* outFlag) = 0;
    // The final records (count of them, the sentinel's last: the end).
    virtual void EndMeasure(fontrel::Fixed position, std::span<fontrel::GlyphRecord> glyphs,
                            std::span<int32_t> perGlyph) = 0;
};

// The text a page-number (24) or section-marker (25) character shows, as
// the composed item's page or section gives it.
class MarkerTexts {
public:
    virtual ~MarkerTexts() = default;
    // The text of marker in style; empty stands as one space.
    virtual std::u16string MarkerText(char16_t marker, IZelUnknown* style) = 0;
};

// The objects anchored in the text (the story's owned items): the size of
// the one at a text index, for its object character's width.
class InlineObjects {
public:
    virtual ~InlineObjects() = default;
    // The frame bounds' width and height above the baseline (points; 0 for
    // an object below it) of the object anchored at text index; false when
    // none is there.
    virtual bool InlineSize(int32_t textIndex, double* width, double* height) = 0;
};

// An object character measured: its index in the expanded input, the
// text index it was looked up at, and the width and height it took.
struct InlineObjectWidth {
    int32_t index = 0;
    int32_t textIndex = 0;
    double width = 0;
    double height = 0;
};

// A marker expanded: where it stands in the expanded input and how many
// characters (and records) its text takes there.
struct MarkerExpansion {
    int32_t index = 0;
    int32_t length = 1;
};

struct ShapeSettings {
    bool japanese = false;
    bool retry = false;         // the context's retry flag: no ligatures
    // Page numbers and section markers become their text (from markerTexts;
    // without one, a space each); else they stand as 2 and 4 em of space.
    bool expandMarkers = false;
    MarkerTexts* markerTexts = nullptr;
    // Where object characters find their objects (text index = the text
    // offset + the character's index in the caller's text); null: each is
    // one em wide.
    InlineObjects* inlineObjects = nullptr;
    GlyphWidthRules* widthRules = nullptr; // the Japanese composer's per-glyph width rules, when there are any
};

class GlyphShaper {
public:
    // Shapes text (the access's gathered characters) over its runs, which
    // change in place (glyph counts, flags). Afterwards Glyphs() holds one
    // record per character and one more, the end.
    void Shape(MeasureHooks& hooks, RunValuesReader& reader, const std::u16string& text, std::vector<StyleRun>& runs,
               int32_t textOffset, const ShapeSettings& settings);

    // The positioning features of one run applied to its records through the
    // layout engine, over the same substitutions the run was shaped with:
    // each record (but fillers) takes the engine's position from the run's
    // start; the end record the engine's end. False, nothing moved, when the
    // font has no layout engine or the engine's glyphs are not the run's.
    bool ApplyPositioning(const RunToMeasure& run, const fontrel::FeatureList& features);

    // Spreads adjustments over glyphs: glyph first + i grows its per-glyph
    // adjustment by t(a_i), glyph first + i + 1 on move by the running sum
    // of t(a_k + b_k); every glyph after the last pair by the total. t(x) =
    // x * 65536 + 0.5 truncated toward zero.
    void ApplyAdjustments(int32_t first, std::span<const std::pair<double, double>> pairs);

    const std::vector<fontrel::GlyphRecord>& Glyphs() const { return m_glyphs; }
    const std::vector<int32_t>& PerGlyphAdjustments() const { return m_perGlyph; }
    const std::u16string& ShapingString() const { return m_string; }
    // The markers the last Shape expanded, in order; the records follow the
    // expanded input (each marker's length of them where it stands).
    const std::vector<MarkerExpansion>& Expansions() const { return m_expansions; }
    // The object characters whose objects the last Shape found, in order.
    const std::vector<InlineObjectWidth>& InlineWidths() const { return m_inlines; }

    // Flags of the last Shape.
    bool HasTab() const { return m_hasTab; }
    bool HasFixedWidthSpace() const { return m_hasFixedSpace; }
    bool HasEmQuad() const { return m_hasEmQuad; }
    bool HasInlineObject() const { return m_hasInline; }
    bool HasMarker() const { return m_hasMarker; }
    bool GlyphCountChanged() const { return m_countChanged; }
    bool HasBell() const { return m_hasBell; }
    int32_t LastTabIndex() const { return m_lastTab; }
    double InteriorSpaceWidth() const { return m_interiorSpace; }
    double LetterSpaceBase() const { return m_letterSpaceBase; }

private:
    struct RunShaping {
        fontrel::FeatureList substitutions; // the run's own, from its first glyph
        bool synthesizedSmallCaps = false;
    };

    // Answers the input the records follow: text, or its copy with the
    // markers' text inserted.
    const std::u16string& Prepare(RunValuesReader& reader, const std::u16string& text, std::vector<StyleRun>& runs,
                                  const ShapeSettings& settings);
    void ComputeLetterSpaceBase(RunValuesReader& reader, const std::vector<StyleRun>& runs);
    void MapGlyphs(RunValuesReader& reader, std::vector<StyleRun>& runs, bool japanese);
    void ChooseFeatures(const RunValues& values, const RunValues* previous, bool vertical, int32_t first,
                        int32_t last, const ShapeSettings& settings, fontrel::FeatureList& list);
    void ApplyGroup(const RunValues& values, int32_t first, int32_t count, const fontrel::FeatureList& list);
    void InsertFillers(std::vector<StyleRun>& runs, size_t firstRun, size_t endRun, RunValuesReader& reader,
                       bool japanese);
    void ReinsertIgnorables(const std::u16string& text, std::vector<StyleRun>& runs, RunValuesReader& reader);
    void FixSpecialWidths(const std::u16string& text, std::vector<StyleRun>& runs, RunValuesReader& reader,
                          InlineObjects* inlineObjects);
    // The caller's text index of index i of the expanded input.
    int32_t TextIndexOf(size_t i) const;

    std::u16string m_string;
    std::u16string m_input; // the caller's text with the markers' text, once a marker expands
    std::vector<MarkerExpansion> m_expansions;
    std::vector<InlineObjectWidth> m_inlines;
    std::vector<fontrel::GlyphRecord> m_glyphs;
    std::vector<int32_t> m_perGlyph;
    std::vector<uint8_t> m_flags; // per glyph position of the group being shaped
    std::vector<uint32_t> m_runStart; // each run's first glyph in the shaping string
    std::vector<fontrel::FeatureList> m_runFeatures; // each run's substitutions, positions from its start
    std::vector<fontrel::ShapedGlyph> m_shaped;
    std::vector<uint8_t> m_scratchFlags;
    // Scratch of one Shape, kept with its room for the next (a shaper kept
    // across lines asks the heap for none once it has shaped the longest).
    std::vector<int32_t> m_characters;       // each run's characters before features
    fontrel::FeatureList m_groupList;        // the group's substitutions
    fontrel::FeatureList m_positionList;     // one run's positioning features
    std::vector<fontrel::GlyphRecord> m_kept, m_expanded;
    std::vector<uint32_t> m_glyphIds;
    std::vector<size_t> m_owner, m_starts;
    bool m_hasTab = false, m_hasFixedSpace = false, m_hasEmQuad = false, m_hasInline = false, m_hasMarker = false,
         m_countChanged = false, m_hasBell = false, m_japanese = false, m_expandMarkers = false;
    int32_t m_lastTab = -1;
    int32_t m_textOffset = 0;
    double m_interiorSpace = 0;
    double m_letterSpaceBase = 0;
};

} // namespace linwright
