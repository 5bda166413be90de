// The mode rule and the driver of a composition (ComposeDriver.h).
#include "Required/Linwright/composer/ComposeDriver.h"

#include "Required/Linwright/composer/ComposerContext.h"

namespace linwright {

namespace {

bool EndsParagraphOrLine(char16_t c) { return c == 10 || c == 13 || c == 22 || c == 23; }

} // namespace

int32_t ChooseCompositionMode(ModeFacts& facts, bool japanese, int32_t* startIndex, int32_t* targetKey,
                              double* startOffset)
{
    int32_t start = 0, length = 0;
    facts.ParagraphAt(*startIndex, &start, &length);
    const bool atStart = *startIndex == start;
    if (length > kLongParagraph)
        return atStart ? kModeSingleFromStart : kModeSingleInside;
    const char16_t here = facts.CharacterAt(*startIndex);
    if (here == 22 || here == 23)
        return kModeNothing;
    // The story's last paragraph has no return of its own: the end counts
    // as one.
    if (facts.StoryEnd() == start + length + 1)
        ++length;
    if (japanese && facts.HasWarichu(start, start + length))
        return atStart ? kModeSingleFromStart : kModeSingleInside;
    if (atStart)
        return length > 2 ? kModeParagraphFromStart : kModeSingleShort;
    const char16_t before = facts.CharacterAt(*startIndex - 1);
    if (before == 13)
        return kModeParagraphFromStart;
    if (before == 10 || before == 22 || before == 23)
        return kModeParagraphInside;
    if (facts.LineContinues(*startIndex))
        return kModeParagraphInside;
    // Back to the first index after the nearest line end before the start
    // (never before the paragraph's start), and the container restarts
    // there.
    int32_t at = *startIndex - 1;
    while (at > start && !EndsParagraphOrLine(facts.CharacterAt(at - 1)))
        --at;
    facts.RestartAt(at, start, targetKey, startOffset);
    *startIndex = at;
    return at != start ? kModeParagraphInside : kModeParagraphFromStart;
}

void ComposerContext::LoadCostSettings()
{
    LineCostSettings& c = m_cost;
    const JustificationValues& j = m_justification;
    c.wordStretch = j[0];
    c.wordShrink = j[1];
    c.letterStretch = j[2];
    c.letterShrink = j[3];
    c.glyphStretch = j[4];
    c.glyphShrink = j[5];
    c.firstLineIndent = m_firstLineIndent;
    c.leftIndent = m_leftIndent;
    c.hyphenationZone = m_hyphenationZone;
    c.hyphenationWeight = m_hyphenationWeight;
    c.lastWordWeight = m_lastWordWeight;
    // The paragraph's 0 is no limit; the cost model's 0 allows no hyphen,
    // and its history holds 8 lines.
    c.maxConsecutiveHyphens = m_consecutiveHyphens > 0 ? m_consecutiveHyphens : int16_t(8);
    c.minHyphenDistance = m_hyphenDistance;
    c.minWordLength = m_minimumWordLength;
}

int32_t RunDriver(ComposerContext& context, LineFittingStrategy& strategy, const DriverRun& run)
{
    context.SetCallFlags(run.japanese, run.vertical);
    const bool kept = run.paragraphIndex >= 0;
    int32_t s = 0;
    if (kept)
        s = context.PrepareLine(run.story, run.source, run.paragraphIndex, run.startIndex, run.atParagraphStart,
                                run.startOffset, run.heightMetric);
    else
        context.PrepareParagraph(run.story, run.source, run.startIndex, run.atParagraphStart, run.startOffset,
                                 run.heightMetric);
    BreakRecordStore& store = context.Store();
    if (LineState* first = store.MutableRecords()[size_t(s)].line.get()) {
        first->column = run.column;
        first->y = run.y;
    }
    int32_t index = s + 1;
    if (strategy.Start(context, index, run.atParagraphStart)) {
        for (;;) {
            // No candidate: the paragraph ended without an end record (the
            // text ran out); the run ends at the last record (over kept
            // records, the last one it reached).
            if (!store.Ensure(index)) {
                if (!kept)
                    index = int32_t(store.Records().size());
                break;
            }
            int32_t n = index;
            const bool more = strategy.NextBreak(&n, context);
            if (n < index && store.HighWater() < index)
                store.SetHighWater(index);
            index = n + 1;
            if (!more)
                break;
        }
    }
    int32_t last = 0;
    if (index > s + 1) {
        last = index - 1;
        if (!kept) {
            store.TraceBack(last);
            if (run.sink)
                store.Emit(run.sink);
        }
    }
    context.FinishParagraph();
    return last;
}

} // namespace linwright
