// The table selection: the targeted table and area (CTableTarget), the
// selected cells with their anchor and the area algorithms
// (CTableSelection), the observer that keeps the area valid across the
// table's grid edits (CTableTargetObserver) and the keyboard steps
// (CTableNavigationSuite; CTextTableNavigationSuite on the host's text
// selection, which moves the caret into the cell a step reaches).
//
// Every area operation walks the cells of the area it is given or of the
// rows and columns next to it, never the table: a selection step in a
// table of a million rows costs what the selected cells hold.
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/GridAreaAdjuster.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/CellIteratorRange.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/selection/SelectionMessages.h"
#include "Required/Gridmere/selection/TableMoves.h"

#include <algorithm>
#include <cmath>

namespace gridmere {

namespace {

constexpr ImplementationID kTableTargetImpl{0xb620};
constexpr ImplementationID kTableSelectionImpl{0xb63f};
constexpr ImplementationID kTableTargetObserverImpl{0xb631};
constexpr ImplementationID kSelectionTableObserverImpl{0xb635};
constexpr ImplementationID kSelectionTableObserverExtensionImpl{0x1046b};
constexpr ImplementationID kTableNavigationSuiteImpl{0x1047c};
constexpr ImplementationID kTextTableNavigationSuiteImpl{0x1047b};
constexpr ImplementationID kTextTableNavigationExtensionImpl{0x1047e};

bool HasCell(IGridmere* table, const GridArea& area)
{
    return !area.IsEmpty() && table->BeginCells(area) != table->EndCells(area);
}

// The first cell the iterator yields over the area; kBadGridAddress when none.
GridAddress FirstCell(IGridmere* table, const GridArea& area)
{
    if (area.IsEmpty())
        return kBadGridAddress;
    auto it = table->BeginCells(area);
    return it != table->EndCells(area) ? *it : kBadGridAddress;
}

// The area's last anchor, by its reverse range.
GridAddress LastCell(IGridmere* table, const GridArea& area)
{
    if (area.IsEmpty())
        return kBadGridAddress;
    CellIteratorRange r = table->ReverseBeginCells(area);
    return FirstCellsDiffer(r, table->ReverseEndCells(area)) ? r.GetLastCell() : kBadGridAddress;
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

// Leading and trailing columns and rows of the area that hold no cell of
// their own are cut off. An area inside one merged cell holds no anchor at
// all: it becomes that merged cell.
GridArea TrimToCells(IGridmere* table, const GridArea& a)
{
    GridAddress first = kBadGridAddress, last = kBadGridAddress;
    GridArea s = kZeroGridArea;
    for (int32_t c = a.leftCol; c < a.rightCol && first == kBadGridAddress; ++c) {
        s = Union(s, {a.topRow, c, a.bottomRow, c + 1});
        first = FirstCell(table, s);
    }
    if (first == kBadGridAddress)
        return table->GetCellArea(table->GetAnchor(a.TopLeft()));
    s = kZeroGridArea;
    for (int32_t c = a.rightCol - 1; c >= a.leftCol && last == kBadGridAddress; --c) {
        s = Union(s, {a.topRow, c, a.bottomRow, c + 1});
        last = LastCell(table, s);
    }
    const int32_t left = table->GetCellArea(first).leftCol;
    const int32_t right = table->GetCellArea(last).rightCol;
    const int32_t top = table->GetCellArea(FirstCell(table, a)).topRow;
    const int32_t bottom = table->GetCellArea(LastCell(table, a)).bottomRow;
    return {std::max(top, a.topRow), std::max(left, a.leftCol), std::min(bottom, a.bottomRow),
            std::min(right, a.rightCol)};
}

// Grows the area down and right over merged cells that stick out of it,
// taking in only rows and columns made entirely of those cells' parts.
GridArea ExtendOverMergedCells(IGridmere* table, const GridArea& a)
{
    if (a.IsEmpty() || table->IsWholeCellArea(a))
        return a;
    int32_t extraRows = -1, extraColumns = -1;
    for (auto it = table->BeginCells(a), end = table->EndCells(a); it != end; ++it) {
        const GridArea c = table->GetCellArea(*it);
        if (!a.Contains(c)) {
            const int32_t right = c.rightCol - a.rightCol, below = c.bottomRow - a.bottomRow;
            if (right > 0 && extraColumns != 0 && (extraColumns == -1 || right > extraColumns))
                extraColumns = right;
            if (below > 0 && extraRows != 0 && (extraRows == -1 || below > extraRows))
                extraRows = below;
        }
        if (c.rightCol == a.rightCol)
            extraColumns = 0;
        if (c.bottomRow == a.bottomRow)
            extraRows = 0;
    }
    if (extraRows > 0 && HasCell(table, {a.bottomRow, a.leftCol, a.bottomRow + extraRows, a.rightCol}))
        extraRows = 0;
    if (extraColumns > 0 && HasCell(table, {a.topRow, a.rightCol, a.bottomRow, a.rightCol + extraColumns}))
        extraColumns = 0;
    return {a.topRow, a.leftCol, a.bottomRow + std::max(extraRows, 0), a.rightCol + std::max(extraColumns, 0)};
}

// A table reference that goes with its document: the database is kept as
// its value in the host's table of databases, so a closed document answers
// no table instead of a dangling database.
class StoredRef {
public:
    void Set(const UIDRef& ref)
    {
        m_database = ref.GetDataBase() ? ref.GetDataBase()->GetValue32() : 0;
        m_uid = m_database ? ref.GetUID() : kInvalidUID;
    }
    UIDRef Get() const
    {
        Utils<IDataBaseTable> databases;
        IDataBase* db = databases && m_database ? databases->FromValue32(m_database) : nullptr;
        return db ? UIDRef(db, m_uid) : UIDRef();
    }
    bool IsSet() const { return m_database != 0; }

private:
    int32_t m_database = 0;
    UID m_uid = kInvalidUID;
};

class CTableTarget final : public CZelImplementation<ITableTarget> {
public:
    explicit CTableTarget(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetTableRef(const UIDRef& table) override
    {
        InterfacePtr<ITableTargetObserver> observer(this, ITableTargetObserver::kDefaultIID);
        if (observer)
            observer->Detach();
        m_table.Set(table);
        if (observer)
            observer->Attach(m_table.Get());
    }
    void SetTable(IZelUnknown* table) override { SetTableRef(table ? ::GetUIDRef(table) : UIDRef()); }
    IGridmere* QueryTable() override
    {
        const UIDRef table = m_table.Get();
        if (!table.GetDataBase())
            return nullptr;
        return static_cast<IGridmere*>(table.InstantiateOrNil(IGridmere::kDefaultIID));
    }
    UIDRef GetTableRef() override { return m_table.Get(); }
    void SetArea(const GridArea& area) override { m_area = area; }
    // A selection of a closed document's table is no selection.
    const GridArea& GetArea() override
    {
        if (m_table.IsSet() && !m_table.Get().GetDataBase())
            m_area = kZeroGridArea;
        return m_area;
    }

private:
    StoredRef m_table;
    GridArea m_area = kZeroGridArea;
};

// The observer of a selection's table: watches the targeted table, and
// (on a table selection) moves the selected area with its grid edits.
class CTableTargetObserver : public CZelImplementation<ITableTargetObserver> {
public:
    explicit CTableTargetObserver(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CTableTargetObserver() override { Detach(); }

    IGridmere* QueryTable() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target ? target->QueryTable() : nullptr;
    }
    UIDRef GetTableRef() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target ? target->GetTableRef() : UIDRef();
    }
    void SetArea(const GridArea& area) override
    {
        if (InterfacePtr<ITableTarget> target{this, ITableTarget::kDefaultIID})
            target->SetArea(area);
    }
    GridArea GetArea() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target ? target->GetArea() : kZeroGridArea;
    }
    void RowsInserted(const Range& rows) override { Adjust(&GridAreaAdjuster::InsertRows, rows); }
    void ColumnsInserted(const Range& columns) override { Adjust(&GridAreaAdjuster::InsertColumns, columns); }
    void RowsDeleted(const Range& rows) override { Adjust(&GridAreaAdjuster::DeleteRows, rows); }
    void ColumnsDeleted(const Range& columns) override { Adjust(&GridAreaAdjuster::DeleteColumns, columns); }
    void Clear() override
    {
        SetArea(kZeroGridArea);
        if (InterfacePtr<ITableTarget> target{this, ITableTarget::kDefaultIID})
            target->SetTableRef(UIDRef());
        if (InterfacePtr<ITableSelection> selection{this, ITableSelection::kDefaultIID})
            selection->ReleaseViewHook();
    }
    void Detach() override
    {
        if (!m_table.IsSet())
            return;
        InterfacePtr<IGridmere> table(Watched());
        if (InterfacePtr<ITableObservers> observers{table, ITableObservers::kDefaultIID})
            observers->RemoveObserver(this);
        m_table = StoredRef();
    }
    void Attach(const UIDRef& table) override
    {
        if (!table.GetDataBase() || table.GetUID() == kInvalidUID)
            return;
        InterfacePtr<IGridmere> model(static_cast<IGridmere*>(table.InstantiateOrNil(IGridmere::kDefaultIID)));
        InterfacePtr<ITableObservers> observers(model, ITableObservers::kDefaultIID);
        if (!observers)
            return;
        observers->AddObserver(this);
        m_table.Set(table);
    }

private:
    void Adjust(bool16 (GridAreaAdjuster::*edit)(const std::pair<int32_t, int32_t>&), const Range& lines)
    {
        InterfacePtr<IGridmere> table(Watched());
        if (!CanAdjustArea() || !table)
            return;
        GridAreaAdjuster adjuster(GetArea(), table.get());
        if (!(adjuster.*edit)(lines))
            return;
        SetArea(adjuster.GetArea());
        if (InterfacePtr<ICellAttributeSuite> cells{this, ICellAttributeSuite::kDefaultIID})
            cells->Invalidate();
        BroadcastSelectionChanged(this);
    }

    IGridmere* Watched() const
    {
        const UIDRef ref = m_table.Get();
        return ref.GetDataBase() ? static_cast<IGridmere*>(ref.InstantiateOrNil(IGridmere::kDefaultIID)) : nullptr;
    }

    StoredRef m_table; // the watched table; unset while detached
};

// On the host's text selection: the area is the text's (the cell that
// holds the caret), so grid edits move nothing here; the table's notices
// still reach the selection's cell attribute report through it. Each
// change of the text selection moves it to the table now targeted.
class CSelectionTableObserver final : public CTableTargetObserver {
public:
    explicit CSelectionTableObserver(IZelUnknown* boss) : CTableTargetObserver(boss) {}
    void SetArea(const GridArea&) override {}
    void Clear() override { Detach(); }
    bool16 CanAdjustArea() override { return kFalse; }
    void SelectionChanged(int32_t, int32_t) override
    {
        Detach();
        if (InterfacePtr<ITableTarget> target{this, ITableTarget::kDefaultIID})
            Attach(target->GetTableRef());
    }
};

class CSelectionTableObserverExtension final : public CZelImplementation<ISelectionExtension> {
public:
    explicit CSelectionTableObserverExtension(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionStarted() override {}
    void SelectionEnded() override {}
    void SelectionChanged(const SelectionMessage&, SelectionMessageList*) override
    {
        if (InterfacePtr<ITableTargetObserver> observer{this, ITableTargetObserver::kDefaultIID})
            observer->SelectionChanged(0, 0);
    }
    void SelectionAttributeChanged(ZelIID, const SelectionMessage&, SelectionMessageList*) override {}
    void ConcreteSelectionMessage(const SelectionMessage&) override {}
};

class CTableSelection final : public CZelImplementation<ITableSelection> {
public:
    explicit CTableSelection(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CTableSelection() override { ReleaseViewHook(); }

    void Select(IGridmere* table, const GridArea& area, int32_t mode, bool16 scroll, bool16 notify) override
    {
        if (mode == 0 || m_anchor == kBadGridAddress) {
            m_remembered = -1;
            m_anchor = area == kZeroGridArea || !table ? kBadGridAddress : FirstCell(table, area);
        }
        const GridArea next = table ? ComputeArea(table, area, m_anchor, mode) : area;
        if (mode == 2 && table) {
            m_remembered = -1;
            m_anchor = FirstCell(table, area);
        }
        SetSelection(table, next, notify);
        if (scroll && table && next != kZeroGridArea)
            ScrollIntoView(table, mode == 1 ? table->GetCellArea(table->GetAnchor(area.TopLeft())) : area);
    }
    void SelectAll(bool16 notify) override
    {
        InterfacePtr<IGridmere> table(Target() ? Target()->QueryTable() : nullptr);
        if (table)
            SetSelection(table, table->GetTotalArea(), notify);
    }
    void Deselect(bool16 notify) override
    {
        SetSelection(nullptr, kZeroGridArea, notify);
        m_anchor = kBadGridAddress;
    }
    void SelectRows(int32_t firstRow, int32_t count, IGridmere* table, bool16 anchorAtStart, bool16 scroll,
                    bool16 notify) override
    {
        SelectLines(true, firstRow, count, table, anchorAtStart, scroll, notify);
    }
    void SelectColumns(int32_t firstColumn, int32_t count, IGridmere* table, bool16 anchorAtStart, bool16 scroll,
                       bool16 notify) override
    {
        SelectLines(false, firstColumn, count, table, anchorAtStart, scroll, notify);
    }
    void SetRememberedValue(int32_t value) override { m_remembered = value; }
    GridArea GetArea() override { return Target() ? Target()->GetArea() : kZeroGridArea; }
    GridSpan GetTableSpan() override
    {
        InterfacePtr<IGridmere> table(Target() ? Target()->QueryTable() : nullptr);
        return table ? table->GetTotalSpan() : GridSpan(0, 0);
    }
    int32_t GetRememberedValue() override { return m_remembered; }
    GridAddress GetAnchor() override { return m_anchor; }

    GridArea ComputeArea(IGridmere* table, const GridArea& given, GridAddress cell, int32_t mode) override
    {
        if (!table)
            return given;
        GridArea a = given;
        if (mode == 1 && cell != kBadGridAddress) {
            const GridArea c = table->GetCellArea(cell);
            a = {std::min(a.topRow, cell.row), std::min(a.leftCol, cell.col), std::max(a.bottomRow, c.bottomRow),
                 std::max(a.rightCol, c.rightCol)};
        } else if (mode == 2) {
            GridArea c = GetArea();
            if (a.topRow >= c.topRow && a.bottomRow <= c.bottomRow && a.leftCol >= c.leftCol &&
                a.rightCol <= c.rightCol) {
                if (cell.row == c.topRow)
                    c.topRow = c.bottomRow - 1;
                else if (cell.row + 1 == c.bottomRow)
                    c.bottomRow = c.topRow + 1;
                if (cell.col == c.leftCol)
                    c.leftCol = c.rightCol - 1;
                else if (cell.col + 1 == c.rightCol)
                    c.rightCol = c.leftCol + 1;
            }
            if (c == kZeroGridArea)
                c = a;
            a = {std::min(a.topRow, c.topRow), std::min(a.leftCol, c.leftCol), std::max(a.bottomRow, c.bottomRow),
                 std::max(a.rightCol, c.rightCol)};
        }
        if (a.IsEmpty())
            return a;
        return ExtendOverMergedCells(table, TrimToCells(table, a));
    }
    // Brings the centre of the first parcel of the area's first cell into
    // the front view; a view that shows it already does not move.
    void ScrollIntoView(IGridmere* table, const GridArea& area) override
    {
        ZelRect shown{};
        if (!table || !CellContentOnPasteboard(table, area, &shown))
            return;
        const ZelPoint c{(double(shown.left) + double(shown.right)) / 2, (double(shown.top) + double(shown.bottom)) / 2};
        InterfacePtr<IZelUnknown> front(QueryFrontView());
        InterfacePtr<ILayoutView> view(front, ILayoutView::kDefaultIID);
        InterfacePtr<ILayoutViewScroll> scroll(front, ILayoutViewScroll::kDefaultIID);
        if (!view || !scroll)
            return;
        const ZelPoint d = scroll->GetDistanceToShow(c);
        const double dx = d.x, dy = d.y, tiny = 1e-8;
        if (std::abs(dx) < tiny && std::abs(dy) < tiny)
            return;
        ZelPoint p = scroll->GetCentre();
        ZelRect w = view->GetPasteboardToDevice().Inverse().TransformRect(view->GetBounds());
        const double width = double(w.right) - double(w.left), height = double(w.bottom) - double(w.top);
        if (dx < -tiny || dx > tiny) {
            p.x = c.x;
            w.left = dx < 0 ? double(c.x) : double(c.x) - width;
            w.right = double(w.left) + width;
        }
        if (dy < -tiny || dy > tiny) {
            p.y = c.y;
            w.top = dy < 0 ? double(c.y) : double(c.y) - height;
            w.bottom = double(w.top) + height;
        }
        const bool inside = double(p.x) >= double(w.left) && double(p.x) <= double(w.right) &&
                            double(p.y) >= double(w.top) && double(p.y) <= double(w.bottom);
        scroll->ScrollTo(inside ? p : c, 1);
    }
    void ScrollSelectionIntoView() override
    {
        InterfacePtr<IGridmere> table(Target() ? Target()->QueryTable() : nullptr);
        ScrollIntoView(table, GetArea());
    }
    void ReleaseViewHook() override
    {
        if (!m_viewHook)
            return;
        Utils<IViewHookUtils> hooks;
        InterfacePtr<IZelUnknown> view(QueryFrontView());
        if (hooks && view)
            hooks->ReleaseViewHook(m_viewHook, view);
        m_viewHook = InterfacePtr<IZelUnknown>();
    }

    void ValidateAnchor(int32_t, int32_t) override
    {
        const GridArea a = GetArea();
        InterfacePtr<IGridmere> table(Target() ? Target()->QueryTable() : nullptr);
        if (a.IsEmpty() || !table || !table->GetTotalArea().Contains(m_anchor))
            m_anchor = kBadGridAddress;
        if (m_anchor != kBadGridAddress && !table->IsAnchor(m_anchor))
            m_anchor = table->IsAnchor(a.TopLeft()) ? a.TopLeft() : kBadGridAddress;
    }

private:
    // The boss's target, reached on each call (kept, it would keep the boss).
    ITableTarget* Target()
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target.get(); // the boss holds it while this object lives
    }

