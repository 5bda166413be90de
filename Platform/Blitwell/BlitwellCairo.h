// A cairo image surface over a Blitwell image's rows, for drawing into an
// image or painting from it with cairo.
#pragma once

#include "Platform/Blitwell/Blitwell.h"

#include <cairo.h>

// A surface that borrows the rows of an image in memory or a tile: A8 for
// 8 bits per pixel, ARGB32 for 32. The caller destroys the surface, and keeps
// the image alive meanwhile. Null for a virtual image, another depth, or an
// image larger than cairo draws (32767 pixels a side).
cairo_surface_t* BlitwellWrapImageRows(BlitwellObject image);
