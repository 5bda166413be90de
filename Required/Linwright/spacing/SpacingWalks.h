// The mojikumi walks over a line's shaped glyphs: the spacing capacities
// of a stretch of the line collected for justification, the natural
// spacing written into the whole line, and the justified spacing written
// from a character on with the ratios the collected capacities were
// distributed to. Each walk starts at the line's first character (so the
// classes before a stretch and the line-start state are the line's own) and
// hands only the stretch's characters to its visitor; the glyphs after the
// stretch move by what it added.
#pragma once

#include "Required/Linwright/spacing/AkiCursor.h"

#include <cstdint>

namespace linwright {

class ComposerContext;
class PriorityAdjustmentLists;

// A line as the walks see it: its runs (the first, firstRun, starts skip
// characters before the line), count characters and count + 1 glyph
// records from the line's first character (the last the end position),
// the per-glyph adjustments when kept (count of them, or null), and the
// classes before the line and after its last character.
struct SpacingLine {
    const SpacingRun* runs = nullptr;
    int32_t runCount = 0;
    int32_t firstRun = 0;
    int32_t skip = 0;
    GlyphRecord* glyphs = nullptr;
    int32_t* perGlyph = nullptr;
    const char16_t* chars = nullptr;
    int32_t count = 0;
    int16_t classBefore = 22;   // 22 a line start, 23 the paragraph's
    int16_t classAfterEnd = 22; // 22 a line end
};

// The stretch from start to count - endOffset, one character fewer when
// lastWidth is positive (the line's last character is measured apart).
int32_t SpacingStretchEnd(const SpacingLine& line, int32_t endOffset, double lastWidth);

// Records the stretch's shrink and stretch opportunities into collector;
// answers whether the line-start state (only CJK text since the line's
// start) had ended by the stretch's end.
bool MeasureSpacing(ComposerContext& context, const SpacingLine& line, PriorityAdjustmentLists& collector,
                    int32_t start, int32_t endOffset, double lastWidth);

// Writes every character's natural spacing (the cells' optimums) into the
// glyph records (and the before parts into the per-glyph adjustments); the
// end record moves by the total, which it answers (16.16).
int32_t ApplySpacingAll(ComposerContext& context, const SpacingLine& line);

// Writes the justified spacing of the stretch with the ratios (a
// collector's lists after Distribute; stretching or shrinking); every
// record from the stretch's end to the end record moves by the total,
// which it answers (16.16).
int32_t ApplySpacingFrom(ComposerContext& context, const SpacingLine& line, const PriorityAdjustmentLists& ratios,
                         bool stretching, int32_t start, int32_t endOffset, double lastWidth);

} // namespace linwright
