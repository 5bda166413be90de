// The element of a run of ordinary text: it gathers the run's characters
// from the paragraph text access, has them measured, and hands the
// break-record store one candidate at a time: the segment up to the next
// break opportunity, classed by the character the line would end with.
// Once the breaks are chosen it fits its run to the line (LineJustification).
//
// A whole word long enough to hyphenate is handed out in pieces, one
// candidate per accepted hyphenation point (its end width the hyphen), so
// the store's chain of records holds every place the word may break.
//
// So far the Roman rule only: the Japanese break rule, the aki of a
// segment and the kinsoku marks at its edges come with the CJK road; edge
// adjustments are 0 (the host has no edge-adjustment provider yet).
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/hyphenation/HyphenationHook.h"
#include "Required/Linwright/linebuilder/LineJustification.h"
#include "Required/Linwright/linebuilder/RunMeasure.h"
#include "Required/Linwright/linebuilder/ShapedRun.h"
#include "Required/Linwright/text/ParagraphTextAccess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace linwright {

class LineOutputBuilder;
class OutputFont;

// What a line's output asks of its composer: the font a style's glyphs are
// set in, how many glyphs a page-number or section marker expands to, and
// the object anchored at an object character.
class OutputStyles {
public:
    virtual ~OutputStyles() = default;
    virtual const OutputFont* FontOf(IZelUnknown* style) = 0;
    virtual bool Japanese() const { return false; }
    // The marker at text index (at least 1).
    virtual int32_t MarkerLength(int32_t textIndex) { return 1; }
    // The object anchored at the U+FFFC at text index and its width (points);
    // null when none stands there.
    virtual IZelUnknown* InlineObjectAt(int32_t textIndex, double* width) { return nullptr; }
};

// Text of style b goes on in the output run of style a: the same style, or
// the same font values and features; in the Japanese composers also the same
// emphasis marks, ruby and CJK rotation and slant.
bool SameOutputStyle(IZelUnknown* a, IZelUnknown* b, bool japanese);

// The caller's flags of FillRun.
enum : int32_t {
    kFillKeepStart = 0x8000,      // never back up to the start of the word before the index
    kFillNoExtend = 0x40000,      // the run may end inside a word
};

// A line may end after c. Without punctuation only tabs, spaces, U+200B,
// objects and line ends; with it also '-', '/', ':', '_', '\', U+2026 and
// dashes, never the soft or the non-breaking hyphen.
bool BreaksAfter(char16_t c, bool punctuation);
// last and next are one word across the edge of two elements (no break
// opportunity after last, neither CJK-like, next no blank or line end).
bool JoinsWordOfNextRun(char16_t last, char16_t next);

class LineBuilder final : public CompositionElement {
public:
    // Without a limit a run gathers at most this many characters.
    static constexpr int32_t kUnlimitedRun = 100;

    // access and measure are borrowed for the builder's life. The run's
    // glyph records, its text and its style-run table come from the
    // builders' pools (with the room an earlier builder's runs gave them)
    // and go back to them when the builder goes.
    LineBuilder(ParagraphTextAccess* access, RunMeasure* measure, int32_t index);
    ~LineBuilder() override;

    // How many of each the pools hold now (the objects builders gave back
    // and no builder has taken since); at most kPooled each.
    struct PoolCounts {
        int32_t records = 0, texts = 0, styleTables = 0;
    };
    static constexpr int32_t kPooled = 4;
    static PoolCounts Pooled();

    // Gathers the run from index (limit < 0: none); the characters gathered.
    // stop: the run ended at a line end, the paragraph's end or the
    // unlimited cut. invisible: the leading 7, U+00AD, U+200B and U+FEFF.
    int32_t FillRun(int32_t index, int32_t limit, int32_t flags, bool* stop, int32_t* invisible);
    int32_t Fill(int32_t index, int32_t limit) override;
    int32_t FillExactly(int32_t index, int32_t limit) override;
    bool Compose(int32_t position, BreakCandidate* out) override;
    int32_t CharacterCount() const override { return m_run.Count(); }
    double NaturalWidth() const override;
    std::unique_ptr<CompositionElement> CreateChild(int32_t) override { return nullptr; }
    // The run holds nothing but line-end characters.
    bool EndsLine() const override;
    bool ScaleAdvances(double factor, double* width) override;

