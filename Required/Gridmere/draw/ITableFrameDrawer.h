// ITableFrameDrawer (IID 0xb603, on the table frame 0xb651): draws the rows
// a frame shows in numbered passes (-1 fills and strokes, 0 the cells'
// text, then every pass an adornment asks for), walks the frame's cells'
// parcels, and drops its cached fill and stroke batches when the frame's
// geometry changes.
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/ZelGeometry.h"

namespace gridmere {

class ITableFrameDrawer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb603};
    // 3: clip null draws everything and reports the table's structure to a
    // port that takes it.
    virtual void Draw(GraphicsData* gd, int32_t drawFlags, const ZelRect* clip) = 0;
    // 4: hands the walk to parcel 0 of every cell of the frame unless flags
    // has bit 1 (2).
    virtual int32_t Walk(void* argument, IZelUnknown* visitor, int32_t flags) = 0;
    virtual void Invalidate() = 0; // 5: both batches dropped

protected:
    ~ITableFrameDrawer() = default;
};

} // namespace gridmere
