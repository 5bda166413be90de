// Every attribute change of a table: handed to each attribute store and
// grid listener of the table's registry with the caller's undo request,
// recorded, and announced to the table's observers. A change made only of
// the column position attributes (which say so through their flag) is no
// change of the user's: it records no undo and announces nothing.
#include "Platform/Public/CopyStream.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/AnnounceUndoer.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/attributes/CellStrokes.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"

namespace gridmere {

namespace {

// Which kind of line or area a change covers. It picks the observer call in Broadcast, and in
// LineChange the store direction and the listener call as well.
enum class Scope { kRows, kColumns, kCells };

// True as soon as one attribute of the list counts as the user's change. An attribute without the
// flag counts, and so does one whose flag reads true; only a list whose every attribute carries
// the flag with false is insignificant. One position attribute together with a width is therefore
// significant. An empty list gives false.
bool Significant(const AttributeBossList& list)
{
    for (int32_t i = 0; i < list.CountBosses(); ++i) {
        InterfacePtr<IBoolData> flag(static_cast<IBoolData*>(list.QueryBossN(i, IID_ICOLUMNEDGEPOSITION)));
        if (!flag || flag->Get())
            return true;
    }
    return false;
}

// Looks the observers up afresh on each call, since undo records call this long after the change
// was made. A table without observers is passed over silently.
void Broadcast(const UIDRef& table, Scope scope, const GridArea& area)
{
    InterfacePtr<ITableObservers> observers(table, ITableObservers::kDefaultIID);
    if (!observers)
        return;
    switch (scope) {
    case Scope::kRows: return observers->RowAttributesChanged({area.topRow, area.Rows()});
    case Scope::kColumns: return observers->ColumnAttributesChanged({area.leftCol, area.Cols()});
    case Scope::kCells: return observers->CellAttributesChanged(area);
    }
}

// A change's announcement, on undo (recorded before the stores' records,
// so it follows their restoring) or on redo (recorded after them).
std::unique_ptr<Undoer> NotifyUndoer(const UIDRef& table, Scope scope, const GridArea& area, bool onUndo)
{
    // The lambda copies table, scope and area, because the record outlives the call that made it.
    // A change records announcement A, then the stores' and listeners' records, then announcement
    // B: undo runs backwards and speaks at A, redo runs forwards and speaks at B, so each
    // direction announces once, with the stores already settled.
    return std::make_unique<AnnounceUndoer>([=] { Broadcast(table, scope, area); }, onUndo);
}

// Packs a line range into a GridArea so that rows, columns and cells share one announcement path.
// Rows {2, 2} become top 2, bottom 4 with both column bounds 0, and Broadcast turns that back into
// {2, 2}. Such an area has no cells of its own, so use it only together with its scope.
GridArea LineArea(Scope scope, const TableRange& range)
{
    return scope == Scope::kRows ? GridArea(range.first, 0, range.first + range.second, 0)
                                 : GridArea(0, range.first, 0, range.first + range.second);
}

class CTableAttributes : public CZelImplementation<ITableAttributes> {
public:
    explicit CTableAttributes(IZelUnknown* boss) : CZelImplementation(boss), m_table(::GetUIDRef(boss)) {}

    void ApplyRowAttributes(const TableRange& rows, const AttributeBossList* list, UndoerRequest* undo) override
    {
        LineChange(Scope::kRows, rows, list, list, undo, true);
    }
    // The row height is left out of what the stores clear; see ClearLines. The minimum height is
    // not protected and can be cleared.
    void ClearRowAttributes(const TableRange& rows, const AttributeBossList* list, UndoerRequest* undo) override
    {
        ClearLines(Scope::kRows, rows, list, kRowHeightAttrBoss, undo);
    }
    // Sets height and minimum height to the same value in one list, so both travel in a single
    // change with one announcement and one set of undo records.
    void SetRowHeight(const TableRange& rows, const ZelReal& height, UndoerRequest* undo) override
    {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrReal>(list, kRowHeightAttrBoss, height);
        ApplyNewTableAttr<ITableAttrReal>(list, kRowMinRowSizeAttrBoss, height);
        ApplyRowAttributes(rows, &list, undo);
    }
    void ApplyColumnAttributes(const TableRange& columns, const AttributeBossList* list, UndoerRequest* undo) override
    {
        LineChange(Scope::kColumns, columns, list, list, undo, true);
    }
    void ClearColumnAttributes(const TableRange& columns, const AttributeBossList* list, UndoerRequest* undo) override
    {
        ClearLines(Scope::kColumns, columns, list, kColWidthAttrBoss, undo);
    }
    void SetColumnWidth(const TableRange& columns, const ZelReal& width, UndoerRequest* undo) override
    {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrReal>(list, kColWidthAttrBoss, width);
        ApplyColumnAttributes(columns, &list, undo);
    }