    // The core of every change: the target gets the table and area, the
    // highlighter (when asked to notify) what the change shows, the
    // observers a selection message; the front view is hooked while a
    // table is selected, so that its draws paint the highlight again.
    void SetSelection(IGridmere* table, const GridArea& area, bool16 notify)
    {
        if (!Target())
            return;
        const UIDRef before = Target()->GetTableRef();
        const GridArea beforeArea = Target()->GetArea();
        const UIDRef next = table ? ::GetUIDRef(table) : UIDRef();
        if (before != next)
            Target()->SetTableRef(next);
        Target()->SetArea(area);
        if (notify)
            SendHighlight(before, beforeArea, next, area);
        BroadcastSelectionChanged(this);
        const bool selected = next.GetDataBase() != nullptr;
        if (selected && !m_viewHook) {
            Utils<IViewHookUtils> hooks;
            InterfacePtr<IZelUnknown> view(QueryFrontView());
            if (hooks && view)
                m_viewHook = InterfacePtr<IZelUnknown>(hooks->QueryViewHook(view));
        } else if (!selected) {
            ReleaseViewHook();
        }
    }

    // The highlight message on the active selection's subject: old and new
    // table and area, or (null, new, new table, new) from no selection; a
    // selection that goes names the old area on both sides.
    void SendHighlight(const UIDRef& before, const GridArea& beforeArea, const UIDRef& next, const GridArea& area)
    {
        TableSelectionHighlightMessage change;
        if (before.GetDataBase() && !beforeArea.IsEmpty()) {
            const bool gone = !next.GetDataBase() || area.IsEmpty();
            change = {before, beforeArea, gone ? UIDRef() : next, gone ? beforeArea : area};
        } else if (next.GetDataBase() && !area.IsEmpty()) {
            change = {UIDRef(), area, next, area};
        } else {
            return;
        }
        Utils<ISelectionUtils> utils;
        InterfacePtr<IZelUnknown> active(utils ? utils->QueryActiveSelection() : nullptr);
        InterfacePtr<ISubject> subject(active, ISubject::kDefaultIID);
        if (!subject)
            return;
        const SelectionHighlightMessage highlight{kTableSelectionBoss, &change};
        const InternalSelectionMessage message{1, IID_ISELECTIONHIGHLIGHTER, kTableSelectionBoss, &highlight};
        subject->Change(kTableSelectionBoss, IID_ISELECTIONMESSAGEPROTOCOL, const_cast<InternalSelectionMessage*>(&message));
    }

