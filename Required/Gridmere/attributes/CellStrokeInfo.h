// The stroke settings of some edges of an area, as they pass between the
// table's suites, commands and stores: which edges, which values are given,
// and the values. Only the values whose bit is in the value mask count.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/ZelGeometry.h"

namespace gridmere {

struct CellStrokeInfo {
    enum Edge : uint32_t {
        kLeftEdge = 0x1,
        kRightEdge = 0x2,
        kTopEdge = 0x4,
        kBottomEdge = 0x8,
        kInnerHorizontal = 0x10,
        kInnerVertical = 0x20,
        kAllEdges = 0x3f,
    };
    enum Value : uint32_t {
        kWeight = 0x1,
        kColor = 0x2,
        kStrokeType = 0x4,
        kTint = 0x8,
        kOverprint = 0x10,
        kAllValues = 0x1f,
    };

    uint32_t edges = 0;
    uint32_t valueMask = 0;
    ZelReal weight = 0.0;
    UID color = kInvalidUID;
    ZelReal tint = 100.0;
    bool16 overprint = kFalse;
    int32_t strokeType = 1; // Solid
};

} // namespace gridmere
