#include "Required/Gridmere/attributes/AttributeRunList.h"

#include <algorithm>
#include <limits>

namespace gridmere {

AttributeRunList::AttributeRunList(const AttributeRunList& other)
    : m_runs(other.m_runs), m_total(other.m_total), m_totalValid(other.m_totalValid)
{
}

AttributeRunList& AttributeRunList::operator=(const AttributeRunList& other)
{
    if (this != &other) {
        m_runs = other.m_runs;
        m_total = other.m_total;
        m_totalValid = other.m_totalValid;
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
    if (!m_totalValid) {
        int64_t n = 0;
        for (const Run& r : m_runs)
            n += r.length;
        m_total = int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
        m_totalValid = true;
    }
    return m_total;
}

std::pair<int32_t, int32_t> AttributeRunList::FindRun(int32_t pos) const
{
    int32_t start = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (pos < start + m_runs[i].length)
            return {int32_t(i), pos - start};
        start += m_runs[i].length;
    }
    return {int32_t(m_runs.size()), pos - start};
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
    if (size_t(run) >= m_runs.size() || offset == 0)
        return run;
    Run& r = m_runs[size_t(run)];
    Run first(CopyOf(r.list.get()), offset);
    r.length -= offset;
    m_runs.insert(m_runs.begin() + run, std::move(first));
    return run + 1;
}

void AttributeRunList::Append(const AttributeBossList* list, int32_t count)
{
    if (!m_runs.empty() && ListsEqual(m_runs.back().list.get(), list))
        m_runs.back().length += count;
    else
        m_runs.emplace_back(CopyOf(list), count);
}

void AttributeRunList::Insert(int32_t pos, int32_t count, const AttributeBossList* list, InheritMode mode)
{
    if (count <= 0 || pos < 0)
        return;
    const int32_t total = TotalLength();
    InsertRun(pos, count, list, mode, total);
    Changed();
}

void AttributeRunList::InsertRun(int32_t pos, int32_t count, const AttributeBossList* list, InheritMode mode, int32_t total)
{
    if (mode == kNoInherit || total == 0) {
        if (pos >= total)
            return Append(list, count);
        auto [run, offset] = FindRun(pos);
        if (ListsEqual(m_runs[size_t(run)].list.get(), list)) {
            m_runs[size_t(run)].length += count;
            return;
        }
        run = SplitAt(pos);
        m_runs.insert(m_runs.begin() + run, Run(CopyOf(list), count));
        return;
    }
    const bool before = (mode == kInheritFromBefore && pos > 0) || (mode == kInheritFromAfter && pos >= total);
    const int32_t neighbour = before ? pos - 1 : pos;
    Run& n = m_runs[size_t(FindRun(neighbour).first)];
    if (ListsEqual(n.list.get(), list)) {
        n.length += count;
        return;
    }
    auto merged = std::make_unique<AttributeBossList>();
    if (n.list)
        merged->ApplyAttributes(n.list.get());
    if (list)
        merged->ApplyAttributes(list);
    if (pos >= total) {
        m_runs.emplace_back(std::move(merged), count);
        return;
    }
    const int32_t at = SplitAt(pos);
    m_runs.insert(m_runs.begin() + at, Run(std::move(merged), count));
}

template <class Op>
void AttributeRunList::Edit(int32_t pos, int32_t count, Op op)
{
    if (count <= 0 || pos < 0 || int64_t(pos) + count > TotalLength())
        return;
    const int32_t first = SplitAt(pos);
    const int32_t end = SplitAt(pos + count); // the run after the range
    for (int32_t i = first; i < end; ++i)
        op(m_runs[size_t(i)]);
    MergeWindow(first - 1, end);
    Changed();
}

void AttributeRunList::MergeWindow(int32_t lo, int32_t hi)
{
    lo = std::max(lo, 0);
    hi = std::min<int32_t>(hi, int32_t(m_runs.size()) - 1);
    for (int32_t i = lo; i < hi;) {
        if (ListsEqual(m_runs[size_t(i)].list.get(), m_runs[size_t(i) + 1].list.get())) {
            m_runs[size_t(i) + 1].length += m_runs[size_t(i)].length;
            m_runs.erase(m_runs.begin() + i);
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
    MergeWindow(first - 1, first);
    Changed();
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
    Edit(pos, count, [&](Run& r) {
        if (r.list)
            r.list->ClearAllOverrides();
    });
}

void AttributeRunList::ApplyRunList(int32_t pos, const AttributeRunList& other)
{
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
    for (size_t i = size_t(run); i < m_runs.size() && left > 0; ++i) {
        const int32_t take = std::min(m_runs[i].length - offset, left);
        out->m_runs.emplace_back(CopyOf(m_runs[i].list.get()), take);
        left -= take;
        offset = 0;
    }
    out->Changed();
    return out;
}

bool16 AttributeRunList::IsEqual(const AttributeRunList& other) const
{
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
    Changed();
}

void AttributeRunList::ReadWrite(IZelStream* s)
{
    int32_t count = int32_t(m_runs.size());
    s->XferInt32(count);
    if (s->IsWriting()) {
        for (const Run& r : m_runs) {
            int32_t length = r.length;
            s->XferInt32(length);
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
    }
    Changed();
    if (s->GetStreamState() == kStreamStateFailed)
        Clear();
}

} // namespace gridmere
