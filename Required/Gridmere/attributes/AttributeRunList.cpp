/*
 * Stores attribute lists over a stretch of indices as a vector of runs and edits them by position.
 * Lookups go through FindRun, which turns a position into a run and an offset with a lazily filled
 * cache of run starts. Range edits cut the runs at both ends with SplitAt, change or erase what
 * lies between, and close the seams with MergeWindow. Runs, total and cache must agree: an edit
 * reports the first run it moved through StartsChanged, and changes m_total after its position
 * lookups are done.
 */
#include "Required/Gridmere/attributes/AttributeRunList.h"

#include <algorithm>
#include <limits>

namespace gridmere {

AttributeRunList::AttributeRunList(const AttributeRunList& other)
    : m_runs(other.m_runs), m_total(other.m_total), m_starts(other.m_starts), m_startsValid(other.m_startsValid)
{
}

AttributeRunList::AttributeRunList(AttributeRunList&& other) noexcept
    : m_runs(std::move(other.m_runs)), m_total(other.m_total), m_starts(std::move(other.m_starts)),
      m_startsValid(other.m_startsValid)
{
    // The move merely copies m_total and m_startsValid, so without this the source would still
    // report its old length over no runs.
    other.Clear();
}

AttributeRunList& AttributeRunList::operator=(const AttributeRunList& other)
{
    if (this != &other) {
        m_runs = other.m_runs;
        m_total = other.m_total;
        m_starts = other.m_starts;
        m_startsValid = other.m_startsValid;
    }
    return *this;
}

AttributeRunList& AttributeRunList::operator=(AttributeRunList&& other) noexcept
{
    if (this != &other) {
        m_runs = std::move(other.m_runs);
        m_total = other.m_total;
        m_starts = std::move(other.m_starts);
        m_startsValid = other.m_startsValid;
        other.Clear();
    }
    return *this;
}

bool AttributeRunList::ListsEqual(const AttributeBossList* a, const AttributeBossList* b)
{
    if (a == b)
        return true;
    if (a && b)
        return a->IsEqual(*b);
    const AttributeBossList* present = a ? a : b;
    return present->CountBosses() == 0;
}

int32_t AttributeRunList::TotalLength() const
{
    return int32_t(std::min<int64_t>(m_total, std::numeric_limits<int32_t>::max()));
}

std::pair<int32_t, int32_t> AttributeRunList::FindRun(int32_t pos) const
{
    // The answers of a walk from run 0: a position before the first run is
    // in run 0 at a negative offset, one past the end after the last run.
    if (pos < 0 || m_runs.empty())
        return {0, pos};
    if (int64_t(pos) >= m_total)
        return {int32_t(m_runs.size()), int32_t(int64_t(pos) - m_total)};
    if (m_starts.size() != m_runs.size())
        m_starts.resize(m_runs.size());
    m_startsValid = std::min(m_startsValid, m_runs.size());
    // Starts found only as far as the run holding pos; runs are never empty.
    if (m_startsValid == 0)
        m_starts[m_startsValid++] = 0;
    // Extends the starts until the last known run ends beyond pos. With lengths 3, 2, 4 and pos 4
    // it fills in 0 and 3 and stops, since run 1 ends at 5.
    while (m_startsValid < m_runs.size() && m_starts[m_startsValid - 1] + m_runs[m_startsValid - 1].length <= pos) {
        m_starts[m_startsValid] = m_starts[m_startsValid - 1] + m_runs[m_startsValid - 1].length;
        ++m_startsValid;
    }
    const auto begin = m_starts.begin();
    // upper_bound finds the first start greater than pos, and the run before it holds pos: for pos
    // 4 over starts 0 and 3 that is 2 - 1, run 1 at offset 1.
    const size_t run = size_t(std::upper_bound(begin, begin + ptrdiff_t(m_startsValid), pos) - begin) - 1;
    return {int32_t(run), pos - m_starts[run]};
}

const AttributeBossList* AttributeRunList::GetAttributesAt(int32_t pos) const
{
    const auto [run, offset] = FindRun(pos);
    return size_t(run) < m_runs.size() ? m_runs[size_t(run)].list.get() : nullptr;
}

int32_t AttributeRunList::GetRunRemainder(int32_t pos) const
{
    const auto [run, offset] = FindRun(pos);
    return size_t(run) < m_runs.size() ? m_runs[size_t(run)].length - offset : 0;
}

int32_t AttributeRunList::SplitAt(int32_t pos)
{
    const auto [run, offset] = FindRun(pos);
    // A pos equal to the total yields the run count here, which Edit and Delete use as their end
    // index.
    if (size_t(run) >= m_runs.size() || offset == 0)
        return run;
    Run& r = m_runs[size_t(run)];
    // The front piece gets a copy of the list and the existing run keeps its own for the rest: a
    // run of 7 cut at offset 2 becomes 2 and 5, and the index of the 5 is returned.
    Run first(CopyOf(r.list.get()), offset);
    r.length -= offset;
    m_runs.insert(m_runs.begin() + run, std::move(first));
    StartsChanged(size_t(run) + 1);
    return run + 1;
}

void AttributeRunList::Append(const AttributeBossList* list, int32_t count)
{
    if (!m_runs.empty() && ListsEqual(m_runs.back().list.get(), list))
        m_runs.back().length += count;
    else
        m_runs.emplace_back(CopyOf(list), count);
    StartsChanged(m_runs.size() - 1);
}

void AttributeRunList::Insert(int32_t pos, int32_t count, const AttributeBossList* list, InheritMode mode)
{
    if (count <= 0 || pos < 0)
        return;
    const int32_t total = TotalLength();
    InsertRun(pos, count, list, mode, total);
    // Added last, because InsertRun finds positions through FindRun, which must measure them
    // against the length before the insertion.
    m_total += count;
}

void AttributeRunList::InsertRun(int32_t pos, int32_t count, const AttributeBossList* list, InheritMode mode, int32_t total)
{
    if (mode == kNoInherit || total == 0) {
        if (pos >= total)
            return Append(list, count);
        auto [run, offset] = FindRun(pos);
        // Compared with the run holding pos, not the one ending just before it. One index of value
        // 1 inserted at 3 into 3:1 2:2 therefore gives 3:1 1:1 2:2.
        if (ListsEqual(m_runs[size_t(run)].list.get(), list)) {
            m_runs[size_t(run)].length += count;
            StartsChanged(size_t(run) + 1);
            return;
        }
        run = SplitAt(pos);
        m_runs.insert(m_runs.begin() + run, Run(CopyOf(list), count));
        StartsChanged(size_t(run));
        return;
    }
    // Where the side asked for has no index, the other side is used: index 0 for an insertion at
    // the front, the last index at the end.
    const bool before = (mode == kInheritFromBefore && pos > 0) || (mode == kInheritFromAfter && pos >= total);
    const int32_t neighbour = before ? pos - 1 : pos;
    const size_t neighbourRun = size_t(FindRun(neighbour).first);
    Run& n = m_runs[neighbourRun];
    if (ListsEqual(n.list.get(), list)) {
        n.length += count;
        StartsChanged(neighbourRun + 1);
        return;
    }
    // The neighbour's attributes go in first and the given list over them. This must be done
    // before SplitAt, which may reallocate m_runs and leave n dangling.
    auto merged = std::make_unique<AttributeBossList>();
    if (n.list)
        merged->ApplyAttributes(n.list.get());
    if (list)
        merged->ApplyAttributes(list);
    if (pos >= total) {
        m_runs.emplace_back(std::move(merged), count);
        StartsChanged(m_runs.size() - 1);
        return;
    }
    const int32_t at = SplitAt(pos);
    m_runs.insert(m_runs.begin() + at, Run(std::move(merged), count));
    StartsChanged(size_t(at));
}

template <class Op>
void AttributeRunList::Edit(int32_t pos, int32_t count, Op op)
{
    // The end is computed in int64, so a huge count is rejected instead of wrapping. A range
    // reaching past the end is ignored whole, not cut.
    if (count <= 0 || pos < 0 || int64_t(pos) + count > TotalLength())
        return;
    // The front is cut first because a cut inserts a run and shifts the indices behind it; cutting
    // at pos second would make end one too small.
    const int32_t first = SplitAt(pos);
    const int32_t end = SplitAt(pos + count); // the run after the range
    for (int32_t i = first; i < end; ++i)
        op(m_runs[size_t(i)]);
    MergeWindow(first - 1, end);
}

void AttributeRunList::MergeWindow(int32_t lo, int32_t hi)
{
    lo = std::max(lo, 0);
    hi = std::min<int32_t>(hi, int32_t(m_runs.size()) - 1);
    for (int32_t i = lo; i < hi;) {
        // The left run is folded into the right one and i stays, so the grown run meets its next
        // neighbour: 2:1 3:1 5:1 becomes 5:1 5:1 and then 10:1.
        if (ListsEqual(m_runs[size_t(i)].list.get(), m_runs[size_t(i) + 1].list.get())) {
            m_runs[size_t(i) + 1].length += m_runs[size_t(i)].length;
            m_runs.erase(m_runs.begin() + i);
            StartsChanged(size_t(i));
            --hi;
        } else {
            ++i;
        }
    }
}

void AttributeRunList::Delete(int32_t pos, int32_t count)
{
    if (count <= 0 || pos < 0 || int64_t(pos) + count > TotalLength())
        return;
    const int32_t first = SplitAt(pos);
    const int32_t end = SplitAt(pos + count);
    m_runs.erase(m_runs.begin() + first, m_runs.begin() + end);
    StartsChanged(size_t(first));
    // Reduced after both cuts, which need the old total. One seam remains, between first - 1 and
    // first, so the window spans just those two runs.
    m_total -= count;
    MergeWindow(first - 1, first);
}

void AttributeRunList::Apply(int32_t pos, int32_t count, const AttributeBossList* list)
{
    if (!list)
        return;
    Edit(pos, count, [&](Run& r) {
        if (!r.list)
            r.list = std::make_unique<AttributeBossList>();
        r.list->ApplyAttributes(list);
    });
}

void AttributeRunList::ClearOverrides(int32_t pos, int32_t count, const AttributeBossList* list)
{
    if (!list)
        return;
    Edit(pos, count, [&](Run& r) {
        if (r.list)
            r.list->ClearOverrides(list);
    });
}

void AttributeRunList::ClearOverride(int32_t pos, int32_t count, ClassID cls)
{
    Edit(pos, count, [&](Run& r) {
        if (r.list)
            r.list->ClearOverride(cls);
    });
}

void AttributeRunList::ClearAllOverrides(int32_t pos, int32_t count)
{
    // A list emptied here stays as an object; ListsEqual counts it as equal to null, so such runs
    // still join.
    Edit(pos, count, [&](Run& r) {
        if (r.list)
            r.list->ClearAllOverrides();
    });
}

void AttributeRunList::ApplyRunList(int32_t pos, const AttributeRunList& other)
{
    // A run reaching past this list's end is dropped whole by Edit, while pos moves on. The other
    // list must be a different object, because Apply inserts and erases runs during this loop.
    for (const Run& r : other.m_runs) {
        if (r.list)
            Apply(pos, r.length, r.list.get());
        pos += r.length;
    }
}

std::unique_ptr<AttributeRunList> AttributeRunList::Extract(int32_t pos, int32_t count) const
{
    auto out = std::make_unique<AttributeRunList>();
    if (count <= 0 || pos < 0)
        return out;
    auto [run, offset] = FindRun(pos);
    int32_t left = count;
    // The offset counts for the first run alone: 6 indices from position 2 of lengths 4, 2, 4 give
    // 2, 2 and 2. A range longer than the list yields what there is.
    for (size_t i = size_t(run); i < m_runs.size() && left > 0; ++i) {
        const int32_t take = std::min(m_runs[i].length - offset, left);
        out->m_runs.emplace_back(CopyOf(m_runs[i].list.get()), take);
        out->m_total += take;
        left -= take;
        offset = 0;
    }
    return out;
}

bool16 AttributeRunList::IsEqual(const AttributeRunList& other) const
{
    // Runs are compared one by one, so 3:1 3:1 and 6:1 differ although their indices carry equal
    // lists.
    if (TotalLength() != other.TotalLength() || m_runs.size() != other.m_runs.size())
        return kFalse;
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].length != other.m_runs[i].length ||
            !ListsEqual(m_runs[i].list.get(), other.m_runs[i].list.get()))
            return kFalse;
    return kTrue;
}

