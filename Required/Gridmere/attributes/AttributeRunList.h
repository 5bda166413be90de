// Attribute lists over a one-dimensional index range (row or column
// numbers) as runs: one list, or none, with the count of consecutive indices
// it covers. Range edits (apply, clear, delete) split the runs at the
// range's ends, change the runs inside and then join equal neighbours
// around the range, so a uniform range stays one run; insertion joins
// nothing. Positions are 0-based; callers keep ranges inside TotalLength.
//
// Finding the run of a position is a binary search over the runs' starts,
// kept in memory and brought up to date lazily from the first run an edit
// moved, and only as far as the position asked: a table whose rows all
// differ asks a row's lists in log(runs), not across every run above it.
// The total is kept by the edits themselves.
#pragma once

#include "Platform/Public/AttributeBossList.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace gridmere {

class AttributeRunList {
public:
    enum InheritMode : int32_t { kInheritFromBefore = 0, kInheritFromAfter = 1, kNoInherit = 2 };

    // Runs read from a stream at most; a stream promising more fails.
    static constexpr int32_t kMaxStoredRuns = 1 << 24;

    AttributeRunList() = default;
    AttributeRunList(const AttributeRunList& other);
    AttributeRunList(AttributeRunList&& other) noexcept;
    AttributeRunList& operator=(const AttributeRunList& other);
    AttributeRunList& operator=(AttributeRunList&& other) noexcept;

    int32_t TotalLength() const;
    int32_t CountRuns() const { return int32_t(m_runs.size()); }
    int32_t GetRunLength(int32_t run) const { return m_runs[size_t(run)].length; }
    const AttributeBossList* GetRunList(int32_t run) const { return m_runs[size_t(run)].list.get(); }

    // The run holding pos and the offset of pos in it; pos < TotalLength.
    std::pair<int32_t, int32_t> FindRun(int32_t pos) const;
    const AttributeBossList* GetAttributesAt(int32_t pos) const;
    // How many indices from pos on share its list.
    int32_t GetRunRemainder(int32_t pos) const;

    // pos <= TotalLength.
    void Insert(int32_t pos, int32_t count, const AttributeBossList* list, InheritMode mode);
    void InsertBlank(int32_t pos, int32_t count, InheritMode mode) { Insert(pos, count, nullptr, mode); }
    void Delete(int32_t pos, int32_t count);
    void Apply(int32_t pos, int32_t count, const AttributeBossList* list);
    void ClearOverrides(int32_t pos, int32_t count, const AttributeBossList* list);
    void ClearOverride(int32_t pos, int32_t count, ClassID cls);
    void ClearAllOverrides(int32_t pos, int32_t count);
    // Lays `other` over this list from pos: its runs with a list are
    // applied, runs without one only move the position.
    void ApplyRunList(int32_t pos, const AttributeRunList& other);
    // Copies of the runs covering the range, cut to it.
    std::unique_ptr<AttributeRunList> Extract(int32_t pos, int32_t count) const;
    bool16 IsEqual(const AttributeRunList& other) const;
    void Clear();

    // int32 run count; per run int32 length, bool16 has-attributes and then
    // the list when it has. A damaged stream fails and leaves the list empty.
    void ReadWrite(IZelStream* stream);

    // Null lists and lists without attributes are equal.
    static bool ListsEqual(const AttributeBossList* a, const AttributeBossList* b);

private:
    struct Run {
        std::unique_ptr<AttributeBossList> list;
        int32_t length = 0;

        Run() = default;
        Run(std::unique_ptr<AttributeBossList> l, int32_t n) : list(std::move(l)), length(n) {}
        Run(const Run& o) : list(o.list ? std::make_unique<AttributeBossList>(*o.list) : nullptr), length(o.length) {}
        Run(Run&&) noexcept = default;
        Run& operator=(const Run& o)
        {
            if (this != &o) {
                list = o.list ? std::make_unique<AttributeBossList>(*o.list) : nullptr;
                length = o.length;
            }
            return *this;
        }
        Run& operator=(Run&&) noexcept = default;
    };

    static std::unique_ptr<AttributeBossList> CopyOf(const AttributeBossList* list)
    {
        return list ? std::make_unique<AttributeBossList>(*list) : nullptr;
    }
    // A run boundary at pos (0 < pos < total); the index of the run starting
    // there. The total does not change.
    int32_t SplitAt(int32_t pos);
    template <class Op>
    void Edit(int32_t pos, int32_t count, Op op);
    void MergeWindow(int32_t lo, int32_t hi);
    void InsertRun(int32_t pos, int32_t count, const AttributeBossList* list, InheritMode mode, int32_t total);
    // Runs from `run` on moved, were inserted or were removed: their starts
    // are found again when next asked. Every edit of a length, and every
    // insert or erase of runs, tells it the first run it touched.
    void StartsChanged(size_t run) const { m_startsValid = std::min(m_startsValid, run); }
    void Append(const AttributeBossList* list, int32_t count);

    std::vector<Run> m_runs;
    int64_t m_total = 0; // the runs' lengths added
    // m_starts[i] is run i's first position for i < m_startsValid.
    mutable std::vector<int32_t> m_starts;
    mutable size_t m_startsValid = 0;
};

} // namespace gridmere
