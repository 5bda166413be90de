// A list of entries, each a key and a length of characters (none is
// allowed), in a treap ordered by position: the entry at a place in the
// list, the first one ending at or after a character index, an entry's
// start and the place of a key all cost log(entries), and so do putting one
// in, taking one out and changing one's length. The story's threads (a
// table's cells each one) and its owned items (each an anchor's distance
// from the one before) are kept this way.
//
// Why not a RunTree: its runs are found only by index and have a length,
// while threads may be empty and both are found by key too. Each node here
// holds one entry and knows its parent, so a key's node climbs to its
// place.
//
// Each entry may also carry an extent (a real number, such as a wax line's
// depth) and a mark; their sums are kept like the lengths, so the extent
// before a place, the entries whose extents fit within a sum and the first
// marked entry from a place cost log(entries) too.
//
// Nodes live in one vector and point at each other by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace host {

template <class Key>
class KeyedList {
public:
    int32_t Size() const { return CountOf(m_root); }
    int32_t Length() const { return Sum(m_root); }
    void Clear()
    {
        m_nodes.clear();
        m_free.clear();
        m_keys.clear();
        m_root = -1;
    }

    // The place of key; -1 when absent.
    int32_t Find(const Key& key) const
    {
        auto it = m_keys.find(key);
        if (it == m_keys.end())
            return -1;
        int32_t t = it->second;
        int32_t place = CountOf(m_nodes[std::size_t(t)].left);
        for (int32_t p = m_nodes[std::size_t(t)].parent; p >= 0; t = p, p = m_nodes[std::size_t(p)].parent)
            if (m_nodes[std::size_t(p)].right == t)
                place += CountOf(m_nodes[std::size_t(p)].left) + 1;
        return place;
    }
    const Key& KeyAt(int32_t place) const { return m_nodes[std::size_t(NodeAt(place))].key; }
    int32_t LengthAt(int32_t place) const { return m_nodes[std::size_t(NodeAt(place))].length; }
    // The characters before the entry at place (Length() at Size()).
    int32_t Start(int32_t place) const
    {
        int32_t t = m_root, start = 0;
        while (t >= 0) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t left = CountOf(n.left);
            if (place < left) {
                t = n.left;
            } else {
                start += Sum(n.left);
                if (place == left)
                    return start;
                start += n.length;
                place -= left + 1;
                t = n.right;
            }
        }
        return start;
    }
    // The first entry whose end (start + length) is past index, or (orAt)
    // at or past it; Size() when none is.
    int32_t FirstEnding(int32_t index, bool orAt) const
    {
        int32_t t = m_root, base = 0, place = 0;
        while (t >= 0) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t leftEnd = base + Sum(n.left);
            const bool leftReaches = orAt ? index <= leftEnd : index < leftEnd;
            const bool ownReaches = orAt ? index <= leftEnd + n.length : index < leftEnd + n.length;
            if (n.left >= 0 && leftReaches) {
                t = n.left;
            } else if (ownReaches) {
                return place + CountOf(n.left);
            } else {
                place += CountOf(n.left) + 1;
                base = leftEnd + n.length;
                t = n.right;
            }
        }
        return place;
    }

    // Puts an entry in before place; false (nothing changed) when the key
    // is there already.
    bool Insert(int32_t place, const Key& key, int32_t length, double extent = 0, bool mark = false)
    {
        if (m_keys.count(key))
            return false;
        const int32_t t = NewNode(key, length);
        m_nodes[std::size_t(t)].extent = extent;
        m_nodes[std::size_t(t)].mark = mark ? 1 : 0;
        Update(t);
        m_keys.emplace(key, t);
        auto [a, b] = Split(m_root, place);
        SetRoot(Merge(Merge(a, t), b));
        return true;
    }
    void Erase(int32_t place)
    {
        auto [a, bc] = Split(m_root, place);
        auto [b, c] = Split(bc, 1);
        if (b >= 0) {
            m_keys.erase(m_nodes[std::size_t(b)].key);
            m_free.push_back(b);
        }
        SetRoot(Merge(a, c));
    }
    void AddLength(int32_t place, int32_t delta)
    {
        int32_t t = m_root;
        while (t >= 0) {
            Node& n = m_nodes[std::size_t(t)];
            n.sum += delta;
            const int32_t left = CountOf(n.left);
            if (place < left) {
                t = n.left;
            } else if (place == left) {
                n.length += delta;
                return;
            } else {
                place -= left + 1;
                t = n.right;
            }
        }
    }

    double ExtentAt(int32_t place) const { return m_nodes[std::size_t(NodeAt(place))].extent; }
    bool MarkedAt(int32_t place) const { return m_nodes[std::size_t(NodeAt(place))].mark != 0; }
    void SetExtent(int32_t place, double extent, bool mark)
    {
        const int32_t t = NodeAt(place);
        m_nodes[std::size_t(t)].extent = extent;
        m_nodes[std::size_t(t)].mark = mark ? 1 : 0;
        for (int32_t u = t; u >= 0; u = m_nodes[std::size_t(u)].parent)
            Update(u);
    }
    // The summed extents of the entries before place.
    double ExtentBefore(int32_t place) const
    {
        int32_t t = m_root;
        double sum = 0;
        while (t >= 0) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t left = CountOf(n.left);
            if (place <= left) {
                t = n.left;
            } else {
                sum += ExtentOf(n.left) + n.extent;
                place -= left + 1;
                t = n.right;
            }
        }
        return sum;
    }
    // The summed extents before place and the entry's own, with its mark,
    // in one descent.
    double ExtentBefore(int32_t place, double* own, bool* marked) const
    {
        int32_t t = m_root;
        double sum = 0;
        while (t >= 0) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t left = CountOf(n.left);
            if (place < left) {
                t = n.left;
            } else if (place == left) {
                *own = n.extent;
                *marked = n.mark != 0;
                return sum + ExtentOf(n.left);
            } else {
                sum += ExtentOf(n.left) + n.extent;
                place -= left + 1;
                t = n.right;
            }
        }
        *own = 0;
        *marked = false;
        return sum;
    }
    // How many entries from the list's start have summed extents of at most
    // limit.
    int32_t CountWithinExtent(double limit) const
    {
        int32_t t = m_root, count = 0;
        double sum = 0;
        while (t >= 0) {
            const Node& n = m_nodes[std::size_t(t)];
            if (sum + ExtentOf(n.left) > limit) {
                t = n.left;
                continue;
            }
            sum += ExtentOf(n.left);
            count += CountOf(n.left);
            if (sum + n.extent > limit)
                return count;
            sum += n.extent;
            ++count;
            t = n.right;
        }
        return count;
    }
    // The first marked entry at or after place; Size() when none is.
    int32_t FirstMarked(int32_t place) const
    {
        const int32_t found = FirstMarkedIn(m_root, place, 0);
        return found < 0 ? Size() : found;
    }

    // Each entry in order: f(key, length).
    template <class F>
    void ForEach(F f) const
    {
        Visit(m_root, f);
    }

