// The attributes a table gives whole rows and whole columns: one run list
// per direction on the table object itself (attribute stores 0 and 1). Each
// follows the table's inserts and deletes of its own direction and ignores
// the other direction's and the cells' operations.
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/AttributeRunList.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

#include <algorithm>

namespace gridmere {

namespace {

// A store's saved runs for a stretch of lines, numbered from the start of that stretch and not
// from the table's first line; RestoreArea gives them their new position through its origin.
class RunListSnapshot final : public AreaSnapshot {
public:
    explicit RunListSnapshot(std::unique_ptr<AttributeRunList> runs) : m_runs(std::move(runs)) {}
    const AttributeRunList& Runs() const { return *m_runs; }
    void MoveToTable(const UIDRef&, const UIDRef&) override {}

private:
    // Not null in any use: Runs() dereferences it unchecked, and both SaveArea and the undoers
    // pass an object.
    std::unique_ptr<AttributeRunList> m_runs;
};

// Finds its store again on the table under the store's IID.
class LineStoreUndoer : public LeafUndoer {
protected:
    LineStoreUndoer(const UIDRef& table, int32_t direction) : m_table(table), m_direction(direction) {}
    InterfacePtr<ITableSubStore> Store() const
    {
        // Looked up at each undo or redo; callers check the result and do nothing when the table
        // or store can't be had.
        return InterfacePtr<ITableSubStore>(m_table, m_direction == kRows ? IID_IROWATTRLIST : IID_ICOLUMNATTRLIST);
    }
    LineRange Range(int32_t first, int32_t count) const { return {first, count}; }
    // Wraps a line range as an area for the store calls that take one, with a width of one in the
    // other direction, which the store ignores. For rows, first 3 and count 2 give GridArea(3, 0,
    // 5, 1), whose top left carries row 3 as the restore origin.
    GridArea Area(int32_t first, int32_t count) const
    {
        return m_direction == kRows ? GridArea(first, 0, first + count, 1) : GridArea(0, first, 1, first + count);
    }

