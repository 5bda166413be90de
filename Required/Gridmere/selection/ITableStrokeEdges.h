// The stroke edges a selection works on (ITableStrokeEdges 0xb646 on
// kTableTargetSelectionBoss) and the area selector that selects through a
// command (ITableAreaSelector 0xb656 on kTableSelectionBoss), in their slot
// order. Edge bits are CellStrokeInfo's: 0x1 left, 0x2 right, 0x4 top, 0x8
// bottom, 0x10 the lines between rows, 0x20 between columns.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IZelUnknown.h"

namespace gridmere {

class ITableStrokeEdges : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb646};
    // 3: the chosen edges, 0x3f until set; under the Japanese feature set,
    // in a table whose story runs vertically, turned to where the user sees
    // them (the inner lines trade, top becomes left, bottom right, left
    // bottom, right top).
    virtual uint32_t GetChosenEdges() = 0;
    // 4: a change is stored and, when asked, told as a selection change.
    virtual void SetChosenEdges(uint32_t edges, bool16 notify) = 0;
    // 5: when the selected area or the edges it offers changed since the
    // last refresh, the offered edges become the chosen ones (untold) and
    // the attribute report is dropped.
    virtual void Refresh() = 0;

protected:
    ~ITableStrokeEdges() = default;
};

class ITableAreaSelector : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb656};
    // 3: selects the area of the table through the table-area utility
    // command (its first flag as given); the command's result is dropped.
    virtual void SelectArea(IZelUnknown* table, GridArea area, int16_t flag) = 0;

protected:
    ~ITableAreaSelector() = default;
};

} // namespace gridmere
