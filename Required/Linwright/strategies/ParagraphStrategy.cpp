// The paragraph strategy: for each candidate the cheapest start over a
// window of earlier candidates. A start leaves the window once its line is
// tight or overfull at the current candidate (a later candidate only makes
// it worse), and the walk along the window stops at the first worse start
// whose line is already loose (a later start only makes it looser): the
// two keep the search from pricing every pair of candidates.
#include "Required/Linwright/strategies/LineFitting.h"

#include "Required/Linwright/composer/ComposerContext.h"

namespace linwright {

namespace {

bool EndsRun(uint8_t cls) { return (cls & (kBreakForcedLine | kBreakParagraphEnd)) != 0; }

// The width an indent marker sets for the lines after it.
double MarkerIndent(ComposerContext& context, const LineState& state, double width)
{
    return context.LeftIndent() + state.startOffset + width + (state.lineNumber == 1 ? context.FirstLineIndent() : 0.0);
}

void SetFollowingIndent(LineState& state, double v)
{
    state.startOffset = state.keptStartOffset = v;
    state.DropCachedNext(); // the next line's state was placed without it
}

} // namespace

bool ParagraphStrategy::Start(ComposerContext& context, int32_t, bool atParagraphStart)
{
    m_windowStart = 0;
    m_hyphenSeed = 0;
    if (atParagraphStart)
        m_startOffset = 0;
    m_lastMarker = 0;
    SeedFirstRecord(context);
    return true;
}

bool ParagraphStrategy::NextBreak(int32_t* index, ComposerContext& context)
{
    int32_t b = *index;
    auto& r = context.Store().MutableRecords();
    const int32_t i = m_windowStart;
    int32_t best = i, bestClass = kFitDecent;
    double bestPrice = context.LineCost(i, b, &bestClass);
    for (int32_t t = i + 1; t < b; ++t) {
        int32_t cls = kFitDecent;
        const double p = context.LineCost(t, b, &cls);
        if (p >= bestPrice) {
            if (cls < kFitDecent)
                break;
            continue;
        }
        if (best == m_windowStart && bestClass > kFitDecent)
            ++m_windowStart;
        best = t;
        bestPrice = p;
        bestClass = cls;
    }
    // The chosen line is priced again, so that b keeps its line state.
    context.ForgetCachedPrices();
    if (best >= b)
        best = b - 1;
    BreakRecord& rb = r[size_t(b)];
    int32_t fit = kFitDecent;
    rb.predecessor = int16_t(best);
    rb.price = context.LineCost(best, b, &fit);
    rb.fitClass = uint8_t(fit);
    rb.hyphenHistory = uint8_t((r[size_t(best)].hyphenHistory << 1) | ((rb.cls & kBreakHyphen) ? 1 : 0));

    if (rb.cls == kBreakAfterIndentMarker && rb.line) {
        if (m_lastMarker < b) {
            const int32_t k = RestartBreak(context, b);
            if (k > 0) {
                // Compose again from the best end of the line before: the
                // lines after the marker start at its indent.
                m_windowStart = k;
                *index = k;
                m_lastMarker = b;
                const int32_t from = r[size_t(k)].line ? r[size_t(k)].line->lineNumber : 0;
                if (r[size_t(b)].line->lineNumber > from) {
                    const double v = context.LineWidth(k, b, 0, nullptr, false, false);
                    SetFollowingIndent(*r[size_t(b)].line, MarkerIndent(context, *r[size_t(b)].line, v));
                }
            } else {
                // On the paragraph's first line: nothing to compose again,
                // the width is the chosen line's.
                m_lastMarker = b;
                const double v = context.LineWidth(best, b, 0, nullptr, false, false);
                SetFollowingIndent(*rb.line, MarkerIndent(context, *rb.line, v));
            }
        } else if (m_lastMarker == b) {
            const double v = context.LineWidth(best, b, 0, nullptr, false, false);
            SetFollowingIndent(*rb.line, MarkerIndent(context, *rb.line, v));
        }
    }
    return !EndsRun(r[size_t(*index)].cls);
}

} // namespace linwright
