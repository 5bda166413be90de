/*
 * Gathers the fills and strokes of a table's cells into groups of one look, so that a group is
 * painted with one paint setting and few path operations. Adding a rectangle or segment searches
 * for its group through a hash index and starts a new group when none matches. Building does this
 * for an area and then drops the index; stroke groups are also sorted by order. Drawing and
 * outlining resolve a group's swatch on first need and skip groups that have none.
 */
#include "Required/Gridmere/draw/TableBatches.h"

#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <algorithm>
#include <cmath>

namespace gridmere {
namespace batch_detail {

namespace {
// False for NaN and also for two equal infinities, whose difference is NaN, so such looks match
// nothing.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-8; }
} // namespace

// Decides whether two looks share a group. Type and weight count only for strokes. A look without
// a gradient matches only another without one, and two gradients are left to IsEqual.
bool SameLook(const PaintLook& a, ITableAttrGradient* ga, const PaintLook& b, ITableAttrGradient* gb, bool stroke)
{
    if (a.color != b.color || !Near(a.tint, b.tint) || a.overprint != b.overprint || a.order != b.order)
        return false;
    if (stroke && (a.type != b.type || !Near(a.weight, b.weight)))
        return false;
    if (!ga)
        return !gb;
    return ga->IsEqual(gb) != kFalse;
}

bool LookIndex::KeyOf(const PaintLook& look, bool gradient, bool stroke, Key& key)
{
    const double w = stroke ? look.weight : 0;
    // Beyond this the steps of 1e-8 leave int64; such values are not
    // indexed and make a group of their own.
    constexpr double kLimit = 1e10;
    // At the limit 1e10 * 1e8 is 1e18, still within int64's 9.2e18.
    if (!std::isfinite(look.tint) || !std::isfinite(w) || std::fabs(look.tint) > kLimit || std::fabs(w) > kLimit)
        return false;
    // floor cuts tint and weight into steps of 1e-8: 50 becomes 5000000000. Two values that Near
    // calls equal can fall into adjacent steps, so matching looks may have different keys, and
    // equal keys are no proof of matching looks.
    key = {look.color,
           look.overprint,
           look.order,
           stroke ? look.type : 0,
           gradient,
           int64_t(std::floor(look.tint * 1e8)),
           int64_t(std::floor(w * 1e8))};
    return true;
}

size_t LookIndex::Hash::operator()(const Key& k) const
{
    size_t h = std::hash<uint32_t>()(uint32_t(k.color.Get()));
    auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(uint64_t(k.overprint));
    mix(uint64_t(uint32_t(k.order)));
    mix(uint64_t(uint32_t(k.type)));
    mix(k.gradient ? 1 : 0);
    mix(uint64_t(k.tint));
    mix(uint64_t(k.weight));
    return h;
}

void LookIndex::Add(const PaintLook& look, bool gradient, bool stroke, int32_t index)
{
    Key key;
    if (KeyOf(look, gradient, stroke, key))
        m_buckets[key].push_back(index);
}

// Looks the swatch up once per group and remembers the outcome, even a failed one, through tried.
// A None swatch is turned into kInvalidUID in the caller's own color, so later calls return null
// as well. The pointer returned is owned by resolved.
ISwatchColor* Resolve(ResolvedColor& resolved, UID& color, IDataBase* db)
{
    if (!resolved.tried) {
        resolved.tried = true;
        if (color != kInvalidUID && db) {
            if (db->GetClass(color) == kNoneSwatchBoss)
                color = kInvalidUID; // never retried
            else
                resolved.color = InterfacePtr<ISwatchColor>(db, color, ISwatchColor::kDefaultIID);
        }
    }
    return color != kInvalidUID ? resolved.color.get() : nullptr;
}

AttributeBossList PaintList(ITableAttrGradient* gradient, double tint)
{
    AttributeBossList list;
    if (gradient)
        list.ApplyAttribute(gradient);
    // 100 and -1 both mean no tint and add nothing; a tint of 50 adds an attribute with that
    // value.
    if (!Near(tint, 100) && !Near(tint, -1)) {
        InterfacePtr<IDrawTint> drawTint(CreateObjectTyped<IDrawTint>(kStrokeDrawTintAttrBoss));
        if (drawTint) {
            drawTint->SetValue(tint);
            list.ApplyAttribute(drawTint);
        }
    }
    return list;
}

namespace {
template <class Group>
void AddOutlines(std::vector<Group>& groups, IOutlineTarget* target)
{
    // Tells a group's swatch once, however many rectangles or segments it has; groups that differ
    // only in tint repeat it. Resolve may write to the group, hence the non-const reference.
    for (Group& g : groups) {
        if (!Resolve(g.resolved, g.look.color, g.db))
            continue;
        if (InterfacePtr<IOutline> outline{g.resolved.color, IOutline::kDefaultIID})
            outline->AddOutline(target);
    }
}
} // namespace

} // namespace batch_detail

using namespace batch_detail;

// ---- fills ------------------------------------------------------------------

void TableFillBatch::AddRect(IDataBase* db, const ZelRect& rect, const PaintLook& look, ITableAttrGradient* gradient)
{
    // Fills take no part in ordering; a common 0 keeps differing orders from splitting a group.
    PaintLook key = look;
    key.order = 0;
    const int32_t found = m_index.Find(key, gradient != nullptr, false, [&](int32_t i) {
        return SameLook(m_groups[size_t(i)].look, m_groups[size_t(i)].gradient, key, gradient, false);
    });
    if (found >= 0) {
        m_groups[size_t(found)].rects.push_back(rect);
        return;
    }
    m_index.Add(key, gradient != nullptr, false, int32_t(m_groups.size()));
    Group& g = m_groups.emplace_back();
    g.look = key;
    if (gradient) {
        // The group needs a reference of its own, since the gradient is the caller's: Build lets
        // go of its pointer at the end of each cell.
        gradient->AddRef();
        g.gradient = InterfacePtr<ITableAttrGradient>(gradient);
    }
    g.rects.push_back(rect);
    g.db = db;
}

// Adds to what is already there and clears no groups, so Invalidate comes first when an area is
// built again. Without a layout it returns before m_valid is set.
void TableFillBatch::Build(const GridArea& area, ITableLayout* layout)
{
    if (!layout)
        return;
    InterfacePtr<IGridmere> grid(layout->QueryGridmere());
    InterfacePtr<ITableCellStore> cells(grid, ITableCellStore::kDefaultIID);
    if (grid && cells) {
        IDataBase* db = layout->GetTableRef().GetDataBase();
        for (auto it = grid->BeginCells(area), end = grid->EndCells(area); it != end; ++it) {
            const GridAddress cell = *it;
            PaintLook look;
            cells->GetFillColor(look.color, cell);
            cells->GetFillTint(look.tint, cell);
            look.overprint = int16_t(cells->GetFillOverprint(cell) ? 1 : 0);
            InterfacePtr<ITableAttrGradient> gradient(static_cast<ITableAttrGradient*>(
                cells->QueryCellAttribute(cell, kCellGradientFillAttrBoss, ITableAttrGradient::kDefaultIID, nullptr)));
            AddRect(db, layout->GetCellBounds(cell, kCellGridLines), look, gradient);
        }
    }
    m_index.Clear(); // the fills are all in
    m_valid = kTrue;
}

void TableFillBatch::Invalidate()
{
    m_groups.clear();
    m_index.Clear();
    m_valid = kFalse;
}

void TableFillBatch::Draw(IGraphicsPort* port, const ZelRect& bounds)
{
    if (!port)
        return;
    for (Group& g : m_groups) {
        ISwatchColor* color = Resolve(g.resolved, g.look.color, g.db);
        if (!color)
            continue;
        port->SetOverprint(g.look.overprint, g.look.overprint);
        const AttributeBossList list = PaintList(g.gradient, g.look.tint);
        color->SetPortPaintFor(port, &list, bounds, kPaintFill);
        // One path holds all the group's rectangles, so a single Fill covers them with the paint
        // set above.
        port->NewPath();
        for (const ZelRect& r : g.rects)
            port->Rectangle(r);
        port->ClosePath();
        port->Fill();
    }
}

void TableFillBatch::AddOutline(IOutlineTarget* target)
{
    if (target)
        AddOutlines(m_groups, target);
}

// ---- strokes ----------------------------------------------------------------

void TableStrokeBatch::AddSegment(IDataBase* db, const StrokeEnd& start, const StrokeEnd& end, const PaintLook& look,
                                  ITableAttrGradient* gradient)
{
    // Unlike fills, strokes keep order in the search: equal looks of different order form separate
    // groups, which the sort can then place apart.
    const int32_t found = m_index.Find(look, gradient != nullptr, true, [&](int32_t i) {
        return SameLook(m_groups[size_t(i)].look, m_groups[size_t(i)].gradient, look, gradient, true);
    });
    if (found >= 0) {
        m_groups[size_t(found)].segments.push_back({start, end});
        return;
    }
    m_index.Add(look, gradient != nullptr, true, int32_t(m_groups.size()));
    Group& g = m_groups.emplace_back();
    g.look = look;
    if (gradient) {
        gradient->AddRef();
        g.gradient = InterfacePtr<ITableAttrGradient>(gradient);
    }
    g.segments.push_back({start, end});
    g.db = db;
}

void TableStrokeBatch::Build(const GridArea& area, ITableLayout* layout)
{
    if (layout) {
        TableStrokeCollector collector(*this, layout);
        collector.CollectStrokes(area);
    }
    FinishBuild();
}

size_t TableStrokeBatch::CountSegments() const
{
    size_t n = 0;
    for (const Group& g : m_groups)
        n += g.segments.size();
    return n;
}

void TableStrokeBatch::FinishBuild()
{
    // Lower orders are drawn first and later groups paint over them. Stability keeps groups of
    // equal order as they were first added: orders 2, 0, 2 become 0, 2, 2 with the two 2s in
    // sequence.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const Group& a, const Group& b) { return a.look.order < b.look.order; });
    m_index.Clear(); // its indices are those before the sort; a built batch takes no more segments
    m_valid = kTrue;
}

void TableStrokeBatch::Invalidate()
{
    m_groups.clear();
    m_index.Clear();
    m_valid = kFalse;
}

void TableStrokeBatch::Draw(IGraphicsPort* port, const ZelRect& bounds)
{
    if (!port)
        return;
    // Stroke adjustment keeps equal thin rules equal on screens; at print
    // resolutions strokes keep their exact widths.
    bool16 adjust = kFalse;
    if (InterfacePtr<IPortDrawingSettings> settings{port, IPortDrawingSettings::kDefaultIID})
        adjust = settings->GetResolution() <= 144.00000001 ? kTrue : kFalse;
    // Paired with GRestore at the end, so that the adjustment and paint set here do not stay on
    // the port.
    port->GSave();
    port->SetStrokeAdjust(adjust);
    for (Group& g : m_groups) {
        ISwatchColor* color = Resolve(g.resolved, g.look.color, g.db);
        if (!color)
            continue;
        const StrokeGeometry& geometry = GetStrokeGeometry(g.look.type);
        const double w = g.look.weight;
        if (geometry.GetLineCount() > 1) {
            // The band of full weight in the gap colour, under the lines.
            port->SetOverprint(g.look.overprint, g.look.overprint);
            const UID gap = Utils<ISwatchListUtils>()->GetGapSwatch(g.db);
            // When the gap swatch yields no interface, the band is left out and the lines are
            // still drawn.
            if (InterfacePtr<ISwatchColor> gapColor{g.db, gap, ISwatchColor::kDefaultIID}) {
                gapColor->SetPortPaint(port, ZelRect{});
                geometry.BeginBand(port, w);
                for (const StrokeSegment& s : g.segments)
                    StrokeGeometry::AddCentreLine(port, s.start.point, s.end.point);
                port->Stroke();
            }
        }
        port->SetOverprint(g.look.overprint, g.look.overprint);
        const AttributeBossList list = PaintList(g.gradient, g.look.tint);
        color->SetPortPaintFor(port, &list, bounds, kPaintStroke);
        // Each line gets a path of its own because a path is stroked at one width: ThickThin at 6
        // needs 3 and then 1.002.
        for (int32_t i = 0; i < geometry.GetLineCount(); ++i) {
            geometry.BeginLine(port, w, i);
            for (const StrokeSegment& s : g.segments)
                geometry.AddSegmentLine(port, s, w, i);
            port->Stroke();
        }
    }
    port->GRestore();
}

void TableStrokeBatch::AddOutline(IOutlineTarget* target)
{
    if (target)
        AddOutlines(m_groups, target);
}

} // namespace gridmere
