// ITableTargetObserver (IID 0xb623): an object that remembers an area of a
// table (a selection's target, a suite sequence's tracked area) and hears of
// the table's grid edits through the table's observer list. Declared in its
// slot order; the table selection's observer is TableSelection.cpp's.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"

class AttributeBossList;

#include <utility>

namespace gridmere {

class IGridmere;

class ITableTargetObserver : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb623};
    using Range = std::pair<int32_t, int32_t>; // {at, count}

    virtual IGridmere* QueryTable() = 0;                  // 3
    virtual UIDRef GetTableRef() = 0;                     // 4
    virtual void SetArea(const GridArea& area) = 0;       // 5
    virtual GridArea GetArea() = 0;                       // 6
    virtual void RowsInserted(const Range& rows) = 0;     // 7
    virtual void ColumnsInserted(const Range& cols) = 0;  // 8
    virtual void RowsDeleted(const Range& rows) = 0;      // 9
    virtual void ColumnsDeleted(const Range& cols) = 0;   // 10
    virtual void Clear() = 0;                             // 11
    virtual void Detach() = 0;                            // 12
    virtual void Attach(const UIDRef& table) = 0;         // 13
    virtual void Reserved14() {}                          // 14
    // 15: whether grid edits move the remembered area (a selection's
    // observer: yes).
    virtual bool16 CanAdjustArea() { return kTrue; }
    // 16-21: the selection hooks of the text selection's observer (its
    // suite extension calls them). Hook A: the selection changed, so the
    // observer watches the table the selection now targets.
    virtual void SelectionChanged(int32_t, int32_t) {}
    virtual void SelectionHookB(int32_t, int32_t) {}
    virtual int32_t SelectionHookC() { return 0; }
    virtual void SelectionHookD() {}
    virtual void SelectionHookE() {}
    virtual void SelectionHookF(int32_t, int32_t, int32_t, int32_t, int32_t) {}

protected:
    ~ITableTargetObserver() = default;
};

// ICellAttributeSuite (IID 0xb628) on a selection: the distinct attribute
// values of the selected cells (one: common, more: mixed), and the notices
// that make it gather them again.
class ICellAttributeSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb628};
    using Range = std::pair<int32_t, int32_t>;

    virtual int32_t CountValues(ClassID cls) = 0;                          // 3
    virtual IZelUnknown* QueryValue(int32_t n, ClassID cls, ZelIID iid) = 0; // 4
    virtual void RowsInserted(const Range& rows) = 0;                      // 5
    virtual void ColumnsInserted(const Range& cols) = 0;                   // 6
    virtual void RowsDeleted(const Range& rows) = 0;                       // 7
    virtual void ColumnsDeleted(const Range& cols) = 0;                    // 8
    virtual void CellsMerged(const GridArea& area) = 0;                    // 9
    virtual void CellUnmerged(const GridArea& area) = 0;                   // 10
    virtual void TableChanged() = 0;                                       // 11
    virtual void AreaAttributesChanged() = 0;                              // 12
    virtual void Invalidate() = 0;                                         // 13: drops what was gathered
    virtual bool16 IsValid() = 0;                                          // 14
    virtual uint32_t GetStamp() = 0;                                       // 15: when last gathered
    // 16: the classes with one value go into `common`, the first value of
    // each mixed class into `mixed` (when given).
    virtual void CopyToAttributeLists(AttributeBossList* common, AttributeBossList* mixed) = 0;

protected:
    ~ICellAttributeSuite() = default;
};

} // namespace gridmere
