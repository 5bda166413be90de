// The highlight of selected cells: their grid rectangles painted over the
// table in the port's highlight state (IPortTransform slot 37, white through
// the difference operator), so that painting a rectangle twice takes it
// away. A change repaints the old and the new area whole, or, when both lie
// in one table and overlap, only the cells by which they differ.
//
// Rectangles are added in the coordinates of the frame that shows them
// (the frame's inner-to-pasteboard matrix before the view's pasteboard-to-
// device one) and painted in one fill, so rectangles that touch are painted
// once. Neighbouring pieces keep one unit of view space between them (the
// inset), which makes a difference repaint look as the whole one does at
// the seams where it adds cells. What a change costs is what the areas it
// names hold: the frames that show their rows and, for a difference, the
// cells of the bands by which the areas differ, never the rest of the table.
//
// Erasing in a view repaints the frames' bounds from the document (the
// view's RepaintRect, over its own bitmap), which gives the bytes under the
// highlight back whatever was painted there; a drawing without a view (a
// plain port) erases by painting the same rectangles again.
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace gridmere {

namespace {

constexpr ImplementationID kTableSelectionHighlighterImpl{0x10448};
constexpr int32_t kGridBounds = kCellGridLines; // a cell's grid rectangle
constexpr double kTolerance = 1e-8;

// Where the highlight goes: a port, pasteboard points to its device, and
// the view whose bitmap the port draws into (null for a plain drawing).
struct Canvas {
    IGraphicsPort* port = nullptr;
    ZelMatrix toDevice;
    ILayoutView* view = nullptr;
};

// Edges of a rectangle to pull in by one unit of view space.
enum : uint32_t { kInsetTop = 1, kInsetLeft = 2, kInsetRight = 4, kInsetBottom = 8 };

bool IsQuarterTurn(const ZelMatrix& m)
{
    const double angle = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
    const double rest = std::fabs(std::remainder(angle, 90.0));
    return rest < kTolerance;
}

// The frames' matrices keep quarter turns only where it matters here (the
// inset), so one unit of view space along each of the frame's axes is the
// reciprocal of that axis's scale into the device.
ZelRect Inset(ZelRect r, uint32_t edges, const ZelMatrix& frameToDevice)
{
    if (!edges)
        return r;
    const double dx = frameToDevice.XScale() > 0 ? 1.0 / frameToDevice.XScale() : 0;
    const double dy = frameToDevice.YScale() > 0 ? 1.0 / frameToDevice.YScale() : 0;
    if (edges & kInsetTop)
        r.top = double(r.top) + dy;
    if (edges & kInsetLeft)
        r.left = double(r.left) + dx;
    if (edges & kInsetRight)
        r.right = double(r.right) - dx;
    if (edges & kInsetBottom)
        r.bottom = double(r.bottom) - dy;
    return r;
}

GridArea Union(const GridArea& a, const GridArea& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.topRow, b.topRow), std::min(a.leftCol, b.leftCol), std::max(a.bottomRow, b.bottomRow),
            std::max(a.rightCol, b.rightCol)};
}

bool Disjoint(const GridArea& a, const GridArea& b)
{
    return a.leftCol >= b.rightCol || b.leftCol >= a.rightCol || a.topRow >= b.bottomRow || b.topRow >= a.bottomRow;
}

// A frame that can show cells: composed and placed in a parcel.
InterfacePtr<ITableLayout> ShowingFrame(ITableFrameList* frames, int32_t row)
{
    InterfacePtr<ITableLayout> layout(frames ? frames->QueryLayoutForRow(row) : nullptr);
    if (!layout || !layout->IsComposed() || layout->FindParcelIndex() == -1)
        return InterfacePtr<ITableLayout>();
    return layout;
}

// Rows not laid out yet (damage above `top`) are not painted until the
// layout has caught up.
bool DamagedAbove(IGridmere* table, int32_t top)
{
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    return damage && damage->HasDamage() && damage->FirstDamagedRow() < top;
}

struct FrameBoundsResult {
    ZelRect bounds{};  // pasteboard
    bool complex = false;
};

// The bounds of the frames that show the region's rows, and whether the
// frames make a difference repaint unsafe: a frame turned by other than a
// quarter turn, or the region's parts in two frames overlapping on the
// pasteboard.
FrameBoundsResult FrameBounds(IGridmere* table, ITableFrameList* frames, const GridArea& region)
{
    FrameBoundsResult out;
    std::vector<ZelRect> parts;
    for (int32_t row = region.topRow; row < region.bottomRow;) {
        InterfacePtr<ITableLayout> layout(ShowingFrame(frames, row));
        if (!layout)
            break;
        const ZelMatrix m = layout->GetInnerToPasteboard();
        const GridArea f = layout->GetGridArea();
        out.bounds = RectUnion(out.bounds, m.TransformRect(layout->GetBounds()));
        const int32_t bottom = std::min(f.bottomRow, region.bottomRow);
        if (!out.complex) {
            if (!IsQuarterTurn(m)) {
                out.complex = true;
            } else {
                const GridArea part{row, region.leftCol, bottom, region.rightCol};
                auto first = table->BeginCells(part);
                if (!part.IsEmpty() && first != table->EndCells(part)) {
                    const ZelRect a = layout->GetCellBounds(*first, kGridBounds);
                    const ZelRect l = layout->GetCellBounds(table->GetAnchor({part.topRow, part.leftCol}), kGridBounds);
                    const ZelRect z = layout->GetCellBounds(table->GetAnchor({part.bottomRow - 1, part.rightCol - 1}),
                                                            kGridBounds);
                    const ZelRect r = m.TransformRect({l.left, a.top, z.right, z.bottom});
                    for (const ZelRect& earlier : parts)
                        if (RectsIntersect(earlier, r))
                            out.complex = true;
                    parts.push_back(r);
                }
            }
        }
        if (f.bottomRow <= row)
            break;
        row = f.bottomRow;
    }
    return out;
}