    void ApplyCellAttributes(const GridArea& area, const AttributeBossList* list, UndoerRequest* undo) override
    {
        // With nothing to apply, a caller who wants undo still receives a record, one that does
        // nothing. The line variants differ here: with an empty list they hand over no record at
        // all.
        if (!list || list->CountBosses() == 0 || area.IsEmpty()) {
            if (undo && undo->IsUndoWanted())
                undo->TakeUndoer(std::make_unique<NullUndoer>());
            return;
        }
        CellChange(area, *list, undo, true);
    }
    void ClearCellAttributes(const GridArea& area, const AttributeBossList* list, UndoerRequest* undo) override
    {
        if (!list || list->CountBosses() == 0)
            return;
        CellChange(area, *list, undo, false);
    }

    // Differs from the unflagged variant only in the flag passed on to CellStrokeApplier; counting
    // and undo are the same for both.
    void ApplyCellStrokes(const GridArea& area, const CellStrokeInfo& stroke, UndoerRequest* undo) override
    {
        StrokeChange(area, stroke, kTrue, undo);
    }
    void ApplyCellStrokesUnflagged(const GridArea& area, const CellStrokeInfo& stroke, UndoerRequest* undo) override
    {
        StrokeChange(area, stroke, kFalse, undo);
    }

    int32_t GetChangeCount() override { return m_changeCount; }
    // Brackets a run of stroke changes so that they count as one. Setting the mark raises the
    // count once, and StrokeChange leaves the count alone until the mark is cleared: three stroke
    // changes inside the bracket add 1, outside it they add 3. The mark does not nest; setting it
    // again does nothing and a single clearing ends it. Clearing neither counts nor dirties.
    void SetChangeMark(bool16 mark) override
    {
        if (!mark) {
            m_changeMark = 0;
            return;
        }
        if (m_changeMark)
            return;
        ++m_changeCount;
        IDataBase* db = m_table.GetDataBase();
        // The dirtying gets a transaction of its own, opened and closed here, when the table has a
        // database.
        if (db)
            db->BeginTransaction(nullptr);
        ZelUnknownDirty(kInvalidImpl, kFalse);
        if (db)
            db->EndTransaction();
        m_changeMark = 1;
    }