    // Fits the run to width in mode; false when letter spacing would leave
    // its limits (try another break), else the result is kept in bits 12 to
    // 14 of flags. The natural width is read again from the moved run.
    bool Place(double width, int32_t mode, const JustifySettings& settings, int32_t* flags, PlaceOutcome* outcome);

    // Hands the run's characters [first, end) (end < 0: the run's end) to
    // the line's output, one output run per stretch of one output style,
    // vertical form, layout object and vertical offset; the pen after them.
    // The output walks the line's glyph records, which hold these
    // characters' records in order.
    double Output(LineOutputBuilder& out, OutputStyles& styles, int32_t first = 0, int32_t end = -1);
    using CompositionElement::Output;

    // The paragraph's hyphenation (borrowed; null: words never break).
    void SetHyphenation(HyphenationHook* hook) { m_hook = hook; }

    const ShapedRun& Run() const { return m_run; }
    // The run for an element that fits it in place (a ruby base spread
    // under its ruby); its widths are read back from the records.
    ShapedRun& FittedRun() { return m_run; }
    const std::vector<StyleRun>& StyleRuns() const { return m_styles; }

private:
    // Appends characters from the access up to the next break opportunity
    // (or the paragraph's end or a line end); false when nothing came.
    bool ExtendToBreak();
    // One style run's worth from the access at text index; 0 when it ends
    // the gathering (another composition flag set, the paragraph's end).
    int32_t AppendFrom(int32_t at, int32_t most);
    void Measure();
    // The records set this much larger from the run's start.
    void ScaleRecords(double factor);
    // The segment [i, j) handed out as the pieces between its word's
    // hyphenation points, into m_pieces; false when the word does not break.
    bool Hyphenate(int32_t i, int32_t last, const BreakCandidate& segment);

    struct Piece {
        int32_t start; // in the run
        BreakCandidate candidate;
    };

    ParagraphTextAccess* m_access;
    RunMeasure* m_measure;
    ShapedRun m_run;
    std::vector<StyleRun> m_styles;
    double m_natural = 0;
    double m_scale = 1;      // the size the run is set at, of its text's (ScaleAdvances)
    int16_t m_runFlags = 0;  // the composition flags of the run's first style run
    bool m_cut = false;      // the gathering stopped at the unlimited cut: the run goes on
    HyphenationHook* m_hook = nullptr;
    std::vector<Piece> m_pieces; // of the words hyphenated since the run was measured
};

// Makes the line builder for text runs, and the drop-cap, warichu and ruby
// elements; the other special kinds stay pending.
class DropCapFonts;

class LineBuilderMaker final : public ElementMaker {
public:
    LineBuilderMaker(ParagraphTextAccess* access, RunMeasure* measure, HyphenationHook* hook = nullptr)
        : m_access(access), m_measure(measure), m_hook(hook)
    {
    }
    std::unique_ptr<CompositionElement> Make(ElementKind kind, int32_t index, IZelUnknown* style) override;
    // Where drop caps read their setting (borrowed; null: the default,
    // which answers none) and the composer they are set in.
    void SetDropCaps(DropCapQuery* query, bool japanese, bool vertical)
    {
        m_dropCaps = query;
        m_japanese = japanese;
        m_vertical = vertical;
    }

    // Where drop caps read the fonts their size comes from (borrowed; null:
    // they keep the text's size).
    void SetDropCapFonts(DropCapFonts* fonts) { m_dropCapFonts = fonts; }

private:
    ParagraphTextAccess* m_access;
    RunMeasure* m_measure;
    HyphenationHook* m_hook;
    DropCapFonts* m_dropCapFonts = nullptr;
    DropCapQuery m_defaultDropCaps;
    DropCapQuery* m_dropCaps = nullptr;
    bool m_japanese = false, m_vertical = false;
};

} // namespace linwright
