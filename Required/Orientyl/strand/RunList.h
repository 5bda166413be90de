// The runs of the CJK story strand, in a treap ordered by position whose
// nodes each hold one run and the characters of their subtree: finding the
// run at an index costs log(runs), taking k runs out of a range or putting
// k in costs k plus log(runs). A cut inside a run gives two runs with the
// same flag and list; what they become is the caller's business.
//
// Plain runs never stand side by side: every put and take joins the plain
// runs that meet at its seams. So the runs are a function of the groups
// alone, whatever edits led there, and an undo that gives the groups back
// gives back the same runs (and the same stored bytes).
#pragma once

#include "Platform/Public/AttributeBossList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orientyl {

struct AsianRun {
    int32_t length = 0;
    int16_t flag = 0; // non-zero: a ruby group
    // The group's ruby attributes (shared: no run changes a list it holds);
    // a plain run has none.
    std::shared_ptr<const AttributeBossList> attributes;
    // Only while a run travels in a deletion's piece: how much of its group
    // lay before and after the cut, to join the group again on its way back.
    int32_t before = 0;
    int32_t after = 0;
};

class RunList {
public:
    RunList() = default;
    RunList(const RunList&) = delete;
    RunList& operator=(const RunList&) = delete;

    int32_t Length() const { return Sum(m_root.get()); }
    int32_t Count() const { return Count(m_root.get()); }
    // The run holding index (0 .. Length() - 1) and its start; null outside.
    const AsianRun* Find(int32_t index, int32_t* start) const;
    // The runs of [from, from + count), those at the ends clipped (copies;
    // the list stays as it was).
    std::vector<AsianRun> Copy(int32_t from, int32_t count) const;
    // Visits every run in order.
    void ForEach(const std::function<void(const AsianRun&)>& visit) const;

    // Takes [from, from + count) out: runs cut at its ends leave their
    // outer parts in the list; a range inside one run shortens it (the run
    // stays one).
    std::vector<AsianRun> Take(int32_t from, int32_t count);
    // Puts the runs in at index (a run holding index is cut there).
    void Put(int32_t index, std::vector<AsianRun> runs);
    // The runs of [from, from + count) become `runs` (which cover count).
    // One run like the one the range lies in changes nothing, so that a
    // piece given back over text of its own kind leaves the run whole.
    void Replace(int32_t from, int32_t count, std::vector<AsianRun> runs);
    // The run holding index grows by delta characters.
    void Grow(int32_t index, int32_t delta);
    void Clear() { m_root.reset(); }

private:
    struct Node {
        AsianRun run;
        uint32_t priority = 0;
        int32_t sum = 0;
        int32_t count = 1;
        std::unique_ptr<Node> left, right;
    };
    using Tree = std::unique_ptr<Node>;

    static int32_t Sum(const Node* n) { return n ? n->sum : 0; }
    static int32_t Count(const Node* n) { return n ? n->count : 0; }
    static void Update(Node* n)
    {
        n->sum = n->run.length + Sum(n->left.get()) + Sum(n->right.get());
        n->count = 1 + Count(n->left.get()) + Count(n->right.get());
    }
    Tree NewNode(AsianRun run);
    static Tree Merge(Tree a, Tree b);
    // left gets exactly the first `at` characters; a run across `at` is cut.
    Tree Split(Tree t, int32_t at, Tree& right);
    static void Visit(const Node* n, int32_t offset, int32_t from, int32_t to, std::vector<AsianRun>& out);
    static void Walk(const Node* n, const std::function<void(const AsianRun&)>& visit);
    static void Collect(Tree t, std::vector<AsianRun>& out);
    std::vector<AsianRun> RawTake(int32_t from, int32_t count);
    void RawPut(int32_t index, std::vector<AsianRun> runs);
    // Joins the plain runs that meet at index.
    void JoinAt(int32_t index);

    Tree m_root;
    uint32_t m_seed = 0x9e3779b9u;
};

} // namespace orientyl
