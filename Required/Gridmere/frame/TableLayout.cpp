// The layout of one table frame: the table and the rows it shows, its
// rectangle, the table's outer strokes along its edges and the matrix that
// places it in its parcel; and the geometry the drawing, the row fitting and
// the host read from it. Row heights and column widths are the table's,
// read through a size cache; everything derived (sizes, content bounds, the
// parcel matrix) is rebuilt on demand and dropped when read from a stream.
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/draw/ITableFrameDrawer.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/CellIteratorRange.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace gridmere {

namespace {

// Slack, in the coordinates' own unit, for comparisons of summed widths and heights, so that
// rounding in a sum does not push a point lying on a cell edge into the next cell.
constexpr double kEpsilon = 1e-8;

// Bits of the flag word kept in memory.
constexpr uint32_t kCarriedBits = 0x3;            // bits 0-1: travel through the stream unchanged
// The memory word and the stored word number their bits differently above bit 1: bit 3 means a
// valid matrix here but pasteboard bounds in the stream. ReadWrite translates bit by bit, so
// m_flags must not be written out as it stands.
constexpr uint32_t kHasContentOutside = 1u << 2;
constexpr uint32_t kParcelMatrixValid = 1u << 3;

// Bits of the stored flag word.
constexpr int16_t kWordNoContentOutside = 1 << 2; // stored inverted
// Bits 3 and 4 announce optional data after the word. Bit 5 replaces the matrix data, so a valid
// identity matrix costs no further bytes.
constexpr int16_t kWordPasteboardBounds = 1 << 3;
constexpr int16_t kWordMatrixValid = 1 << 4;
constexpr int16_t kWordMatrixIdentity = 1 << 5;

// The area of a frame that has not been placed yet. Methods compare against it before they use
// m_area's rows and columns as indexes.
constexpr GridArea kBadArea{kBadCoord, kBadCoord, kBadCoord, kBadCoord};

// Goes through a local array of doubles because XferReal works on a double in place. When writing,
// the rectangle gets its own values back; when reading, it gets the stream's. The order left, top,
// right, bottom is part of the stored format.
void XferRect(IZelStream* s, ZelRect& r)
{
    double v[4] = {r.left, r.top, r.right, r.bottom};
    for (double& d : v)
        s->XferReal(d);
    r = {v[0], v[1], v[2], v[3]};
}

// The stored order is top, left, bottom, right, which is not the order XferRect uses.
void XferArea(IZelStream* s, GridArea& a)
{
    s->XferInt32(a.topRow);
    s->XferInt32(a.leftCol);
    s->XferInt32(a.bottomRow);
    s->XferInt32(a.rightCol);
}

void XferMatrix(IZelStream* s, ZelMatrix& m)
{
    for (double* d : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty})
        s->XferReal(*d);
}

// SetFrame places the frame and most other methods read from that placement. Three caches hang on
// it: the row and column sizes, the cells' ink with its union, and the matrix to the parcel.
// DropContentBounds ends the second, the kParcelMatrixValid bit guards the third. A field added to
// the stream belongs in Reset as well as in ReadWrite, since a failed read falls back on Reset.
class CTableLayout final : public CZelImplementation<ITableLayout> {
public:
    explicit CTableLayout(IZelUnknown* boss)
        : CZelImplementation(boss), m_db(::GetDataBase(boss)), m_table(m_db, kInvalidUID), m_reserved(m_db, kInvalidUID)
    {
        m_sizes.SetTable(m_table);
    }

    // Null for a frame without a table. Callers here put the result straight into an InterfacePtr,
    // which holds the reference.
    IGridmere* QueryGridmere() override
    {
        if (m_table.GetUID() == kInvalidUID)
            return nullptr;
        return static_cast<IGridmere*>(m_table.InstantiateOrNil(IGridmere::kDefaultIID));
    }
    UIDRef GetTableRef() override { return m_table; }
    void SetTable(IZelUnknown* table) override
    {
        // Just the UID is taken from the table and is paired with the frame's own database, so the
        // table has to live in that same database. Null detaches the frame from its table.
        const UID uid = table ? ::GetUID(table) : kInvalidUID;
        if (uid == m_table.GetUID())
            return;
        m_table = UIDRef(m_db, uid);
        // The cached sizes belong to the old table, so the cache is replaced as a whole before it
        // is pointed at the new one. Area, bounds and strokes stay until the next placement.
        m_sizes = TableSizeCache();
        m_sizes.SetTable(m_table);
        DropContentBounds();
        ZelUnknownDirty();
    }
    // Makes the frame stand before a row without showing one: top and bottom row are equal, which
    // ShowsNoRow recognises. The result tells whether anything changed; a repeated call with the
    // same row leaves the frame clean and answers kFalse.
    bool16 SetEmptyAt(int32_t row) override
    {
        if (m_area.topRow == m_area.bottomRow && m_area.topRow == row && m_area != kBadArea)
            return kFalse;
        m_area = {row, 0, row, Columns()};
        ZeroStrokes();
        ZelUnknownDirty();
        return kTrue;
    }
    void SetFrame(IZelUnknown*, int32_t parcelIndex, const ZelRect& bounds, int32_t firstRow,
                  int32_t rowCount) override
    {
        // Without a grid the column count is 0. The area then has no columns and the strokes stay
        // zero.
        InterfacePtr<IGridmere> grid(QueryGridmere());
        const int32_t columns = grid ? grid->GetColumnCount() : 0;
        if (!(bounds == m_bounds)) {
            m_bounds = bounds;
            DropContentBounds();
        }
        // The drawer's batches hold the rows' geometry and looks; a frame
        // composed again may show other rows, sizes or attributes under the
        // same bounds, so they are dropped on every placement.
        DropDrawnBatches();
        // The bottom row and right column are exclusive: firstRow 3 with rowCount 4 gives rows 3
        // to 7, and the last row shown is 6.
        m_area = {firstRow, 0, firstRow + rowCount, columns};
        ZeroStrokes();
        // A new placement may lie in another parcel, so the matrix is looked up again at the next
        // question. Bits 0-1 are left as they were read.
        m_flags &= ~(kHasContentOutside | kParcelMatrixValid);
        m_pasteboardBounds = {};
        m_parcelIndex = parcelIndex;
        if (rowCount > 0 && columns > 0) {
            if (InterfacePtr<ITableCellStore> cells{m_table, ITableCellStore::kDefaultIID}) {
                double w = 0;
                // The outer strokes come from the edges this frame shows, not from the table's
                // own: the top stroke is that of firstRow's upper edge even when the table starts
                // in an earlier frame. For rows 3 to 7 the bottom stroke is read at row 6.
                cells->GetRowEdgeWeight(w, firstRow, kTopSide), m_topStroke = w;
                cells->GetRowEdgeWeight(w, firstRow + rowCount - 1, kBottomSide), m_bottomStroke = w;
                cells->GetColumnEdgeWeight(w, 0, kFalse), m_leftStroke = w;
                cells->GetColumnEdgeWeight(w, columns - 1, kTrue), m_rightStroke = w;
            }
            // Cells whose text runs outside their first parcel come with the
            // cells' parcels; until then no cell has content outside.
        } else if (InterfacePtr<ITableRowDamage> damage{QueryRowDamage()}; damage && grid) {
            // No row was placed, so the rows from firstRow to the table's end are marked new. With
            // 10 rows and firstRow 7 that is 3 rows. IsComposed answers kFalse for a frame whose
            // area holds one of them.
            damage->MarkRowsNew(firstRow, grid->GetRowCount() - firstRow);
        }
        ZelUnknownDirty();
    }
    // Shifts the frame's rows when rows come or go before them; the number of rows shown stays the
    // same. Sizes, content bounds and drawn batches were gathered under the old row numbers, so
    // they are dropped with the shift.
    void OffsetRows(int32_t delta) override
    {
        m_area.topRow += delta;
        m_area.bottomRow += delta;
        ClearSizeCache();
        ZelUnknownDirty();
    }
    // The index handed to the last SetFrame or read from the stream. FindParcelIndex instead asks
    // the story's composed line, so the two can differ.
    int32_t GetParcelIndex() override { return m_parcelIndex; }
    bool16 IsComposed() override
    {
        InterfacePtr<ITableRowDamage> damage(QueryRowDamage());
        // The cheap answers come first: with no damage recorded, or no area yet, no row is looked
        // at. Otherwise one new row among those shown is enough for kFalse. Damage of other kinds
        // or in other frames' rows does not count.
        if (!damage || !damage->HasDamage() || m_area == kBadArea)
            return kTrue;
        for (int32_t row = m_area.topRow; row < m_area.bottomRow; ++row)
            if (damage->IsRowNew(row))
                return kFalse;
        return kTrue;
    }
    ZelRect GetBounds() override { return m_bounds; }
    // The outer strokes are centred on the grid's edge, so half of each lies inside it. With left
    // bound 10 and a left stroke of 2, the grid starts at 11. A frame that shows no row gives an
    // empty rectangle at the origin, not one at its bounds.
    ZelRect GetInnerBounds() override
    {
        if (ShowsNoRow())
            return {};
        const ZelRect& b = m_bounds;
        return {double(b.left) + m_leftStroke / 2, double(b.top) + m_topStroke / 2, double(b.right) - m_rightStroke / 2,
                double(b.bottom) - m_bottomStroke / 2};
    }
    // At least the frame's rectangle, widened where a cell's ink runs past it. The union is
    // rebuilt here if it was dropped.
    ZelRect GetDrawnBounds() override
    {
        ComputeContentBounds();
        return m_unionBounds;
    }
    GridArea GetGridArea() override { return m_area; }
    // The parcel a frame lies in is the one of the story's wax line at its
    // character; a frame in no text, or whose line was not composed (or
    // moved since), has none.
    UIDRef GetParcelFrameRef() override
    {
        InterfacePtr<IParcelList> list;
        const int32_t index = FindParcel(&list);
        // FindParcel can hand out a list and still return -1, and the list itself can be null, so
        // both are tested.
        return UIDRef(m_db, index != -1 && list ? list->GetFrameUID(index) : kInvalidUID);
    }
    IZelUnknown* QueryParcelFrame() override
    {
        const UIDRef frame = GetParcelFrameRef();
        return frame.GetUID() == kInvalidUID ? nullptr : frame.InstantiateOrNil(ITextFrame::kDefaultIID);
    }
    int32_t FindParcelIndex() override { return FindParcel(nullptr); }
    // Cached without marking the frame changed or opening a transaction: a
    // question about where the frame is never becomes a change of the
    // document (and never an undo step of whatever command asked).
    ZelMatrix GetInnerToParcel() override
    {
        if (!(m_flags & kParcelMatrixValid)) {
            InterfacePtr<IParcelList> list;
            const int32_t index = FindParcel(&list);
            // Outside a parcel the identity is the answer, and it is cached like any other matrix
            // until the valid bit is cleared.
            m_innerToParcel = index != -1 && list && list->GetFrameUID(index) != kInvalidUID
                                  ? list->GetContentMatrix(index).Inverse() * list->GetParcelMatrix(index)
                                  : ZelMatrix();
            m_flags |= kParcelMatrixValid;
        }
        return m_innerToParcel;
    }
    // A text frame's inner coordinates are the pasteboard's.
    ZelMatrix GetInnerToPasteboard() override
    {
        // The frame is looked up afresh because GetInnerToParcel may answer from its cache, which
        // can hold a matrix from when the frame still lay in a parcel.
        if (GetParcelFrameRef().GetUID() == kInvalidUID)
            return ZelMatrix();
        return GetInnerToParcel();
    }
    // The row is checked against the table, not against the frame's area, so a row shown in
    // another frame has its height too. An invalid row counts as 0 and does not reach the size
    // cache.
    ZelReal GetRowHeight(int32_t row) override { return ValidRow(row) ? m_sizes.GetRowsHeight(row, 1) : ZelReal(0.0); }
    ZelReal GetColumnWidth(int32_t column) override
    {
        return ValidColumn(column) ? m_sizes.GetColumnsWidth(column, 1) : ZelReal(0.0);
    }
    ZelRect GetCellBounds(const GridAddress& cell, int32_t mode) override
    {
        InterfacePtr<IGridmere> grid(QueryGridmere());
        if (!grid || !grid->IsValidAddress(cell) || m_area == kBadArea)
            return {};
        const ZelRect inner = GetInnerBounds();
        // The rectangle is measured from the frame's first row, and the cell may begin above it.
        // For a cell in row 3 spanning three rows, in a frame starting at row 4, the top is minus
        // row 3's height. Cutting to the frame then brings it down to the frame's top edge.
        ZelRect r = RectFrom(cell, grid->GetCellSpan(cell), {m_area.topRow, m_area.leftCol});
        r = Moved(r, inner.left, inner.top);
        if (mode == kCellInsideStrokes || mode == kCellOutsideStrokes) {
            // One formula serves both modes. Half the widest stroke of each side is taken off the
            // rectangle for the inside and added to it for the outside: a left edge at 20 with a
            // stroke of 4 gives 22 inside and 18 outside.
            const double sign = mode == kCellInsideStrokes ? 1.0 : -1.0;
            InterfacePtr<ITableCellStore> cells(m_table, ITableCellStore::kDefaultIID);
            double w[4] = {0, 0, 0, 0}; // left, right, top, bottom
            if (cells)
                for (int32_t side : {kTopSide, kBottomSide, kLeftSide, kRightSide})
                    cells->GetMaxSideWeight(w[side], cell, side);
            r = {double(r.left) + sign * w[kLeftSide] / 2, double(r.top) + sign * w[kTopSide] / 2,
                 double(r.right) - sign * w[kRightSide] / 2, double(r.bottom) - sign * w[kBottomSide] / 2};
            // Returned before the cut to the frame, since the outer half of a stroke on the
            // frame's edge may lie beyond its bounds.
            if (mode == kCellOutsideStrokes)
                return r;
        }
        // Mode 0 is the first parcel of the cell's text once cells have
        // parcels; the grid rectangle stands for it until then.
        return CutToFrame(r);
    }
    // The single grid position, whatever cell spans over it. The offset is worked out from the
    // bounds and strokes, because GetInnerBounds gives an empty rectangle for a frame standing
    // before a row without showing it.
    ZelRect GetCellGridRect(const GridAddress& cell) override
    {
        if (m_area == kBadArea)
            return {};
        const ZelRect r = RectFrom(cell, {1, 1}, {m_area.topRow, m_area.leftCol});
        return CutToFrame(Moved(r, double(m_bounds.left) + m_leftStroke / 2, double(m_bounds.top) + m_topStroke / 2));
    }
    TableHit HitTest(const ZelPoint& point) override
    {
        // Row and column start at -1, meaning not decided yet; the searches below depend on that.
        // A frame with no cells returns the -1 values to the caller.
        TableHit hit{0, -1, -1};
        if (m_area == kBadArea || m_area.IsEmpty())
            return hit;
        const ZelRect inner = GetInnerBounds();
        const double x = point.x, y = point.y;
        // Zone numbers: 0 is inside the grid, 2 left, 3 right, 4 above, 5 below, 6 top left, 7 top
        // right, 8 bottom left and 9 bottom right. Zone 1, a cell's edge, is told apart from 0
        // further down. Beside the grid the nearest outer column is taken at once.
        if (x < inner.left) {
            hit.column = m_area.leftCol;
            hit.zone = y < inner.top ? 6 : y > inner.bottom ? 8 : 2;
        } else if (x <= inner.right) {
            if (x >= inner.left && x <= inner.right && y >= inner.top && y <= inner.bottom)
                hit.zone = 0;
            else
                hit.zone = y < inner.top ? 4 : 5;
        } else {
            hit.column = m_area.rightCol - 1;
            hit.zone = y < inner.top ? 7 : y > inner.bottom ? 9 : 3;
        }
        if (hit.zone == 4 || hit.zone == 6 || hit.zone == 7)
            hit.row = m_area.topRow;
        else if (hit.zone == 5 || hit.zone == 8 || hit.zone == 9)
            hit.row = m_area.bottomRow - 1;
        // The point from the top-left of the frame's first row: the rows and
        // columns before the frame would be added to both sides of every
        // comparison below, so they are never read.
        const double tx = x - double(inner.left);
        const double ty = y - double(inner.top);
        if (hit.column == -1) {
            // The last column is the answer unless an earlier one reaches the point, so its width
            // is not needed. A point on a shared edge goes to the earlier column: with widths 50
            // and 50, 50 gives the first and 50.1 the second.
            hit.column = m_area.rightCol - 1;
            double sum = 0;
            for (int32_t i = m_area.leftCol; i < m_area.rightCol - 1; ++i) {
                sum += m_sizes.GetColumnsWidth(i, 1);
                if (sum >= tx - kEpsilon) {
                    hit.column = i;
                    break;
                }
            }
        }
        // Still open for points inside the grid and for those straight left or right of it, which
        // therefore get the row at their height.
        if (hit.row == -1) {
            hit.row = m_area.bottomRow - 1;
            double sum = 0;
            for (int32_t i = m_area.topRow; i < m_area.bottomRow - 1; ++i) {
                sum += m_sizes.GetRowsHeight(i, 1);
                if (sum >= ty - kEpsilon) {
                    hit.row = i;
                    break;
                }
            }
        }
        if (hit.zone == 0)
            if (InterfacePtr<IGridmere> grid{QueryGridmere()}) {
                // The test uses the whole merged cell through its anchor, so an inner grid line of
                // a span is not an edge. The row and column in the result stay those under the
                // point and may differ from the anchor.
                const GridAddress anchor = grid->GetAnchor({hit.row, hit.column});
                ZelRect c = GetCellBounds(anchor, kCellContentBounds);
                const ZelRect s = GetCellBounds(anchor, kCellInsideStrokes);
                // The edge band of a cell reaches from 1.5 to 2.5 points into it
                // from its content, whatever the stroke's own width.
                auto band = [](double gap) {
                    if (gap < 1.5 - kEpsilon)
                        return 1.5 - gap;
                    if (gap > 2.5 + kEpsilon)
                        return 2.5 - gap;
                    return 0.0;
                };
                // The gap is half the stroke, as s is c drawn in by that much. Without a stroke
                // the gap is 0 and the edge moves in by 1.5; with a 1-point stroke the gap is 0.5
                // and it moves in by 1. A gap between 1.5 and 2.5 leaves the edge where it is.
                c.left = double(c.left) + band(double(s.left) - double(c.left));
                c.right = double(c.right) - band(double(c.right) - double(s.right));
                c.top = double(c.top) + band(double(s.top) - double(c.top));
                c.bottom = double(c.bottom) - band(double(c.bottom) - double(s.bottom));
                if (!(x >= c.left && x <= c.right && y >= c.top && y <= c.bottom))
                    hit.zone = 1;
            }
        return hit;
    }
    // Takes the area from the frame's inner coordinates to the pasteboard and from there to the
    // front view's device coordinates. Without a front layout view there is nothing to repaint.
    void InvalidateArea(const GridArea& area) override
    {
        InterfacePtr<IZelUnknown> front(QueryFrontView());
        InterfacePtr<ILayoutView> view(front, ILayoutView::kDefaultIID);
        if (!view)
            return;
        const ZelRect pasteboard = GetInnerToPasteboard().TransformRect(AreaBounds(area));
        const ZelRect window = view->GetPasteboardToDevice().TransformRect(pasteboard);
        view->Invalidate(&window, kTrue);
    }
    bool16 IsAnchorFrame() override
    {
        InterfacePtr<ITableStoryLink> link(m_table, ITableStoryLink::kDefaultIID);
        // The table's link names one owned item, and the frame with that UID is the anchor. The
        // test for kInvalidUID keeps a table without an item from matching a frame without a UID.
        return link && link->GetOwnedItem() != kInvalidUID && link->GetOwnedItem() == ::GetUID(this) ? kTrue : kFalse;
    }
    // Within this class the bit is set when a stream is read and cleared by SetFrame and Reset.
    bool16 HasContentOutside() override { return (m_flags & kHasContentOutside) ? kTrue : kFalse; }
    // More than its name says: the content bounds and the drawer's batches depend on the same
    // sizes and go with them.
    void ClearSizeCache() override
    {
        m_sizes.Clear();
        DropContentBounds();
        DropDrawnBatches();
    }
    void DropDrawnBatches()
    {
        // The drawer is looked up on the frame's own boss, and a frame without one is left alone.
        if (InterfacePtr<ITableFrameDrawer> drawer{Boss(), ITableFrameDrawer::kDefaultIID})
            drawer->Invalidate();
    }
    // For a change of a single row's height. Unlike ClearSizeCache, it leaves the content bounds
    // and drawn batches in place.
    void RefreshRowHeight(int32_t row) override
    {
        if (ValidRow(row))
            m_sizes.RefreshRowHeight(row);
    }
    ZelRect GetCellContentBounds(const GridAddress& cell) override
    {
        ComputeContentBounds();
        const auto it = Find(cell);
        // Find returns the first key not before the cell, which may be another cell or the end, so
        // the key is compared before its rectangle is used. A cell without recorded ink gives an
        // empty rectangle.
        return it != m_keys.end() && *it == cell ? m_rects[size_t(it - m_keys.begin())] : ZelRect{};
    }
    void SetCellContentBounds(const GridAddress& cell, const ZelRect& rect) override
    {
        // Replaces the rectangle of a cell already in the list; a cell not listed is not added. If
        // the list is dropped, nothing is stored, as the next rebuild reads the ink from the
        // parcels. The union goes either way, since a smaller rectangle may have to shrink it.
        if (m_rectsValid) {
            const auto it = Find(cell);
            if (it != m_keys.end() && *it == cell)
                m_rects[size_t(it - m_keys.begin())] = rect;
        }
        m_unionValid = false;
    }
    ITableRowDamage* QueryRowDamage() override
    {
        if (m_table.GetUID() == kInvalidUID)
            return nullptr;
        return static_cast<ITableRowDamage*>(m_table.InstantiateOrNil(ITableRowDamage::kDefaultIID));
    }

    // A read takes a table UID, an area whose columns start at 0 and whose
    // rows do not run backwards (or the area of a new frame), real bounds
    // and strokes, and only flag-word bits 0-5; anything else fails the read
    // and leaves the layout as a new frame's.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        UID table = m_table.GetUID();
        UID reserved = m_reserved.GetUID();
        s->XferReference(table);
        s->XferReference(reserved);
        const bool reading = s->IsReading();
        if (reading) {
            // Reset has to come after the two references are transferred and before the rest: it
            // clears everything, so data read earlier into members would be lost.
            Reset();
            m_table = UIDRef(m_db, table);
            m_sizes.SetTable(m_table);
            m_reserved = UIDRef(m_db, reserved);
        }
        XferRect(s, m_bounds);
        XferArea(s, m_area);
        s->XferInt32(m_parcelIndex);
        // Stored as top, bottom, left, right. The values go through the array, and the members
        // take them after a read further down.
        double strokes[4] = {m_topStroke, m_bottomStroke, m_leftStroke, m_rightStroke};
        for (double& w : strokes)
            s->XferReal(w);
        const bool identity = m_innerToParcel == ZelMatrix();
        int16_t word = int16_t(m_flags & kCarriedBits);
        // Stored inverted, so a clear bit means there is content outside. A frame with bits 0-1
        // clear, no content outside, no pasteboard bounds and a valid identity matrix writes 4 +
        // 16 + 32 = 52.
        if (!(m_flags & kHasContentOutside))
            word |= kWordNoContentOutside;
        if (!(m_pasteboardBounds.left == m_pasteboardBounds.right && m_pasteboardBounds.top == m_pasteboardBounds.bottom))
            word |= kWordPasteboardBounds;
        if (m_flags & kParcelMatrixValid) {
            word |= kWordMatrixValid;
            if (identity)
                word |= kWordMatrixIdentity;
        }
        // When reading, the word built above is overwritten here. From this point on the bits
        // decide what follows, so writing and reading take the same branches.
        s->XferInt16(word);
        if (word & kWordPasteboardBounds)
            XferRect(s, m_pasteboardBounds);
        if ((word & kWordMatrixValid) && !(word & kWordMatrixIdentity))
            XferMatrix(s, m_innerToParcel);
        if (!reading)
            return;
        m_topStroke = strokes[0], m_bottomStroke = strokes[1], m_leftStroke = strokes[2], m_rightStroke = strokes[3];
        m_flags = uint32_t(word) & kCarriedBits;
        if (!(word & kWordNoContentOutside))
            m_flags |= kHasContentOutside;
        if (word & kWordMatrixValid)
            m_flags |= kParcelMatrixValid;
        // Checked after the last item is read, so the stream's state covers the whole record.
        // Reset also lets go of the table reference, so no half-read layout keeps pointing at a
        // table.
        if (s->GetStreamState() != kStreamStateGood || !Plausible(word)) {
            Reset();
            s->SetFailed();
        }
    }

private:
    bool Plausible(int16_t word) const
    {
        // Bits 6 to 15 have no meaning in this format. A negative word has bit 15 set and is
        // refused as well.
        if (word & ~int16_t(0x3f))
            return false;
        const bool newArea = m_area == kBadArea;
        // An equal top and bottom row passes, as SetEmptyAt stores such an area, and so does a
        // right column of 0, which is what a frame without a grid gets. The new frame's area skips
        // these tests.
        if (!newArea && (m_area.leftCol != 0 || m_area.topRow < 0 || m_area.bottomRow < m_area.topRow ||
                         m_area.rightCol < 0))
            return false;
        for (double v : {double(m_bounds.left), double(m_bounds.top), double(m_bounds.right), double(m_bounds.bottom),
                         double(m_topStroke), double(m_bottomStroke), double(m_leftStroke), double(m_rightStroke)})
            if (!std::isfinite(v))
                return false;
        for (double v : {m_innerToParcel.a, m_innerToParcel.b, m_innerToParcel.c, m_innerToParcel.d,
                         m_innerToParcel.tx, m_innerToParcel.ty})
            if (!std::isfinite(v))
                return false;
        // -1 is the index of a frame not yet placed; anything below it fails.
        return m_parcelIndex >= -1;
    }
    void Reset()
    {
        m_table = UIDRef(m_db, kInvalidUID);
        m_reserved = UIDRef(m_db, kInvalidUID);
        m_sizes = TableSizeCache();
        m_sizes.SetTable(m_table);
        m_parcelIndex = -1;
        m_flags = 0;
        m_area = kBadArea;
        m_bounds = {};
        m_pasteboardBounds = {};
        m_innerToParcel = ZelMatrix();
        ZeroStrokes();
        DropContentBounds();
    }
    // The parcel index of the frame's line, and the story's parcel list.
    int32_t FindParcel(InterfacePtr<IParcelList>* listOut)
    {
        InterfacePtr<IOwnedItem> owned(this, IOwnedItem::kDefaultIID);
        const int32_t at = owned ? owned->GetTextIndex() : -1;
        if (at == -1)
            return -1;
        InterfacePtr<ITextModel> story(owned->QueryTextModel());
        InterfacePtr<IFrameList> frames(story, IFrameList::kDefaultIID);
        if (!frames)
            return -1;
        if (listOut)
            *listOut = InterfacePtr<IParcelList>(frames->QueryParcelList());
        InterfacePtr<IWaxStrand> wax(frames->QueryWaxStrand());
        InterfacePtr<IWaxLine> line(wax ? wax->QueryWaxLine(at, nullptr) : nullptr);
        // A damaged line still counts as long as its place is valid, so damage that does not move
        // the line does not cost the frame its parcel.
        if (!line || (line->IsDamaged() && !line->IsPlaceValid()))
            return -1;
        return line->GetParcelIndex();
    }
    bool ShowsNoRow() const { return m_area == kBadArea || m_area.topRow >= m_area.bottomRow; }
    void ZeroStrokes() { m_topStroke = m_bottomStroke = m_leftStroke = m_rightStroke = 0; }
    // The union is built from the rectangles, so a valid union implies valid rectangles. Clearing
    // both keeps that; SetCellContentBounds clears the union alone.
    void DropContentBounds()
    {
        m_unionValid = false;
        m_rectsValid = false;
    }
    int32_t Columns()
    {
        InterfacePtr<IGridmere> grid(QueryGridmere());
        return grid ? grid->GetColumnCount() : 0;
    }
    bool ValidRow(int32_t row)
    {
        InterfacePtr<IGridmere> grid(QueryGridmere());
        return grid && grid->IsValidRow(row);
    }
    bool ValidColumn(int32_t column)
    {
        InterfacePtr<IGridmere> grid(QueryGridmere());
        return grid && grid->IsValidColumn(column);
    }
    // The rows' heights between two rows, negative when `to` lies above `from`.
    double RowsBetween(int32_t from, int32_t to)
    {
        return to >= from ? double(m_sizes.GetRowsHeight(from, to - from)) : -double(m_sizes.GetRowsHeight(to, from - to));
    }
    double ColumnsBetween(int32_t from, int32_t to)
    {
        return to >= from ? double(m_sizes.GetColumnsWidth(from, to - from))
                          : -double(m_sizes.GetColumnsWidth(to, from - to));
    }
    // A span's rectangle relative to the grid position origin.
    ZelRect RectFrom(const GridAddress& cell, const GridSpan& span, const GridAddress& origin)
    {
        const double top = RowsBetween(origin.row, cell.row);
        const double left = ColumnsBetween(origin.col, cell.col);
        return {left, top, left + double(m_sizes.GetColumnsWidth(cell.col, span.cols)),
                top + double(m_sizes.GetRowsHeight(cell.row, span.rows))};
    }
    static ZelRect Moved(const ZelRect& r, double dx, double dy)
    {
        return {double(r.left) + dx, double(r.top) + dy, double(r.right) + dx, double(r.bottom) + dy};
    }
    // A cell that continues in another frame is cut at this frame's edges.
    ZelRect CutToFrame(ZelRect r) const
    {
        r.top = std::max(double(r.top), double(m_bounds.top));
        r.bottom = std::min(double(r.bottom), double(m_bounds.bottom));
        return r;
    }
    // The whole frame is answered from its bounds without visiting cells. Another area is the
    // union of its cells' rectangles with their strokes' outer halves, so a repaint covers the
    // strokes too.
    ZelRect AreaBounds(const GridArea& area)
    {
        if (area == m_area)
            return m_bounds;
        InterfacePtr<IGridmere> grid(QueryGridmere());
        ZelRect out{};
        if (!grid)
            return out;
        for (auto it = grid->BeginCells(area), end = grid->EndCells(area); it != end; ++it)
            out = RectUnion(out, GetCellBounds(*it, kCellOutsideStrokes));
        return out;
    }
    // A binary search that works because m_keys is sorted by row, then column. The result is also
    // the place where a missing cell has to be inserted.
    std::vector<GridAddress>::iterator Find(const GridAddress& cell)
    {
        return std::lower_bound(m_keys.begin(), m_keys.end(), cell, [](const GridAddress& a, const GridAddress& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
    }
    // Each cell's first parcel's ink, by (row, column), and the frame's
    // rectangle united with them all. The drawer tells visible cells by
    // them when it draws within a clip.
    void ComputeContentBounds()
    {
        if (m_unionValid)
            return;
        if (!m_rectsValid) {
            m_keys.clear();
            m_rects.clear();
            // Set before the grid is asked for, so an empty list, for want of a grid or of cells,
            // counts as built and is not tried again until it is dropped.
            m_rectsValid = true;
            InterfacePtr<IGridmere> grid(QueryGridmere());
            std::shared_ptr<ICellContentIterator> contents = grid ? grid->NewCellContentIterator() : nullptr;
            if (contents && m_area != kBadArea && !m_area.IsEmpty()) {
                for (auto it = grid->BeginCells(m_area), end = grid->EndCells(m_area); it != end; ++it) {
                    const GridAddress cell = *it;
                    InterfacePtr<ITableCellContent> content(contents->QueryCellContent(cell));
                    InterfacePtr<IParcelList> parcels(content, IParcelList::kDefaultIID);
                    if (!parcels || parcels->GetParcelCount() <= 0)
                        continue;
                    InterfacePtr<IParcel> parcel(parcels->QueryParcel(0));
                    InterfacePtr<IParcelInk> ink(parcel, IParcelInk::kDefaultIID);
                    if (!ink)
                        continue;
                    ZelRect r{};
                    ink->GetInkBounds(&r);
                    const auto at = Find(cell);
                    // The rectangle goes in first because inserting the key invalidates the
                    // iterator its position is computed from. Both vectors must keep matching
                    // indexes.
                    m_rects.insert(m_rects.begin() + (at - m_keys.begin()), r);
                    m_keys.insert(at, cell);
                }
            }
        }
        m_unionBounds = m_bounds;
        for (const ZelRect& r : m_rects)
            m_unionBounds = RectUnion(m_unionBounds, r);
        m_unionValid = true;
    }

    // Declared before the two references, whose initialisers in the constructor use it; members
    // are initialised in declaration order.
    IDataBase* m_db;
    UIDRef m_table;
    UIDRef m_reserved; // carried through the stream unchanged
    int32_t m_parcelIndex = -1;
    uint32_t m_flags = 0;
    GridArea m_area = kBadArea;
    ZelRect m_bounds{};
    // Filled from the stream and emptied by SetFrame. It is stored unless both its width and its
    // height are zero.
    ZelRect m_pasteboardBounds{};
    ZelMatrix m_innerToParcel;
    double m_topStroke = 0, m_bottomStroke = 0, m_leftStroke = 0, m_rightStroke = 0;
    TableSizeCache m_sizes;
    // The cells' content bounds, sorted by (row, column).
    ZelRect m_unionBounds{};
    bool m_unionValid = false;
    // Parallel to m_rects: the rectangle at an index belongs to the cell at the same index here.
    std::vector<GridAddress> m_keys;
    std::vector<ZelRect> m_rects;
    bool m_rectsValid = false;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableLayout, kTableLayoutImpl)

} // namespace gridmere
