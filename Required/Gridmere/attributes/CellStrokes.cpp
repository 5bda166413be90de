/*
 * Puts stroke settings on the cells of an area and keeps the two sides of shared cell borders
 * alike. CellStrokeApplier builds an attribute list per side, sends these to the area and to
 * facing neighbours outside it, and uses EdgeWatch to see whether an edge that places the table
 * changed weight. StrokeEdgeSync walks blocks of cells with equal attributes and copies side
 * strokes across a border or from one side of a cell to the other. TableStrokeCompanions adjusts
 * table-level attributes that depend on those just set. Cell edits go through ITableAttributes
 * with the caller's undo request.
 */
#include "Required/Gridmere/attributes/CellStrokes.h"

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/attributes/TableColorAttrTable.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableLayoutInvalidation.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace gridmere {

namespace {

constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignRight = 2;

template <class I>
I* Sibling(IZelUnknown* of)
{
    // The pointer comes with a reference the caller must give up: it goes into an InterfacePtr
    // here, or is released by hand where a raw member keeps it.
    return static_cast<I*>(QueryInterfaceOrNil(of, I::kDefaultIID));
}

// A table whose rows are all still new is laid out whole anyway.
bool AllRowsNew(IGridmere* table)
{
    InterfacePtr<ITableRowDamage> damage(Sibling<ITableRowDamage>(table));
    // A table without recorded damage counts as not new, so its edges are watched.
    if (!damage || !damage->HasDamage())
        return false;
    for (int32_t row = 0; row < table->GetRowCount(); ++row)
        if (!damage->IsRowNew(row))
            return false;
    return true;
}

// The alignment of the paragraph that anchors the table in its story;
// nothing when the table is in no story.
std::optional<int32_t> AnchorAlignment(IGridmere* table)
{
    InterfacePtr<ITableStoryLink> link(Sibling<ITableStoryLink>(table));
    if (!link)
        return std::nullopt;
    InterfacePtr<ITextModel> model(link->QueryStoryTextModel());
    const int32_t at = link->GetTextIndex();
    InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
    if (!access || at < 0)
        return std::nullopt;
    InterfacePtr<ITextAttrInt32> alignment(static_cast<ITextAttrInt32*>(
        access->QueryAttributeAt(at, at + 1, kTextAttrAlignBodyBoss, kTextAttrAlignmentIID)));
    return alignment ? std::optional<int32_t>(alignment->Get()) : std::nullopt;
}

AttributeBossList Join(const AttributeBossList& a, const AttributeBossList* b = nullptr)
{
    // Works on a copy, so the side lists passed in can be used again for other bands.
    AttributeBossList out(a);
    if (b)
        out.ApplyAttributes(b);
    return out;
}

// The six classes of a side in the copies' numbering (0 left, 1 top,
// 2 right, 3 bottom): int32, overprint, tint, type, colour, weight.
enum CopyKind { kInt32, kOverprint, kTint, kType, kColor, kWeight };
// Indexed first by side and then by CopyKind, so the inner order must follow that enum. The sides
// go around the cell, which lets Opposite find the facing one by adding 2: left 0 gives right 2,
// bottom 3 gives top 1.
constexpr std::array<std::array<ClassID, 6>, 4> kSideCopyTable{{
    {kCellLeftStrokeInt32AttrBoss, kCellLeftStrokeOverprintAttrBoss, kCellLeftStrokeTintAttrBoss,
     kCellLeftStrokeTypeAttrBoss, kCellLeftStrokeColorAttrBoss, kCellLeftStrokeWeightAttrBoss},
    {kCellTopStrokeInt32AttrBoss, kCellTopStrokeOverprintAttrBoss, kCellTopStrokeTintAttrBoss,
     kCellTopStrokeTypeAttrBoss, kCellTopStrokeColorAttrBoss, kCellTopStrokeWeightAttrBoss},
    {kCellRightStrokeInt32AttrBoss, kCellRightStrokeOverprintAttrBoss, kCellRightStrokeTintAttrBoss,
     kCellRightStrokeTypeAttrBoss, kCellRightStrokeColorAttrBoss, kCellRightStrokeWeightAttrBoss},
    {kCellBottomStrokeInt32AttrBoss, kCellBottomStrokeOverprintAttrBoss, kCellBottomStrokeTintAttrBoss,
     kCellBottomStrokeTypeAttrBoss, kCellBottomStrokeColorAttrBoss, kCellBottomStrokeWeightAttrBoss},
}};

int32_t Opposite(int32_t side) { return (side + 2) % 4; }

template <class I>
InterfacePtr<IZelUnknown> CopyValueAs(const IZelUnknown* from, ClassID to)
{
    InterfacePtr<I> value(from, I::kDefaultIID);
    // Null when the source doesn't offer the value interface I; CopySide then leaves that kind
    // alone.
    return InterfacePtr<IZelUnknown>(value ? NewTableAttr<I>(to, value->GetValue()) : nullptr);
}

// A new attribute of `to` holding the value of `from`, both of one kind: the
// sides' classes differ, so the value goes through its value interface.
InterfacePtr<IZelUnknown> CopyValue(const IZelUnknown* from, ClassID to, int32_t kind)
{
    switch (kind) {
    case kInt32: return CopyValueAs<ITableAttrInt32>(from, to);
    case kOverprint: return CopyValueAs<ITableAttrBoolean>(from, to);
    case kType: return CopyValueAs<ITableAttrStrokeType>(from, to);
    case kColor: return CopyValueAs<ITableAttrUID>(from, to);
    // Takes the two remaining kinds, tint and weight, which are both reals.
    default: return CopyValueAs<ITableAttrReal>(from, to);
    }
}

} // namespace

EdgeWatch::EdgeWatch(IGridmere* table, const GridArea& area)
    : m_store(Sibling<ITableCellStore>(table)), m_columns(table->GetColumnCount())
{
    if (!m_store)
        return;
    // An edge is of interest when the area touches it, since an inner area leaves the outer edge's
    // stroke as it is. A table in no story has no alignment to narrow this down, so both touched
    // edges stay watched.
    m_left = area.leftCol == 0;
    m_right = area.rightCol == m_columns;
    // The table is placed by the edge its paragraph aligns it to: a table set
    // right by its right edge's stroke, one set left (or justified) by its
    // left's; a centred one by both.
    if (const std::optional<int32_t> alignment = AnchorAlignment(table)) {
        if (*alignment == kAlignRight)
            m_left = false;
        else if (*alignment != kAlignCentre)
            m_right = false;
    }
    // The weights are read at construction, so the watch has to exist before the first edit is
    // sent.
    if (m_left)
        m_store->GetColumnEdgeWeight(m_leftBefore, 0, kFalse);
    if (m_right)
        m_store->GetColumnEdgeWeight(m_rightBefore, m_columns - 1, kTrue);
}

EdgeWatch::~EdgeWatch()
{
    // Gives back the reference taken by Sibling in the constructor.
    if (m_store)
        m_store->Release();
}

bool EdgeWatch::Changed() const
{
    double now = 0.0;
    if (m_left) {
        m_store->GetColumnEdgeWeight(now, 0, kFalse);
        // Compared with a tolerance, so rounding in the weight doesn't count as a change.
        if (std::fabs(now - m_leftBefore) >= kTableTolerance)
            return true;
    }
    if (m_right) {
        m_store->GetColumnEdgeWeight(now, m_columns - 1, kTrue);
        if (std::fabs(now - m_rightBefore) >= kTableTolerance)
            return true;
    }
    return false;
}

// ---- applying a stroke to an area -------------------------------------------

CellStrokeApplier::CellStrokeApplier(IGridmere* table, const GridArea& area, const CellStrokeInfo& stroke, bool16 apply)
    : m_table(table), m_stroke(stroke), m_area(area), m_total(table ? table->GetTotalArea() : GridArea()),
      m_apply(apply)
{
    // The table's boss keeps its interfaces while the table is used.
    m_attributes = Sibling<ITableAttributes>(table);
    if (m_attributes)
        m_attributes->Release();
}

AttributeBossList CellStrokeApplier::SideList(int32_t side) const
{
    static const CellSideClasses sides;
    AttributeBossList list;
    // Values outside the mask are left out, so the cells keep their own. Weight with overprint
    // gives three attributes, the third being the counter; overprint alone gives one, as it
    // doesn't touch the counter. An empty mask gives an empty list, which Send drops.
    const uint32_t mask = m_stroke.valueMask;
    const size_t s = size_t(side);
    if (mask & CellStrokeInfo::kWeight)
        ApplyNewTableAttr<ITableAttrReal>(list, sides.weight[s], m_stroke.weight);
    if (mask & CellStrokeInfo::kColor)
        ApplyNewTableAttr<ITableAttrUID>(list, sides.color[s], m_stroke.color);
    if (mask & CellStrokeInfo::kStrokeType)
        ApplyNewTableAttr<ITableAttrStrokeType>(list, sides.type[s], m_stroke.strokeType);
    if (mask & CellStrokeInfo::kTint)
        ApplyNewTableAttr<ITableAttrReal>(list, sides.tint[s], m_stroke.tint);
    if (mask & CellStrokeInfo::kOverprint)
        ApplyNewTableAttr<ITableAttrBoolean>(list, sides.overprint[s], m_stroke.overprint);
    // The side's stroke counter, for any value that draws.
    if (mask & (CellStrokeInfo::kWeight | CellStrokeInfo::kColor | CellStrokeInfo::kStrokeType | CellStrokeInfo::kTint))
        ApplyNewTableAttr<ITableAttrInt32>(list, sides.int32[s], m_attributes ? m_attributes->GetChangeCount() : 0);
    return list;
}

void CellStrokeApplier::Send(const AttributeBossList& list, const GridArea& area, UndoerRequest& undo) const
{
    // Empty areas and empty lists are dropped here, so Run can send a band without checking it
    // first.
    if (area.IsEmpty() || list.CountBosses() == 0 || !m_attributes)
        return;
    if (m_apply)
        m_attributes->ApplyCellAttributes(area, &list, &undo);
    else
        m_attributes->ClearCellAttributes(area, &list, &undo);
}

void CellStrokeApplier::Run(UndoerRequest& undo)
{
    // With nothing to edit, an undoer is still handed over when one is wanted, so the request
    // doesn't stay open.
    if (!m_table || !m_attributes || m_area.IsEmpty()) {
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<NullUndoer>());
        return;
    }
    const uint32_t s = m_stroke.edges;
    const int32_t t = m_area.topRow, l = m_area.leftCol, b = m_area.bottomRow, r = m_area.rightCol;
    const int32_t w = r - l, h = b - t;
    std::optional<EdgeWatch> watch;
    // Must come before the first Send, because the watch compares with the weights found now. New
    // rows are laid out anyway and need no watch.
    if (!AllRowsNew(m_table))
        watch.emplace(m_table, m_area);

    // The four lists are built before anything is sent, so the change count they carry is read
    // before this call's own edits.
    const AttributeBossList left = SideList(kLeftSide), right = SideList(kRightSide);
    const AttributeBossList top = SideList(kTopSide), bottom = SideList(kBottomSide);
    const bool atTop = t == 0, atBottom = b == m_total.bottomRow;

    // Both sides of each selected outer edge carry the stroke.
    if ((s & CellStrokeInfo::kLeftEdge) && l > 0)
        Send(right, {t, l - 1, b, l}, undo);
    // The border between columns r - 1 and r belongs to both, as right side of one and left side
    // of the other. At the table's outer edge there is no facing cell, hence the limits.
    if ((s & CellStrokeInfo::kRightEdge) && r < m_total.rightCol)
        Send(left, {t, r, b, r + 1}, undo);
    if ((s & CellStrokeInfo::kTopEdge) && !atTop)
        Send(bottom, {t - 1, l, t, r}, undo);
    if ((s & CellStrokeInfo::kBottomEdge) && !atBottom)
        Send(top, {b, l, b + 1, r}, undo);

    // Lines of one direction: the inner ones, then the first and last line
    // of cells unless the inner sending covered them.
    auto lines = [&](uint32_t inner, uint32_t first, uint32_t last, const AttributeBossList& lo,
                     const AttributeBossList& hi, int32_t extent, auto band) {
        // An inner line needs the hi side of the cell before it and the lo side of the cell after
        // it, so cells between two inner lines take both. With an extent of 4, the inner lines and
        // the first edge selected, cells 0 to 2 get both sides in one sending and cell 3 gets lo
        // alone, leaving its outer side untouched.
        bool firstDone = false, lastDone = false;
        if ((s & inner) && extent > 1) {
            const AttributeBossList both = Join(lo, &hi);
            if ((s & first) && (s & last)) {
                Send(both, band(0, extent), undo);
                firstDone = lastDone = true;
            } else if (s & first) {
                Send(both, band(0, extent - 1), undo);
                firstDone = true;
            } else if (s & last) {
                Send(both, band(1, extent), undo);
                lastDone = true;
            } else if (1 < extent - 1) {
                Send(both, band(1, extent - 1), undo);
            }
        }
        // A single row or column has no inner lines. If those alone were selected, the list built
        // below stays empty and Send drops it.
        const bool innerToo = (s & inner) && extent > 1;
        if (!firstDone && (s & (first | inner))) {
            AttributeBossList x;
            if (s & first)
                x = Join(x, &lo);
            if (innerToo)
                x = Join(x, &hi);
            Send(x, band(0, 1), undo);
        }
        // With an extent of 1 this is the same cell band as the first one, which then receives lo
        // and hi in two sendings.
        if (!lastDone && (s & (last | inner))) {
            AttributeBossList x;
            if (s & last)
                x = Join(x, &hi);
            if (innerToo)
                x = Join(x, &lo);
            Send(x, band(extent - 1, extent), undo);
        }
    };
    // Vertical lines divide columns, so the bands run across the width and keep the full height;
    // the horizontal call below does the reverse.
    lines(CellStrokeInfo::kInnerVertical, CellStrokeInfo::kLeftEdge, CellStrokeInfo::kRightEdge, left, right, w,
          [&](int32_t from, int32_t to) { return GridArea(t, l + from, b, l + to); });
    lines(CellStrokeInfo::kInnerHorizontal, CellStrokeInfo::kTopEdge, CellStrokeInfo::kBottomEdge, top, bottom, h,
          [&](int32_t from, int32_t to) { return GridArea(t + from, l, t + to, r); });

    // Asked after the last sending. The whole table is invalidated, not just the area, because a
    // different weight on the edge that places it moves the table.
    if (watch && watch->Watching() && watch->Changed())
        if (InterfacePtr<ITableLayoutInvalidation> invalidation{Sibling<ITableLayoutInvalidation>(m_table)})
            invalidation->Invalidate(m_total, kRelayoutRows, undo);
    // Serves the case where no sending took the undo request, for instance when no edge was
    // selected.
    if (undo.IsUndoWanted())
        undo.TakeUndoer(std::make_unique<NullUndoer>());
}