    // Rows (or columns) first .. first + count, moved up to the line that
    // holds the anchors of merged cells reaching into them and down over
    // the lines that hold none.
    void SelectLines(bool rows, int32_t first, int32_t count, IGridmere* table, bool16 anchorAtStart, bool16 scroll,
                     bool16 notify)
    {
        if (!table || count <= 0)
            return;
        const GridArea t = table->GetTotalArea();
        if (t.IsEmpty())
            return;
        auto band = [&](int32_t from, int32_t to) {
            return rows ? GridArea{from, t.leftCol, to, t.rightCol} : GridArea{t.topRow, from, t.bottomRow, to};
        };
        const int32_t limit = rows ? t.bottomRow : t.rightCol;
        int32_t from = std::clamp(first, 0, limit - 1), to = std::clamp(first + count, from + 1, limit);
        while (from > 0 && !HasCell(table, band(from, to)))
            --from;
        int32_t end = to;
        while (end < limit && !HasCell(table, band(end, end + 1)))
            ++end;
        const GridArea r = band(from, end);
        Select(table, r, 0, scroll, notify);
        if (anchorAtStart) {
            m_anchor = FirstCell(table, r);
        } else {
            int32_t line = end - 1;
            while (line > from && !HasCell(table, band(line, line + 1)))
                --line;
            m_anchor = FirstCell(table, band(line, line + 1));
        }
    }

