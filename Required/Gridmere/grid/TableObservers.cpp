// Who hears of a table's changes: the observer list (objects that remember
// an area of the table, and their selections' attribute suites), the two
// grid listeners that keep the frame list's rows and the layout in step, and
// the layout invalidation that damages the frames and records the damage for
// undo and redo.
//
// The observer list holds plain pointers: an observer removes itself before
// it goes, possibly while it is being told. Every walk therefore goes over a
// copy of the list and skips an observer that left meanwhile.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableLayoutInvalidation.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <algorithm>
#include <vector>

namespace gridmere {

namespace {

// The area meets the band when they overlap strictly on all four sides.
bool Meets(const GridArea& a, const GridArea& band)
{
    // With areas as half-open {top, left, bottom, right}, bands that only touch do not meet: {0,
    // 0, 2, 2} and {2, 0, 3, 2} fail on band.topRow 2 < bottomRow 2. A band of no rows strictly
    // inside does meet: {1, 0, 1, 2} against the same area passes with 1 < 2 and 0 < 1.
    return band.leftCol < a.rightCol && a.leftCol < band.rightCol && band.topRow < a.bottomRow &&
           a.topRow < band.bottomRow;
}

// Changes of the table's shape go to each listed observer and its suite through Tell; attribute
// changes go through TellMeeting, only to suites whose observer's area overlaps the changed cells.
// The suite is queried from the observer, and one without a suite is passed over for that part.
class CTableObservers final : public CZelImplementation<ITableObservers> {
public:
    explicit CTableObservers(IZelUnknown* boss) : CZelImplementation(boss) {}

