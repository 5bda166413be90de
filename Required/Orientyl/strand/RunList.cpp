#include "Required/Orientyl/strand/RunList.h"

#include <algorithm>

namespace orientyl {

RunList::Tree RunList::NewNode(AsianRun run)
{
    auto n = std::make_unique<Node>();
    n->run = std::move(run);
    // xorshift: the shape needs no better randomness, and the same edits
    // give the same tree.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    n->priority = m_seed;
    Update(n.get());
    return n;
}

RunList::Tree RunList::Merge(Tree a, Tree b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->priority > b->priority) {
        a->right = Merge(std::move(a->right), std::move(b));
        Update(a.get());
        return a;
    }
    b->left = Merge(std::move(a), std::move(b->left));
    Update(b.get());
    return b;
}

RunList::Tree RunList::Split(Tree t, int32_t at, Tree& right)
{
    if (!t) {
        right.reset();
        return nullptr;
    }
    const int32_t leftSum = Sum(t->left.get());
    if (at <= leftSum) {
        Tree r;
        Tree l = Split(std::move(t->left), at, r);
        t->left = std::move(r);
        Update(t.get());
        right = std::move(t);
        return l;
    }
    if (at >= leftSum + t->run.length) {
        Tree r;
        t->right = Split(std::move(t->right), at - leftSum - t->run.length, r);
        Update(t.get());
        right = std::move(r);
        return t;
    }
    // The run itself is cut: its head stays left, its tail goes right.
    AsianRun tail = t->run;
    tail.length = t->run.length - (at - leftSum);
    t->run.length = at - leftSum;
    Tree r = std::move(t->right);
    Update(t.get());
    right = Merge(NewNode(std::move(tail)), std::move(r));
    return t;
}

const AsianRun* RunList::Find(int32_t index, int32_t* start) const
{
    if (index < 0 || index >= Length())
        return nullptr;
    const Node* n = m_root.get();
    int32_t offset = 0;
    while (n) {
        const int32_t leftSum = Sum(n->left.get());
        if (index < offset + leftSum) {
            n = n->left.get();
        } else if (index < offset + leftSum + n->run.length) {
            if (start)
                *start = offset + leftSum;
            return &n->run;
        } else {
            offset += leftSum + n->run.length;
            n = n->right.get();
        }
    }
    return nullptr;
}

void RunList::Visit(const Node* n, int32_t offset, int32_t from, int32_t to, std::vector<AsianRun>& out)
{
    if (!n || offset >= to || offset + n->sum <= from)
        return;
    const int32_t leftSum = Sum(n->left.get());
    Visit(n->left.get(), offset, from, to, out);
    const int32_t s = offset + leftSum, e = s + n->run.length;
    if (s < to && e > from) {
        AsianRun run = n->run;
        run.length = std::min(e, to) - std::max(s, from);
        out.push_back(std::move(run));
    }
    Visit(n->right.get(), e, from, to, out);
}

std::vector<AsianRun> RunList::Copy(int32_t from, int32_t count) const
{
    std::vector<AsianRun> out;
    Visit(m_root.get(), 0, from, from + count, out);
    return out;
}

void RunList::Walk(const Node* n, const std::function<void(const AsianRun&)>& visit)
{
    if (!n)
        return;
    Walk(n->left.get(), visit);
    visit(n->run);
    Walk(n->right.get(), visit);
}

void RunList::ForEach(const std::function<void(const AsianRun&)>& visit) const { Walk(m_root.get(), visit); }

void RunList::Collect(Tree t, std::vector<AsianRun>& out)
{
    if (!t)
        return;
    Collect(std::move(t->left), out);
    out.push_back(std::move(t->run));
    Collect(std::move(t->right), out);
}

std::vector<AsianRun> RunList::RawTake(int32_t from, int32_t count)
{
    std::vector<AsianRun> out;
    Tree rest, tail;
    Tree head = Split(std::move(m_root), from, rest);
    Tree middle = Split(std::move(rest), count, tail);
    Collect(std::move(middle), out);
    m_root = Merge(std::move(head), std::move(tail));
    return out;
}

void RunList::RawPut(int32_t index, std::vector<AsianRun> runs)
{
    Tree inserted;
    for (AsianRun& run : runs)
        inserted = Merge(std::move(inserted), NewNode(std::move(run)));
    if (!inserted)
        return;
    Tree tail;
    Tree head = Split(std::move(m_root), index, tail);
    m_root = Merge(Merge(std::move(head), std::move(inserted)), std::move(tail));
}

void RunList::JoinAt(int32_t index)
{
    if (index <= 0 || index >= Length())
        return;
    int32_t before = 0, after = 0;
    const AsianRun* a = Find(index - 1, &before);
    const AsianRun* b = Find(index, &after);
    if (!a || !b || after != index || a->flag != 0 || b->flag != 0)
        return;
    const int32_t length = a->length + b->length;
    RawTake(before, length);
    RawPut(before, {AsianRun{length, 0, nullptr, 0, 0}});
}

std::vector<AsianRun> RunList::Take(int32_t from, int32_t count)
{
    std::vector<AsianRun> out;
    if (count <= 0)
        return out;
    int32_t start = 0;
    if (const AsianRun* run = Find(from, &start); run && from + count <= start + run->length && count < run->length) {
        AsianRun part = *run;
        part.length = count;
        Grow(from, -count);
        out.push_back(std::move(part));
        return out;
    }
    out = RawTake(from, count);
    JoinAt(from);
    return out;
}

void RunList::Put(int32_t index, std::vector<AsianRun> runs)
{
    std::vector<AsianRun> joined;
    joined.reserve(runs.size());
    int32_t length = 0;
    for (AsianRun& run : runs) {
        if (run.length <= 0)
            continue;
        length += run.length;
        if (run.flag == 0 && !joined.empty() && joined.back().flag == 0)
            joined.back().length += run.length;
        else
            joined.push_back(std::move(run));
    }
    if (joined.empty())
        return;
    RawPut(index, std::move(joined));
    JoinAt(index + length);
    JoinAt(index);
}

void RunList::Replace(int32_t from, int32_t count, std::vector<AsianRun> runs)
{
    int32_t start = 0;
    const AsianRun* run = Find(from, &start);
    if (run && runs.size() == 1 && from + count <= start + run->length && runs[0].length == count &&
        runs[0].flag == run->flag && runs[0].attributes == run->attributes && runs[0].before == run->before &&
        runs[0].after == run->after)
        return;
    Take(from, count);
    Put(from, std::move(runs));
}

void RunList::Grow(int32_t index, int32_t delta)
{
    if (index < 0 || index >= Length())
        return;
    Node* n = m_root.get();
    int32_t offset = 0;
    // The path down is updated on the way: every subtree holding the run
    // grows by delta.
    while (n) {
        const int32_t leftSum = Sum(n->left.get());
        n->sum += delta;
        if (index < offset + leftSum) {
            n = n->left.get();
        } else if (index < offset + leftSum + n->run.length) {
            n->run.length += delta;
            return;
        } else {
            offset += leftSum + n->run.length;
            n = n->right.get();
        }
    }
}

} // namespace orientyl