    // The pasteboard rectangle of the first parcel of the cell to show: the
    // area's first cell, or, while its row lies in no parcel (overset), the
    // cell above it; none while the frame of that row is not composed. A
    // frame in no parcel is passed in one step, so the walk costs the
    // frames between, not their rows.
    static bool CellContentOnPasteboard(IGridmere* table, const GridArea& area, ZelRect* out)
    {
        const GridAddress first = FirstCell(table, area);
        InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
        if (first == kBadGridAddress || !frames)
            return false;
        InterfacePtr<ITableCellContent> content;
        InterfacePtr<ITableLayout> layout;
        for (int32_t row = first.row; row >= 0 && !content;) {
            const GridAddress anchor = table->GetAnchor({row, first.col});
            layout = InterfacePtr<ITableLayout>(frames->QueryLayoutForRow(anchor.row));
            if (!layout || !layout->IsComposed())
                return false;
            if (layout->FindParcelIndex() != -1)
                content = InterfacePtr<ITableCellContent>(table->QueryCellContent(anchor));
            else
                row = std::min(row, layout->GetGridArea().topRow) - 1;
        }
        InterfacePtr<IParcelList> parcels(content, IParcelList::kDefaultIID);
        InterfacePtr<IParcel> parcel(parcels && parcels->GetParcelCount() > 0 ? parcels->QueryParcel(0) : nullptr);
        if (!parcel)
            return false;
        // A parcel without a text frame of its own lies in the frame that
        // holds the table's rows.
        InterfacePtr<IZelUnknown> frame(parcel->QueryFrame());
        if (!frame)
            frame = InterfacePtr<IZelUnknown>(layout->QueryParcelFrame());
        if (!frame)
            return false;
        *out = (parcel->GetParcelMatrix() * ::InnerToPasteboardMatrix(frame)).TransformRect(parcel->GetBounds());
        return true;
    }

