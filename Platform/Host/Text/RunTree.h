// A sequence of runs of characters (anything with an int32_t `length`) in a
// treap ordered by position whose nodes each hold a chunk of up to kChunk
// neighbouring runs, each node knowing the characters and runs below it:
// finding the run at an index costs log(runs) (a few nodes, most of them in
// cache, then one chunk read in order); taking k runs out of a range, or
// putting k runs in, costs k + kChunk + log(runs), so an edit costs the runs
// it touches whatever the length of the story. Every Put packs the chunks on
// either side of its index again, so edits leave no trail of small chunks.
//
// A run that holds its characters (the text model's chunks of text) cuts
// itself: `Cut(n)` keeps its first n characters and answers the rest. Any
// other run is cut by copying its value to both parts.
//
// Nodes live in one vector and point at each other by index; a node is
// only reached through its index, since making one may move the others.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host {

template <class Run>
concept CutsItself = requires(Run r, int32_t n) {
    { r.Cut(n) } -> std::same_as<Run>;
};

template <class Run>
class RunTree {
public:
    static constexpr std::size_t kChunk = 32;

    int32_t Length() const { return Sum(m_root); }
    int32_t Count() const { return CountOf(m_root); }
    bool Empty() const { return m_root < 0; }
    void Clear()
    {
        m_nodes.clear();
        m_free.clear();
        m_root = -1;
    }

    // The run holding index and its start; null outside [0, Length()).
    const Run* Find(int32_t index, int32_t* start) const { return Locate(index, start, nullptr); }

    // The 0-based number of the run holding index (the runs before it);
    // -1 outside [0, Length()). Costs log(runs) and one chunk.
    int32_t RankAt(int32_t index) const
    {
        int32_t rank = -1;
        return Locate(index, nullptr, &rank) ? rank : -1;
    }

    // Run number rank (0-based) and its start; null outside [0, Count()).
    const Run* Nth(int32_t rank, int32_t* start) const
    {
        if (rank < 0 || rank >= Count())
            return nullptr;
        int32_t t = m_root, base = 0;
        for (;;) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t left = CountOf(n.left);
            if (rank < left) {
                t = n.left;
            } else if (rank < left + int32_t(n.runs.size())) {
                int32_t at = base + Sum(n.left);
                for (int32_t i = 0; i < rank - left; ++i)
                    at += n.runs[std::size_t(i)].length;
                if (start)
                    *start = at;
                return &n.runs[std::size_t(rank - left)];
            } else {
                rank -= left + int32_t(n.runs.size());
                base += Sum(n.left) + n.own;
                t = n.right;
            }
        }
    }

    // The run holding index grows by count (nothing outside the runs).
    void Grow(int32_t index, int32_t count)
    {
        Change(index, count, [count](Run& r, int32_t) { r.length += count; });
    }
    // change(run, index - its start) changes in place the run holding index
    // by count characters (fewer when negative, never to none): the edit
    // that stays inside one run costs log(runs) and that run.
    template <class F>
    void Change(int32_t index, int32_t count, F change)
    {
        if (index < 0 || index >= Length())
            return;
        int32_t t = m_root, base = 0;
        for (;;) {
            Node& n = m_nodes[std::size_t(t)];
            n.sum += count;
            const int32_t left = Sum(n.left);
            if (index < base + left) {
                t = n.left;
            } else if (index < base + left + n.own) {
                n.own += count;
                int32_t at = base + left;
                for (Run& r : n.runs) {
                    if (index < at + r.length) {
                        change(r, index - at);
                        return;
                    }
                    at += r.length;
                }
                return;
            } else {
                base += left + n.own;
                t = n.right;
            }
        }
    }

    // Takes the runs over [from, to) out, in order; a run crossing either
    // end is cut there (its value copied to both parts).
    std::vector<Run> Take(int32_t from, int32_t to)
    {
        auto [a, bc] = Split(m_root, from);
        auto [b, c] = Split(bc, to - from);
        std::vector<Run> out;
        out.reserve(std::size_t(CountOf(b)));
        Collect(b, out);
        m_root = Merge(a, c);
        return out;
    }

    // Puts runs in at index (cutting the run there). Runs of no length are
    // left out; join(left, right) answers whether right joins left, and
    // when it does has made left cover both. It is asked of each pair of
    // neighbours among the new runs and the old ones on either side (the
    // old runs' own neighbours were asked when they were put).
    template <class Join>
    void Put(int32_t index, std::vector<Run> runs, Join join)
    {
        auto [a, c] = Split(m_root, index);
        std::vector<Run> seq;
        if (a >= 0)
            a = PopLast(a, seq);
        const std::size_t seamFrom = seq.size(), seamTo = seq.size() + runs.size();
        seq.reserve(seq.size() + runs.size() + kChunk);
        for (Run& r : runs)
            seq.push_back(std::move(r));
        if (c >= 0)
            c = PopFirst(c, seq);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < seq.size(); ++i) {
            if (seq[i].length <= 0)
                continue;
            if (kept > 0 && i >= seamFrom && i <= seamTo && join(seq[kept - 1], seq[i]))
                continue;
            if (kept != i)
                seq[kept] = std::move(seq[i]);
            ++kept;
        }
        seq.resize(kept);
        // Chunks of even size, none over kChunk.
        const std::size_t chunks = (kept + kChunk - 1) / kChunk;
        int32_t mid = -1;
        for (std::size_t i = 0, from = 0; i < chunks; ++i) {
            const std::size_t to = kept * (i + 1) / chunks;
            std::vector<Run> chunk(std::make_move_iterator(seq.begin() + std::ptrdiff_t(from)),
                                   std::make_move_iterator(seq.begin() + std::ptrdiff_t(to)));
            mid = Merge(mid, NewNode(std::move(chunk)));
            from = to;
        }
        m_root = Merge(Merge(a, mid), c);
    }

    // Each run in order.
    template <class F>
    void ForEach(F f) const
    {
        Visit(m_root, f);
    }
    // Each run with characters in [from, to), in order: f(run, its start).
    // Costs the runs visited plus log(runs).
    template <class F>
    void ForEachIn(int32_t from, int32_t to, F f) const
    {
        VisitIn(m_root, 0, from, to, f);
    }

