// A geometry moved across its path by a distance through the offset
// service of the offset-path plug-in (class and IID 0x7a01), reached by ID:
// the offset geometry that spacing measures along. The interface is
// declared here by its ID and slot order.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"

namespace arcscribe {

class IPathOffsetter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7a01};
    // 3: 0 when it ran; the contours of source at distance into result.
    virtual int32_t OffsetContour(IPathGeometry* source, PathOutlineInfo* result, const ZelReal& distance, int32_t mode,
                                  int32_t joinKind, int32_t endKind, const ZelReal& miterLimit, int16_t compound) = 0;

protected:
    ~IPathOffsetter() = default;
};

constexpr ClassID kPathOffsetterBoss{0x7a01};

// Moves g's path by d to the left of the text's direction as seen on the
// page (so a positive d lies outside a closed path drawn clockwise), its
// range and flip kept. |d| below 1e-8 changes nothing. False, with g
// unchanged, when the service is missing or fails. joinKind: 0 miter,
// 1 round, 2 bevel.
bool OffsetGeometry(ArcscribePathGeometry& g, double d, int32_t joinKind, double miterLimit);

} // namespace arcscribe