    // The cell an extension grows from. A new selection has none: an anchor
    // of (-1, -1) would stretch a first extension to before the first cell.
    GridAddress m_anchor = kBadGridAddress;
    int32_t m_remembered = -1;
    InterfacePtr<IZelUnknown> m_viewHook; // on the front view while a table is selected
};

// The steps and what they remember, alike on both selections; where a
// step lands is each one's own (ApplyNavigation).
class CNavigationSuite : public CZelImplementation<ITableNavigationSuite> {
public:
    explicit CNavigationSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Navigate(int32_t type, int32_t kind) override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        InterfacePtr<ITableSelection> selection(this, ITableSelection::kDefaultIID);
        if (!target)
            return;
        InterfacePtr<IGridmere> table(target->QueryTable());
        const GridArea current = target->GetArea();
        const bool extend = kind == 1 || kind == 2;
        MoveContext context = ContextOf(table, selection);

        GridArea reference = kZeroGridArea;
        const bool sameAxis = (IsVerticalMove(type) && IsVerticalMove(m_lastType)) ||
                              (IsHorizontalMove(type) && IsHorizontalMove(m_lastType));
        if (extend)
            m_remembered = kZeroGridArea;
        else if (sameAxis)
            reference = m_remembered;
        else if (table && IsSingleCellSelection(table, context))
            m_remembered = table->GetCellArea(current.TopLeft());
        else
            m_remembered = kZeroGridArea;