    void AddObserver(ITableTargetObserver* observer) override
    {
        // Null and an observer already listed are ignored, so an observer hears each change once
        // and a single RemoveObserver takes it out completely.
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void RemoveObserver(ITableTargetObserver* observer) override
    {
        // An observer that is not listed, or null, changes nothing here. Erasing keeps the order
        // of the others, which is the order in which they are told.
        auto it = std::find(m_observers.begin(), m_observers.end(), observer);
        if (it != m_observers.end())
            m_observers.erase(it);
    }
    void RowsInserted(const TableRange& rows) override
    {
        // Both callbacks capture the range by reference, which is fine because Tell runs them
        // before it returns and keeps neither.
        Tell([&](ITableTargetObserver* o) { o->RowsInserted(rows); },
             [&](ICellAttributeSuite* s) { s->RowsInserted(rows); });
    }
    void ColumnsInserted(const TableRange& columns) override
    {
        Tell([&](ITableTargetObserver* o) { o->ColumnsInserted(columns); },
             [&](ICellAttributeSuite* s) { s->ColumnsInserted(columns); });
    }
    void RowsDeleted(const TableRange& rows) override
    {
        Tell([&](ITableTargetObserver* o) { o->RowsDeleted(rows); },
             [&](ICellAttributeSuite* s) { s->RowsDeleted(rows); });
    }
    void ColumnsDeleted(const TableRange& columns) override
    {
        Tell([&](ITableTargetObserver* o) { o->ColumnsDeleted(columns); },
             [&](ICellAttributeSuite* s) { s->ColumnsDeleted(columns); });
    }
    void CellsMerged(const GridArea& area) override
    {
        // The nullptr leaves out the observer call: merging and unmerging are reported only to the
        // attribute suites, not to the observers themselves.
        Tell(nullptr, [&](ICellAttributeSuite* s) { s->CellsMerged(area); });
    }
    void CellUnmerged(const GridArea& area) override
    {
        Tell(nullptr, [&](ICellAttributeSuite* s) { s->CellUnmerged(area); });
    }
    void RowAttributesChanged(const TableRange& rows) override
    {
        // The band borrows the observer's own columns, so the rows decide. For rows {2, 3} and an
        // area {0, 1, 3, 4} the band is {2, 1, 5, 4}, which overlaps in row 2; an area ending at
        // row 2 would not be told.
        TellMeeting([&](const GridArea& a) { return GridArea(rows.first, a.leftCol, rows.first + rows.second, a.rightCol); });
    }
    void ColumnAttributesChanged(const TableRange& columns) override
    {
        // The same test turned round: the band borrows the observer's rows, so the columns decide.
        // Columns {1, 2} reach from column 1 up to, not including, column 3.
        TellMeeting(
            [&](const GridArea& a) { return GridArea(a.topRow, columns.first, a.bottomRow, columns.first + columns.second); });
    }
    void CellAttributesChanged(const GridArea& area) override
    {
        // The changed area is itself the band, so the observer's area passed in is not needed.
        TellMeeting([&](const GridArea&) { return area; });
    }
    // Last to first: an observer that removes itself leaves the rest of the
    // walk as it was.
    void TableGoingAway() override
    {
        const std::vector<ITableTargetObserver*> observers = m_observers;
        for (auto it = observers.rbegin(); it != observers.rend(); ++it) {
            // The check is against the live list, not the copy, and comes before the pointer is
            // used in any way.
            if (!Listed(*it))
                continue;
            ITableTargetObserver* observer = *it;
            // Whoever watches the observer as a subject hears of the table's end first, while the
            // observer has not yet been cleared.
            if (InterfacePtr<ISubject> subject{observer, ISubject::kDefaultIID})
                subject->Change(kTableGoingAwayChange, IID_ITABLEOBSERVERS, static_cast<ITableObservers*>(this));
            // The notice just sent may have made the observer remove itself, so it is looked up
            // again before Clear is called on it.
            if (Listed(observer))
                observer->Clear();
            if (InterfacePtr<ICellAttributeSuite> suite{observer, ICellAttributeSuite::kDefaultIID})
                suite->TableChanged();
        }
    }

private:
    // Compares pointer values and never follows them, so it can be asked about an observer that no
    // longer exists. The search is linear, which makes a walk cost the square of the number of
    // observers.
    bool Listed(ITableTargetObserver* observer) const
    {
        return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
    }
    // Tells each observer and then its suite, so the observer has already dealt with the change
    // when its suite hears of it. An observer added during the walk is not in the copy and does
    // not hear of this change.
    template <class ToObserver, class ToSuite>
    void Tell(ToObserver toObserver, ToSuite toSuite)
    {
        const std::vector<ITableTargetObserver*> observers = m_observers;
        for (ITableTargetObserver* observer : observers) {
            if (!Listed(observer))
                continue;
            // With nullptr passed for the observer part, the branch must be discarded at compile
            // time: calling a nullptr_t would not compile.
            if constexpr (!std::is_same_v<ToObserver, std::nullptr_t>)
                toObserver(observer);
            // The observer may have removed itself inside the call above; without this second look
            // the suite would be queried through a pointer that may have gone.
            if (!Listed(observer))
                continue;
            if (InterfacePtr<ICellAttributeSuite> suite{observer, ICellAttributeSuite::kDefaultIID})
                toSuite(suite.get());
        }
    }
    template <class Band>
    void TellMeeting(Band band)
    {
        const std::vector<ITableTargetObserver*> observers = m_observers;
        for (ITableTargetObserver* observer : observers) {
            if (!Listed(observer))
                continue;
            // The area is read when the observer's turn comes, not when the walk starts, so it
            // reflects whatever earlier calls in the walk did to it.
            const GridArea area = observer->GetArea();
            if (!Meets(area, band(area)))
                continue;
            // The suite learns only that something in its observer's area changed, not which cells
            // or attributes.
            if (InterfacePtr<ICellAttributeSuite> suite{observer, ICellAttributeSuite::kDefaultIID})
                suite->AreaAttributesChanged();
        }
    }

    std::vector<ITableTargetObserver*> m_observers; // not owned, no references
};

// ---- layout invalidation ----------------------------------------------------

void InvalidateTable(const UIDRef& table, const GridArea& area, const InvalidationFlags& flags, UndoerRequest& undo)
{
    // A table that does not answer the interface is skipped silently. Naming the table by UIDRef
    // lets the undo records call this long after the pointers of the original edit are gone.
    if (InterfacePtr<ITableLayoutInvalidation> invalidation{table, ITableLayoutInvalidation::kDefaultIID})
        invalidation->Invalidate(area, flags, undo);
}

// Keeps the table's reference and copies of the area and flags, and queries the table anew at each
// replay. It holds no interface pointer between steps.
class InvalidationUndoer final : public LeafUndoer {
public:
    InvalidationUndoer(const UIDRef& table, const GridArea& area, const InvalidationFlags& flags)
        : m_table(table), m_area(area), m_flags(flags)
    {
    }
    // Damage has no direction: the same area must be laid out or drawn again whether the edit is
    // taken back or repeated, so all four calls end here. The kNotRequired request is passed in
    // place of one that collects records.
    void Undo() override { InvalidateTable(m_table, m_area, m_flags, UndoerRequest::kNotRequired); }
    void Redo() override { Undo(); }
    void UndoNotices() override { Undo(); }
    void RedoNotices() override { Undo(); }

private:
    UIDRef m_table;
    GridArea m_area;
    InvalidationFlags m_flags;
};

class CTableLayoutInvalidation final : public CZelImplementation<ITableLayoutInvalidation> {
public:
    explicit CTableLayoutInvalidation(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Invalidate(const GridArea& area, const InvalidationFlags& flags, UndoerRequest& undo) override
    {
        // With neither flag set the call ends before an undo record is made, so an attribute that
        // affects nothing leaves no record behind.
        if (!flags.relayoutRows && !flags.redrawArea)
            return;
        if (InterfacePtr<ITableFrameList> frames{this, ITableFrameList::kDefaultIID}) {
            if (flags.redrawArea)
                frames->DamageArea(area);
            // Only the rows of the area count for layout: whole rows are damaged from topRow on,
            // whatever columns the area covers.
            if (flags.relayoutRows)
                frames->DamageRows(area.topRow, area.Rows(), kFalse);
        }
        // The record is made even when the table has no frame list, and carries the same area and
        // flags so that undo and redo damage what the edit damaged.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<InvalidationUndoer>(::GetUIDRef(this), area, flags));
    }
    void InvalidateRow(const GridAddress& cell) override
    {
        // A table without its text has nothing to lay out, so the row is left alone. No undo
        // record is made on this path.
        InterfacePtr<ITableStoryText> text(this, ITableStoryText::kDefaultIID);
        if (!text || !text->IsTextPresent())
            return;
        if (InterfacePtr<ITableFrameList> frames{this, ITableFrameList::kDefaultIID})
            frames->DamageRow(cell.row);
    }
};

// ---- grid listeners --------------------------------------------------------

// What an attribute list asks of the layout: {layout, drawing}.
InvalidationFlags AttributeKindFlags(const AttributeBossList* list)
{
    // A missing or empty list says nothing about what changed, so the widest answer is given.
    if (!list || list->CountBosses() == 0)
        return kRelayoutAndRedraw;
    InvalidationFlags flags;
    for (int32_t i = 0; i < list->CountBosses(); ++i) {
        InterfacePtr<ITableAttrKind> kind(static_cast<ITableAttrKind*>(list->QueryBossN(i, ITableAttrKind::kDefaultIID)));
        // An attribute that cannot say what it affects is treated as affecting both, and whatever
        // was gathered from the ones before it is dropped.
        if (!kind)
            return kRelayoutAndRedraw;
        // Plain assignment loses nothing here: a true value ends the loop just below, so only a
        // false one is ever overwritten.
        flags.relayoutRows = kind->AffectsRowLayout() ? kTrue : kFalse;
        if (kind->AffectsDrawing())
            flags.redrawArea = kTrue;
        if (flags.relayoutRows)
            break;
    }
    return flags;
}

// Turns grid changes into an area and flags for InvalidateTable. Inserted and deleted rows are
// left empty here because CFrameRowListener passes them to the frame list; column changes, merges
// and attributes are handled in this class.
class CLayoutChangeListener final : public CZelImplementation<ITableGridListener> {
public:
    explicit CLayoutChangeListener(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RowsInserted(const TableRange&, UndoerRequest&) override {}
    void ColumnsInserted(const TableRange& columns, UndoerRequest& undo) override { ColumnsChanged(columns, undo); }
    void RowsDeleted(const TableRange&, UndoerRequest&) override {}
    void ColumnsDeleted(const TableRange& columns, UndoerRequest& undo) override { ColumnsChanged(columns, undo); }
    void CellsMerged(const GridArea& area, UndoerRequest& undo) override { Invalidate(area, kRelayoutAndRedraw, undo); }
    void CellUnmerged(const GridArea& area, UndoerRequest& undo) override
    {
        Invalidate(area, kRelayoutAndRedraw, undo);
    }
    void RowAttributesChanged(const TableRange& rows, const AttributeBossList* list, UndoerRequest& undo) override
    {
        const InvalidationFlags flags = AttributeKindFlags(list);
        // A row band needs the grid's width: rows {2, 3} in a table of four columns become {2, 0,
        // 5, 4}. A count of zero, also given when there is no grid, means nothing to damage.
        const int32_t columns = Columns();
        if (columns > 0 && (flags.relayoutRows || flags.redrawArea))
            Invalidate({rows.first, 0, rows.first + rows.second, columns}, flags, undo);
    }
    void ColumnAttributesChanged(const TableRange& columns, const AttributeBossList* list, UndoerRequest& undo) override
    {
        const InvalidationFlags flags = AttributeKindFlags(list);
        // The mirror of the row case: columns {1, 2} in a table of four rows become {0, 1, 4, 3}.
        const int32_t rows = Rows();
        if (rows > 0 && (flags.relayoutRows || flags.redrawArea))
            Invalidate({0, columns.first, rows, columns.first + columns.second}, flags, undo);
    }
    void CellAttributesChanged(const GridArea& area, const AttributeBossList* list, UndoerRequest& undo) override
    {
        const InvalidationFlags flags = AttributeKindFlags(list);
        if (flags.relayoutRows || flags.redrawArea)
            Invalidate(area, flags, undo);
    }

private:
    void ColumnsChanged(const TableRange& columns, UndoerRequest& undo)
    {
        // The band runs over all rows the grid has at the time of the call, since a change of
        // columns touches every row. A table with no rows is skipped.
        const int32_t rows = Rows();
        if (rows > 0)
            Invalidate({0, columns.first, rows, columns.first + columns.second}, kRelayoutRows, undo);
    }
    int32_t Rows()
    {
        // Answers 0 when the grid cannot be had, which the callers treat like an empty table.
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        return grid ? grid->GetRowCount() : 0;
    }
    int32_t Columns()
    {
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        return grid ? grid->GetColumnCount() : 0;
    }
    void Invalidate(const GridArea& area, const InvalidationFlags& flags, UndoerRequest& undo)
    {
        InvalidateTable(::GetUIDRef(this), area, flags, undo);
    }
};

using RowOperation = void (ITableGridListener::*)(const TableRange&, UndoerRequest&);

// Finds the listener again by the IID it answers on the table.
class RowEditUndoer final : public LeafUndoer {
public:
    // Takes the two operations as member pointers, so one class serves both directions: an
    // insertion is undone by RowsDeleted and redone by RowsInserted, a deletion the other way
    // round.
    RowEditUndoer(const UIDRef& table, ZelIID listener, const TableRange& rows, RowOperation onUndo, RowOperation onRedo)
        : m_table(table), m_listener(listener), m_rows(rows), m_onUndo(onUndo), m_onRedo(onRedo)
    {
    }
    void Undo() override { Call(m_onUndo); }
    void Redo() override { Call(m_onRedo); }

private:
    void Call(RowOperation op)
    {
        // The call through the member pointer is virtual and reaches the class registered under
        // the IID. That method reads the grid's insert or delete state afresh, so the grid must
        // already be in the right state when the record is replayed.
        if (InterfacePtr<ITableGridListener> listener{m_table, m_listener})
            (listener.get()->*op)(m_rows, UndoerRequest::kNotRequired);
    }

