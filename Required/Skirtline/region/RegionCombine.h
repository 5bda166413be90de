// Paths combined as areas on the planar-map layer: every input (a path
// element list with its fill rule, 0 non-zero and 1 even-odd) becomes a
// group of curves in one planar map, every face learns how each input winds
// around it, a predicate per operation decides which faces are in, and the
// boundary of those faces comes back as a path element list.
//
// Operations: 0 intersection, 1 union, 2 difference (the first input less
// the others), 3 covered by some inputs but not by all. Coordinates are the
// map's (within +-536870909); the flatness of curves is in the same units.
#pragma once

#include "Required/Skirtline/region/PathElementList.h"

#include <cstdint>
#include <exception>
#include <span>

namespace skirtline::region {

// What carries a failure of the planar-map layer out of a combination.
class PlanarMapFailure : public std::exception {
public:
    const char* what() const noexcept override { return "planar map failure"; }
};

enum CombineOperation : int32_t {
    kIntersection = 0,
    kUnion = 1,
    kDifference = 2,
    kSomeButNotAll = 3,
};

// Writes the combination of the inputs (at least two) into result, whose
// attribute becomes fillRule. Throws PlanarMapFailure when the map fails
// (a check, the allocation limit, exhausted memory); result is then left
// empty. The layer's runtime is reset before and released after.
void combinePaths(std::span<const PathElementList* const> inputs, int32_t operation, int32_t fillRule,
                  int32_t flatness, PathElementList& result);

} // namespace skirtline::region
