// The table frame as the host treats other page items: scaling its table
// with it (once per operation for a table several frames show), its bounds
// under a matrix, its matrices through its parcel to other items, and the
// anchor frame passing swatch questions on to its table, and what its
// table's text uses.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/ITextReferences.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gridmere {

namespace {

// The scaled copies of the list's attributes that scale; the others are
// left out.
AttributeBossList ScaleList(const AttributeBossList* list, double x, double y)
{
    // A null list gives an empty result, since the loop condition tests the pointer before it asks
    // for the count. Callers treat an empty result as nothing to apply, so a list without scaling
    // attributes causes no command.
    AttributeBossList out;
    for (int32_t n = 0; list && n < list->CountBosses(); ++n)
        if (InterfacePtr<ITableAttrScale> scale{
                static_cast<ITableAttrScale*>(list->QueryBossN(n, ITableAttrScale::kDefaultIID))})
            scale->ScaleInto(&x, &y, &out);
    return out;
}

// Works from whichever of the table's frames is asked, not just the anchor frame: it finds the
// table through its layout and changes the table itself. The set passed in by the caller is what
// keeps a table with several frames from being scaled several times.
class CTableFrameScaler final : public CZelImplementation<ITableScaler> {
public:
    explicit CTableFrameScaler(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Returns 0 both for success and for nothing to do (no table, or a table already in the set);
    // other values are the error of the step that failed. A null set is allowed and turns off the
    // once-per-operation check.
    int32_t ScaleTable(const ZelReal& xFactor, const ZelReal& yFactor, UIDSet* processed) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(layout ? layout->QueryGridmere() : nullptr);
        if (!grid)
            return 0;
        // The key in the set is the table's UID, not the frame's, so the second frame of the same
        // table finds it there and stops.
        const UID table = ::GetUID(grid);
        if (processed && processed->Contains(table))
            return 0;
        const double x = double(xFactor), y = double(yFactor);
        InterfacePtr<ITableCellStore> store(grid, ITableCellStore::kDefaultIID);
        InterfacePtr<ITableCommands> commands(grid, ITableCommands::kDefaultIID);
        // The contents go first, then rows, columns, cells and the table's own attributes. Each
        // later step runs only while the result is still 0, so the first error ends the work and
        // is the one returned. Without a store or commands only the contents are scaled.
        int32_t result = grid->ScaleCellContents(grid->GetTotalArea(), x, y, 0);
        if (result == 0 && store && commands)
            result = ScaleLines(store, commands, grid->GetRowCount(), x, y, true);
        if (result == 0 && store && commands)
            result = ScaleLines(store, commands, grid->GetColumnCount(), x, y, false);
        if (result == 0 && store && commands)
            result = ScaleCells(store, commands, x, y);
        if (result == 0 && store && commands) {
            const AttributeBossList scaled = ScaleList(store->GetTableAttributes(), x, y);
            if (scaled.CountBosses() > 0)
                result = commands->ApplyTableAttributes(&scaled);
        }
        // A table whose scaling failed is recorded too, so the operation's other frames do not
        // scale again what was already changed before the error.
        if (processed)
            processed->Add(table);
        return result;
    }

private:
    // Each run of rows (or columns) that share one attribute list.
    static int32_t ScaleLines(ITableCellStore* store, ITableCommands* commands, int32_t count, double x, double y,
                              bool rows)
    {
        for (int32_t line = 0; line < count;) {
            CellRecordRef ref;
            int32_t run = 1;
            if (rows)
                store->GetRowAttributes(ref, line, &run);
            else
                store->GetColumnAttributes(ref, line, &run);
            run = std::clamp(run, 1, count - line);
            const AttributeBossList scaled = ScaleList(ref.attributes, x, y);
            if (scaled.CountBosses() > 0) {
                const GridSpan lines(line, run);
                if (const int32_t error = rows ? commands->ApplyRowAttributes(lines, &scaled)
                                               : commands->ApplyColumnAttributes(lines, &scaled))
                    return error;
            }
            line += run;
        }
        return 0;
    }
    // The cells' blocks are gathered first: applying attributes changes the
    // blocks the walk goes over.
    static int32_t ScaleCells(ITableCellStore* store, ITableCommands* commands, double x, double y)
    {
        // A local class cannot use the variables of the function around it, so the factors are
        // members, which must be set before the walk starts.
        struct Gather final : CellBlockVisitor {
            double x, y;
            std::vector<std::pair<GridArea, AttributeBossList>> blocks;
            bool16 Visit(const GridArea& block, const AttributeBossList* list) override
            {
                // The scaled list is built during the visit and kept by value, so the later apply
                // step does not depend on the list pointer handed to the visitor.
                AttributeBossList scaled = ScaleList(list, x, y);
                if (scaled.CountBosses() > 0)
                    blocks.emplace_back(block, std::move(scaled));
                // The walk goes on even when this block had nothing to scale.
                return kTrue;
            }
        } gather;
        gather.x = x;
        gather.y = y;
        store->ForEachCellBlock(gather);
        // Runs after the walk has ended. The first failing block stops the loop, and the blocks
        // before it stay applied.
        for (const auto& [block, scaled] : gather.blocks)
            if (const int32_t error = commands->ApplyCellAttributes(block, &scaled))
                return error;
        return 0;
    }
};

// Only the anchor frame speaks for its table's swatches: a table shown in
// several frames reports and changes them once.
class CTableFrameForwarder final : public CZelImplementation<ISwatchReferenceData> {
public:
    explicit CTableFrameForwarder(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ReplaceDeletedSwatches(const std::vector<UID>& deleted) override
    {
        // On a frame that is not the anchor frame Table() gives null and the call does nothing;
        // the other three methods work the same way.
        if (InterfacePtr<ISwatchReferenceData> table{Table()})
            table->ReplaceDeletedSwatches(deleted);
    }
    void ReplaceSwatches(const std::vector<UID>& swatches, UID replacement) override
    {
        if (InterfacePtr<ISwatchReferenceData> table{Table()})
            table->ReplaceSwatches(swatches, replacement);
    }
    void CollectUsedSwatches(std::vector<UID>& used, bool16 skip) override
    {
        if (InterfacePtr<ISwatchReferenceData> table{Table()})
            table->CollectUsedSwatches(used, skip);
    }
    void ResolveSwatches(UIDList& from, UIDList& to) override
    {
        if (InterfacePtr<ISwatchReferenceData> table{Table()})
            table->ResolveSwatches(from, to);
    }

private:
    // The one place that decides whether this frame may speak for the table. Returns null without
    // a layout, for any frame but the anchor frame, or when the table gives no such interface. The
    // callers hold the result in an InterfacePtr.
    ISwatchReferenceData* Table()
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        if (!layout || !layout->IsAnchorFrame())
            return nullptr;
        return static_cast<ISwatchReferenceData*>(
            layout->GetTableRef().InstantiateOrNil(ISwatchReferenceData::kDefaultIID));
    }
};

// The stroke box takes the layout's outer bounds and the path box its inner bounds, each carried
// through the caller's matrix. Without a layout both return a default rectangle that the matrix
// has not touched.
class CTableFrameBounds final : public CZelImplementation<IItemBounds> {
public:
    explicit CTableFrameBounds(IZelUnknown* boss) : CZelImplementation(boss) {}