// The port inside one save and restore, its matrix the view's; each frame
// puts its own in front of it.
class Painting {
public:
    explicit Painting(const Canvas& canvas)
        : m_canvas(canvas), m_transform(canvas.port, IPortTransform::kDefaultIID)
    {
        m_canvas.port->GSave();
        if (m_transform)
            m_transform->SetPortMatrix(m_canvas.toDevice);
        m_canvas.port->NewPath();
    }
    ~Painting()
    {
        if (m_transform)
            m_transform->SetHighlight(1);
        m_canvas.port->Fill();
        if (m_transform)
            m_transform->SetHighlight(0);
        m_canvas.port->GRestore();
    }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    // The frame whose coordinates the next rectangles are in.
    void UseFrame(ITableLayout* layout)
    {
        m_frameToDevice = layout->GetInnerToPasteboard() * m_canvas.toDevice;
        if (m_transform)
            m_transform->SetPortMatrix(m_frameToDevice);
    }
    const ZelMatrix& FrameToDevice() const { return m_frameToDevice; }
    void Add(const ZelRect& r) { m_canvas.port->Rectangle(r); }

private:
    const Canvas& m_canvas;
    InterfacePtr<IPortTransform> m_transform;
    ZelMatrix m_frameToDevice;
};

void DrawArea(const Canvas& canvas, IGridmere* table, const GridArea& area, const GridArea& region, bool erase)
{
    if (!canvas.port || !table || area.IsEmpty() || DamagedAbove(table, area.topRow))
        return;
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    const FrameBoundsResult found = FrameBounds(table, frames, region);
    Utils<ITableUtils> utils;
    std::unique_ptr<std::vector<GridArea>> pieces(utils ? utils->SplitIntoWholeCellAreas(area, table) : nullptr);
    if (!pieces)
        return;
    if (erase && canvas.view) {
        // The frames' bounds painted again from the document.
        if (!RectIsEmpty(found.bounds))
            canvas.view->RepaintRect(canvas.toDevice.TransformRect(found.bounds));
        return;
    }
    Painting painting(canvas);
    for (const GridArea& p : *pieces) {
        for (int32_t row = p.topRow; row < p.bottomRow;) {
            InterfacePtr<ITableLayout> layout(ShowingFrame(frames, row));
            if (!layout)
                break;
            painting.UseFrame(layout);
            const GridArea f = layout->GetGridArea();
            const int32_t top = std::max(f.topRow, row), bottom = std::min(p.bottomRow, f.bottomRow);
            if (bottom <= top)
                break;
            const ZelRect a = layout->GetCellBounds({top, p.leftCol}, kGridBounds);
            const ZelRect z = layout->GetCellBounds(table->GetAnchor({bottom - 1, p.rightCol - 1}), kGridBounds);
            ZelRect r{a.left, a.top, z.right, z.bottom};
            if (!found.complex) {
                uint32_t edges = 0;
                if (top != area.topRow && top != f.topRow)
                    edges |= kInsetTop;
                if (p.leftCol != area.leftCol)
                    edges |= kInsetLeft;
                r = Inset(r, edges, painting.FrameToDevice());
            }
            painting.Add(r);
            row = bottom;
        }
    }
}