// ---- keeping facing sides equal after grid edits ----------------------------

StrokeEdgeSync::StrokeEdgeSync(IGridmere* table, UndoerRequest& undo) : m_table(table), m_undo(undo)
{
    if (!table)
        return;
    m_store = Sibling<ITableCellStore>(table);
    m_attributes = Sibling<ITableAttributes>(table);
    m_rows = table->GetRowCount();
    m_columns = table->GetColumnCount();
    // The boss keeps both alive while the table is used; no reference held.
    if (m_store)
        m_store->Release();
    if (m_attributes)
        m_attributes->Release();
}

GridArea StrokeEdgeSync::Block(const GridAddress& at, const GridArea& within, const AttributeBossList** list)
{
    CellRecordRef cell;
    GridArea block(at, GridSpan{1, 1});
    m_store->GetCellAttributes(cell, at, &block);
    if (list)
        *list = cell.attributes;
    // A block is at least the cell asked for, even where it doesn't overlap the limits, so callers
    // that step to its right or bottom edge move forward.
    const GridArea clipped = block & within;
    return clipped.IsEmpty() ? GridArea(at, GridSpan{1, 1}) : clipped;
}

void StrokeEdgeSync::CopySide(const AttributeBossList* from, int32_t sideA, int32_t sideB, const GridArea& to)
{
    if (to.IsEmpty() || !m_attributes)
        return;
    AttributeBossList present, absent;
    // Sorts the six kinds by whether the source has them. If it has a weight but no tint, the
    // weight is rewritten in the target side's class, and a tint the target has is to be cleared.
    // A null source list puts the kinds in the second group.
    for (int32_t kind = 0; kind < 6; ++kind) {
        const ClassID source = kSideCopyTable[size_t(sideA)][size_t(kind)];
        const ClassID target = kSideCopyTable[size_t(sideB)][size_t(kind)];
        InterfacePtr<IZelUnknown> value(from ? from->QueryByClassID(source, IID_IZELUNKNOWN) : nullptr);
        if (value) {
            if (InterfacePtr<IZelUnknown> copy = CopyValue(value, target, kind))
                present.ApplyAttribute(copy);
        } else if (InterfacePtr<IZelUnknown> initial{CreateObject(target, IID_IZELUNKNOWN)}) {
            absent.ApplyAttribute(initial);
        }
    }
    // Neighbours that already show the side change nothing: no records split,
    // no undo, no relayout (a paste tiled over a table of equal cells would
    // otherwise edit every neighbour of every tile).
    if (Holds(to, absent, present))
        return;
    // The two lists share no class, so clearing doesn't undo what is applied next.
    if (absent.CountBosses() > 0)
        m_attributes->ClearCellAttributes(to, &absent, &m_undo);
    if (present.CountBosses() > 0)
        m_attributes->ApplyCellAttributes(to, &present, &m_undo);
}

