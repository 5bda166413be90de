// Label policies: what a face means. The sweep carries one label per region
// (immutable, owned by the policy until it is destroyed), asks for the label
// across each edge and whether two labels are different regions (the edge
// between them is then a boundary), and tells the policy when a face is
// finished. The fill-rule policy labels the faces of one path with winding
// numbers under a fill rule; the combination policy labels the faces of
// several paths, combined pairwise in a tree, and lets the caller's callbacks
// decide which neighbouring pairs of regions are one region.
#pragma once

#include "Required/Skirtline/kernel/sweep/KernelMemory.h"
#include "Required/Skirtline/kernel/sweep/SweepEvents.h"

#include <cstdint>

namespace skirtline::sweep {

struct Face;

// The caller's say over region values. A null function takes the default.
struct RegionCallbacks {
    void* user = nullptr;
    // Value of a region inside a path with this label value (default: it).
    int32_t (*insideValue)(void* user, int32_t value) = nullptr;
    // Value of a combined region from the second input's region value and the
    // first input's combined value (default: the first argument).
    int32_t (*mergeValues)(void* user, int32_t value, int32_t other) = nullptr;
    // Value a combination takes from its first input (default: it).
    int32_t (*combinedValue)(void* user, int32_t value) = nullptr;
    // Nonzero when two regions of one input, beside a common region of the
    // other, are one region (default: 0, never).
    int32_t (*sameFirst)(void* user, int32_t common, int32_t a, int32_t b) = nullptr;
    int32_t (*sameSecond)(void* user, int32_t common, int32_t a, int32_t b) = nullptr;
    // The region test of `RegionBuilder::testRegion` (default: combinedValue).
    int32_t (*faceTest)(void* user, int32_t value) = nullptr;
    // Called once for every value the callbacks above made, when it is no
    // longer used. A default passes its argument through, making nothing.
    void (*releaseValue)(void* user, int32_t value) = nullptr;
};

// A value and whether a callback made it (and it must be released).
struct RegionValue {
    int32_t value = 0;
    bool owned = false;
};

RegionValue callInsideValue(const RegionCallbacks& c, int32_t v);
// Consume their arguments: an owned argument is released or passed on.
RegionValue callMergeValues(const RegionCallbacks& c, RegionValue v, RegionValue other);
RegionValue callCombinedValue(const RegionCallbacks& c, RegionValue v);
void releaseRegionValue(const RegionCallbacks& c, RegionValue v);

// One finished face. kind: 1 inside, 0 outside, -1 the outer face of a
// combination (a fill-rule result's outer face is 0); a combination's kind is
// its first input's.
struct ResultRegion {
    ResultRegion* next = nullptr;
    Face* face = nullptr;
    int32_t kind = 0;
    int32_t reserved = 0;
    int32_t value = 0;
    ResultRegion* created = nullptr; // every result of its policy, listed or not
    bool ownsValue = false;          // the value was made by a callback
};


// The shape of a result: paths (leaves) combined pairwise, the first input
// holding the lower path indices.
struct RegionTreeNode {
    RegionTreeNode* first = nullptr; // null for a path
    RegionTreeNode* second = nullptr;
    int32_t lowPath = 0; // path indices below: [lowPath, highPath]
    int32_t highPath = 0;
    int32_t fillRule = 0; // a path's
    int32_t labelValue = 0;
    int32_t outerValue = 0;
    bool isPath() const { return first == nullptr; }
};

enum FillRule : int32_t {
    kFillEvenOdd = 0,
    kFillNonZero = 1,
    kFillPositive = 2,
    kFillNegative = 3,
};

// Whether winding is inside under rule; other rules raise code 4
// "unimplemented fill type".
bool fillTest(int32_t rule, int32_t winding);

struct Label {};

class LabelPolicy {
public:
    LabelPolicy(const LabelPolicy&) = delete;
    LabelPolicy& operator=(const LabelPolicy&) = delete;

    // Creates and answers the label of the outer face.
    virtual const Label* begin(Face* outer) = 0;
    virtual const Label* outerLabel() const = 0;
    // The label on the other side of edge, crossed right to left; direction is
    // +1 for an edge that runs upward in its ring, -1 downward.
    virtual const Label* labelAcrossEdge(const Label* label, const EdgeData& edge, int direction) = 0;
    virtual bool isBoundary(const Label* a, const Label* b) = 0;
    virtual ResultRegion* faceFinished(const Label* label, Face* face, bool isOuter) = 0;
    // Completes the result list, which starts with the outer face's result.
    virtual void finish() = 0;
    virtual ResultRegion* results() const = 0;
    // Releases every listed value and the policy's storage.
    virtual void destroy() = 0;

protected:
    LabelPolicy() = default;
    ~LabelPolicy() = default;
};

// The common part: a tree of paths, labels in the policy's zone.
class TreePolicy : public LabelPolicy {
public:
    const Label* begin(Face* outer) override;
    const Label* outerLabel() const override { return m_outer; }
    const Label* labelAcrossEdge(const Label* label, const EdgeData& edge, int direction) override;
    bool isBoundary(const Label* a, const Label* b) override;
    ResultRegion* results() const override { return m_results; }
    void destroy() override;

    // The value and kind of the region a label names.
    RegionValue valueOf(const Label* label);
    int32_t kindOf(const Label* label) const;

protected:
    TreePolicy(const RegionCallbacks& callbacks, KernelAllocator& pagePool, const RegionTreeNode* root);
    ~TreePolicy() = default;

    ResultRegion* NewResult(Face* face, RegionValue value, int32_t kind);

    const RegionCallbacks* m_callbacks;
    const RegionTreeNode* m_root;
    Zone m_zone;
    SimplePool m_windings;
    SimplePool m_pairs;
    SimplePool m_resultPool;
    const Label* m_outer = nullptr;
    ResultRegion* m_results = nullptr;
    ResultRegion* m_created = nullptr;

private:
    const Label* Outer(const RegionTreeNode* node);
    const Label* Across(const RegionTreeNode* node, const Label* label, int32_t path, int direction);
    bool SameRegion(const RegionTreeNode* node, const Label* a, const Label* b);
    RegionValue Value(const RegionTreeNode* node, const Label* label);
    int32_t Kind(const RegionTreeNode* node, const Label* label) const;
};

// One path under a fill rule. Results: the outer face's, then the outside
// faces' in finishing order, then the inside faces' (last finished first).
class FillRulePolicy final : public TreePolicy {
public:
    FillRulePolicy(const RegionCallbacks& callbacks, KernelAllocator& pagePool, const RegionTreeNode* path);
    ResultRegion* faceFinished(const Label* label, Face* face, bool isOuter) override;
    void finish() override;

private:
    ResultRegion* m_outerResult = nullptr;
    ResultRegion* m_outsideFirst = nullptr;
    ResultRegion* m_outsideLast = nullptr;
    ResultRegion* m_inside = nullptr;
};

// Several paths. Results: the outer face's, then the others in finishing
// order.
class CombinePolicy final : public TreePolicy {
public:
    CombinePolicy(const RegionCallbacks& callbacks, KernelAllocator& pagePool, const RegionTreeNode* root);
    ResultRegion* faceFinished(const Label* label, Face* face, bool isOuter) override;
    void finish() override;

private:
    ResultRegion* m_outerResult = nullptr;
    ResultRegion* m_first = nullptr;
    ResultRegion* m_last = nullptr;
};

} // namespace skirtline::sweep