    // Changes the table's own list in place and takes no undo request, so a caller who needs undo
    // must keep the former state itself, as TableAttrSnapshot does.
    void ApplyTableAttributes(const AttributeBossList* list) override
    {
        if (!list || list->CountBosses() == 0)
            return;
        if (InterfacePtr<ITableAttrList> own{this, ITableAttrList::kDefaultIID}) {
            own->ApplyAttributes(list);
            // Runs once the list already holds the new values, and is given just the attributes of
            // this call.
            TableStrokeCompanions(own).AfterApply(*list);
        }
        TableChanged();
    }
    void ClearTableAttributes(const AttributeBossList* list) override
    {
        if (!list || list->CountBosses() == 0)
            return;
        if (InterfacePtr<ITableAttrList> own{this, ITableAttrList::kDefaultIID}) {
            own->ClearOverrides(list);
            TableStrokeCompanions(own).AfterClear(*list);
        }
        TableChanged();
    }
    void ClearAllTableAttributes() override
    {
        if (InterfacePtr<ITableAttrList> own{this, ITableAttrList::kDefaultIID}) {
            const AttributeBossList* current = own->GetList();
            // An empty list stays untouched: a table whose list was never
            // stored keeps no section for it (a paste's undo clears it again).
            if (!current || current->CountBosses() == 0)
                return;
            // Works on a copy because `current` points into the very list that the companions are
            // given to work on. The full clearing comes last, so nothing the companions leave in
            // the list survives it.
            TableStrokeCompanions(own).AfterClear(AttributeBossList(*current));
            own->ClearAllOverrides();
        }
        TableChanged();
    }
    void SetDefaultsUID(UID defaults) override
    {
        // An unchanged UID must neither dirty the table nor announce anything;
        // TableAttrSnapshot::ApplyTo relies on calling this unconditionally.
        if (defaults == m_defaults)
            return;
        m_defaults = defaults;
        ZelUnknownDirty(kInvalidImpl, kTrue);
        TableChanged();
    }
    UID GetDefaultsUID() override { return m_defaults; }

    // The defaults belong to the document's workspace: a copy of the table
    // in its document shares them, one in another document names none and
    // is given that document's (a weak reference).
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Reading and writing share this one routine, so the order of the two fields is the stored
        // layout. The change mark is not stored: a table read back starts unmarked.
        s->XferWeakReference(m_defaults);
        s->XferInt32(m_changeCount);
    }

private:
    template <class F>
    void ForEachStore(F f)
    {
        InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
        // A missing registry ends the loop before its first pass, and an index without a store is
        // skipped. The pointer passed to `f` is held only for the duration of that call, so `f`
        // must not keep it.
        for (int32_t i = 0; registry && i < registry->GetAttributeStoreCount(); ++i)
            if (InterfacePtr<ITableSubStore> store{registry->QueryAttributeStore(i)})
                f(store.get());
    }
    template <class F>
    void ForEachListener(F f)
    {
        InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
        for (int32_t i = 0; registry && i < registry->GetListenerCount(); ++i) {
            InterfacePtr<IZelUnknown> listener(registry->QueryListener(i));
            // The cast is unchecked: whatever the registry returns from QueryListener has to be
            // the ITableGridListener interface itself.
            if (listener)
                f(static_cast<ITableGridListener*>(listener.get()));
        }
    }

    // `given` is what the listeners see and what decides significance;
    // `forStores` what the stores get.
    void LineChange(Scope scope, const TableRange& range, const AttributeBossList* given,
                    const AttributeBossList* forStores, UndoerRequest* undo, bool apply)
    {
        // Nothing for the stores means no change at all: no listener is told, no undo recorded,
        // nothing announced. Clearing just the row height ends here, since ClearLines has emptied
        // the list by then.
        if (!forStores || forStores->CountBosses() == 0)
            return;
        const bool significant = given && Significant(*given);
        const bool wanted = undo && undo->IsUndoWanted();
        // Stores and listeners take a reference, so a missing or unwanted request is replaced by
        // the shared one that asks for no undo. They need no null test of their own.
        UndoerRequest& request = wanted ? *undo : UndoerRequest::kNotRequired;
        const GridArea area = LineArea(scope, range);
        if (wanted && significant)
            undo->TakeUndoer(NotifyUndoer(m_table, scope, area, true));
        const int32_t direction = scope == Scope::kRows ? kRows : kColumns;
        // Stores go before listeners, so a listener that reads the table sees the new line
        // attributes. CellChange uses the opposite order.
        ForEachStore([&](ITableSubStore* store) {
            apply ? store->ApplyLineAttributes(direction, range.first, range.second, *forStores, request)
                  : store->ClearLineAttributes(direction, range.first, range.second, *forStores, request);
        });
        ForEachListener([&](ITableGridListener* listener) {
            scope == Scope::kRows ? listener->RowAttributesChanged(range, given, request)
                                  : listener->ColumnAttributesChanged(range, given, request);
        });
        // Only the announcements depend on significance. The stores and listeners were given the
        // request above in either case, so a pure position change can still be undone by their own
        // records.
        if (significant) {
            Broadcast(m_table, scope, area);
            if (wanted)
                undo->TakeUndoer(NotifyUndoer(m_table, scope, area, false));
        }
    }

