// The five effects that set a glyph on a path: each gives the glyph's
// matrix at the path's direction there and moves a point of the glyph to its
// place. Rainbow turns the glyph with the path; Skew shears it upright;
// 3D Ribbon shears it and leaves it unturned beside its anchor; StairStep
// undoes the glyph's own turn and steps it along unturned; Gravity shears
// it away from the centre of the path item's bounds.
#pragma once

#include "Platform/Public/ZelMatrix.h"

#include <memory>

namespace arcscribe {

class ArcscribeEffect {
public:
    virtual ~ArcscribeEffect() = default;
    // Sets m (which holds the glyph's own matrix on the way in) for the
    // direction angle (degrees) at the anchor.
    virtual void GlyphMatrix(ZelMatrix& m, double angle, const ZelPoint& anchor) const = 0;
    // Where p, given relative to the glyph origin, goes.
    virtual ZelPoint PlacePoint(const ZelPoint& origin, const ZelPoint& p, const ZelMatrix& m, double angle,
                                const ZelPoint& anchor) const = 0;
};

// The effect of kind 1-5 (ArcscribeEffectKind); null for any other kind.
// Only the horizontal rules exist: every caller passes vertical false.
// boundsCentre is the centre of the path item's bounds (Gravity's).
std::unique_ptr<ArcscribeEffect> MakeArcscribeEffect(int32_t kind, bool vertical, bool flip, const ZelPoint& boundsCentre);

} // namespace arcscribe