void AttributeRunList::Clear()
{
    m_runs.clear();
    m_total = 0;
    m_starts.clear();
    m_startsValid = 0;
}

void AttributeRunList::ReadWrite(IZelStream* s)
{
    int32_t count = int32_t(m_runs.size());
    s->XferInt32(count);
    if (s->IsWriting()) {
        for (const Run& r : m_runs) {
            int32_t length = r.length;
            s->XferInt32(length);
            // An empty list is written as none and comes back as null, which ListsEqual treats as
            // the same.
            bool16 has = r.list && r.list->CountBosses() > 0 ? kTrue : kFalse;
            s->XferBool16(has);
            if (has)
                r.list->ReadWrite(s);
        }
        return;
    }
    Clear();
    // A run takes at least its length and its flag.
    if (s->GetStreamState() != kStreamStateGood || count < 0 || count > kMaxStoredRuns ||
        int64_t(count) * 5 > s->Size() - s->Tell())
        return s->SetFailed();
    // Summed in int64 so that an overflow can be seen: two lengths of 2000000000 make 4000000000
    // and fail the limit.
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        bool16 has = kFalse;
        s->XferInt32(length);
        s->XferBool16(has);
        total += length;
        if (s->GetStreamState() != kStreamStateGood || length < 1 || total > std::numeric_limits<int32_t>::max()) {
            Clear();
            return s->SetFailed();
        }
        std::unique_ptr<AttributeBossList> list;
        if (has) {
            list = std::make_unique<AttributeBossList>();
            list->ReadWrite(s);
        }
        m_runs.emplace_back(std::move(list), length);
        m_total += length;
    }
    // A failure while reading the last run's list comes after the loop's checks and is caught
    // here.
    if (s->GetStreamState() == kStreamStateFailed)
        Clear();
}

} // namespace gridmere
