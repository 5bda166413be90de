// The table frame's drawer and its outline. Drawing goes in passes, each
// over all the frame's cells before the next: -1 the fills and strokes
// (batched by look, kept until the frame's geometry changes) and the
// adornments that draw under the text, 0 the cells' text, then the passes
// adornments ask for. Everything walks only the rows the frame shows, so a
// frame of a large table costs its own rows.
#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/draw/DrawIDs.h"
#include "Required/Gridmere/draw/ICellAdornment.h"
#include "Required/Gridmere/draw/ITableFrameDrawer.h"
#include "Required/Gridmere/draw/TableBatches.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gridmere {

namespace {

// The comparisons are strict, so boxes that merely share an edge do not intersect: one ending at
// 10 and one starting at 10 give false.
bool Intersects(const ZelRect& a, const ZelRect& b)
{
    return double(a.left) < double(b.right) && double(b.left) < double(a.right) && double(a.top) < double(b.bottom) &&
           double(b.top) < double(a.bottom);
}

// The two batches are the only state kept between draws. Draw asks just whether they are valid, so
// whoever changes the frame's geometry or the look of its cells has to call Invalidate, or the old
// fills and strokes are painted again.
class CTableFrameDrawer final : public CZelImplementation<ITableFrameDrawer> {
public:
    explicit CTableFrameDrawer(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Draw(GraphicsData* gd, int32_t drawFlags, const ZelRect* clip) override
    {
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        InterfacePtr<ITableLayout> layout(Boss(), ITableLayout::kDefaultIID);
        if (!port || !layout)
            return;
        InterfacePtr<IGridmere> grid(layout->QueryGridmere());
        InterfacePtr<ITableCellStore> store(grid, ITableCellStore::kDefaultIID);
        InterfacePtr<ITableAdornmentList> adornmentList(grid, ITableAdornmentList::kDefaultIID);
        if (!grid || !store)
            return;
        const GridArea area = layout->GetGridArea();
        // The bottom and right bounds are exclusive. A frame without cells still goes through pass
        // -1, but it gets no text pass and visits no cells.
        const bool hasCells = area.bottomRow > area.topRow && area.rightCol > area.leftCol;

        // The passes: -1, 0 when there are cells, and every adornment's.
        struct Adornment {
            ClassID cls;
            std::vector<ICellAdornment::DrawPass> passes;
        };
        std::vector<Adornment> adornments;
        // Passes are gathered without repeats and then sorted, so each runs once and in order.
        // With one adornment asking for -1 and 1 and another for 1, a frame with cells runs -1, 0,
        // 1.
        std::vector<ICellAdornment::DrawPass> passes{-1};
        if (hasCells)
            passes.push_back(0);
        const int32_t count = adornmentList ? adornmentList->GetCount() : 0;
        for (int32_t i = 0; i < count; ++i) {
            const ClassID cls = adornmentList->GetNthAdornment(i);
            InterfacePtr<ICellAdornment> adornment(CreateObjectTyped<ICellAdornment>(cls));
            if (!adornment)
                continue; // a class that cannot be made is left out
            // Only the class and its passes are kept; the adornment object goes at the end of the
            // round and is made again when its cells are drawn.
            Adornment& a = adornments.emplace_back(Adornment{cls, {}});
            adornment->GetDrawPasses(a.passes);
            for (ICellAdornment::DrawPass p : a.passes)
                if (std::find(passes.begin(), passes.end(), p) == passes.end())
                    passes.push_back(p);
        }
        std::sort(passes.begin(), passes.end());

        // A table split over frames begins in one and ends in another. Of 6 rows, a frame with
        // rows 0 to 3 begins the table without ending it, and the one with rows 4 and 5 ends it.
        const bool beginsTable = area.topRow == 0;
        const bool endsTable = area.bottomRow == grid->GetRowCount();
        std::shared_ptr<ICellContentIterator> contents = grid->NewCellContentIterator();
        for (ICellAdornment::DrawPass pass : passes) {
            // Structure marks are written only when the whole frame is drawn, without a clip, and
            // only if the port offers the interface. Each pass opens its own piece and closes it
            // below, so the two calls must stay paired.
            InterfacePtr<ITableStructureMarks> marks;
            if (!clip)
                marks = InterfacePtr<ITableStructureMarks>(port, ITableStructureMarks::kDefaultIID);
            if (marks)
                marks->BeginTablePiece(layout->GetInnerToPasteboard().TransformRect(layout->GetInnerBounds()),
                                       beginsTable, endsTable);
            if (pass == -1)
                DrawFillsAndStrokes(port, area, layout);

            // The work of the pass: the cells' text, and one list of cells
            // per adornment that draws in it.
            struct Entry {
                ClassID cls; // kInvalidClass: the cells' text
                std::vector<GridAddress> cells;
            };
            std::vector<Entry> entries;
            // The text entry goes in first, and VisitCells draws text as it meets each cell, while
            // adornments are only listed there and drawn afterwards. An adornment in pass 0
            // therefore lands on top of the text, and one in pass -1 on top of the fills and
            // strokes.
            if (pass == 0)
                entries.push_back({kInvalidClass, {}});
            for (const Adornment& a : adornments)
                if (std::find(a.passes.begin(), a.passes.end(), pass) != a.passes.end())
                    entries.push_back({a.cls, {}});
            if (!entries.empty() && hasCells)
                VisitCells(gd, drawFlags, clip, area, grid, store, layout, contents.get(), marks, entries);
            for (Entry& e : entries) {
                if (e.cls == kInvalidClass || e.cells.empty())
                    continue;
                if (InterfacePtr<ICellAdornment> adornment{CreateObjectTyped<ICellAdornment>(e.cls)})
                    adornment->Draw(port, drawFlags, pass, layout, e.cells);
            }
            if (marks) {
                const UIDRef frame = ::GetUIDRef(Boss());
                marks->EndTablePiece(endsTable, frame.GetDataBase(), frame.GetUID());
            }
        }
    }

    // Passes the visitor to the ink of each cell's first parcel and returns 0 on every path, also
    // when flag bit 2 is set and nothing is visited. A cell without content or parcels is passed
    // over, because the ink pointer stays null.
    int32_t Walk(void* argument, IZelUnknown* visitor, int32_t flags) override
    {
        if (flags & 2)
            return 0;
        InterfacePtr<ITableLayout> layout(Boss(), ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(layout ? layout->QueryGridmere() : nullptr);
        if (!grid)
            return 0;
        const GridArea area = layout->GetGridArea();
        std::shared_ptr<ICellContentIterator> contents = grid->NewCellContentIterator();
        if (!contents)
            return 0;
        for (auto it = grid->BeginCells(area), end = grid->EndCells(area); it != end; ++it) {
            InterfacePtr<ITableCellContent> content(contents->QueryCellContent(*it));
            InterfacePtr<IParcelList> parcels(content, IParcelList::kDefaultIID);
            InterfacePtr<IParcel> parcel(parcels && parcels->GetParcelCount() > 0 ? parcels->QueryParcel(0) : nullptr);
            if (InterfacePtr<IParcelInk> ink{parcel, IParcelInk::kDefaultIID})
                ink->Visit(argument, visitor, flags);
        }
        return 0;
    }

    // Nothing is built here; the next Draw finds both batches invalid and rebuilds them.
    void Invalidate() override
    {
        m_fills.Invalidate();
        m_strokes.Invalidate();
    }

private:

    void DrawFillsAndStrokes(IGraphicsPort* port, const GridArea& area, ITableLayout* layout)
    {
        // The saved state keeps the paints and line settings of the batches from reaching the text
        // and adornments drawn later. Fills go first so that the strokes lie over their edges.
        port->GSave();
        if (!m_fills.IsValid())
            m_fills.Build(area, layout);
        if (!m_strokes.IsValid())
            m_strokes.Build(area, layout);
        const ZelRect bounds = layout->GetBounds();
        m_fills.Draw(port, bounds);
        m_strokes.Draw(port, bounds);
        port->GRestore();
    }

    // A template because the entry type is local to Draw and cannot be named here. Text is drawn
    // on the spot; for adornments the cell is added to their list.
    template <class Entries>
    static void VisitCells(GraphicsData* gd, int32_t drawFlags, const ZelRect* clip, const GridArea& area,
                           IGridmere* grid, ITableCellStore* store, ITableLayout* layout,
                           ICellContentIterator* contents, ITableStructureMarks* marks, Entries& entries)
    {
        IGraphicsPort* port = gd->GetGraphicsPort();
        for (int32_t row = area.topRow; row < area.bottomRow; ++row) {
            if (marks)
                marks->BeginTableRow();
            for (int32_t column = area.leftCol; column < area.rightCol; ++column) {
                const GridAddress cell{row, column};
                // A merged cell is handled once, at its anchor; the other grid places it covers
                // are skipped.
                if (!grid->IsAnchor(cell))
                    continue;
                bool visible = true;
                if (clip) {
                    ZelRect r = layout->GetCellContentBounds(cell);
                    // The content box is widened by one point on each side, so a cell that just
                    // touches the clip still has its text drawn, although Intersects is strict.
                    r = {double(r.left) - 1, double(r.top) - 1, double(r.right) + 1, double(r.bottom) + 1};
                    visible = Intersects(r, *clip);
                }
                InterfacePtr<ITableCellContent> content(contents ? contents->QueryCellContent(cell) : nullptr);
                InterfacePtr<IParcelList> parcels(content, IParcelList::kDefaultIID);
                // Cells without parcels leave here, before the entries are looked at, so they get
                // no adornments either.
                if (!parcels || parcels->GetParcelCount() <= 0)
                    continue;
                if (marks) {
                    const GridSpan span = grid->GetCellSpan(cell);
                    marks->SetCellSpan(span.cols, span.rows);
                }
                for (auto& e : entries) {
                    // The clip is not tested for adornments: a cell outside it is still listed if
                    // its attribute is on. A missing attribute counts as off.
                    if (e.cls != kInvalidClass) {
                        InterfacePtr<ITableAttrBoolean> on(static_cast<ITableAttrBoolean*>(
                            store->QueryCellAttribute(cell, e.cls, ITableAttrBoolean::kDefaultIID, nullptr)));
                        if (on && on->GetValue())
                            e.cells.push_back(cell);
                        continue;
                    }
                    if (!visible)
                        continue;
                    InterfacePtr<IParcel> parcel(parcels->QueryParcel(0));
                    InterfacePtr<IParcelInk> ink(parcel, IParcelInk::kDefaultIID);
                    if (!ink)
                        continue;
                    InterfacePtr<ITableAttrBoolean> clipped(static_cast<ITableAttrBoolean*>(store->QueryCellAttribute(
                        cell, kCellClipContentAttrBoss, ITableAttrBoolean::kDefaultIID, nullptr)));
                    const bool clipContent = clipped && clipped->GetValue();
                    // Clipping only narrows the port's region, so the state is saved first and
                    // restored after the ink. Without that, the next cells would be cut to this
                    // cell's box.
                    if (clipContent) {
                        port->GSave();
                        port->NewPath();
                        port->Rectangle(layout->GetCellBounds(cell, kCellInsideStrokes));
                        port->Clip();
                    }
                    ink->Draw(gd, drawFlags);
                    if (clipContent)
                        port->GRestore();
                }
            }
        }
    }

    TableFillBatch m_fills;
    TableStrokeBatch m_strokes;
};

// The colours the frame paints: from batches built fresh, so the outline
// does not disturb the drawer's cache.
class CTableFrameOutline final : public CZelImplementation<IOutline> {
public:
    explicit CTableFrameOutline(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddOutline(IOutlineTarget* target) override
    {
        InterfacePtr<ITableLayout> layout(Boss(), ITableLayout::kDefaultIID);
        // Before the frame is composed there is no layout to build from, so no colours are
        // reported.
        if (!layout || !layout->IsComposed())
            return;
        TableFillBatch fills;
        TableStrokeBatch strokes;
        fills.Build(layout->GetGridArea(), layout);
        strokes.Build(layout->GetGridArea(), layout);
        fills.AddOutline(target);
        strokes.AddOutline(target);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableFrameDrawer, kTableFrameDrawerImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameOutline, kTableFrameOutlineImpl)

} // namespace gridmere
