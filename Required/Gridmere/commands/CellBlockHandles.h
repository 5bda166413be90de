// The cell blocks that Restore Table Cells gives back to a table travel in
// its 32-bit integer data as a handle of the plug-in's own handle table,
// never as an address: a handle that is stale, already taken or names
// something else finds nothing, so the command fails instead of reaching
// freed or foreign memory. The table lives behind a utility of the plug-in
// (ICellBlockHandles on the utilities), so every caller reaches the one
// table the command reads.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/HandleTable.h"
#include "Required/Gridmere/grid/CellBlock.h"

#include <memory>
#include <vector>

namespace gridmere {

using CellBlockList = std::vector<std::unique_ptr<CellBlock>>;

class ICellBlockHandles : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x104f0};
    // 3: the blocks held under a new handle (0 when none could be made).
    virtual win32::Handle32 Hold(CellBlockList blocks) = 0;
    // 4: the blocks of the handle, taken out of the table (the handle goes
    // stale); null for a handle that names no block list.
    virtual std::unique_ptr<CellBlockList> Take(win32::Handle32 handle) = 0;

protected:
    ~ICellBlockHandles() = default;
};

inline win32::Handle32 HoldCellBlocks(CellBlockList blocks)
{
    Utils<ICellBlockHandles> handles;
    return handles ? handles->Hold(std::move(blocks)) : 0;
}

inline std::unique_ptr<CellBlockList> TakeCellBlocks(win32::Handle32 handle)
{
    Utils<ICellBlockHandles> handles;
    return handles ? handles->Take(handle) : nullptr;
}

} // namespace gridmere
