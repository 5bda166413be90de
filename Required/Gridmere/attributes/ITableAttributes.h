// ITableAttributes (IID 0xb645): every attribute change of a table. It
// stores nothing per row, column or cell itself: each change goes to every
// attribute store and grid listener of the table's registry, with undo
// records, and is announced to the table's observers. The table-level list
// lives in the table's ITableAttrList.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"

#include <memory>
#include <utility>

namespace gridmere {

// {start, count} of rows or columns.
using TableRange = std::pair<int32_t, int32_t>;

class ITableAttributes : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb645};
    // Requests may be null (no undo wanted).
    virtual void ApplyRowAttributes(const TableRange& rows, const AttributeBossList* list, UndoerRequest* undo) = 0; // 3
    virtual void ClearRowAttributes(const TableRange& rows, const AttributeBossList* list, UndoerRequest* undo) = 0; // 4
    virtual void SetRowHeight(const TableRange& rows, const ZelReal& height, UndoerRequest* undo) = 0;              // 5
    virtual void ApplyColumnAttributes(const TableRange& columns, const AttributeBossList* list, UndoerRequest* undo) = 0; // 6
    virtual void ClearColumnAttributes(const TableRange& columns, const AttributeBossList* list, UndoerRequest* undo) = 0; // 7
    virtual void SetColumnWidth(const TableRange& columns, const ZelReal& width, UndoerRequest* undo) = 0;             // 8
    virtual void ApplyCellAttributes(const GridArea& area, const AttributeBossList* list, UndoerRequest* undo) = 0;   // 9
    virtual void ClearCellAttributes(const GridArea& area, const AttributeBossList* list, UndoerRequest* undo) = 0;   // 10
    virtual void ApplyCellStrokes(const GridArea& area, const CellStrokeInfo& stroke, UndoerRequest* undo) = 0;       // 11
    virtual void ApplyCellStrokesUnflagged(const GridArea& area, const CellStrokeInfo& stroke, UndoerRequest* undo) = 0; // 12
    virtual int32_t GetChangeCount() = 0;                                                                            // 13
    virtual void SetChangeMark(bool16 mark) = 0;                                                                     // 14
    virtual void ApplyTableAttributes(const AttributeBossList* list) = 0;                                            // 15
    virtual void ClearTableAttributes(const AttributeBossList* list) = 0;                                            // 16
    virtual void ClearAllTableAttributes() = 0;                                                                      // 17
    virtual void SetDefaultsUID(UID defaults) = 0;                                                                   // 18
    virtual UID GetDefaultsUID() = 0;                                                                                // 19

protected:
    ~ITableAttributes() = default;
};

// The table's observer list (IID 0xb605) and its two grid listeners (IIDs
// 0xb620 and 0xb630), in their slot order; the table carries them once its
// observers and listeners are built.
class ITableTargetObserver;

class ITableObservers : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb605};
    virtual void AddObserver(ITableTargetObserver* observer) = 0;        // 3
    virtual void RemoveObserver(ITableTargetObserver* observer) = 0;     // 4
    virtual void RowsInserted(const TableRange& rows) = 0;               // 5
    virtual void ColumnsInserted(const TableRange& columns) = 0;         // 6
    virtual void RowsDeleted(const TableRange& rows) = 0;                // 7
    virtual void ColumnsDeleted(const TableRange& columns) = 0;          // 8
    virtual void CellsMerged(const GridArea& area) = 0;                  // 9
    virtual void CellUnmerged(const GridArea& area) = 0;                 // 10
    virtual void RowAttributesChanged(const TableRange& rows) = 0;       // 11
    virtual void ColumnAttributesChanged(const TableRange& columns) = 0; // 12
    virtual void CellAttributesChanged(const GridArea& area) = 0;        // 13
    virtual void TableGoingAway() = 0;                                   // 14

protected:
    ~ITableObservers() = default;
};

class ITableGridListener : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb620};
    virtual void RowsInserted(const TableRange& rows, UndoerRequest& undo) = 0;        // 3
    virtual void ColumnsInserted(const TableRange& columns, UndoerRequest& undo) = 0;  // 4
    virtual void RowsDeleted(const TableRange& rows, UndoerRequest& undo) = 0;         // 5
    virtual void ColumnsDeleted(const TableRange& columns, UndoerRequest& undo) = 0;   // 6
    virtual void CellsMerged(const GridArea& area, UndoerRequest& undo) = 0;           // 7
    virtual void CellUnmerged(const GridArea& area, UndoerRequest& undo) = 0;          // 8
    virtual void RowAttributesChanged(const TableRange& rows, const AttributeBossList* list, UndoerRequest& undo) = 0; // 9
    virtual void ColumnAttributesChanged(const TableRange& columns, const AttributeBossList* list,
                                         UndoerRequest& undo) = 0; // 10
    virtual void CellAttributesChanged(const GridArea& area, const AttributeBossList* list, UndoerRequest& undo) = 0; // 11

protected:
    ~ITableGridListener() = default;
};

// The attribute list that attribute commands carry (IID 0xb604).
class IAttributeListCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb604};
    // 3: keeps a duplicate of the list (the previous one goes) and answers it.
    virtual const AttributeBossList* SetAttributes(const AttributeBossList* list) = 0;
    virtual const AttributeBossList* GetAttributes() = 0; // 4

protected:
    ~IAttributeListCmdData() = default;
};

// A table's table-level attributes and defaults reference, carried from one
// table (and document) to another.
class TableAttrSnapshot {
public:
    void Capture(IZelUnknown* table);
    // References made valid in the target database (the defaults object and
    // the list's swatches copied there); nothing when both are the same.
    void MoveToDatabase(IDataBase* source, IDataBase* target);
    void ApplyTo(IZelUnknown* table) const;

    UID GetDefaultsUID() const { return m_defaults; }
    const AttributeBossList* GetList() const { return m_list.get(); }

private:
    UID m_defaults = kInvalidUID;
    std::unique_ptr<AttributeBossList> m_list;
    // The table whose list had no stored section when captured: applied to
    // that table again, the list's section is taken away, not left empty.
    UIDRef m_unstoredIn;
};

} // namespace gridmere