    UIDRef m_table;
    int32_t m_direction;
};

// Undone by deleting the entries, redone by the same insertion (which joins
// no runs, as it did the first time).
class EntriesInsertedUndoer final : public LineStoreUndoer {
public:
    // Keeps both the request (range, after, list) for redo and the resolved position `at` for
    // undo. They can differ: range {4, 2} with `after` set puts the new lines at 5, so undo must
    // delete {5, 2} and not {4, 2}. The list is copied, since the caller's is needed again at
    // redo.
    EntriesInsertedUndoer(const UIDRef& table, int32_t direction, const LineRange& range, bool16 after, int32_t at,
                          const AttributeBossList* list)
        : LineStoreUndoer(table, direction), m_range(range), m_after(after), m_at(at),
          m_list(list ? std::make_unique<AttributeBossList>(*list) : nullptr)
    {
    }
    void Undo() override
    {
        if (InterfacePtr<ITableSubStore> store = Store())
            m_direction == kRows ? store->DeleteRows({m_at, m_range.second}, UndoerRequest::kNotRequired)
                                 : store->DeleteColumns({m_at, m_range.second}, UndoerRequest::kNotRequired);
    }
    void Redo() override
    {
        if (InterfacePtr<ITableSubStore> store = Store())
            m_direction == kRows ? store->InsertRows(m_range, m_after, m_list.get(), UndoerRequest::kNotRequired)
                                 : store->InsertColumns(m_range, m_after, m_list.get(), UndoerRequest::kNotRequired);
    }

private:
    LineRange m_range;
    bool16 m_after;
    int32_t m_at;
    // Null when the lines were inserted without a list, so that redo passes null again and takes
    // the same path.
    std::unique_ptr<AttributeBossList> m_list;
};

// Holds the runs the deleted lines had, extracted before the deletion, and puts them back in newly
// inserted lines.
class EntriesDeletedUndoer final : public LineStoreUndoer {
public:
    EntriesDeletedUndoer(const UIDRef& table, int32_t direction, int32_t first, int32_t count,
                         std::unique_ptr<AttributeRunList> deleted)
        : LineStoreUndoer(table, direction), m_first(first), m_count(count), m_deleted(std::move(deleted))
    {
    }
    void Undo() override
    {
        InterfacePtr<ITableSubStore> store = Store();
        if (!store)
            return;
        UndoerRequest& none = UndoerRequest::kNotRequired;
        // The lines have to exist again before their attributes can be restored. Inserted without
        // a list, they may take over attributes from a neighbour, so the next step clears them;
        // otherwise those would stay mixed with the saved ones.
        m_direction == kRows ? store->InsertRows({m_first, m_count}, kFalse, nullptr, none)
                             : store->InsertColumns({m_first, m_count}, kFalse, nullptr, none);
        store->ClearArea(Area(m_first, m_count), kFalse);
        // The snapshot owns its runs, so it gets a copy; m_deleted must survive for another undo
        // after a redo.
        store->RestoreArea(Area(m_first, m_count).TopLeft(), RunListSnapshot(std::make_unique<AttributeRunList>(*m_deleted)));
    }
    void Redo() override
    {
        if (InterfacePtr<ITableSubStore> store = Store())
            m_direction == kRows ? store->DeleteRows({m_first, m_count}, UndoerRequest::kNotRequired)
                                 : store->DeleteColumns({m_first, m_count}, UndoerRequest::kNotRequired);
    }

private:
    int32_t m_first, m_count;
    std::unique_ptr<AttributeRunList> m_deleted;
};

// The runs of a range before a change of its attributes come back on undo.
class LineAttributesUndoer final : public LineStoreUndoer {
public:
    LineAttributesUndoer(const UIDRef& table, int32_t direction, int32_t first, int32_t count,
                         const AttributeBossList& list, std::unique_ptr<AttributeRunList> before, bool applied)
        : LineStoreUndoer(table, direction), m_first(first), m_count(count), m_list(list), m_before(std::move(before)),
          m_applied(applied)
    {
    }
    void Undo() override
    {
        InterfacePtr<ITableSubStore> store = Store();
        if (!store)
            return;
        // An apply may have added attributes the lines didn't have before, and putting the old
        // runs back would not remove those, so the range is emptied first. After a clear,
        // attributes are only missing, and restoring the old runs is enough.
        if (m_applied)
            store->ClearArea(Area(m_first, m_count), kFalse);
        store->RestoreArea(Area(m_first, m_count).TopLeft(), RunListSnapshot(std::make_unique<AttributeRunList>(*m_before)));
    }
    void Redo() override
    {
        InterfacePtr<ITableSubStore> store = Store();
        if (!store)
            return;
        UndoerRequest& none = UndoerRequest::kNotRequired;
        m_applied ? store->ApplyLineAttributes(m_direction, m_first, m_count, m_list, none)
                  : store->ClearLineAttributes(m_direction, m_first, m_count, m_list, none);
    }

private:
    int32_t m_first, m_count;
    AttributeBossList m_list;
    std::unique_ptr<AttributeRunList> m_before;
    // True when the step applied m_list, false when it cleared it; this selects the redo call and
    // whether undo empties the range first.
    bool m_applied;
};

// The first line whose list differs between two run lists (the shorter
// one's length when one is the other's start).
int32_t FirstDifference(const AttributeRunList& a, const AttributeRunList& b)
{
    // Walks both lists in steps of the shorter remaining run, so different cuts of equal lists
    // don't count as a difference. With a = X for 3 lines, then Y for 2, and b = X for 5, the
    // first step is 3, then Y meets X and the result is 3. If a were X for 3 and X for 2, the
    // result would be 5.
    int32_t at = 0;
    for (int32_t i = 0, j = 0, leftA = 0, leftB = 0;;) {
        if (leftA == 0 && i < a.CountRuns())
            leftA = a.GetRunLength(i);
        if (leftB == 0 && j < b.CountRuns())
            leftB = b.GetRunLength(j);
        // A remainder still 0 after the refill means that list has ended.
        if (leftA == 0 || leftB == 0)
            return at;
        if (!AttributeRunList::ListsEqual(a.GetRunList(i), b.GetRunList(j)))
            return at;
        const int32_t step = std::min(leftA, leftB);
        at += step;
        if ((leftA -= step) == 0)
            ++i;
        if ((leftB -= step) == 0)
            ++j;
    }
}

// Holds one entry per line of its direction, so m_runs.TotalLength() is the number of lines it
// knows. Each edit follows the same pattern: check the range, change the runs, call LinesChanged
// with the first line affected, and mark the object dirty. Leaving out LinesChanged would make
// SumLineValues answer from outdated sums.
template <int32_t Direction>
class CRowColumnAttributeList : public TableSubStoreDefaults<CZelImplementation<ITableSubStore>> {
public:
    explicit CRowColumnAttributeList(IZelUnknown* boss) : TableSubStoreDefaults(boss) {}