    // A line always keeps its height (rows) or width (columns).
    void ClearLines(Scope scope, const TableRange& range, const AttributeBossList* list, ClassID kept, UndoerRequest* undo)
    {
        if (!list)
            return;
        if (!list->ContainsClass(kept))
            return LineChange(scope, range, list, list, undo, false);
        AttributeBossList rest(*list);
        rest.ClearOverride(kept);
        LineChange(scope, range, list, &rest, undo, false);
    }

    // Both callers have already turned away a null or empty list. The listeners run before the
    // stores here, so what they read from the table is still the state before the change.
    void CellChange(const GridArea& area, const AttributeBossList& list, UndoerRequest* undo, bool apply)
    {
        const bool significant = Significant(list);
        const bool wanted = undo && undo->IsUndoWanted();
        UndoerRequest& request = wanted ? *undo : UndoerRequest::kNotRequired;
        if (wanted && significant)
            undo->TakeUndoer(NotifyUndoer(m_table, Scope::kCells, area, true));
        ForEachListener([&](ITableGridListener* listener) { listener->CellAttributesChanged(area, &list, request); });
        ForEachStore([&](ITableSubStore* store) {
            apply ? store->ApplyCellAttributes(area, list, request) : store->ClearCellAttributes(area, list, request);
        });
        if (significant) {
            Broadcast(m_table, Scope::kCells, area);
            if (wanted)
                undo->TakeUndoer(NotifyUndoer(m_table, Scope::kCells, area, false));
        }
    }

    // Counts the change unless a mark is set, then lets CellStrokeApplier do the work. Its records
    // collect in a composite, so the caller receives one undoer for the whole stroke change
    // however many steps it took.
    void StrokeChange(const GridArea& area, const CellStrokeInfo& stroke, bool16 apply, UndoerRequest* undo)
    {
        const bool wanted = undo && undo->IsUndoWanted();
        CompositeUndoerRequest composite;
        if (!m_changeMark) {
            ++m_changeCount;
            ZelUnknownDirty(kInvalidImpl, kTrue);
        }
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        CellStrokeApplier(grid, area, stroke, apply).Run(wanted ? composite : UndoerRequest::kNotRequired);
        if (wanted)
            undo->TakeUndoer(composite.OrphanUndoer());
    }

    // The table-level list or defaults changed: every cell may look different.
    void TableChanged()
    {
        // The caches go first: observers may read cell values while they are being told, and would
        // otherwise get the values from before the change.
        if (InterfacePtr<ITableCellStore> store{this, ITableCellStore::kDefaultIID})
            store->InvalidateCaches();
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        // The whole table is reported as a row change: with 6 rows the range is {0, 6}. Without a
        // grid it is the empty range {0, 0}.
        const TableRange all{0, grid ? grid->GetRowCount() : 0};
        Broadcast(m_table, Scope::kRows, LineArea(Scope::kRows, all));
        ForEachListener([&](ITableGridListener* listener) {
            // A null list stands for a change that names no particular attributes, so every
            // listener has to accept null here. No undo is asked for.
            listener->RowAttributesChanged(all, nullptr, UndoerRequest::kNotRequired);
        });
    }

    // Taken once from the boss at construction; the undo records hold copies of it rather than a
    // pointer to this object.
    UIDRef m_table;
    // Nonzero while a run of stroke changes is being counted as one.
    int16_t m_changeMark = 0;
    UID m_defaults = kInvalidUID;
    int32_t m_changeCount = 0;
};

// Carries an attribute list for a command and owns its own duplicate, so the caller's list may go
// away after SetAttributes.
class CAttributeListCmdData : public CZelImplementation<IAttributeListCmdData> {
public:
    explicit CAttributeListCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    const AttributeBossList* SetAttributes(const AttributeBossList* list) override
    {
        // The duplicate is made before the former list is released, so even the pointer from
        // GetAttributes may be passed in. Pointers handed out earlier are invalid afterwards. Null
        // empties the data.
        m_list.reset(list ? list->Duplicate() : nullptr);
        return m_list.get();
    }
    const AttributeBossList* GetAttributes() override { return m_list.get(); }

private:
    std::unique_ptr<AttributeBossList> m_list;
};

} // namespace

