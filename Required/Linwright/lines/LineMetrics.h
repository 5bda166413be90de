// The nine vertical metrics of a run or line (points), the run-length map
// that keeps them per index range, and the small position-keyed tables of a
// line or paragraph: marker expansions, inline objects, cumulative counts of
// break events, forced positions. Indices of the map are int16: an index
// that would pass 32767 clears the map instead of wrapping.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace linwright {

constexpr double kMetricsTolerance = 1e-8;
constexpr int32_t kMaxInt16Index = 32767;

// 0 leading, 1/2/4 top extents, 3 depth or em-box height, 5 tile height,
// 6 em-box offset, 7/8 the ideographic face pair.
struct LineMetrics {
    std::array<double, 9> v{};
    double& operator[](size_t i) { return v[i]; }
    double operator[](size_t i) const { return v[i]; }
    // For every value but 7 the larger wins; for 7 the smaller.
    void Merge(const LineMetrics& from);
    void SetFirstFive(double value);
    bool operator==(const LineMetrics& other) const; // all nine within 1e-8
};

struct MetricsSpan {
    LineMetrics metrics;
    int16_t first = 0, last = 0; // inclusive
};

class MetricsMap {
public:
    MetricsMap() { m_spans.reserve(16); }
    void Set(int32_t index, const LineMetrics& metrics);
    void SetInside(int32_t index, const LineMetrics& metrics);
    // The merge of the spans that overlap (first, last]; also kept in the
    // result slot.
    const LineMetrics& Union(int32_t first, int32_t last);
    void CharacterRemoved(int32_t index);
    void CharacterInserted(int32_t index);
    void Clear() { m_spans.clear(); }
    const std::vector<MetricsSpan>& Spans() const { return m_spans; }

private:
    std::vector<MetricsSpan> m_spans;
    LineMetrics m_result;
};

// Text index to the expanded length of a page-number or section marker.
class ExpansionLookup {
public:
    void Bind(int32_t index, int32_t length) { m_map[index] = length; }
    int32_t Find(int32_t index) const;
    void Clear() { m_map.clear(); }

private:
    std::map<int32_t, int32_t> m_map;
};

struct InlineRecord {
    IZelUnknown* object = nullptr; // borrowed
    double width = 0;
};
class InlineLookup {
public:
    void Bind(int32_t index, const InlineRecord& record) { m_map[index] = record; }
    const InlineRecord* Find(int32_t index) const;
    void Clear() { m_map.clear(); }

private:
    std::map<int32_t, InlineRecord> m_map;
};

// Counter kinds: 0 tab-class breaks, 1 after a flush space, 2 flag 0x8,
// 3 class 4, 4 flags 0x400 and 0x800.
constexpr int kBreakEventKinds = 5;
using BreakCounters = std::array<int16_t, kBreakEventKinds>;

class BreakEventTable {
public:
    // Ignored when every counter is 0; else appended, cumulative.
    void Add(int32_t position, const BreakCounters& counters);
    // Events of the kind in (a, b]; entry: the last entry at or before a (-1).
    int32_t Count(int32_t a, int32_t b, int kind, int32_t* entry) const;
    // From entry + 1 on, the n-th entry where the tab counter changes: its
    // position (entry moves there), or -1 (entry -1).
    int32_t NextChange(int32_t* entry, int32_t n) const;
    void Clear()
    {
        m_positions.clear();
        m_counts.clear();
    }
    size_t Size() const { return m_positions.size(); }

private:
    int32_t LastAtOrBefore(int32_t position) const;
    std::vector<int32_t> m_positions;
    std::vector<std::array<int32_t, kBreakEventKinds>> m_counts;
};

class ForcedPositions {
public:
    void Add(int32_t position);
    bool AnyIn(int32_t a, int32_t b) const; // some p with a < p <= b
    void Clear() { m_positions.clear(); }

private:
    std::vector<int32_t> m_positions; // sorted
};

struct PositionAnnotations {
    ExpansionLookup expansions;
    InlineLookup inlines;
    BreakEventTable events;
    ForcedPositions forced;
    void Clear()
    {
        expansions.Clear();
        inlines.Clear();
        events.Clear();
        forced.Clear();
    }
};

} // namespace linwright