bool StrokeEdgeSync::Holds(const GridArea& to, const AttributeBossList& absent, const AttributeBossList& present)
{
    // The edit made on a copy of each uniform block's attributes, by the
    // rules the cell list applies it with.
    const TableColorAttrTable colors(::GetDataBase(m_table));
    for (int32_t row = to.topRow; row < to.bottomRow;) {
        int32_t next = to.bottomRow;
        for (int32_t col = to.leftCol; col < to.rightCol;) {
            const AttributeBossList* list = nullptr;
            const GridArea block = Block({row, col}, to, &list);
            // A single index holds the block's attributes, so the clearing and applying can be
            // tried on the copy and the two compared. IsEqual takes null and empty lists as equal,
            // so clearing from a cell without attributes counts as no change.
            AttributeRunList before;
            before.Insert(0, 1, list, AttributeRunList::kNoInherit);
            AttributeRunList after(before);
            if (absent.CountBosses() > 0)
                after.ClearOverrides(0, 1, &absent);
            if (present.CountBosses() > 0)
                colors.ApplyToRuns(after, 0, 1, present);
            if (!after.IsEqual(before))
                return false;
            // The next row to test is the nearest bottom edge in this pass, so shorter blocks
            // beside taller ones aren't skipped: bottoms at 2 and 5 continue at row 2.
            next = std::min(next, std::max(block.bottomRow, row + 1));
            col = std::max(block.rightCol, col + 1);
        }
        row = next;
    }
    return true;
}