    void ApplyLineAttributes(int32_t direction, int32_t first, int32_t count, const AttributeBossList& list,
                             UndoerRequest& undo) override
    {
        if (direction != Direction || !InRange(first, count))
            return;
        // The old runs must be extracted before Apply overwrites them. An out-of-range request has
        // already returned, leaving neither a change nor an undo record.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<LineAttributesUndoer>(::GetUIDRef(this), Direction, first, count, list,
                                                                   m_runs.Extract(first, count), true));
        m_runs.Apply(first, count, &list);
        LinesChanged(first);
        ZelUnknownDirty();
    }
    void ClearLineAttributes(int32_t direction, int32_t first, int32_t count, const AttributeBossList& list,
                             UndoerRequest& undo) override
    {
        if (direction != Direction || !InRange(first, count))
            return;
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<LineAttributesUndoer>(::GetUIDRef(this), Direction, first, count, list,
                                                                   m_runs.Extract(first, count), false));
        m_runs.ClearOverrides(first, count, &list);
        LinesChanged(first);
        ZelUnknownDirty();
    }
    void GetLineAttributes(CellRecordRef& out, int32_t index, int32_t* run) override
    {
        // The record stays empty, as the list belongs to this store. Outside the lines the caller
        // gets a null list and a run of 0.
        out = CellRecordRef();
        const bool inside = index >= 0 && index < m_runs.TotalLength();
        out.attributes = inside ? m_runs.GetAttributesAt(index) : nullptr;
        if (run)
            *run = inside ? m_runs.GetRunRemainder(index) : 0;
    }
    void InsertRows(const LineRange& range, bool16 after, const AttributeBossList* list, UndoerRequest& undo) override
    {
        if (Direction == kRows)
            InsertEntries(range, after, list, undo);
    }
    void InsertColumns(const LineRange& range, bool16 after, const AttributeBossList* list, UndoerRequest& undo) override
    {
        if (Direction == kColumns)
            InsertEntries(range, after, list, undo);
    }
    void DeleteRows(const LineRange& range, UndoerRequest& undo) override
    {
        if (Direction == kRows)
            DeleteEntries(range, undo);
    }
    void DeleteColumns(const LineRange& range, UndoerRequest& undo) override
    {
        if (Direction == kColumns)
            DeleteEntries(range, undo);
    }
    std::unique_ptr<AreaSnapshot> SaveArea(const GridArea& area) override
    {
        const LineRange r = Lines(area);
        return std::make_unique<RunListSnapshot>(m_runs.Extract(r.first, Clamped(r)));
    }
    std::unique_ptr<AreaSnapshot> ClearArea(const GridArea& area, bool16 save) override
    {
        // Saved before the clearing, or the snapshot would hold emptied runs. No undo is recorded
        // here: the caller keeps the snapshot if it wants the content back.
        std::unique_ptr<AreaSnapshot> snapshot = save ? SaveArea(area) : nullptr;
        const LineRange r = Lines(area);
        if (Clamped(r) > 0) {
            m_runs.ClearAllOverrides(r.first, Clamped(r));
            LinesChanged(r.first);
            ZelUnknownDirty();
        }
        return snapshot;
    }
    void RestoreArea(const GridAddress& origin, const AreaSnapshot& snapshot) override
    {
        // A snapshot from another kind of store is ignored, leaving the runs untouched.
        const auto* saved = dynamic_cast<const RunListSnapshot*>(&snapshot);
        if (!saved)
            return;
        m_runs.ApplyRunList(Direction == kRows ? origin.row : origin.col, saved->Runs());
        LinesChanged(Direction == kRows ? origin.row : origin.col);
        ZelUnknownDirty();
    }
    ImplementationID GetImplementationID() override
    {
        return Direction == kRows ? kRowAttributeListImpl : kColumnAttributeListImpl;
    }

    bool16 SumLineValues(double& out, int32_t direction, ClassID cls, int32_t count, const double* fallback) override
    {
        // A count equal to the number of lines is allowed and sums them all. On refusal `out` is
        // not written.
        if (direction != Direction || count <= 0 || count > m_runs.TotalLength())
            return kFalse;
        auto kept = std::find_if(m_sums.begin(), m_sums.end(), [cls](const LineSums& s) { return s.cls == cls; });
        if (kept == m_sums.end()) {
            kept = m_sums.insert(m_sums.end(), LineSums());
            kept->cls = cls;
        }
        // The table's value stands in for every line without its own: when
        // it changes, so may every sum.
        const bool hasFallback = fallback != nullptr;
        const double fallbackValue = fallback ? *fallback : 0.0;
        // A missing fallback is kept as 0.0, so the flag is compared as well as the value. Lines
        // with their own value don't depend on the fallback, but the sums don't tell which lines
        // those are, so all are dropped.
        if (hasFallback != kept->hasFallback || !(fallbackValue == kept->fallback)) {
            kept->sums.Clear();
            kept->hasFallback = hasFallback;
            kept->fallback = fallbackValue;
        }
        // Lines are read in order, so the runs are walked once; a run's
        // value is looked up once. A line without a value adds 0, which
        // leaves a sum started at 0 the same double.
        int32_t run = -1, runEnd = 0;
        double value = 0;
        out = kept->sums.Prefix(size_t(count), [&](size_t line) {
            if (run < 0 || int32_t(line) >= runEnd) {
                if (run < 0) {
                    const auto found = m_runs.FindRun(int32_t(line));
                    run = found.first;
                    runEnd = int32_t(line) - found.second;
                } else {
                    ++run;
                }
                runEnd += m_runs.GetRunLength(run);
                const AttributeBossList* list = m_runs.GetRunList(run);
                InterfacePtr<ITableAttrReal> own(
                    static_cast<ITableAttrReal*>(list ? list->QueryByClassID(cls, ITableAttrReal::kDefaultIID) : nullptr));
                value = own ? double(own->GetValue()) : fallbackValue;
            }
            return value;
        });
        return kTrue;
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Without kept sums there is nothing to compare, so the runs are read straight in. The
        // sums never go into the stream.
        if (s->IsWriting() || m_sums.empty())
            return m_runs.ReadWrite(s);
        // Read again in place (undo, redo): the sums stand up to the first
        // line the stored runs change.
        AttributeRunList before = std::move(m_runs);
        // The moved-from list is replaced by a fresh one, so that reading starts from a known
        // empty state.
        m_runs = AttributeRunList();
        m_runs.ReadWrite(s);
        LinesChanged(FirstDifference(before, m_runs));
    }

