// The database layer's part of the host: the streams for plug-ins, over
// memory and copying between databases (utility 0xfe24), the loaded plug-ins' schemas (utility 0xfe25)
// and the paged record store (the list 0x20c, host implementation 0x261, on
// its owner's boss; pages of class 0x237).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kStreamUtilsImpl{0xfe24};
constexpr ImplementationID kSchemaUtilsImpl{0xfe25};
constexpr ImplementationID kVOSListImpl{0x261};
constexpr ImplementationID kVOSPageImpl{0xfe26};

// Empty text on success.
std::string RegisterDatabasePart(HostRegistrar& registrar);

} // namespace host