// Handles the blocks along the area's first row: their top sides go to the bottom sides of the row
// above. SyncBorders calls it with t > 0, so that row exists.
int32_t StrokeEdgeSync::TopStep(const GridArea& area, int32_t flags)
{
    const int32_t t = area.topRow, l = area.leftCol, b = area.bottomRow, r = area.rightCol;
    int32_t advance = 1;
    for (int32_t col = l; col < r;) {
        const AttributeBossList* list = nullptr;
        const GridArea block = Block({t, col}, area, &list);
        const int32_t c = std::min(b, block.bottomRow), f = std::min(block.rightCol, r);
        CopySide(list, kCopyTop, kCopyBottom, {t - 1, block.leftCol, t, f});
        // A block at the area's corner or edge passes on its outer sides in the same step, as far
        // down as the block reaches.
        if ((flags & kLeft) && block.leftCol == l && l > 0)
            CopySide(list, kCopyLeft, kCopyRight, {block.topRow, l - 1, c, l});
        if ((flags & kRight) && block.Contains(GridAddress{t, r - 1}) && r < m_columns)
            CopySide(list, kCopyRight, kCopyLeft, {block.topRow, r, c, r + 1});
        // A block reaching down to the last row has its bottom border copied here, since the walk
        // may already be past that row afterwards.
        if ((flags & kBottom) && c == b && b < m_rows)
            CopySide(list, kCopyBottom, kCopyTop, {b, block.leftCol, b + 1, f});
        advance = std::max(1, c - t);
        col = block.rightCol;
    }
    return advance;
}