private:
    static LineRange Lines(const GridArea& area)
    {
        return Direction == kRows ? LineRange{area.topRow, area.Rows()} : LineRange{area.leftCol, area.Cols()};
    }
    // How many lines of the range exist, starting from an unchanged r.first. With 10 lines, {8, 5}
    // gives 2 and {12, 3} gives 0; a negative start gives 0 too.
    int32_t Clamped(const LineRange& r) const
    {
        return r.first < 0 ? 0 : std::max(0, std::min(r.first + r.second, m_runs.TotalLength()) - r.first);
    }
    // Unlike Clamped, this rejects a range that runs past the end: with 10 lines, {8, 3} fails.
    // The addition is done in 64 bits so that a large count can't overflow and pass.
    bool InRange(int32_t first, int32_t count) const
    {
        return count > 0 && first >= 0 && int64_t(first) + count <= m_runs.TotalLength();
    }
    void InsertEntries(const LineRange& range, bool16 after, const AttributeBossList* list, UndoerRequest& undo)
    {
        // Only range.first is the anchor; range.second is the number of new lines. The position is
        // capped at the end, so with 10 lines {12, 1} appends at 10.
        const int32_t at = std::min(range.first + (after ? 1 : 0), m_runs.TotalLength());
        if (range.second <= 0 || at < 0)
            return;
        m_runs.Insert(at, range.second, list,
                      after ? AttributeRunList::kInheritFromBefore : AttributeRunList::kInheritFromAfter);
        LinesChanged(at);
        ZelUnknownDirty();
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<EntriesInsertedUndoer>(::GetUIDRef(this), Direction, range, after, at, list));
    }
    void DeleteEntries(const LineRange& range, UndoerRequest& undo)
    {
        if (!InRange(range.first, range.second))
            return;
        // Extracted before the deletion, as the runs are gone afterwards.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<EntriesDeletedUndoer>(::GetUIDRef(this), Direction, range.first, range.second,
                                                                   m_runs.Extract(range.first, range.second)));
        m_runs.Delete(range.first, range.second);
        // Later lines move up into the gap, so every sum reaching range.first or beyond is out of
        // date, not just those of the deleted lines.
        LinesChanged(range.first);
        ZelUnknownDirty();
    }

    void LinesChanged(int32_t from)
    {
        for (LineSums& s : m_sums)
            s.sums.Changed(size_t(std::max(0, from)));
    }

    // Running sums of line values for the table's geometry, per attribute
    // class; memory only, never stored.
    struct LineSums {
        ClassID cls = kInvalidClass;
        bool hasFallback = false;
        // Meaningful only with hasFallback set; the sums were built with this value.
        double fallback = 0;
        RunningSums sums;
    };

    AttributeRunList m_runs;
    // One entry per class ever asked for, added by SumLineValues on first use and found by linear
    // search.
    std::vector<LineSums> m_sums;
};

using CRowAttributeList = CRowColumnAttributeList<kRows>;
using CColumnAttributeList = CRowColumnAttributeList<kColumns>;

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CRowAttributeList, kRowAttributeListImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CColumnAttributeList, kColumnAttributeListImpl)
ZEL_DECLARE_INTERFACE_TYPE(ITableSubStore, IID_IROWATTRLIST)
ZEL_DECLARE_INTERFACE_TYPE(ITableSubStore, IID_ICOLUMNATTRLIST)

} // namespace gridmere
