// Master spreads (SDK IMasterSpreads.h): the master spread class, its name
// and prefix, the document's master spread list and "New Master Spread"
// (MasterSpreads.cpp); registered by RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>

namespace host {

constexpr ImplementationID kMasterSpreadImpl{0x7f648};
constexpr ImplementationID kMasterSpreadListImpl{0x7f649};
constexpr ImplementationID kNewMasterSpreadCmdDataImpl{0x7f64a};
constexpr ImplementationID kNewMasterSpreadCmdImpl{0x7f64b};
std::string RegisterMasterSpreadsPart(HostRegistrar& registrar);

} // namespace host