    UIDRef m_table;
    ZelIID m_listener;
    TableRange m_rows;
    RowOperation m_onUndo;
    RowOperation m_onRedo;
};

// The rows' frames of a deletion that undoes the table's creation: the
// frame list loses its entries without touching the story, and gets the
// same frames back at their rows on undo.
class FrameSnapshotUndoer final : public LeafUndoer {
public:
    // Takes over the snapshot, which is null when the table had no frame list at the time of the
    // deletion.
    FrameSnapshotUndoer(const UIDRef& table, const TableRange& rows, std::unique_ptr<FrameSnapshot> snapshot)
        : m_table(table), m_rows(rows), m_snapshot(std::move(snapshot))
    {
    }
    void Undo() override
    {
        InterfacePtr<ITableFrameList> frames(m_table, ITableFrameList::kDefaultIID);
        if (!frames)
            return;
        // The rows' entries must exist before Restore can put frames into them. Without a snapshot
        // the entries still come back, only without their former frames.
        frames->InsertRows(m_rows.first, m_rows.second, kTrue);
        if (m_snapshot)
            frames->Restore(*m_snapshot);
        // The snapshot has been used; Redo takes a fresh one, so the frames kept are the ones
        // present just before each deletion.
        m_snapshot.reset();
    }
    void Redo() override
    {
        InterfacePtr<ITableFrameList> frames(m_table, ITableFrameList::kDefaultIID);
        if (!frames)
            return;
        // Must come before DeleteRows, which removes the very entries the snapshot records.
        m_snapshot = frames->Snapshot(m_rows.first, m_rows.second);
        frames->DeleteRows(m_rows.first, m_rows.second, kTrue);
    }

private:
    UIDRef m_table;
    TableRange m_rows;
    std::unique_ptr<FrameSnapshot> m_snapshot;
};

// Keeps the frame list's entries matched to the grid's rows. Columns, merges and attributes do not
// add or remove rows, so those methods are empty.
class CFrameRowListener final : public CZelImplementation<ITableGridListener> {
public:
    explicit CFrameRowListener(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RowsInserted(const TableRange& rows, UndoerRequest& undo) override
    {
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        // State 2 is the only value told apart: it becomes kTrue for the frame list. A missing
        // grid counts as 0.
        const int32_t state = grid ? grid->GetInsertRowsState() : 0;
        // The undo of an insertion is this listener's own RowsDeleted with the same range, found
        // again through IID_ITABLEGRIDLISTENER.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<RowEditUndoer>(::GetUIDRef(this), IID_ITABLEGRIDLISTENER, rows,
                                                            &ITableGridListener::RowsDeleted,
                                                            &ITableGridListener::RowsInserted));
        if (InterfacePtr<ITableFrameList> frames{this, ITableFrameList::kDefaultIID})
            frames->InsertRows(rows.first, rows.second, state == 2 ? kTrue : kFalse);
    }
    void ColumnsInserted(const TableRange&, UndoerRequest&) override {}
    void RowsDeleted(const TableRange& rows, UndoerRequest& undo) override
    {
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        const int32_t state = grid ? grid->GetDeleteRowsState() : 0;
        InterfacePtr<ITableFrameList> frames(this, ITableFrameList::kDefaultIID);
        // The record is made before the entries are deleted, since in state 2 it must snapshot the
        // frames while they are still listed. In any other state undo simply inserts the rows
        // again through RowsInserted.
        if (undo.IsUndoWanted()) {
            if (state != 2)
                undo.TakeUndoer(std::make_unique<RowEditUndoer>(::GetUIDRef(this), IID_ITABLEGRIDLISTENER, rows,
                                                                &ITableGridListener::RowsInserted,
                                                                &ITableGridListener::RowsDeleted));
            else
                undo.TakeUndoer(std::make_unique<FrameSnapshotUndoer>(
                    ::GetUIDRef(this), rows, frames ? frames->Snapshot(rows.first, rows.second) : nullptr));
        }
        if (frames)
            frames->DeleteRows(rows.first, rows.second, state == 2 ? kTrue : kFalse);
    }
    void ColumnsDeleted(const TableRange&, UndoerRequest&) override {}
    void CellsMerged(const GridArea&, UndoerRequest&) override {}
    void CellUnmerged(const GridArea&, UndoerRequest&) override {}
    void RowAttributesChanged(const TableRange&, const AttributeBossList*, UndoerRequest&) override {}
    void ColumnAttributesChanged(const TableRange&, const AttributeBossList*, UndoerRequest&) override {}
    void CellAttributesChanged(const GridArea&, const AttributeBossList*, UndoerRequest&) override {}
};

} // namespace

// Two of these classes implement ITableGridListener, so the table needs a separate IID for each.
// The row undo records look up IID_ITABLEGRIDLISTENER and must reach CFrameRowListener there, or
// undo would call the wrong listener.
ZEL_REGISTER_IMPLEMENTATION(CTableObservers, kTableObserversImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableLayoutInvalidation, kTableLayoutInvalidationImpl)
ZEL_REGISTER_IMPLEMENTATION(CLayoutChangeListener, kLayoutChangeListenerImpl)
ZEL_REGISTER_IMPLEMENTATION(CFrameRowListener, kFrameRowListenerImpl)
ZEL_DECLARE_INTERFACE_TYPE(ITableGridListener, IID_ITABLELAYOUTLISTENER)

} // namespace gridmere
