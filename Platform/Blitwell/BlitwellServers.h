// Paint servers as cairo patterns, for the ports. Internal to the layer.
#pragma once

#include "Platform/Blitwell/BlitwellCairo.h"
#include "Platform/Blitwell/BlitwellObjects.h"

namespace blitwell {

// The server's paint in its own space (image pixels); a new pattern the
// caller destroys, or null. A constant as a mask is fully opaque.
cairo_pattern_t* ServerPattern(BlitwellObject server, bool asMask);
// The server's matrix (server space to the user space it was made for).
void ServerMatrix(BlitwellObject server, float matrix[6]);
// The composite of the list as opaque sRGB pixels; null when the process
// image has no rows.
cairo_surface_t* CompositeToSurface(ImageList& list);

} // namespace blitwell
