// The metrics map keeps contiguous spans from index 0, neighbours always
// differing, so a paragraph's runs of equal metrics cost one span each.
#include "Required/Linwright/lines/LineMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace linwright {

// Merges and compares metrics within a tolerance and answers range questions over text positions.
// MetricsMap::Set grows the span list at its end and hands an index already covered to SetInside,
// which splits or shifts a span; Union then folds a range into one result. Break events are kept
// as running totals beside their positions, so a range count is one subtraction. The position
// searches bisect and rely on ascending order.
void LineMetrics::Merge(const LineMetrics& from)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (i == 7) {
            // Value 7 keeps the smaller number; for the others a tie within the tolerance also
            // takes the value of from.
            if (from.v[i] < v[i] - kMetricsTolerance)
                v[i] = from.v[i];
        } else if (from.v[i] > v[i] - kMetricsTolerance) {
            v[i] = from.v[i];
        }
    }
}

void LineMetrics::SetFirstFive(double value)
{
    for (size_t i = 0; i < 5; ++i)
        v[i] = value;
}

bool LineMetrics::operator==(const LineMetrics& other) const
{
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i] - other.v[i]) > kMetricsTolerance)
            return false;
    return true;
}

void MetricsMap::Set(int32_t index, const LineMetrics& metrics)
{
    if (index < 0)
        return;
    if (index > kMaxInt16Index) {
        Clear(); // never wraps: the metrics are measured again
        return;
    }
    // The last span ends at the highest index covered, so anything up to there edits existing
    // spans.
    if (!m_spans.empty() && m_spans.back().last >= index) {
        SetInside(index, metrics);
        return;
    }
    if (!m_spans.empty() && m_spans.back().metrics == metrics) {
        m_spans.back().last = int16_t(index);
        return;
    }
    // Skipped indices take these metrics too: with 0..4 held, Set(9) adds 5..9.
    const int16_t first = m_spans.empty() ? 0 : int16_t(m_spans.back().last + 1);
    m_spans.push_back(MetricsSpan{metrics, first, int16_t(index)});
}

void MetricsMap::SetInside(int32_t index, const LineMetrics& metrics)
{
    auto it = std::find_if(m_spans.begin(), m_spans.end(),
                           [&](const MetricsSpan& s) { return s.first <= index && index <= s.last; });
    if (it == m_spans.end() || it->metrics == metrics)
        return;
    const int16_t at = int16_t(index);
    if (it->first == it->last) {
        it->metrics = metrics;
        return;
    }
    if (at == it->last) {
        it->last = int16_t(at - 1);
        auto next = it + 1;
        if (next != m_spans.end() && next->metrics == metrics)
            next->first = at;
        else
            m_spans.insert(next, MetricsSpan{metrics, at, at});
        return;
    }
    if (at == it->first) {
        it->first = int16_t(at + 1);
        if (it != m_spans.begin() && (it - 1)->metrics == metrics)
            (it - 1)->last = at;
        else
            m_spans.insert(it, MetricsSpan{metrics, at, at});
        return;
    }
    // Strictly inside: three spans.
    const MetricsSpan tail{it->metrics, int16_t(at + 1), it->last};
    // tail had to be copied before this cut, as it needs the old end: setting 5 in 0..9 gives
    // 0..4, 5..5 and 6..9.
    it->last = int16_t(at - 1);
    const size_t pos = size_t(it - m_spans.begin());
    m_spans.insert(m_spans.begin() + std::ptrdiff_t(pos) + 1, {MetricsSpan{metrics, at, at}, tail});
}

// The reference is to the one result slot, so the next call overwrites it; with no overlap it
// holds zeros.
const LineMetrics& MetricsMap::Union(int32_t first, int32_t last)
{
    m_result = LineMetrics{};
    bool any = false;
    for (const MetricsSpan& s : m_spans) {
        if (s.first > last)
            break;
        // first itself is excluded: with spans 0..4 and 5..9, Union(4, 7) reads just the second.
        if (s.last <= first)
            continue;
        // The first hit is copied, not merged: against a zeroed result a positive value 7 would
        // lose to the 0.
        if (!any)
            m_result = s.metrics;
        else
            m_result.Merge(s.metrics);
        any = true;
    }
    return m_result;
}