// The cells anchored in `a` outside `b` (the two overlap), added band by
// band: the rows above and below b, then beside it on the left and right.
void AddDifference(Painting& painting, ITableFrameList* frames, IGridmere* table, const GridArea& a, const GridArea& b)
{
    const int32_t midTop = std::max(a.topRow, b.topRow), midBottom = std::min(a.bottomRow, b.bottomRow);
    const GridArea bands[4] = {{a.topRow, a.leftCol, std::min(a.bottomRow, b.topRow), a.rightCol},
                               {std::max(a.topRow, b.bottomRow), a.leftCol, a.bottomRow, a.rightCol},
                               {midTop, a.leftCol, midBottom, std::min(a.rightCol, b.leftCol)},
                               {midTop, std::max(a.leftCol, b.rightCol), midBottom, a.rightCol}};
    InterfacePtr<ITableLayout> layout;
    GridArea f = kZeroGridArea;
    for (const GridArea& band : bands) {
        if (band.IsEmpty())
            continue;
        for (auto it = table->BeginCells(band), end = table->EndCells(band); it != end; ++it) {
            const GridAddress cell = *it;
            if (!layout || cell.row < f.topRow || cell.row >= f.bottomRow) {
                layout = ShowingFrame(frames, cell.row);
                if (!layout)
                    continue;
                painting.UseFrame(layout);
                f = layout->GetGridArea();
            }
            ZelRect r = layout->GetCellBounds(cell, kGridBounds);
            const GridArea ca = table->GetCellArea(cell);
            const bool single = ca.bottomRow - ca.topRow == 1 && ca.rightCol - ca.leftCol == 1;
            const bool otherInFrame = b.topRow >= f.topRow && b.bottomRow <= f.bottomRow;
            // A merged cell beside the other area that sticks out past it:
            // the part past the other area's last cell goes on its own, so
            // the seam along the other area is inset and the rest is not.
            if (ca.rightCol == b.leftCol && ca.topRow < b.bottomRow && ca.bottomRow > b.topRow &&
                (ca.topRow < b.topRow || ca.bottomRow > b.bottomRow) && !single && otherInFrame) {
                const ZelRect last = layout->GetCellBounds(table->GetAnchor({b.bottomRow - 1, b.rightCol - 1}), kGridBounds);
                if (double(last.bottom) < double(r.bottom)) {
                    painting.Add({r.left, last.bottom, r.right, r.bottom});
                    r.bottom = last.bottom;
                }
            } else if (ca.bottomRow == b.topRow && ca.leftCol < b.rightCol && ca.rightCol > b.leftCol &&
                       (ca.leftCol < b.leftCol || ca.rightCol > b.rightCol) && !single && otherInFrame) {
                const ZelRect last = layout->GetCellBounds(table->GetAnchor({b.bottomRow - 1, b.rightCol - 1}), kGridBounds);
                if (double(last.right) < double(r.right)) {
                    painting.Add({last.right, r.top, r.right, r.bottom});
                    r.right = last.right;
                }
            }
            uint32_t edges = 0;
            if (cell.row != a.topRow && cell.row != f.topRow)
                edges |= kInsetTop;
            if (cell.col != a.leftCol)
                edges |= kInsetLeft;
            if (ca.rightCol == b.leftCol && cell.row >= b.topRow && cell.row < b.bottomRow)
                edges |= kInsetRight;
            if (ca.bottomRow == b.topRow && ca.bottomRow != f.bottomRow && cell.col >= b.leftCol && cell.col < b.rightCol)
                edges |= kInsetBottom;
            painting.Add(Inset(r, edges, painting.FrameToDevice()));
        }
    }
}

void DrawDifference(const Canvas& canvas, IGridmere* table, const GridArea& before, const GridArea& after)
{
    if (!canvas.port || !table || DamagedAbove(table, std::min(before.topRow, after.topRow)))
        return;
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    const GridArea u = Union(before, after);
    if (FrameBounds(table, frames, u).complex) {
        DrawArea(canvas, table, before, u, true);
        DrawArea(canvas, table, after, u, false);
        return;
    }
    Painting painting(canvas);
    AddDifference(painting, frames, table, after, before);
    AddDifference(painting, frames, table, before, after);
}

InterfacePtr<IGridmere> TableOf(const UIDRef& ref)
{
    return InterfacePtr<IGridmere>(ref.GetDataBase() ? static_cast<IGridmere*>(ref.InstantiateOrNil(IGridmere::kDefaultIID))
                                                     : nullptr);
}

class CTableSelectionHighlighter final : public CZelImplementation<ISelectionHighlighter> {
public:
    explicit CTableSelectionHighlighter(IZelUnknown* boss) : CZelImplementation(boss) {}

    void DrawSelection(GraphicsData* gd, int32_t) override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        if (!gd || !target)
            return;
        InterfacePtr<IGridmere> table(target->QueryTable());
        const GridArea area = target->GetArea();
        DrawArea({gd->GetGraphicsPort(), gd->GetTransform(), nullptr}, table, area, area, false);
    }

    void HandleHighlightMessage(IZelUnknown* view, const SelectionHighlightMessage& message) override
    {
        InterfacePtr<ILayoutView> v(view, ILayoutView::kDefaultIID);
        const auto* change = static_cast<const TableSelectionHighlightMessage*>(message.content);
        if (!v || !v->GetPort() || !change || message.concrete != kTableSelectionBoss)
            return;
        const Canvas canvas{v->GetPort(), v->GetPasteboardToDevice(), v};
        InterfacePtr<IGridmere> before(TableOf(change->oldTable)), after(TableOf(change->newTable));
        const GridArea& a = change->oldArea;
        const GridArea& b = change->newArea;
        if (change->oldTable != change->newTable || !before || !after || a.IsEmpty() || b.IsEmpty() || Disjoint(a, b)) {
            if (before && !a.IsEmpty())
                DrawArea(canvas, before, a, a, true);
            if (after && !b.IsEmpty())
                DrawArea(canvas, after, b, b, false);
            return;
        }
        DrawDifference(canvas, after, a, b);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableSelectionHighlighter, kTableSelectionHighlighterImpl)

} // namespace gridmere