void StrokeEdgeSync::BottomStep(const GridArea& area, int32_t flags)
{
    const int32_t l = area.leftCol, b = area.bottomRow, r = area.rightCol;
    // Blocks are clipped to this last row, so block.topRow is b - 1 and the left and right copies
    // are one row high.
    const GridArea row{b - 1, l, b, r};
    for (int32_t col = l; col < r;) {
        const AttributeBossList* list = nullptr;
        const GridArea block = Block({b - 1, col}, row, &list);
        CopySide(list, kCopyBottom, kCopyTop, {b, block.leftCol, b + 1, block.rightCol});
        if ((flags & kLeft) && block.leftCol == l && l > 0)
            CopySide(list, kCopyLeft, kCopyRight, {block.topRow, l - 1, block.topRow + 1, l});
        if ((flags & kRight) && block.rightCol == r && r < m_columns)
            CopySide(list, kCopyRight, kCopyLeft, {block.topRow, r, block.topRow + 1, r + 1});
        col = block.rightCol;
    }
}

int32_t StrokeEdgeSync::SideStep(const GridArea& area, int32_t flags, int32_t row)
{
    const int32_t l = area.leftCol, b = area.bottomRow, r = area.rightCol;
    // The last row is left out when BottomStep will do its sides along with its bottom.
    const int32_t end = (flags & kBottom) && b < m_rows ? b - 1 : b;
    // Returns 1 rather than 0 so that the caller's loop moves on.
    if (end <= row)
        return 1;
    // Walks down one border column of the area and copies the side of each block to the column
    // outside, for the rows that block covers.
    auto walk = [&](int32_t column, int32_t from, int32_t to, int32_t target) {
        for (int32_t a = row; a < end;) {
            const AttributeBossList* list = nullptr;
            const GridArea block = Block({a, column}, area, &list);
            const int32_t stop = std::min(block.bottomRow, end);
            CopySide(list, from, to, {a, target, stop, target + 1});
            a = std::max(stop, a + 1);
        }
    };
    if ((flags & kLeft) && l > 0)
        walk(l, kCopyLeft, kCopyRight, l - 1);
    if ((flags & kRight) && r < m_columns)
        walk(r - 1, kCopyRight, kCopyLeft, r);
    return end - row;
}

