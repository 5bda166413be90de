// Where two neighbouring chains meet next: the lowest point above the current
// event at which they cross or touch, where they begin to run together, or,
// when they already run together, where they part. The search bisects index
// ranges with exact box tests (chains are monotone in x and y, so a run's box
// is the box of its ends) and ends in exact segment tests, lower halves first
// so the first meeting found is the lowest.
#pragma once

#include "Required/Skirtline/kernel/sweep/MonotoneChain.h"

namespace skirtline::sweep {

// True with *meeting set when left and right meet strictly above p in the
// sweep order. Both chains must reach p; throughP says both pass through it,
// so that their segments there, when not parallel, meet at p alone.
bool findCrossing(MonotoneChain& left, MonotoneChain& right, const SweepPosition& p, SweepPosition* meeting,
                  bool throughP = false);

} // namespace skirtline::sweep
