// CJK glyph widths in the Japanese composer: whether a run's glyphs keep
// proportional widths or sit on full-width cells, the drivers that run the
// per-glyph width rules over the shaper's glyphs and move the glyphs after
// by what they add, and the aki (spacing) around a composition element
// from its settings or the paragraph's mojikumi table. The width rules
// themselves (glyph side adjustments) are a separate engine behind
// GlyphWidthRules; so is the mojikumi walk over whole lines.
#pragma once

#include "Required/Linwright/justify/JustificationValues.h"
#include "Required/Linwright/shaping/RunValues.h"
#include "Required/Linwright/text/ParagraphTextAccess.h"

#include "Platform/Public/ICJKTables.h"

#include <span>
#include <string_view>

namespace linwright {

// Mojikumi classes seen here: a composition element (and ideographs), and a
// line or paragraph end.
constexpr int16_t kElementClass = 12;
constexpr int16_t kLineEndClass = 22;

// The first width feature a run asks for and its font has ("palt"/"vpal",
// a width feature of the style's list, "halt"/"vhal", or "palt" for
// automatic font kerning with "kern"); 0 when the run keeps the font's
// advances.
uint32_t FeatureWidthsOf(const RunValues& values, bool vertical);

// Whether the run's glyphs are proportional: CJK fonts (kinds 1, 2, 3, 25)
// without proportional metrics for the direction or width features sit on
// full-width cells, unless the run kerns automatically by the proportional
// method (0x13803).
bool IsProportional(const RunValues& values, bool vertical);

// The per-glyph width rules (glyph side adjustments): set up over a run,
// they give each glyph a left and a right adjustment in points.
class GlyphWidthRules {
public:
    virtual ~GlyphWidthRules() = default;
    virtual void SetUp(std::span<const fontrel::GlyphRecord> glyphs, std::u16string_view chars,
                       const RunValues& values, const RunValues* next, fontrel::Fixed lastAdvance) = 0;
    virtual void Adjust(int32_t glyph, bool vertical, bool proportional, double* left, double* right) = 0;
    virtual void VerticalFixUp(std::span<fontrel::GlyphRecord> glyphs, std::span<int32_t> perGlyph) = 0;
};

// Over runs[first..end) whose glyphs start at glyphs[0] (one record per
// glyph and the one after): marks proportional runs (kRunCJKWidth) and,
// with rules, moves each glyph by the running sum of the adjustments
// before it (left ones also into perGlyph when it is kept). Answers the
// end position, moved as the Part's last step gives when a next run exists.
fontrel::Fixed ApplyCJKWidths(std::vector<StyleRun>& runs, size_t first, size_t end, RunValuesReader& reader,
                              std::span<fontrel::GlyphRecord> glyphs, std::u16string_view chars, fontrel::Fixed endAt,
                              bool hasNext, GlyphWidthRules* rules, std::span<int32_t> perGlyph);

// The cells of the paragraph's mojikumi table, scaled by the em: before a
// character of class a when b precedes it, after it when b follows.
class AkiCells {
public:
    virtual ~AkiCells() = default;
    virtual MojikumiAki Before(int16_t a, int16_t b, double em) = 0;
    virtual MojikumiAki After(int16_t a, int16_t b, double em) = 0;
};

// The cells of a mojikumi table (borrowed).
class MojikumiTableCells final : public AkiCells {
public:
    explicit MojikumiTableCells(IMojikumiTable* table) : m_table(table) {}
    MojikumiAki Before(int16_t a, int16_t b, double em) override
    {
        MojikumiAki cell;
        return m_table->GetAkiBeforeScaled(a, b, em, cell);
    }
    MojikumiAki After(int16_t a, int16_t b, double em) override
    {
        MojikumiAki cell;
        return m_table->GetAkiAfterScaled(a, b, em, cell);
    }

private:
    IMojikumiTable* m_table;
};

// The aki before and after an element of class 12 between the classes
// before and after it: the run's own aki settings (em fractions) when set,
// else the paragraph's mojikumi table (null: none), scaled by the em. With a
// collector, each side's shrink and stretch room is recorded under the
// cell's level, and a next class neither 0 nor a line end adds an em of
// stretch under class 12.
void AkiAround(const RunValues& values, AkiCells* table, PriorityAdjustmentLists* collector,
               int16_t previousClass, int16_t ownClass, int16_t nextClass, double* before, double* after);

// What the same cells come to in a justified line, beyond their optimums:
// stretching, a cell that can stretch gives (maximum - optimum) times its
// level's stretch ratio; shrinking, one that can shrink (minimum -
// optimum) times its level's ratio; a next class neither 0 nor a line end
// adds (stretching) or takes (shrinking) an em times class 12's ratio on
// the after side. ratios: the collector's lists after Distribute. Both
// rounded to 16.16.
void AkiAroundJustified(const RunValues& values, AkiCells* table, const PriorityAdjustmentLists& ratios,
                        bool stretching, int16_t previousClass, int16_t ownClass, int16_t nextClass, double* before,
                        double* after);

// The paragraph's start class (what a paragraph's first character follows).
constexpr int16_t kParagraphStartClass = 23;

// The spacing before an element that starts the paragraph (first in its
// tree, at the paragraph's start index): with the first run's aki before
// automatic and a mojikumi table, the table's optimum before the element's
// first-character class after a paragraph start, scaled by the run's em;
// else 0.
double ParagraphStartSpacing(const RunValues& firstRun, AkiCells* table, int16_t firstClass, bool startsParagraph);

} // namespace linwright