int32_t StrokeEdgeSync::SyncBorders(const GridArea& area, int32_t flags)
{
    if (!m_store || !m_attributes || area.IsEmpty())
        return 0;
    const int32_t t = area.topRow, b = area.bottomRow;
    int32_t a = t;
    // For rows 2 to 5 with neighbours on all sides, the flags set and blocks one row high, TopStep
    // does row 2, SideStep rows 3 and 4, and BottomStep row 5; the result is 4. The order matters,
    // as the first and last rows bring their own left and right copies.
    while (a < b) {
        if ((flags & kTop) && a == t && t > 0)
            a += TopStep(area, flags);
        else if ((flags & kBottom) && a + 1 == b && b < m_rows) {
            BottomStep(area, flags);
            a += 1;
        } else if (flags & (kLeft | kRight))
            a += SideStep(area, flags, a);
        else
            break;
    }
    return a - t;
}

void StrokeEdgeSync::CopySides(const GridArea& area, int32_t side)
{
    // The side indexes kSideCopyTable, so anything outside 0 to 3 is turned away.
    if (!m_store || !m_attributes || area.IsEmpty() || side < 0 || side > 3)
        return;
    for (int32_t row = area.topRow; row < area.bottomRow;) {
        // A first pass finds how far down the blocks starting in this row reach together. With
        // bottoms at 2 and 3 the band ends at 2, and the second pass clips to it, so no block is
        // written below the band.
        int32_t bandEnd = area.bottomRow;
        for (int32_t col = area.leftCol; col < area.rightCol;) {
            const GridArea block = Block({row, col}, area, nullptr);
            bandEnd = std::min(bandEnd, block.bottomRow);
            col = block.rightCol;
        }
        const GridArea band{row, area.leftCol, bandEnd, area.rightCol};
        for (int32_t col = area.leftCol; col < area.rightCol;) {
            const AttributeBossList* list = nullptr;
            const GridArea block = Block({row, col}, band, &list);
            // Source and target are the same cells: a block's own side is copied to its opposite
            // side, so side 0 puts the left stroke on the right.
            CopySide(list, side, Opposite(side), block);
            col = block.rightCol;
        }
        row = bandEnd;
    }
}