private:
    struct Node {
        Key key{};
        int32_t length = 0;
        uint32_t priority = 0;
        int32_t left = -1, right = -1, parent = -1;
        int32_t sum = 0;   // characters in this subtree
        int32_t count = 0; // entries in this subtree
        double extent = 0, extentSum = 0;
        int32_t mark = 0, marks = 0;
    };

    double ExtentOf(int32_t t) const { return t < 0 ? 0 : m_nodes[std::size_t(t)].extentSum; }
    int32_t MarksOf(int32_t t) const { return t < 0 ? 0 : m_nodes[std::size_t(t)].marks; }
    // base: the entries before t's subtree.
    int32_t FirstMarkedIn(int32_t t, int32_t place, int32_t base) const
    {
        if (t < 0 || MarksOf(t) == 0)
            return -1;
        const Node& n = m_nodes[std::size_t(t)];
        const int32_t self = base + CountOf(n.left);
        if (place < self) {
            const int32_t found = FirstMarkedIn(n.left, place, base);
            if (found >= 0)
                return found;
        }
        if (self >= place && n.mark)
            return self;
        return FirstMarkedIn(n.right, place, self + 1);
    }

    int32_t Sum(int32_t t) const { return t < 0 ? 0 : m_nodes[std::size_t(t)].sum; }
    int32_t CountOf(int32_t t) const { return t < 0 ? 0 : m_nodes[std::size_t(t)].count; }
    int32_t NodeAt(int32_t place) const
    {
        int32_t t = m_root;
        for (;;) {
            const Node& n = m_nodes[std::size_t(t)];
            const int32_t left = CountOf(n.left);
            if (place < left) {
                t = n.left;
            } else if (place == left) {
                return t;
            } else {
                place -= left + 1;
                t = n.right;
            }
        }
    }
    void Update(int32_t t)
    {
        Node& n = m_nodes[std::size_t(t)];
        n.sum = Sum(n.left) + n.length + Sum(n.right);
        n.count = CountOf(n.left) + 1 + CountOf(n.right);
        n.extentSum = ExtentOf(n.left) + n.extent + ExtentOf(n.right);
        n.marks = MarksOf(n.left) + n.mark + MarksOf(n.right);
        if (n.left >= 0)
            m_nodes[std::size_t(n.left)].parent = t;
        if (n.right >= 0)
            m_nodes[std::size_t(n.right)].parent = t;
    }
    void SetRoot(int32_t t)
    {
        m_root = t;
        if (t >= 0)
            m_nodes[std::size_t(t)].parent = -1;
    }
    uint32_t NextPriority()
    {
        // xorshift: the same edits give the same tree.
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }
    int32_t NewNode(const Key& key, int32_t length)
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
        n = Node{};
        n.key = key;
        n.length = length;
        n.priority = NextPriority();
        Update(t);
        return t;
    }
    // The first `place` entries of t, and the rest; each part's root has no
    // parent until it is merged.
    std::pair<int32_t, int32_t> Split(int32_t t, int32_t place)
    {
        if (t < 0)
            return {-1, -1};
        const int32_t left = CountOf(m_nodes[std::size_t(t)].left);
        if (place <= left) {
            auto [l, r] = Split(m_nodes[std::size_t(t)].left, place);
            m_nodes[std::size_t(t)].left = r;
            Update(t);
            if (l >= 0)
                m_nodes[std::size_t(l)].parent = -1;
            return {l, t};
        }
        auto [l, r] = Split(m_nodes[std::size_t(t)].right, place - left - 1);
        m_nodes[std::size_t(t)].right = l;
        Update(t);
        if (r >= 0)
            m_nodes[std::size_t(r)].parent = -1;
        return {t, r};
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
    template <class F>
    void Visit(int32_t t, F& f) const
    {
        if (t < 0)
            return;
        Visit(m_nodes[std::size_t(t)].left, f);
        f(m_nodes[std::size_t(t)].key, m_nodes[std::size_t(t)].length);
        Visit(m_nodes[std::size_t(t)].right, f);
    }

    std::vector<Node> m_nodes;
    std::vector<int32_t> m_free;
    std::map<Key, int32_t> m_keys; // key -> node
    int32_t m_root = -1;
    uint32_t m_seed = 0x9e3779b9u;
};

} // namespace host
