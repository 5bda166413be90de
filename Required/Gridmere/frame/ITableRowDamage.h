// ITableRowDamage (IID 0xb640) on the table: the layout state of each row
// (0 laid out, 1 changed, 2 new). Declared in its slot order for the table's
// edits; the record itself comes with the row layout.
#pragma once

#include "Platform/Public/IZelUnknown.h"

namespace gridmere {

class IGridmere;

class ITableRowDamage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb640};
    virtual bool16 HasDamage() = 0;                              // 3
    virtual void ClearRow(int32_t row) = 0;                      // 4
    virtual bool16 IsRowChanged(int32_t row) = 0;                // 5
    virtual bool16 IsRowNew(int32_t row) = 0;                    // 6
    virtual int32_t FirstDamagedRow() = 0;                       // 7: the row count when none
    virtual int32_t LastDamagedRow() = 0;                        // 8: -1 when none
    virtual void MarkRowsNew(int32_t row, int32_t count) = 0;     // 9
    virtual void MarkRowsChanged(int32_t row, int32_t count) = 0; // 10
    virtual bool16 IsSuspended() = 0;                            // 11
    virtual void SetSuspended(bool16 suspended) = 0;             // 12
    virtual IGridmere* QueryGridmere() = 0;                      // 13
    virtual void InsertRows(int32_t row, int32_t count) = 0;     // 14
    virtual void DeleteRows(int32_t row, int32_t count) = 0;     // 15

protected:
    ~ITableRowDamage() = default;
};

} // namespace gridmere