private:
    // The run holding index, with its start and its number when asked.
    const Run* Locate(int32_t index, int32_t* start, int32_t* rank) const
    {
        if (index < 0 || index >= Length())
            return nullptr;
        int32_t t = m_root, base = 0, before = 0;
        for (;;) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t left = Sum(n.left);
            if (index < base + left) {
                t = n.left;
            } else if (index < base + left + n.own) {
                before += CountOf(n.left);
                int32_t at = base + left;
                for (const Run& r : n.runs) {
                    if (index < at + r.length) {
                        if (start)
                            *start = at;
                        if (rank)
                            *rank = before;
                        return &r;
                    }
                    at += r.length;
                    ++before;
                }
                return nullptr; // not reached: the chunk holds n.own characters
            } else {
                base += left + n.own;
                before += CountOf(n.left) + int32_t(n.runs.size());
                t = n.right;
            }
        }
    }

    struct Node {
        std::vector<Run> runs; // in order, never empty
        uint32_t priority = 0;
        int32_t left = -1, right = -1;
        int32_t own = 0;   // characters in runs
        int32_t sum = 0;   // characters in this subtree
        int32_t count = 0; // runs in this subtree
    };

    int32_t Sum(int32_t t) const { return t < 0 ? 0 : m_nodes[std::size_t(t)].sum; }
    int32_t CountOf(int32_t t) const { return t < 0 ? 0 : m_nodes[std::size_t(t)].count; }
    void Update(int32_t t)
    {
        Node& n = m_nodes[std::size_t(t)];
        n.sum = Sum(n.left) + n.own + Sum(n.right);
        n.count = CountOf(n.left) + int32_t(n.runs.size()) + CountOf(n.right);
    }
    uint32_t NextPriority()
    {
        // xorshift: a fixed sequence, so that runs of the same edits give
        // the same tree.
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }
    int32_t NewNode(std::vector<Run> runs)
    {
        int32_t t;
        if (!m_free.empty()) {
            t = m_free.back();
            m_free.pop_back();
        } else {
            t = int32_t(m_nodes.size());
            m_nodes.emplace_back();
        }
        Node& n = m_nodes[std::size_t(t)];
        n.runs = std::move(runs);
        n.own = 0;
        for (const Run& r : n.runs)
            n.own += r.length;
        n.priority = NextPriority();
        n.left = n.right = -1;
        Update(t);
        return t;
    }
    void Free(int32_t t)
    {
        m_nodes[std::size_t(t)].runs = {};
        m_free.push_back(t);
    }

    // The first pos characters of t, and the rest.
    std::pair<int32_t, int32_t> Split(int32_t t, int32_t pos)
    {
        if (t < 0)
            return {-1, -1};
        const int32_t left = Sum(m_nodes[std::size_t(t)].left);
        const int32_t own = m_nodes[std::size_t(t)].own;
        if (pos <= left) {
            auto [l, r] = Split(m_nodes[std::size_t(t)].left, pos);
            m_nodes[std::size_t(t)].left = r;
            Update(t);
            return {l, t};
        }
        if (pos >= left + own) {
            auto [l, r] = Split(m_nodes[std::size_t(t)].right, pos - left - own);
            m_nodes[std::size_t(t)].right = l;
            Update(t);
            return {t, r};
        }
        // Inside this chunk: its runs from pos on become a node of their own.
        std::vector<Run>& runs = m_nodes[std::size_t(t)].runs;
        int32_t at = left;
        std::size_t i = 0;
        while (at + runs[i].length <= pos)
            at += runs[i++].length;
        std::vector<Run> tail;
        tail.reserve(runs.size() - i);
        if (at < pos) { // the run is cut
            if constexpr (CutsItself<Run>) {
                tail.push_back(runs[i].Cut(pos - at));
            } else {
                Run cut = runs[i];
                cut.length = at + runs[i].length - pos;
                runs[i].length = pos - at;
                tail.push_back(std::move(cut));
            }
            ++i;
        }
        for (std::size_t j = i; j < runs.size(); ++j)
            tail.push_back(std::move(runs[j]));
        runs.resize(i);
        m_nodes[std::size_t(t)].own = pos - left;
        const int32_t cut = NewNode(std::move(tail)); // may move the nodes
        const int32_t right = m_nodes[std::size_t(t)].right;
        m_nodes[std::size_t(t)].right = -1;
        Update(t);
        return {t, Merge(cut, right)};
    }
    int32_t Merge(int32_t a, int32_t b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (m_nodes[std::size_t(a)].priority > m_nodes[std::size_t(b)].priority) {
            const int32_t r = Merge(m_nodes[std::size_t(a)].right, b);
            m_nodes[std::size_t(a)].right = r;
            Update(a);
            return a;
        }
        const int32_t l = Merge(a, m_nodes[std::size_t(b)].left);
        m_nodes[std::size_t(b)].left = l;
        Update(b);
        return b;
    }
    // The last (first) chunk's runs appended to out; the subtree without it.
    int32_t PopLast(int32_t t, std::vector<Run>& out)
    {
        if (m_nodes[std::size_t(t)].right < 0) {
            for (Run& r : m_nodes[std::size_t(t)].runs)
                out.push_back(std::move(r));
            const int32_t left = m_nodes[std::size_t(t)].left;
            Free(t);
            return left;
        }
        const int32_t r = PopLast(m_nodes[std::size_t(t)].right, out);
        m_nodes[std::size_t(t)].right = r;
        Update(t);
        return t;
    }
    int32_t PopFirst(int32_t t, std::vector<Run>& out)
    {
        if (m_nodes[std::size_t(t)].left < 0) {
            for (Run& r : m_nodes[std::size_t(t)].runs)
                out.push_back(std::move(r));
            const int32_t right = m_nodes[std::size_t(t)].right;
            Free(t);
            return right;
        }
        const int32_t l = PopFirst(m_nodes[std::size_t(t)].left, out);
        m_nodes[std::size_t(t)].left = l;
        Update(t);
        return t;
    }
    void Collect(int32_t t, std::vector<Run>& out)
    {
        if (t < 0)
            return;
        Collect(m_nodes[std::size_t(t)].left, out);
        for (Run& r : m_nodes[std::size_t(t)].runs)
            out.push_back(std::move(r));
        const int32_t right = m_nodes[std::size_t(t)].right;
        Free(t);
        Collect(right, out);
    }
    template <class F>
    void Visit(int32_t t, F& f) const
    {
        if (t < 0)
            return;
        Visit(m_nodes[std::size_t(t)].left, f);
        for (const Run& r : m_nodes[std::size_t(t)].runs)
            f(r);
        Visit(m_nodes[std::size_t(t)].right, f);
    }

    template <class F>
    void VisitIn(int32_t t, int32_t base, int32_t from, int32_t to, F& f) const
    {
        if (t < 0 || from >= to)
            return;
        const Node& n = m_nodes[std::size_t(t)];
        const int32_t own = base + Sum(n.left);
        if (from < own)
            VisitIn(n.left, base, from, to, f);
        if (from < own + n.own && to > own) {
            int32_t at = own;
            for (const Run& r : n.runs) {
                if (at >= to)
                    break;
                if (at + r.length > from)
                    f(r, at);
                at += r.length;
            }
        }
        if (to > own + n.own)
            VisitIn(n.right, own + n.own, from, to, f);
    }

    std::vector<Node> m_nodes;
    std::vector<int32_t> m_free;
    int32_t m_root = -1;
    uint32_t m_seed = 0x9e3779b9u;
};

} // namespace host
