/*
 * Each of the three walks builds its own cursor, has StartAt step it up to the stretch, then hands
 * the stretch to one visitor: a collector when measuring, a writer when applying. Both writers
 * finish with the cursor where the walk left it, and what Finish returns is the answer. Measuring
 * and justified applying get their end from SpacingStretchEnd, so equal arguments cover the same
 * characters.
 */
#include "Required/Linwright/spacing/SpacingWalks.h"

#include "Required/Linwright/justify/JustificationValues.h"

#include <algorithm>

namespace linwright {

namespace {

// Steps over the characters before a stretch: their cells go nowhere.
class PassOver final : public AkiVisitor {
public:
    void AfterCell(const AkiCursor&, const MojikumiAki&) override {}
    void BeforeCell(const AkiCursor&, const MojikumiAki&) override {}
    void SpaceAmount(const AkiCursor&, double) override {}
    void NextCharacter(const AkiCursor&) override {}
};

// The cursor over the line, stepped up to start.
void StartAt(AkiCursor& cursor, const SpacingLine& line, int32_t start)
{
    cursor.Init(line.firstRun, line.skip, line.glyphs, line.chars, line.count, line.classAfterEnd, line.classBefore);
    PassOver pass;
    cursor.Walk(pass, start);
}

} // namespace

int32_t SpacingStretchEnd(const SpacingLine& line, int32_t endOffset, double lastWidth)
{
    // With count 10, endOffset 2 and a positive lastWidth the end is 10 - 2 - 1 = 7; a negative
    // endOffset counts as 0.
    const int32_t end = line.count - std::max(endOffset, 0) - (lastWidth > 0 ? 1 : 0);
    // Count 3 with endOffset 5 would give -2; the clamp makes it 0.
    return std::clamp(end, 0, line.count);
}

bool MeasureSpacing(ComposerContext& context, const SpacingLine& line, PriorityAdjustmentLists& collector,
                    int32_t start, int32_t endOffset, double lastWidth)
{
    AkiCursor cursor(context, line.runs, line.runCount);
    StartAt(cursor, line, start);
    AkiCollector collect(collector);
    cursor.Walk(collect, SpacingStretchEnd(line, endOffset, lastWidth));
    return cursor.LineStartStateEnded();
}

int32_t ApplySpacingAll(ComposerContext& context, const SpacingLine& line)
{
    AkiCursor cursor(context, line.runs, line.runCount);
    // Starting at 0 leaves no character to pass over, so the widths visitor gets the whole line.
    StartAt(cursor, line, 0);
    AkiNaturalWidths widths(line.glyphs, line.perGlyph);
    cursor.Walk(widths, line.count);
    return widths.Finish(cursor);
}

int32_t ApplySpacingFrom(ComposerContext& context, const SpacingLine& line, const PriorityAdjustmentLists& ratios,
                         bool stretching, int32_t start, int32_t endOffset, double lastWidth)
{
    AkiCursor cursor(context, line.runs, line.runCount);
    StartAt(cursor, line, start);
    AkiApplier apply(line.glyphs, line.perGlyph, ratios, stretching);
    cursor.Walk(apply, SpacingStretchEnd(line, endOffset, lastWidth));
    return apply.Finish(cursor);
}

} // namespace linwright
