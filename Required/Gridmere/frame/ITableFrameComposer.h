// ITableFrameComposer (IID 0xb641) on the table frame: fits the table's rows
// into the story's parcels from the frame's first row on, laying out the
// damaged rows and writing their heights into the table (without undo).
#pragma once

#include "Platform/Public/ITextParcels.h"

namespace gridmere {

class ITableFrameComposer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb641};
    // 3: the rows placed in the frame. textIndex is where the story's
    // composer stands, rowCharIndex the character of the frame's first row;
    // (position, y) the place in the parcel model the frame starts from.
    virtual int32_t Compose(int32_t textIndex, int32_t rowCharIndex, IParcelModel* parcels, int32_t position,
                            ZelReal y, int32_t* parcelIndexOut, ZelRect* frameBounds, bool16* placedFlag,
                            bool16* oldRowsFlag) = 0;

protected:
    ~ITableFrameComposer() = default;
};

} // namespace gridmere
