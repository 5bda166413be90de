// Label policies. Labels are persistent: crossing an edge rebuilds only the
// path from the tree's root to the edge's path, so labels of untouched inputs
// stay shared and a comparison stops at the first shared subtree. Values for
// the callbacks are made when needed and released right after, except the
// values of listed results, which live until the policy is destroyed.
#include "Required/Skirtline/kernel/sweep/LabelPolicy.h"

namespace skirtline::sweep {
namespace {

// Label of a single path: the winding number of the region. Labels carry no mark of their kind, so
// a label can only be read together with the tree node it was built for.
struct WindingLabel : Label {
    int32_t winding;
};

// Label of a node that combines two inputs, one part for each. The parts may be shared with older
// labels, so a label must not be changed once it has been handed out.
struct PairLabel : Label {
    const Label* first;
    const Label* second;
};

// The cast is unchecked: the caller must know from the tree node that this label belongs to a
// path.
const WindingLabel* AsWinding(const Label* l)
{
    return static_cast<const WindingLabel*>(l);
}

const PairLabel* AsPair(const Label* l)
{
    return static_cast<const PairLabel*>(l);
}

} // namespace

RegionValue callInsideValue(const RegionCallbacks& c, int32_t v)
{
    // Without a callback the value is the caller's own number, so it is marked as not owned and a
    // later release does nothing.
    if (c.insideValue == nullptr)
        return {v, false};
    return {c.insideValue(c.user, v), true};
}

RegionValue callMergeValues(const RegionCallbacks& c, RegionValue v, RegionValue other)
{
    if (c.mergeValues == nullptr) {
        // The default result is v, which keeps its ownership; other ends here and must be released
        // here.
        releaseRegionValue(c, other);
        return v;
    }
    // The merged value is made before its inputs are released, because the callback still works on
    // them.
    const RegionValue merged{c.mergeValues(c.user, v.value, other.value), true};
    releaseRegionValue(c, v);
    releaseRegionValue(c, other);
    return merged;
}

RegionValue callCombinedValue(const RegionCallbacks& c, RegionValue v)
{
    if (c.combinedValue == nullptr)
        return v;
    const RegionValue combined{c.combinedValue(c.user, v.value), true};
    releaseRegionValue(c, v);
    return combined;
}

void releaseRegionValue(const RegionCallbacks& c, RegionValue v)
{
    if (v.owned && c.releaseValue != nullptr)
        c.releaseValue(c.user, v.value);
}

bool fillTest(int32_t rule, int32_t winding)
{
    switch (rule) {
    case kFillEvenOdd:
        // Compared with zero and not with one: -3 % 2 is -1 in C++, so odd negative windings also
        // count as inside.
        return winding % 2 != 0;
    case kFillNonZero:
        return winding != 0;
    case kFillPositive:
        return winding > 0;
    case kFillNegative:
        return winding < 0;
    default:
        kernelRaise(kKernelUnimplemented, "unimplemented fill type");
    }
}

// The pools take the zone, so m_zone must stay declared before them in the class. The callbacks
// and the tree are kept as pointers and must outlive the policy.
TreePolicy::TreePolicy(const RegionCallbacks& callbacks, KernelAllocator& pagePool, const RegionTreeNode* root)
    : m_callbacks(&callbacks), m_root(root), m_zone(pagePool), m_windings(m_zone, sizeof(WindingLabel)),
      m_pairs(m_zone, sizeof(PairLabel)), m_resultPool(m_zone, sizeof(ResultRegion))
{
}

const Label* TreePolicy::Outer(const RegionTreeNode* node)
{
    if (node->isPath()) {
        auto* w = static_cast<WindingLabel*>(m_windings.allocateUnit());
        w->winding = 0;
        return w;
    }
    auto* p = static_cast<PairLabel*>(m_pairs.allocateUnit());
    p->first = Outer(node->first);
    p->second = Outer(node->second);
    return p;
}

const Label* TreePolicy::begin(Face*)
{
    m_outer = Outer(m_root);
    return m_outer;
}

// Copies only the labels on the way down to path and reuses the other part of each pair. With
// paths combined as ((0, 1), 2), crossing path 1 makes two new pairs and one new winding label,
// while the labels of paths 0 and 2 are shared with the old label.
const Label* TreePolicy::Across(const RegionTreeNode* node, const Label* label, int32_t path, int direction)
{
    if (node->isPath()) {
        auto* w = static_cast<WindingLabel*>(m_windings.allocateUnit());
        // Added in 64 bits so the assertion sees the true sum; a 32-bit addition could overflow
        // before the check.
        const int64_t winding = int64_t{AsWinding(label)->winding} + direction;
        kernelAssert(winding > INT32_MIN && winding < INT32_MAX);
        w->winding = static_cast<int32_t>(winding);
        return w;
    }
    const PairLabel* old = AsPair(label);
    auto* p = static_cast<PairLabel*>(m_pairs.allocateUnit());
    if (path <= node->first->highPath) {
        p->first = Across(node->first, old->first, path, direction);
        p->second = old->second;
    } else {
        p->first = old->first;
        p->second = Across(node->second, old->second, path, direction);
    }
    return p;
}

const Label* TreePolicy::labelAcrossEdge(const Label* label, const EdgeData& edge, int direction)
{
    // Across picks a side by comparing with highPath alone, so an index outside the tree would
    // silently change the first or last path's winding.
    kernelAssert(edge.path >= m_root->lowPath && edge.path <= m_root->highPath);
    return Across(m_root, label, edge.path, direction);
}

bool TreePolicy::SameRegion(const RegionTreeNode* node, const Label* a, const Label* b)
{
    if (a == b)
        return true;
    // Different windings can still be one region: under the non-zero rule 1 and 2 are both inside,
    // while 0 and 1 are separated.
    if (node->isPath())
        return fillTest(node->fillRule, AsWinding(a)->winding) == fillTest(node->fillRule, AsWinding(b)->winding);
    const PairLabel* pa = AsPair(a);
    const PairLabel* pb = AsPair(b);
    const bool sameFirst = SameRegion(node->first, pa->first, pb->first);
    const bool sameSecond = SameRegion(node->second, pa->second, pb->second);
    if (sameFirst && sameSecond)
        return true;
    // When both inputs change there is no common region to ask a callback about, so the regions
    // are different.
    if (!sameFirst && !sameSecond)
        return false;
    // One input's regions differ beside a common region of the other.
    const RegionCallbacks& c = *m_callbacks;
    auto same = [&](int32_t (*fn)(void*, int32_t, int32_t, int32_t), const RegionTreeNode* commonNode,
                    const Label* common, const RegionTreeNode* node, const Label* a, const Label* b) {
        // Without a callback the two regions stay different, and the edge between them is a
        // boundary.
        if (fn == nullptr)
            return false;
        const RegionValue vc = Value(commonNode, common);
        const RegionValue va = Value(node, a);
        const RegionValue vb = Value(node, b);
        const bool answer = fn(c.user, vc.value, va.value, vb.value) != 0;
        releaseRegionValue(c, vc);
        releaseRegionValue(c, va);
        releaseRegionValue(c, vb);
        return answer;
    };
    if (sameFirst)
        return same(c.sameSecond, node->first, pa->first, node->second, pa->second, pb->second);
    return same(c.sameFirst, node->second, pa->second, node->first, pa->first, pb->first);
}

bool TreePolicy::isBoundary(const Label* a, const Label* b)
{
    return !SameRegion(m_root, a, b);
}

// Computes the value from the leaves up. The caller receives ownership and must release the result
// or hand it on.
RegionValue TreePolicy::Value(const RegionTreeNode* node, const Label* label)
{
    const RegionCallbacks& c = *m_callbacks;
    if (node->isPath()) {
        if (fillTest(node->fillRule, AsWinding(label)->winding))
            return callInsideValue(c, node->labelValue);
        // An outerValue of 0 skips the callback and gives a plain 0 that needs no release.
        return node->outerValue != 0 ? callInsideValue(c, node->outerValue) : RegionValue{};
    }
    const PairLabel* p = AsPair(label);
    const RegionValue first = Value(node->first, p->first);
    const RegionValue second = Value(node->second, p->second);
    // The second input's value is the main argument and the first's goes through combinedValue
    // before it is merged. With no callbacks set, the second input's value is the result.
    return callMergeValues(c, second, callCombinedValue(c, first));
}

RegionValue TreePolicy::valueOf(const Label* label)
{
    return Value(m_root, label);
}

// Follows the first input at each pair, so a single path decides the kind: path 0 for ((0, 1), 2).
int32_t TreePolicy::Kind(const RegionTreeNode* node, const Label* label) const
{
    if (node->isPath())
        return fillTest(node->fillRule, AsWinding(label)->winding) ? 1 : 0;
    return Kind(node->first, AsPair(label)->first);
}

int32_t TreePolicy::kindOf(const Label* label) const
{
    return Kind(m_root, label);
}

// Takes over the value. The created link is separate from next, so destroy finds the result even
// if finish has not yet joined the lists.
ResultRegion* TreePolicy::NewResult(Face* face, RegionValue value, int32_t kind)
{
    auto* r = static_cast<ResultRegion*>(m_resultPool.allocateUnit());
    r->next = nullptr;
    r->face = face;
    r->kind = kind;
    r->reserved = 0;
    r->value = value.value;
    r->ownsValue = value.owned;
    r->created = m_created;
    m_created = r;
    return r;
}

void TreePolicy::destroy()
{
    // The results themselves lie in the zone, so their values must be released before releaseAll
    // gives up that storage.
    for (ResultRegion* r = m_created; r != nullptr; r = r->created)
        releaseRegionValue(*m_callbacks, {r->value, r->ownsValue});
    m_created = nullptr;
    m_results = nullptr;
    m_zone.releaseAll();
}

FillRulePolicy::FillRulePolicy(const RegionCallbacks& callbacks, KernelAllocator& pagePool, const RegionTreeNode* path)
    : TreePolicy(callbacks, pagePool, path)
{
    // faceFinished reads labels as winding labels, which holds only when the tree is a single
    // path.
    kernelAssert(path->isPath());
}

ResultRegion* FillRulePolicy::faceFinished(const Label* label, Face* face, bool isOuter)
{
    // The outer face counts as outside whatever its winding.
    const bool inside = !isOuter && fillTest(m_root->fillRule, AsWinding(label)->winding);
    ResultRegion* r = NewResult(face, valueOf(label), inside ? 1 : 0);
    if (inside) {
        r->next = m_inside;
        m_inside = r;
    } else if (isOuter) {
        kernelAssert(m_outerResult == nullptr);
        m_outerResult = r;
    } else {
        if (m_outsideLast != nullptr)
            m_outsideLast->next = r;
        else
            m_outsideFirst = r;
        m_outsideLast = r;
    }
    return r;
}

// Joins the three lists. If the outer face is O, A and B finish outside and X and Y inside, the
// result is O, A, B, Y, X. With no outside faces, the second link replaces the first and the
// inside faces follow O directly.
void FillRulePolicy::finish()
{
    kernelAssert(m_outerResult != nullptr);
    ResultRegion* tail = m_outerResult;
    tail->next = m_outsideFirst;
    if (m_outsideLast != nullptr)
        tail = m_outsideLast;
    tail->next = m_inside;
    m_results = m_outerResult;
}

CombinePolicy::CombinePolicy(const RegionCallbacks& callbacks, KernelAllocator& pagePool, const RegionTreeNode* root)
    : TreePolicy(callbacks, pagePool, root)
{
    kernelAssert(!root->isPath());
}

ResultRegion* CombinePolicy::faceFinished(const Label* label, Face* face, bool isOuter)
{
    ResultRegion* r = NewResult(face, valueOf(label), isOuter ? -1 : kindOf(label));
    if (isOuter) {
        kernelAssert(m_outerResult == nullptr);
        m_outerResult = r;
        return r;
    }
    if (m_last != nullptr)
        m_last->next = r;
    else
        m_first = r;
    m_last = r;
    return r;
}

void CombinePolicy::finish()
{
    // The list starts at the outer face, so that face must have been finished before this call;
    // the others may be missing, which leaves a list of one.
    kernelAssert(m_outerResult != nullptr);
    m_outerResult->next = m_first;
    m_results = m_outerResult;
}

} // namespace skirtline::sweep
