/*
 * Keeps the breaks of one word sorted by position, one entry for each, and cuts the word in two at
 * a chosen break. AddPoint upholds that order, and MergePoints takes over points through it.
 * Breaks are addressed by index, so an index held across a merge or a drop may name a different
 * break.
 */
#include "Platform/Public/HyphenationResult.h"

#include "Platform/Public/UnicodeClass.h"

#include <algorithm>

int32_t HyphenationResult::CountPoints() { return int32_t(m_points.size()); }

int32_t HyphenationResult::GetPosition(int32_t i)
{
    return i >= 0 && i < CountPoints() ? m_points[size_t(i)].position : -1;
}

int32_t HyphenationResult::GetQuality(int32_t i)
{
    return i >= 0 && i < CountPoints() ? m_points[size_t(i)].quality : -1;
}

void HyphenationResult::GetParts(int32_t i, WideString& first, WideString& second)
{
    GetFirstPart(i, first);
    GetSecondPart(i, second);
}

void HyphenationResult::AddPoint(HyphenationPoint point)
{
    auto at = std::lower_bound(m_points.begin(), m_points.end(), point.position,
                               [](const HyphenationPoint& p, int32_t position) { return p.position < position; });
    if (at != m_points.end() && at->position == point.position)
        at->quality = std::max(at->quality, point.quality);
    else
        m_points.insert(at, point);
}

void HyphenationResult::MergePoints(HyphenationResult* other)
{
    if (!other || other == this)
        return;
    const int32_t n = other->CountPoints();
    if (n == -1) {
        m_points.clear();
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        AddPoint({other->GetPosition(i), other->GetQuality(i)});
}

namespace {

bool IsSpecial(char16_t c)
{
    // U+2011 is itself dash punctuation, so it has to be ruled out before the class test.
    if (c == u'\u2011')
        return false;
    return c == u'/' || c == u'\\' || c == u'_' || c == u'\u2026' || UnicodeClass::IsOfClass(c, UnicodeClass::kDashPunctuation);
}

} // namespace

void HyphenationResult::DropPointsNearSpecials()
{
    const int32_t length = int32_t(m_word.size());
    for (int32_t k = 0; k < length; ++k) {
        if (!IsSpecial(m_word[size_t(k)]))
            continue;
        // Runs backwards so that erasing a point does not shift those still to be visited.
        for (int32_t i = int32_t(m_points.size()) - 1; i >= 0; --i) {
            const int32_t j = m_points[size_t(i)].position;
            // With a special at 5, m_minAfter 2 and m_minBefore 3, points at 3, 4, 6 and 7 are
            // candidates for removal, while 2, 5 and 8 stay.
            if (j == k || j < k - m_minAfter || j >= k + m_minBefore)
                continue;
            if (j >= 0 && j < length && IsSpecial(m_word[size_t(j)]))
                continue;
            m_points.erase(m_points.begin() + i);
        }
    }
}

void PlainHyphenationResult::GetFirstPart(int32_t i, WideString& part)
{
    const int32_t p = GetPosition(i);
    part = p < 0 ? WideString() : WideString(m_word.substr(0, std::min(size_t(p) + 1, m_word.size())));
}

void PlainHyphenationResult::GetSecondPart(int32_t i, WideString& part)
{
    const int32_t p = GetPosition(i);
    // In "hyphen" a break at 2 gives "hyp" and "hen"; a break on the last character leaves this
    // part empty.
    part = p < 0 || size_t(p) + 1 >= m_word.size() ? WideString() : WideString(m_word.substr(size_t(p) + 1));
}
