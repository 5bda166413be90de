// Point bins: the map's locator items in a square grid of buckets over their
// box, so that a point quickly leads to a nearby item. The bins know nothing
// of the items: three caller functions give an item's point and read and write
// the link that chains the items of one bucket. Checks raise code 2.
#pragma once

#include "Required/Skirtline/kernel/planar/Polyline.h"

#include <cstdint>

namespace skirtline::planar {

using iplbinitem = void*;
using iplbinrp = void (*)(iplbinitem item, iplpnt* out);
using iplbinrg = iplbinitem (*)(iplbinitem item);
using iplbinrs = void (*)(iplbinitem item, iplbinitem next);

struct iplbin {
    iplbinitem defaultItem;
    iplbinrp rp;
    iplbinrg rg;
    iplbinrs rs;
    iplbinitem* cells; // m * m chain heads, cell (cx, cy) at cx * m + cy
    iplbinitem loose;
    int32_t n;
    int32_t m;
    int32_t xmin, ymin, xmax, ymax;
    int32_t cellWidth, cellHeight;
};

iplbin* iplbincre(iplbinitem defaultItem, iplbinrp rp, iplbinrg rg, iplbinrs rs);
void iplbindes(iplbin* b);
void iplbinins(iplbin* b, iplbinitem r);
void iplbinbld(iplbin* b);
void iplbinrebld(iplbin* b);
iplbinitem iplbinfin(iplbin* b, const iplpnt* p);
// The cell index (cx * m + cy) of a point, clamped into the grid.
int32_t iplbincel(const iplbin* b, const iplpnt& p);

} // namespace skirtline::planar
