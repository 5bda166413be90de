// The text cell content's face (IID 0xb636, the content interface with a
// text cell's slots after the base's): its parcels, placed and moved by the
// table frame's row fitting, each telling the text engine what changed.
#pragma once

#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"
#include "Required/Gridmere/grid/ITableCellContent.h"

namespace gridmere {

class ITextCellContent : public ITableCellContent {
public:
    // Allowed rotations of a parcel: bits 1 and 3 admit 0 and 180 degrees,
    // bits 0 and 2 admit 90 and 270.
    static constexpr int32_t kHorizontalRotations = 0xa;
    static constexpr int32_t kVerticalRotations = 0x5;

    virtual int32_t GetParcelCount() = 0;                                                  // 12
    virtual void InsertParcel(int32_t index) = 0;                                          // 13
    virtual void RemoveParcel(int32_t index) = 0;                                          // 14
    virtual void UpdateParcel(int32_t index, UID frame, const ZelMatrix& parcelMatrix, const ZelRect& cell,
                              const ZelRect& bounds, const ZelRect& depth, int32_t allowedRotations) = 0; // 15
    virtual void SetAllowedRotations(int32_t index, int32_t allowedRotations) = 0;          // 16
    virtual void SetParcelBounds(int32_t index, const ZelRect& cell, const ZelRect& bounds) = 0; // 17
    virtual void SetParcelBoundsKeepEnd(int32_t index, const ZelRect& bounds) = 0;          // 18
    virtual void MoveParcel(int32_t index, ZelReal dx, ZelReal dy) = 0;                     // 19
    virtual double GetUnrotatedHeight(int32_t index) = 0;                                   // 20
    virtual double Reserved21() { return 0; }                                               // 21
    virtual bool16 GetParcelAcceptingInvals(int32_t index) = 0;                             // 22
    virtual UID GetFrameUID(int32_t index) = 0;                                             // 23

protected:
    ~ITextCellContent() = default;
};

} // namespace gridmere