// Remembers the defaults reference and a copy of the table's own list. An empty list is kept as no
// list, and the reset matters when a snapshot is used a second time.
void TableAttrSnapshot::Capture(IZelUnknown* table)
{
    InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
    m_defaults = attributes ? attributes->GetDefaultsUID() : kInvalidUID;
    InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
    InterfacePtr<ITableAttrList> own(store ? store->QueryTableAttributeHolder() : nullptr);
    const AttributeBossList* list = own ? own->GetList() : nullptr;
    if (list && list->CountBosses() > 0)
        m_list = std::make_unique<AttributeBossList>(*list);
    else
        m_list.reset();
    m_unstoredIn = UIDRef();
    InterfacePtr<IBossIdentity> boss(own, IID_IBOSSIDENTITY);
    // Notes the table only if its list is empty, was never stored and is not waiting to be
    // written, so that ApplyTo can bring back precisely that state.
    if (!m_list && boss && !boss->HasStoredData(kTableAttrListImpl) && !boss->IsDirty(kTableAttrListImpl))
        m_unstoredIn = ::GetUIDRef(table);
}

// Translates the snapshot's references from one document to another. Call it between Capture and
// ApplyTo when the target table lives in another database; within one database the references stay
// valid and nothing is done.
void TableAttrSnapshot::MoveToDatabase(IDataBase* source, IDataBase* target)
{
    if (source == target)
        return;
    InterfacePtr<ICopyStream> stream(StreamUtil::CreateCopyStream(source, target));
    if (!stream)
        return;
    stream->Open(StreamDirection::kWriting);
    stream->XferReference(m_defaults);
    stream->SwitchToTarget();
    stream->Open(StreamDirection::kReading);
    // Reading back on the target side replaces m_defaults with the UID that the object has in the
    // target database.
    stream->XferReference(m_defaults);
    if (m_list) {
        stream->Open(StreamDirection::kWriting);
        m_list->ReadWrite(stream);
        // The list was just written out; it is emptied so that after reading it holds the
        // translated attributes and no leftovers with source UIDs.
        m_list->ClearAllOverrides();
        stream->Open(StreamDirection::kReading);
        m_list->ReadWrite(stream);
    }
}

// Replaces the table's own attributes instead of merging with them: the clearing must come before
// the list is applied, or it would remove what was just set.
void TableAttrSnapshot::ApplyTo(IZelUnknown* table) const
{
    InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
    if (!attributes)
        return;
    attributes->SetDefaultsUID(m_defaults);
    attributes->ClearAllTableAttributes();
    if (m_list)
        attributes->ApplyTableAttributes(m_list.get());
    else if (m_unstoredIn.GetUID() != kInvalidUID && ::GetUIDRef(table) == m_unstoredIn) {
        InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
        InterfacePtr<ITableAttrList> own(store ? store->QueryTableAttributeHolder() : nullptr);
        InterfacePtr<IBossIdentity> boss(own, IID_IBOSSIDENTITY);
        if (boss && own->CountBosses() == 0 && (boss->HasStoredData(kTableAttrListImpl) || boss->IsDirty(kTableAttrListImpl)))
            boss->DirtyUnstored(own, kTableAttrListImpl);
    }
}

// Registered as persistent because its ReadWrite stores data with the table; the command data
// below has no ReadWrite and lives in memory only.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableAttributes, kTableAttributesImpl)
ZEL_REGISTER_IMPLEMENTATION(CAttributeListCmdData, kAttributeListCmdDataImpl)

} // namespace gridmere
