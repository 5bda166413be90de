// The table selection's interfaces, in their slot order: the targeted table
// and area (ITableTarget 0xb617), the selected cells with their anchor and
// area algorithms (ITableSelection 0xb618) and the keyboard steps
// (ITableNavigationSuite 0xb65e). The selection classes: 0xb62a (base),
// 0xb616 (with the target), 0xb605 (the concrete table selection).
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"

namespace gridmere {

class IGridmere;

constexpr ClassID kTableSelectionBaseBoss{0xb62a};
constexpr ClassID kTableTargetSelectionBoss{0xb616};
constexpr ClassID kTableSelectionBoss{0xb605};

// The table and area a selection (or a script proxy) targets. Changing the
// table moves the boss's ITableTargetObserver over to it (Detach before the
// change, Attach after), so the observer always watches the targeted table.
class ITableTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb617};
    virtual void SetTableRef(const UIDRef& table) = 0; // 3
    virtual void SetTable(IZelUnknown* table) = 0;     // 4: by the object's UIDRef
    virtual IGridmere* QueryTable() = 0;               // 5: one reference; null when none
    virtual UIDRef GetTableRef() = 0;                  // 6
    virtual void SetArea(const GridArea& area) = 0;    // 7: no notification
    virtual const GridArea& GetArea() = 0;             // 8

protected:
    ~ITableTarget() = default;
};

// The table side of the host's text selection (on its class 0x2c0): the
// cell its text begins in, and the text of a cell selected by placement.
class ITableTextSelection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb63e};
    // 3: selects text of the cell (s its text's start, e the position of its
    // end): placement 0 a caret at s, 1 at e, 3 at s + offset (the whole
    // text when that is outside [s, e]), 4 from s to s + offset (whole when
    // offset < 0 or s + offset >= e), 5 from max(s, s + offset) to e, any
    // other the whole text. kind is carried for the host and changes nothing.
    virtual void SelectCellText(IGridmere* table, const GridAddress& cell, int32_t placement, int32_t kind,
                                int32_t offset) = 0;
    virtual bool16 IsInTableCell() = 0;  // 4: a table and a cell are targeted
    virtual UIDRef GetTableRef() = 0;    // 5
    virtual GridArea GetArea() = 0;      // 6
    virtual void Reserved7() {}          // the text units of the selection's ends
    virtual void Reserved8() {}
    virtual int32_t GetSelectionStart() = 0; // 9: the selected text's start (0 without one)
    virtual int32_t GetSelectionEnd() = 0;   // 10

protected:
    ~ITableTextSelection() = default;
};

// The selected cells. Modes of Select and ComputeArea: 0 the area replaces
// the selection, 1 extends from the anchor cell to it (shift-extension), 2
// grows the selection over it and moves the anchor to its first cell.
class ITableSelection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb618};
    virtual void Select(IGridmere* table, const GridArea& area, int32_t mode, bool16 scroll, bool16 notify) = 0; // 3
    virtual void SelectAll(bool16 notify) = 0;                                                               // 4
    virtual void Deselect(bool16 notify) = 0;                                                                // 5
    virtual void SelectRows(int32_t firstRow, int32_t count, IGridmere* table, bool16 anchorAtStart, bool16 scroll,
                            bool16 notify) = 0;                                                              // 6
    virtual void SelectColumns(int32_t firstColumn, int32_t count, IGridmere* table, bool16 anchorAtStart,
                               bool16 scroll, bool16 notify) = 0;                                            // 7
    virtual void SetRememberedValue(int32_t value) = 0;                                                      // 8
    virtual GridArea GetArea() = 0;                                                                          // 9
    virtual GridSpan GetTableSpan() = 0;                                                                     // 10: (0, 0) without a table
    virtual int32_t GetRememberedValue() = 0;                                                                // 11
    virtual GridAddress GetAnchor() = 0;                                                                     // 12
    virtual GridArea ComputeArea(IGridmere* table, const GridArea& area, GridAddress cell, int32_t mode) = 0; // 13
    virtual void ScrollIntoView(IGridmere* table, const GridArea& area) = 0;                                 // 14
    virtual void ScrollSelectionIntoView() = 0;                                                              // 15
    virtual void ReleaseViewHook() = 0;                                                                      // 16
    virtual void Reserved17() {}                                                                             // 17
    // 18-23: the selection hooks the suite extension forwards; A puts the
    // anchor back on a cell after the selection changed under it.
    virtual void ValidateAnchor(int32_t, int32_t) = 0;  // 18 (A)
    virtual void SelectionHookB(int32_t, int32_t) {}    // 19
    virtual int32_t SelectionHookC() { return 0; }      // 20
    virtual void SelectionHookD() {}                    // 21
    virtual void SelectionHookE() {}                    // 22
    virtual void SelectionHookF(int32_t, int32_t, int32_t, int32_t, int32_t) {} // 23

protected:
    ~ITableSelection() = default;
};

// One keyboard step inside a table (types 1 to 12 of TableMoves.h; kind 0
// moves, 1 and 2 extend) and what it remembers between steps along one axis.
class ITableNavigationSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb65e};
    virtual void Navigate(int32_t type, int32_t kind) = 0;                                              // 3
    virtual int32_t GetLastType() = 0;                                                                  // 4
    virtual void SetLastType(int32_t type) = 0;                                                         // 5
    virtual void Reserved6() {}                                                                         // 6
    virtual void ApplyNavigation(IGridmere* table, const GridArea& area, int32_t kind, int32_t type) = 0; // 7
    // 8 (hook A): a selection change that no step caused forgets the
    // remembered area and the last type.
    virtual int32_t SelectionChanged() = 0;
    virtual void SelectionHookB(int32_t, int32_t) {}                            // 9
    virtual int32_t SelectionHookC() { return 0; }                              // 10
    virtual void SelectionHookD() {}                                            // 11
    virtual void SelectionHookE() {}                                            // 12
    virtual void SelectionHookF(int32_t, int32_t, int32_t, int32_t, int32_t) {} // 13
    // The reference kept across steps (kZeroGridArea when none).
    virtual GridArea GetRememberedArea() = 0; // 14

protected:
    ~ITableNavigationSuite() = default;
};

} // namespace gridmere
