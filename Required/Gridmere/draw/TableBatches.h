// The cell fills and strokes of a table frame, gathered by look: cells and
// stroke segments that look alike form one group, painted with one colour
// set-up and one path per fill, per gap band and per line of the stroke
// type. So painting costs the number of distinct looks, not of cells. The
// frame drawer keeps one batch of each as a cache, builds it on first use
// and empties it (Invalidate) when the frame's geometry changes.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/draw/StrokeCollector.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gridmere {

class ITableLayout;

// How a fill or a stroke looks, without its geometry. Two looks are equal
// when their colours and overprints are, their tints (and a stroke's
// weight) differ by less than 1e-8, their orders and stroke types are
// equal, and their gradients are both absent or the first's IsEqual holds
// for the second.
struct PaintLook {
    UID color = kInvalidUID;
    double tint = 100;
    int16_t overprint = 0;
    int32_t order = 0; // the side's stroke order; 0 for fills
    double weight = 0; // strokes only
    int32_t type = kStrokeSolid; // strokes only
};

namespace batch_detail {

// A look's colour resolved once: a None swatch (or one that is missing)
// leaves the group without a colour for good.
struct ResolvedColor {
    bool tried = false;
    InterfacePtr<ISwatchColor> color;
};

bool SameLook(const PaintLook& a, ITableAttrGradient* ga, const PaintLook& b, ITableAttrGradient* gb, bool stroke);
// Where the groups of each look are, so that finding a look's group costs
// the groups of nearly its look, not every group: groups are bucketed by
// their exact fields and their tint (and weight) in steps of 1e-8, and a
// look is looked for in its own and the neighbouring steps. A table whose
// every cell has a tint of its own stays linear.
class LookIndex {
public:
    // The first group (lowest index) for which same(index) holds among the
    // groups whose look may equal this one; -1 when none does.
    template <class Same>
    int32_t Find(const PaintLook& look, bool gradient, bool stroke, Same same) const;
    void Add(const PaintLook& look, bool gradient, bool stroke, int32_t index);
    void Clear() { m_buckets.clear(); }

private:
    struct Key {
        UID color;
        int16_t overprint;
        int32_t order;
        int32_t type;
        bool gradient;
        int64_t tint;
        int64_t weight;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const;
    };
    // False for a look whose tint or weight is not finite: it equals no
    // other and is not indexed.
    static bool KeyOf(const PaintLook& look, bool gradient, bool stroke, Key& key);
    std::unordered_map<Key, std::vector<int32_t>, Hash> m_buckets;
};

template <class Same>
int32_t LookIndex::Find(const PaintLook& look, bool gradient, bool stroke, Same same) const
{
    Key key;
    if (!KeyOf(look, gradient, stroke, key))
        return -1;
    int32_t best = -1;
    const int64_t tint = key.tint, weight = key.weight;
    for (int64_t dt = -1; dt <= 1; ++dt) {
        for (int64_t dw = stroke ? -1 : 0; dw <= (stroke ? 1 : 0); ++dw) {
            key.tint = tint + dt;
            key.weight = weight + dw;
            const auto it = m_buckets.find(key);
            if (it == m_buckets.end())
                continue;
            for (int32_t i : it->second) {
                if (best >= 0 && i >= best)
                    break;
                if (same(i)) {
                    best = i;
                    break;
                }
            }
        }
    }
    return best;
}

// The group's colour, resolved on first use; null when it paints nothing.
ISwatchColor* Resolve(ResolvedColor& resolved, UID& color, IDataBase* db);
// The paint's list: the gradient, and a draw tint when the tint is neither
// 100 nor -1 (both mean the swatch as it is).
AttributeBossList PaintList(ITableAttrGradient* gradient, double tint);

} // namespace batch_detail

class TableFillBatch {
public:
    bool16 IsValid() const { return m_valid; }
    // The fills of the area's cells (each once, at its anchor), their grid
    // rectangles cut to the frame.
    void Build(const GridArea& area, ITableLayout* layout);
    void Invalidate();
    // One path per group holding all its rectangles, filled once; bounds
    // are the frame's, handed to gradients.
    void Draw(IGraphicsPort* port, const ZelRect& bounds);
    void AddOutline(IOutlineTarget* target);

    // A rectangle of a look joins the first group of an equal look.
    void AddRect(IDataBase* db, const ZelRect& rect, const PaintLook& look, ITableAttrGradient* gradient);
    int32_t CountGroups() const { return int32_t(m_groups.size()); }

private:
    struct Group {
        PaintLook look;
        InterfacePtr<ITableAttrGradient> gradient;
        std::vector<ZelRect> rects;
        IDataBase* db = nullptr;
        batch_detail::ResolvedColor resolved;
    };
    std::vector<Group> m_groups;
    batch_detail::LookIndex m_index;
    bool16 m_valid = kFalse;
};

class TableStrokeBatch final : public StrokeSegmentSink {
public:
    bool16 IsValid() const { return m_valid; }
    // The strokes of the area's cell sides as the stroke collector finds
    // them, then FinishBuild.
    void Build(const GridArea& area, ITableLayout* layout);
    void Invalidate();
    // Every group in ascending order (equal orders as they first came): the
    // gap band of a multi-line type in the gap swatch along all the group's
    // centre lines, then each line of the type as one path of all its
    // segments. Stroke adjustment is on at device resolutions up to 144.
    void Draw(IGraphicsPort* port, const ZelRect& bounds);
    void AddOutline(IOutlineTarget* target);

    // A segment of a look joins the first group of an equal look.
    void AddSegment(IDataBase* db, const StrokeEnd& start, const StrokeEnd& end, const PaintLook& look,
                    ITableAttrGradient* gradient) override;
    // Ends a build: the groups sorted by order, stably, and the batch valid.
    void FinishBuild();
    int32_t CountGroups() const { return int32_t(m_groups.size()); }
    size_t CountSegments() const;

private:
    struct Group {
        PaintLook look;
        InterfacePtr<ITableAttrGradient> gradient;
        std::vector<StrokeSegment> segments;
        IDataBase* db = nullptr;
        batch_detail::ResolvedColor resolved;
    };
    std::vector<Group> m_groups;
    batch_detail::LookIndex m_index;
    bool16 m_valid = kFalse;
};

} // namespace gridmere