    ZelRect GetStrokeBoundingBox(const ZelMatrix& m) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        return layout ? m.TransformRect(layout->GetBounds()) : ZelRect();
    }
    ZelRect GetPathBoundingBox(const ZelMatrix& m) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        return layout ? m.TransformRect(layout->GetInnerBounds()) : ZelRect();
    }
};

// The frame's matrices go through the parcel that holds it: its inner
// coordinates into the parcel, then the parcel's text frame on to the
// target.
class CTableFrameTransform final : public CZelImplementation<ITransform> {
public:
    explicit CTableFrameTransform(IZelUnknown* boss) : CZelImplementation(boss) {}

    ZelMatrix GetInnerToParentMatrix() override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        return layout ? layout->GetInnerToParcel() : ZelMatrix();
    }
    ZelMatrix GetInnerToPasteboardMatrix() override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        return layout ? layout->GetInnerToPasteboard() : ZelMatrix();
    }
    ZelMatrix GetParcelMatrix() override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        // The index is -1 when there is no layout or no parcel is found. The text is then not
        // queried, so no parcel list is asked with -1 and the result is a default matrix.
        const int32_t index = layout ? layout->FindParcelIndex() : -1;
        InterfacePtr<ITableStoryLink> link(layout ? layout->GetTableRef() : UIDRef(), ITableStoryLink::kDefaultIID);
        InterfacePtr<IZelUnknown> text(link && index != -1 ? link->QueryTextAtIndex() : nullptr);
        InterfacePtr<IParcelList> parcels(text, IParcelList::kDefaultIID);
        m_parcel = parcels ? parcels->GetContentMatrix(index) : ZelMatrix();
        return m_parcel;
    }
    ZelMatrix GetInverseParcelMatrix() override
    {
        // Derived from a fresh GetParcelMatrix() call each time, so it follows the frame when it
        // moves to another parcel; that call also rewrites m_parcel.
        m_inverse = GetParcelMatrix().Inverse();
        return m_inverse;
    }
    // Builds the matrix step by step: this frame into its parcel, then the text frame's own
    // ITransform carries on towards the target. The out pointer may be null when just the answer
    // is wanted.
    bool16 GetMatrixTo(ZelMatrix* out, IZelUnknown* target) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        ZelMatrix m = layout ? layout->GetInnerToParcel() : ZelMatrix();
        InterfacePtr<IZelUnknown> frame(layout ? layout->QueryParcelFrame() : nullptr);
        InterfacePtr<ITransform> next(frame, ITransform::kDefaultIID);
        bool16 reached = kTrue;
        // The walk stops when the text frame is itself the target, or when there is no text frame
        // to go on from; in both cases the matrix into the parcel is the whole result and the
        // answer is kTrue.
        if (next && static_cast<IZelUnknown*>(frame.get()) != target) {
            ZelMatrix further;
            reached = next->GetMatrixTo(&further, target);
            // The frame's own step stands on the left and the further steps on the right. Matrix
            // products depend on order, so swapping them would give another mapping.
            m = m * further;
        }
        if (out)
            *out = m;
        return reached;
    }

