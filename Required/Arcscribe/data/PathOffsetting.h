// A geometry moved across its path by a distance through the offset
// service of the offset-path plug-in (its IPathOffsetter on its class
// 0x7a01, reached by ID): the offset geometry that spacing measures along.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"
#include "Required/Skirtline/plugin/SkirtlineInterfaces.h"

namespace arcscribe {

// Moves g's path by d to the left of the text's direction as seen on the
// page (so a positive d lies outside a closed path drawn clockwise), its
// range and flip kept. |d| below 1e-8 changes nothing. False, with g
// unchanged, when the service is missing or fails. joinKind: 0 miter,
// 1 round, 2 bevel.
bool OffsetGeometry(ArcscribePathGeometry& g, double d, int32_t joinKind, double miterLimit);

} // namespace arcscribe
