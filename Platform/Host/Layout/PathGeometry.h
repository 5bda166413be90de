// The host's path geometry (implementation 0x162b of IPathGeometry 0x16cf):
// paths of anchor points with their direction points, in memory. Plug-ins
// put it on classes of their own (scratch copies, trackers) by its ID.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IPathGeometry.h"

namespace host {

// Empty text on success.
std::string RegisterPathGeometryPart(HostRegistrar& registrar);

} // namespace host