// Removing 5 from 0..4, 5..5, 6..9 erases the middle span and leaves 0..4, 5..8.
void MetricsMap::CharacterRemoved(int32_t index)
{
    for (size_t i = 0; i < m_spans.size();) {
        MetricsSpan& s = m_spans[i];
        if (s.last < index) {
            ++i;
        } else if (s.first > index) {
            --s.first;
            --s.last;
            ++i;
        } else if (s.first == s.last) {
            m_spans.erase(m_spans.begin() + std::ptrdiff_t(i));
        } else {
            --s.last;
            ++i;
        }
    }
}

void MetricsMap::CharacterInserted(int32_t index)
{
    if (!m_spans.empty() && m_spans.back().last >= index && m_spans.back().last >= kMaxInt16Index) {
        Clear(); // an index would pass 32767: measured again, never wrapped
        return;
    }
    // The span holding the index grows, so the new character takes its metrics; an index past the
    // end changes nothing.
    for (MetricsSpan& s : m_spans) {
        if (s.last < index)
            continue;
        if (s.first > index)
            ++s.first;
        ++s.last;
    }
}

int32_t ExpansionLookup::Find(int32_t index) const
{
    auto it = m_map.find(index);
    return it == m_map.end() ? 0 : it->second;
}

// The pointer aims into the map, so it must not be used after Clear.
const InlineRecord* InlineLookup::Find(int32_t index) const
{
    auto it = m_map.find(index);
    return it == m_map.end() ? nullptr : &it->second;
}

// Positions have to arrive in ascending order, since LastAtOrBefore bisects them and the totals
// build on the entry before.
void BreakEventTable::Add(int32_t position, const BreakCounters& counters)
{
    if (std::all_of(counters.begin(), counters.end(), [](int16_t c) { return c == 0; }))
        return;
    std::array<int32_t, kBreakEventKinds> cumulative{};
    if (!m_counts.empty())
        cumulative = m_counts.back();
    for (int k = 0; k < kBreakEventKinds; ++k)
        cumulative[size_t(k)] += counters[size_t(k)];
    m_positions.push_back(position);
    m_counts.push_back(cumulative);
}

int32_t BreakEventTable::LastAtOrBefore(int32_t position) const
{
    auto it = std::upper_bound(m_positions.begin(), m_positions.end(), position);
    return int32_t(it - m_positions.begin()) - 1;
}

// Total at b minus total at a. With one event of the kind at 3, 8 and 12, Count(3, 12) is 3 - 1 =
// 2 and entry becomes 0. entry is written even when the range or kind is invalid.
int32_t BreakEventTable::Count(int32_t a, int32_t b, int kind, int32_t* entry) const
{
    const int32_t at = m_positions.empty() ? -1 : LastAtOrBefore(a);
    if (entry)
        *entry = at;
    if (m_positions.empty() || b < a || kind < 0 || kind >= kBreakEventKinds)
        return 0;
    const int32_t bt = LastAtOrBefore(b);
    const int32_t upper = bt < 0 ? 0 : m_counts[size_t(bt)][size_t(kind)];
    const int32_t lower = at < 0 ? 0 : m_counts[size_t(at)][size_t(kind)];
    return upper - lower;
}

int32_t BreakEventTable::NextChange(int32_t* entry, int32_t n) const
{
    int32_t found = 0;
    // Only kind 0 is compared; an n below 1 matches nothing and ends at -1.
    for (int32_t e = *entry + 1; e < int32_t(m_positions.size()); ++e) {
        const int32_t before = e == 0 ? 0 : m_counts[size_t(e) - 1][0];
        if (m_counts[size_t(e)][0] != before && ++found == n) {
            *entry = e;
            return m_positions[size_t(e)];
        }
    }
    *entry = -1;
    return -1;
}

void ForcedPositions::Add(int32_t position)
{
    m_positions.insert(std::upper_bound(m_positions.begin(), m_positions.end(), position), position);
}

bool ForcedPositions::AnyIn(int32_t a, int32_t b) const
{
    auto it = std::upper_bound(m_positions.begin(), m_positions.end(), a);
    return it != m_positions.end() && *it <= b;
}

} // namespace linwright