// ---- table-level companions -------------------------------------------------

void TableStrokeCompanions::AfterApply(const AttributeBossList& list)
{
    if (!m_list)
        return;
    const TableColorAttrTable colors(::GetDataBase(m_list));
    // The order matters: overrides that give way to the new attributes go first, so the colours
    // are then derived from a list without them. A further set is cleared after the derived ones
    // are applied.
    for (ClassID cls : colors.ClassesToClearBefore(list))
        m_list->ClearOverride(cls);
    AttributeBossList derived;
    colors.DeriveColors(list, m_list->GetList(), derived);
    if (derived.CountBosses() > 0)
        m_list->ApplyAttributes(&derived);
    for (ClassID cls : TableColorAttrTable::ClassesToClearAfter(list))
        m_list->ClearOverride(cls);
    // Setting an attribute affects the store's column edges just as clearing one does, so both end
    // in the same step.
    AfterClear(list);
}

void TableStrokeCompanions::AfterClear(const AttributeBossList& list)
{
    InterfacePtr<IGridmere> grid(m_list, IGridmere::kDefaultIID);
    InterfacePtr<ITableCellStore> store(m_list, ITableCellStore::kDefaultIID);
    // Without a grid the count is 0, and the return below also keeps columns - 1 from becoming
    // negative.
    const int32_t columns = grid ? grid->GetColumnCount() : 0;
    if (!store || columns <= 0)
        return;
    // The outer strokes concern one column each, the first or the last, so the edges of the others
    // can stay.
    if (list.ContainsClass(kOuterLeftStrokeWeightAttrBoss) || list.ContainsClass(kOuterLeftStrokeColorAttrBoss))
        store->ForgetColumnEdges({0, 1});
    if (list.ContainsClass(kOuterRightStrokeWeightAttrBoss) || list.ContainsClass(kOuterRightStrokeColorAttrBoss))
        store->ForgetColumnEdges({columns - 1, 1});
    // A column stroke pattern can bear on any column, so a change to its weights or colours drops
    // the edges of the whole width.
    if (list.ContainsClass(kColStrokePatternFirstWeightAttrBoss) ||
        list.ContainsClass(kColStrokePatternSecondWeightAttrBoss) ||
        list.ContainsClass(kColStrokePatternFirstColorAttrBoss) ||
        list.ContainsClass(kColStrokePatternSecondColorAttrBoss))
        store->ForgetColumnEdges({0, columns});
}

} // namespace gridmere
