// The host's thread order interface (0x285) as the table answers it: a flag
// the table's text pastes clear, the UID a cell's thread is known by, and
// the row-major order of two cells' keys. Slot order is the host's.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"

namespace gridmere {

class ITableThreadOrder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x285};
    virtual bool16 GetFlag() = 0;                       // 3: true until text is pasted into the table
    virtual void SetFlag(bool16 flag) = 0;              // 4
    virtual void Reserved5() {}                         // 5
    virtual UID* GetThreadUID(UID* out, GridID key) = 0; // 6: the cell's kCellUIDAttrBoss value into out
    virtual bool16 IsBefore(GridID a, GridID b) = 0;    // 7: a before b in row-major order

protected:
    ~ITableThreadOrder() = default;
};

} // namespace gridmere
