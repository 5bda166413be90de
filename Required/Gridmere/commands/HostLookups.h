// The host's objects the table commands reach by ID: what the host
// registers under an ID (its tools) and its table selection.
#pragma once

#include "Platform/Public/ISelectionUtils.h"
#include "Required/Gridmere/selection/ITableSelection.h"

namespace gridmere {

// The object the host registers under the ID, one reference; null when none.
IZelUnknown* QueryUtilsService(ZelIID id);
// The host's table selection, one reference; null when the host has none.
ITableSelection* QueryTableUtilsHelper();

} // namespace gridmere