private:
    ZelMatrix m_parcel;
    ZelMatrix m_inverse;
};

// What the table's cells' text uses: the runs of the whole table's text,
// walked through the remembered area.
class CTableTextReferences final : public CTextReferences {
public:
    explicit CTableTextReferences(IZelUnknown* boss) : CTextReferences(boss) {}

    ITextModel* QueryTextModel() override
    {
        InterfacePtr<ITableStoryText> text(Text());
        return text ? static_cast<ITextModel*>(text->QueryStory()) : nullptr;
    }
    int32_t FirstTextRun(int32_t& start) override
    {
        // Cleared before anything can fail: after a start that finds no table or an empty one,
        // FollowingTextRun returns 0 instead of going on with the area of an earlier walk.
        m_areaValid = false;
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(layout ? layout->QueryGridmere() : nullptr);
        const GridArea all = grid ? grid->GetTotalArea() : GridArea();
        if (all.Rows() < 1 || all.Cols() < 1)
            return 0;
        m_area = all;
        m_areaValid = true;
        // The first run is found by the same call as the later ones, once the area is set to the
        // whole table.
        return FollowingTextRun(start);
    }
    // Needs a FirstTextRun that succeeded before it, because it reads the area which that call
    // left in m_area.
    int32_t FollowingTextRun(int32_t& start) override
    {
        InterfacePtr<ITableStoryText> text(Text());
        return m_areaValid && text ? text->NextTextRun(m_area, start) : 0;
    }

private:
    // Does not ask for the anchor frame, unlike the swatch forwarder's Table(): each frame answers
    // for the text of the whole table.
    ITableStoryText* Text()
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        return layout ? static_cast<ITableStoryText*>(layout->GetTableRef().InstantiateOrNil(ITableStoryText::kDefaultIID))
                      : nullptr;
    }

    // Tells whether m_area belongs to a walk that was started. The bad coordinates below are just
    // its state before the first one.
    bool m_areaValid = false;
    GridArea m_area{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
};

} // namespace

// The classes sit in an unnamed namespace, so other source files cannot name them; these lines tie
// each one to its implementation ID.
ZEL_REGISTER_IMPLEMENTATION(CTableTextReferences, kTableTextReferencesImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameScaler, kTableFrameScalerImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameForwarder, kTableFrameForwarderImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameBounds, kTableFrameBoundsImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameTransform, kTableFrameTransformImpl)

} // namespace gridmere
