// ITableSubStore (IID 0xb60e): what every store that keeps something per
// row, column or cell of a table answers, so that the table's edits move
// every store's data with its rows and columns, save and restore areas and
// delete the stores' storage without knowing what each holds. An operation
// that does not concern a store does nothing (queries answer an empty
// CellRecordRef, no snapshot or 0) and records no undo.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/VOS.h"

#include <memory>
#include <utility>

namespace gridmere {

// The record holding a cell (held while the value lives) and the attribute
// list of the cell (null when it has none), valid while the record is held;
// for rows and columns the store's list, without a record.
struct CellRecordRef {
    VOSObjectHolder record;
    const AttributeBossList* attributes = nullptr;
};

// A store's data over an area, owned by the caller and given back to
// RestoreArea of the same kind of store.
class AreaSnapshot {
public:
    virtual ~AreaSnapshot() = default;
    // Told before the snapshot is restored into a table, possibly of another
    // database: the snapshot moves what it refers to there.
    virtual void MoveToTable(const UIDRef& source, const UIDRef& target) = 0;
};

// {first, count} of rows or columns.
using LineRange = std::pair<int32_t, int32_t>;

enum LineDirection : int32_t { kRows = 0, kColumns = 1 };

class ITableSubStore : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb60e};

    virtual void ApplyCellAttributes(const GridArea& area, const AttributeBossList& list, UndoerRequest& undo) = 0; // 3
    virtual void ApplyLineAttributes(int32_t direction, int32_t first, int32_t count, const AttributeBossList& list,
                                     UndoerRequest& undo) = 0; // 4
    virtual void ClearCellAttributes(const GridArea& area, const AttributeBossList& list, UndoerRequest& undo) = 0; // 5
    virtual void ClearLineAttributes(int32_t direction, int32_t first, int32_t count, const AttributeBossList& list,
                                     UndoerRequest& undo) = 0; // 6
    // 7: when `uniform` is given, a block from the cell on that shares its list.
    virtual void GetCellAttributes(CellRecordRef& out, const GridAddress& at, GridArea* uniform) = 0;
    // 8: when `run` is given, how many indices from `index` on share the list.
    virtual void GetLineAttributes(CellRecordRef& out, int32_t index, int32_t* run) = 0;
    virtual void InsertRows(const LineRange& range, bool16 after, const AttributeBossList* list, UndoerRequest& undo) = 0; // 9
    virtual void InsertColumns(const LineRange& range, bool16 after, const AttributeBossList* list, UndoerRequest& undo) = 0; // 10
    virtual void DeleteRows(const LineRange& range, UndoerRequest& undo) = 0;    // 11
    virtual void DeleteColumns(const LineRange& range, UndoerRequest& undo) = 0; // 12
    virtual void CellsMerged(const GridArea& area, UndoerRequest& undo) = 0;     // 13
    virtual void CellUnmerged(const GridArea& area, UndoerRequest& undo) = 0;    // 14
    virtual std::unique_ptr<AreaSnapshot> SaveArea(const GridArea& area) = 0;    // 15
    virtual std::unique_ptr<AreaSnapshot> ClearArea(const GridArea& area, bool16 save) = 0; // 16
    virtual void RestoreArea(const GridAddress& origin, const AreaSnapshot& snapshot) = 0;  // 17
    virtual ImplementationID GetImplementationID() = 0;                          // 18
    virtual void SetTable(UID table) = 0;                                        // 19
    virtual void DeleteStorage() = 0;                                            // 20: through a command
    virtual void DeleteStorage(UndoerRequest& undo) = 0;                         // 21: directly
    // 22: a line store's sum over lines 0 .. count - 1 (0 < count <= its
    // lines) of the value of class `cls` (through ITableAttrReal): a line's
    // own, else `fallback` (none: the line adds nothing), added in line
    // order. The store keeps the running sums in memory, brought up to date
    // from the first line its edits (or a read of its data) changed, so a
    // sum costs the lines changed since it was last asked. False: the store
    // keeps no such lines, `out` untouched.
    virtual bool16 SumLineValues(double& out, int32_t direction, ClassID cls, int32_t count, const double* fallback) = 0;

protected:
    ~ITableSubStore() = default;
};

// The base of stores that answer only some operations: the rest do nothing.
template <class Base>
class TableSubStoreDefaults : public Base {
public:
    using Base::Base;
    void ApplyCellAttributes(const GridArea&, const AttributeBossList&, UndoerRequest&) override {}
    void ApplyLineAttributes(int32_t, int32_t, int32_t, const AttributeBossList&, UndoerRequest&) override {}
    void ClearCellAttributes(const GridArea&, const AttributeBossList&, UndoerRequest&) override {}
    void ClearLineAttributes(int32_t, int32_t, int32_t, const AttributeBossList&, UndoerRequest&) override {}
    void GetCellAttributes(CellRecordRef& out, const GridAddress&, GridArea*) override { out = CellRecordRef(); }
    void GetLineAttributes(CellRecordRef& out, int32_t, int32_t*) override { out = CellRecordRef(); }
    void InsertRows(const LineRange&, bool16, const AttributeBossList*, UndoerRequest&) override {}
    void InsertColumns(const LineRange&, bool16, const AttributeBossList*, UndoerRequest&) override {}
    void DeleteRows(const LineRange&, UndoerRequest&) override {}
    void DeleteColumns(const LineRange&, UndoerRequest&) override {}
    void CellsMerged(const GridArea&, UndoerRequest&) override {}
    void CellUnmerged(const GridArea&, UndoerRequest&) override {}
    std::unique_ptr<AreaSnapshot> SaveArea(const GridArea&) override { return nullptr; }
    std::unique_ptr<AreaSnapshot> ClearArea(const GridArea&, bool16) override { return nullptr; }
    void RestoreArea(const GridAddress&, const AreaSnapshot&) override {}
    void SetTable(UID) override {}
    void DeleteStorage() override {}
    void DeleteStorage(UndoerRequest& undo) override
    {
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<NullUndoer>());
    }
    bool16 SumLineValues(double&, int32_t, ClassID, int32_t, const double*) override { return kFalse; }
};

} // namespace gridmere
