// GridIDs: the stable identity of a cell, block number x 256 + slot. A
// pool (IGridAddressPool, class 0xb617) holds the present addresses of 256
// GridIDs, each row as an offset from a base row that the allocator keeps
// for the pool; the table's allocator (IGridIDAllocator, class 0xb60a)
// knows every pool, its base and row bounds, and which pools still have
// room, and shifts a pool's base when a row edit lies wholly before its
// rows; the cell list keeps each cell's GridID (ICellGridIDs).
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Undoer.h"

#include <vector>

namespace gridmere {

// One vector of GridIDs per row, by column.
using GridIDRows = std::vector<std::vector<GridID>>;

constexpr int32_t kGridIDPoolSlots = 256;
constexpr int32_t kLastGridIDBlock = 0xfffffe;

// A pool's rows are offsets from its base: its callers (the allocator)
// add and subtract the base.
class IGridAddressPool : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb609};
    virtual int32_t TakeSlot(const GridAddress& at) = 0;                 // 3: the pool is not full
    virtual void FreeSlot(int32_t slot) = 0;                             // 4
    virtual void TakeSlotAt(int32_t slot, const GridAddress& at) = 0;    // 5: the slot is free
    virtual void GetSlotAddress(GridAddress& out, int32_t slot) = 0;     // 6
    virtual bool16 IsFull() = 0;                                         // 7
    virtual bool16 IsEmpty() = 0;                                        // 8
    virtual void InsertRows(int32_t at, int32_t count) = 0;              // 9
    virtual void InsertColumns(int32_t at, int32_t count) = 0;           // 10
    virtual void DeleteRows(int32_t at, int32_t count) = 0;              // 11
    virtual void DeleteColumns(int32_t at, int32_t count) = 0;           // 12
    // 13: the lowest row offset in use becomes 0; answers that offset and
    // the highest one after the shift (0 and -1 for an empty pool).
    virtual void TightenRows(int32_t& lowest, int32_t& highest) = 0;

protected:
    ~IGridAddressPool() = default;
};

class IGridIDAllocator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb60d};
    virtual void NewGridID(GridID& out, const GridAddress& at) = 0;          // 3
    virtual GridIDRows NewGridIDs(const GridArea& area) = 0;                 // 4: row by row
    virtual void FreeGridID(GridID id) = 0;                                  // 5
    virtual void FreeGridIDs(const GridIDRows& ids) = 0;                     // 6
    virtual void ReuseGridID(GridID id, const GridAddress& at) = 0;          // 7
    virtual void ReuseGridIDs(const GridAddress& origin, const GridIDRows& ids) = 0; // 8
    virtual void GetGridAddress(GridAddress& out, GridID id) = 0;            // 9
    virtual void InsertRows(int32_t at, int32_t count) = 0;                  // 10
    virtual void InsertColumns(int32_t at, int32_t count) = 0;               // 11
    virtual void DeleteRows(int32_t at, int32_t count) = 0;                  // 12
    virtual void DeleteColumns(int32_t at, int32_t count) = 0;               // 13
    virtual void DeletePools() = 0;                                          // 14: through a command
    virtual void DeletePools(UndoerRequest& undo) = 0;                       // 15: directly

protected:
    ~IGridIDAllocator() = default;
};

class ICellGridIDs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb608};
    // 3: kInvalidGridID when the cell's row has none.
    virtual void GetCellGridID(GridID& out, const GridAddress& at) = 0;
    // 4: the IDs go to (row, column), (row, column + 1) ...
    virtual void PutCellGridIDs(int32_t row, int32_t column, std::vector<GridID> ids) = 0;
    // 5: the area's IDs taken out of their records, row by row.
    virtual GridIDRows TakeCellGridIDs(const GridArea& area) = 0;

protected:
    ~ICellGridIDs() = default;
};

} // namespace gridmere
