// ITableFrameList (IID 0xb651) on the table: which table frame starts at
// which row, and the row characters of the table in its story. Declared in
// its slot order for the table's listeners; the frame list itself comes
// with the table frames.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"

#include <memory>
#include <utility>
#include <vector>

namespace gridmere {

class ITableLayout;

// (row, frame) pairs of the rows that start a frame.
using FrameSnapshot = std::vector<std::pair<int32_t, UID>>;

class ITableFrameList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb651};
    virtual void DamageArea(const GridArea& area) = 0;                                 // 3
    virtual void DamageRows(int32_t row, int32_t count, bool16 noPrevious) = 0;         // 4
    virtual void DamageRow(int32_t row) = 0;                                           // 5
    virtual UID GetFrameForRow(int32_t row) = 0;                                       // 6
    virtual ITableLayout* QueryLayoutForRow(int32_t row) = 0;                          // 7
    virtual void ClearFrames() = 0;                                                    // 8
    virtual void TouchRowCharacter(int32_t row) = 0;                                   // 9
    virtual void InsertRows(int32_t row, int32_t count, bool16 noText) = 0;            // 10
    virtual void DeleteRows(int32_t row, int32_t count, bool16 noText) = 0;            // 11
    virtual void FrameComposed(ITableLayout* layout) = 0;                              // 12
    virtual std::unique_ptr<FrameSnapshot> Snapshot(int32_t row, int32_t count) = 0;   // 13: the caller owns it
    virtual void Restore(const FrameSnapshot& snapshot) = 0;                           // 14

protected:
    ~ITableFrameList() = default;
};

} // namespace gridmere