        const GridArea next = table ? MoveArea(type, current, table, extend ? 1 : 0, reference, context) : kZeroGridArea;
        m_lastType = type;
        if (m_remembered == kZeroGridArea && !extend)
            m_remembered = next;
        if (next != kZeroGridArea) {
            m_navigating = true;
            ApplyNavigation(table, next, kind, type);
        }
    }
    int32_t GetLastType() override { return m_lastType; }
    void SetLastType(int32_t type) override { m_lastType = type; }
    int32_t SelectionChanged() override
    {
        if (!m_navigating) {
            m_remembered = kZeroGridArea;
            m_lastType = 0;
        }
        m_navigating = false;
        return 0;
    }
    GridArea GetRememberedArea() override { return m_remembered; }

private:
    static MoveContext ContextOf(IGridmere* table, ITableSelection* selection)
    {
        MoveContext context;
        if (selection) {
            context.present = true;
            context.anchor = selection->GetAnchor();
            context.selected = selection->GetArea();
        }
        if (!table)
            return context;
        context.verticalCell = [table](const GridAddress& at) {
            InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
            InterfacePtr<ITableAttrInt32> value(
                store ? static_cast<ITableAttrInt32*>(store->QueryCellAttribute(
                            at, kTextCellVerticalCompositionAttrBoss, ITableAttrInt32::kDefaultIID, nullptr))
                      : nullptr);
            // Without the attribute a cell steps in the key's own direction.
            return !value || value->GetValue() == 1;
        };
        context.frameArea = [table](int32_t row) {
            InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
            InterfacePtr<ITableLayout> layout(frames ? frames->QueryLayoutForRow(row) : nullptr);
            return layout ? layout->GetGridArea() : kZeroGridArea;
        };
        return context;
    }

