// What both strategies take over from the line before the composition's
// start, and the restart break of an indent marker.
#include "Required/Linwright/strategies/LineFitting.h"

#include "Required/Linwright/composer/ComposerContext.h"

namespace linwright {

// Init looks up the held line containing the character before startIndex and keeps that line's
// state in members. SeedFirstRecord later copies the entries and the start offset into the record
// the run starts from, so Init has to run first. RestartBreak uses none of this state: it only
// reads the store's records, walking back from b by price and line number.
void CarriedStrategy::Init(int32_t paragraphStart, int32_t paragraphLength, HeldLines* lines, int32_t targetKey,
                           int32_t startIndex, bool atParagraphStart)
{
    m_paragraphStart = paragraphStart;
    m_paragraphEnd = paragraphStart + paragraphLength;
    m_carriedValues.clear();
    m_carriedCounts.clear();
    m_startOffset = 0;
    m_carriedReals[0] = 0;
    m_carriedReals[1] = -1.0;
    m_carriedReals[2] = 0;
    m_carriedInt = 1;
    m_hadLineBefore = false;
    if (m_paragraphStart < startIndex && lines && lines->LineContaining(startIndex - 1, &m_lineBefore)) {
        m_hadLineBefore = true;
        // A line composed for another target carries nothing over.
        if (m_lineBefore.ownerKey == targetKey) {
            for (int k = 0; k < 3; ++k)
                m_carriedReals[k] = m_lineBefore.carriedReals[k];
            m_carriedInt = m_lineBefore.carriedInt;
            m_carriedValues = m_lineBefore.carriedValues;
            m_carriedCounts = m_lineBefore.carriedCounts;
            // Keeps the two lists parallel, since the pops below and SeedFirstRecord use one index
            // for both.
            m_carriedValues.resize(m_carriedCounts.size());
            // An entry with one line left ends with the line before.
            while (!m_carriedCounts.empty() && m_carriedCounts.back() <= 1) {
                m_carriedCounts.pop_back();
                m_carriedValues.pop_back();
            }
        }
        // Taken even from a line with another ownerKey.
        if (!atParagraphStart)
            m_startOffset = m_lineBefore.offset;
    }
    // A derived Init must set its seed after calling this one, or it is lost here.
    m_hyphenSeed = 0;
}

void CarriedStrategy::SeedFirstRecord(ComposerContext& context, int32_t at) const
{
    BreakRecord& first = context.Store().MutableRecords()[size_t(at)];
    first.hyphenHistory = m_hyphenSeed;
    if (!first.line)
        return;
    for (size_t k = 0; k < m_carriedCounts.size(); ++k)
        first.line->AddIntrusion(m_carriedValues[k], m_carriedCounts[k]);
    first.line->startOffset = first.line->keptStartOffset = m_startOffset;
}

int32_t RestartBreak(ComposerContext& context, int32_t b)
{
    const auto& r = context.Store().Records();
    if (b <= 1 || size_t(b) >= r.size())
        return 0;
    auto lineOf = [&](int32_t i) { return r[size_t(i)].line ? int32_t(r[size_t(i)].line->lineNumber) : 0; };
    const double price = r[size_t(b)].price;
    int32_t j = b - 1;
    // Stops at the nearest earlier record with a different price, or at record 0.
    while (j > 0 && r[size_t(j)].price == price)
        --j;
    int32_t n = lineOf(b);
    if (price <= r[size_t(j)].price)
        n = n - 1 < 1 ? 0 : n - 1;
    if (n == 0)
        return 0;
    while (j > 0 && lineOf(j) > n)
        --j;
    // On equal prices the earlier record wins: 7, 4, 4 at records 5, 6, 7 settles on 6.
    for (int32_t i = j - 1; i > 0 && lineOf(i) == n; --i)
        if (r[size_t(i)].price <= r[size_t(j)].price)
            j = i;
    return j > 1 ? j : 0;
}

} // namespace linwright
