// The store registry's data of an earlier format, brought to the current
// one: the attribute stores unchanged, the content stores without their
// first entry of the content class that no longer exists (0xb661).
#pragma once

#include "Platform/Public/IZelStream.h"

namespace gridmere {

// Reads the old data from `from` and writes the new to `to`; false when the
// old data cannot be read.
bool ConvertStoreRegistry(IZelStream* from, IZelStream* to);

} // namespace gridmere