    bool m_navigating = false; // from a step until the selection change it caused
    int32_t m_lastType = 0;
    GridArea m_remembered = kZeroGridArea;
};

class CTableNavigationSuite final : public CNavigationSuite {
public:
    explicit CTableNavigationSuite(IZelUnknown* boss) : CNavigationSuite(boss) {}
    void ApplyNavigation(IGridmere* table, const GridArea& area, int32_t kind, int32_t) override
    {
        if (InterfacePtr<ITableSelection> selection{this, ITableSelection::kDefaultIID})
            selection->Select(table, area, kind, kTrue, kTrue);
    }
};

// On the text selection a step puts the caret into the cell it reaches:
// the whole text for the cell and jump steps, its end after a step up or
// left, its start after a step down or right (the reading direction).
class CTextTableNavigationSuite final : public CNavigationSuite {
public:
    explicit CTextTableNavigationSuite(IZelUnknown* boss) : CNavigationSuite(boss) {}
    void ApplyNavigation(IGridmere* table, const GridArea& area, int32_t, int32_t type) override
    {
        const int32_t placement = type == kMoveUp || type == kMoveLeft ? 1 : type == kMoveDown || type == kMoveRight ? 0 : 2;
        if (InterfacePtr<ITableTextSelection> text{this, ITableTextSelection::kDefaultIID})
            text->SelectCellText(table, area.TopLeft(), placement, kTrue, 0);
    }
};

// The text selection's changes reach its navigation suite's hook A. (The
// table selection tells its own suite with each change it makes.)
class CTextTableNavigationExtension final : public CZelImplementation<ISelectionExtension> {
public:
    explicit CTextTableNavigationExtension(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionStarted() override {}
    void SelectionEnded() override {}
    void SelectionChanged(const SelectionMessage&, SelectionMessageList*) override
    {
        if (InterfacePtr<ITableNavigationSuite> navigation{this, ITableNavigationSuite::kDefaultIID})
            navigation->SelectionChanged();
    }
    void SelectionAttributeChanged(ZelIID, const SelectionMessage&, SelectionMessageList*) override {}
    void ConcreteSelectionMessage(const SelectionMessage&) override {}
};

} // namespace

void BroadcastSelectionChanged(IZelUnknown* boss)
{
    // The suite extensions first (the host keeps the table selection beside
    // the selection in force, so only the selection itself tells them).
    if (InterfacePtr<IConcreteSelectionHelper> helper{boss, IConcreteSelectionHelper::kDefaultIID})
        helper->SelectionChanged(0, nullptr);
    if (InterfacePtr<ISubject> subject{boss, ISubject::kDefaultIID}) {
        SelectionMessage message{ZelIID(), 0, nullptr};
        subject->Change(kTableSelectionBoss, IID_ISELECTIONMESSAGEPROTOCOL, &message);
    }
    if (InterfacePtr<ITableSelection> selection{boss, ITableSelection::kDefaultIID})
        selection->ValidateAnchor(0, 0);
    if (InterfacePtr<ICellAttributeSuite> cells{boss, ICellAttributeSuite::kDefaultIID})
        cells->Invalidate();
    if (InterfacePtr<ITableNavigationSuite> navigation{boss, ITableNavigationSuite::kDefaultIID})
        navigation->SelectionChanged();
}

void BroadcastSuiteChanged(IZelUnknown* boss, ZelIID suite)
{
    if (InterfacePtr<ISubject> subject{boss, ISubject::kDefaultIID}) {
        SelectionMessage message{suite, 1, nullptr};
        subject->Change(kTableSelectionBoss, IID_ISELECTIONMESSAGEPROTOCOL, &message);
    }
}

ZEL_REGISTER_IMPLEMENTATION(CTableTarget, kTableTargetImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableSelection, kTableSelectionImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableTargetObserver, kTableTargetObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CSelectionTableObserver, kSelectionTableObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CSelectionTableObserverExtension, kSelectionTableObserverExtensionImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableNavigationSuite, kTableNavigationSuiteImpl)
ZEL_REGISTER_IMPLEMENTATION(CTextTableNavigationSuite, kTextTableNavigationSuiteImpl)
ZEL_REGISTER_IMPLEMENTATION(CTextTableNavigationExtension, kTextTableNavigationExtensionImpl)

} // namespace gridmere
