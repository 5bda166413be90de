// The single-line strategy: one line from its start record (the one before
// the index Start is given: record 0, or a record the store kept for the
// per-line road), extended candidate by
// candidate while it fits; at the first candidate that does not fit, the
// best of that candidate and the earlier free breaks is settled, the
// records beyond it go, and the run ends with exactly one line.
#include "Required/Linwright/strategies/LineFitting.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include <algorithm>

namespace linwright {

namespace {

constexpr double kFitTolerance = 0.000122;

bool EndsRun(uint8_t cls) { return (cls & (kBreakForcedLine | kBreakParagraphEnd)) != 0; }

void SetFollowingIndent(LineState& state, double v)
{
    state.startOffset = state.keptStartOffset = v;
    state.DropCachedNext();
}

} // namespace

uint8_t SingleLineStrategy::SeedFor(int32_t n)
{
    static constexpr uint8_t kSeeds[] = {0x00, 0x01, 0x03, 0x07, 0x0f, 0x1f, 0x3f, 0x7f, 0xff};
    return kSeeds[std::clamp(n, 0, 8)];
}

void SingleLineStrategy::Init(int32_t paragraphStart, int32_t paragraphLength, HeldLines* lines, int32_t targetKey,
                              int32_t startIndex, bool atParagraphStart)
{
    CarriedStrategy::Init(paragraphStart, paragraphLength, lines, targetKey, startIndex, atParagraphStart);
    m_markerIndices.clear();
    m_markerWidths.clear();
    if (atParagraphStart || !m_hadLineBefore || !lines)
        return;
    // The hyphenated lines in a row that end right before the start.
    int32_t n = 0;
    HeldLine line = m_lineBefore;
    for (;;) {
        if (!line.endsWithHyphen)
            break;
        ++n;
        if (n >= 8 || line.start <= 0 || !lines->LineContaining(line.start - 1, &line))
            break;
    }
    m_hyphenSeed = SeedFor(n);
}

bool SingleLineStrategy::Start(ComposerContext& context, int32_t index, bool)
{
    m_lineStart = std::max(index - 1, 0);
    SeedFirstRecord(context, m_lineStart);
    return true;
}

bool SingleLineStrategy::NextBreak(int32_t* index, ComposerContext& context)
{
    const int32_t s = m_lineStart;
    const int32_t b = *index;
    BreakRecordStore& store = context.Store();
    auto& r = store.MutableRecords();
    r[size_t(b)].predecessor = int16_t(s);
    const double x = context.AvailableWidth(s, b);
    const double w = context.LineWidth(s, b, 0, nullptr, false, false);
    const BreakRecord& rb = r[size_t(b)];
    const bool oneTile = rb.line && rb.line->tiles.size() == 1;
    if (((oneTile || !EndsRun(rb.cls)) && w - x <= kFitTolerance) || (rb.flags & kBreakNoBreakAfter)) {
        if (rb.cls == kBreakAfterIndentMarker && rb.line) {
            const double v = w + rb.line->startOffset;
            SetFollowingIndent(*rb.line, v);
            m_markerIndices.push_back(b);
            m_markerWidths.push_back(v);
        }
        if (EndsRun(rb.cls)) {
            int32_t fit = kFitDecent;
            r[size_t(b)].price = context.LineCost(s, b, &fit);
            r[size_t(b)].fitClass = uint8_t(fit);
            return false;
        }
        return true;
    }

    // The line s..b does not fit.
    const bool ragged = context.Alignment() != 3;
    int32_t c0Class = kFitDecent;
    const double c0 = context.LineCost(s, b, &c0Class);
    int32_t j = b - 1;
    while (j > s && context.IsGlued(j))
        --j;
    auto price = [&](int32_t at, int32_t* cls) {
        if (at <= s) {
            *cls = kFitOverfull;
            return kImpossiblePrice;
        }
        context.AvailableWidth(s, at);
        context.LineWidth(s, at, 0, nullptr, false, false);
        return context.LineCost(s, at, cls);
    };
    int32_t cjClass = kFitOverfull;
    double cj = price(j, &cjClass);
    for (int32_t k = j; s < k && !(cjClass < kFitTight && cj < kInfeasiblePrice);) {
        --k;
        if (k > s && !context.IsGlued(k)) {
            int32_t cls = kFitOverfull;
            const double p = price(k, &cls);
            if (p < cj) {
                j = k;
                cj = p;
                cjClass = cls;
            }
        }
    }
    int32_t candidate = b, candidateClass = c0Class;
    double candidatePrice = c0;
    if (c0 > cj) {
        candidate = j;
        candidatePrice = cj;
        candidateClass = cjClass;
        if (ragged) {
            // A hyphenated end is given up for an earlier break while the
            // line without the hyphen would leave less than the zone empty.
            while (s < j) {
                if (r[size_t(j)].cls != kBreakHyphenationPoint && cj < kInfeasiblePrice) {
                    candidate = j;
                    candidatePrice = cj;
                    candidateClass = cjClass;
                    break;
                }
                if (cj < kInfeasiblePrice) {
                    const double room = context.AvailableWidth(s, j);
                    const double shorter =
                        j - 1 > s ? context.LineWidth(s, j - 1, 0, nullptr, false, false) : 0.0;
                    if (room - shorter >= context.CostSettings().hyphenationZone - 1e-8)
                        break;
                }
                --j;
                cj = price(j, &cjClass);
                if (cj < candidatePrice) {
                    candidate = j;
                    candidatePrice = cj;
                    candidateClass = cjClass;
                }
            }
        }
        if (candidatePrice < kInfeasiblePrice && size_t(candidate) + 1 < r.size()) {
            if (!m_keepPastBreak)
                r.resize(size_t(candidate) + 1); // their line states are released with them
            else
                for (int32_t k = candidate + 1; k <= b && size_t(k) < r.size(); ++k)
                    r[size_t(k)].line = LineStateRef();
        }
    }
    if (candidatePrice >= kInfeasiblePrice)
        return !EndsRun(r[size_t(b)].cls);

    // Settle. The candidate's line state is the line s..candidate once more.
    if (candidate != b || !r[size_t(candidate)].line)
        price(candidate, &candidateClass);
    r[size_t(candidate)].price = candidatePrice;
    r[size_t(candidate)].fitClass = uint8_t(candidateClass);
    *index = candidate;
    bool popped = false;
    while (!m_markerIndices.empty() && m_markerIndices.back() > candidate) {
        m_markerIndices.pop_back();
        m_markerWidths.pop_back();
        popped = true;
    }
    if (popped && r[size_t(candidate)].line)
        SetFollowingIndent(*r[size_t(candidate)].line,
                           m_markerWidths.empty() ? m_startOffset : m_markerWidths.back());
    return false;
}

} // namespace linwright
