// Master spreads (SDK IMasterSpreads.h): the master spread class, its name
// and prefix, the document's master spread list, "New Master Spread",
// a page's master (IMasterPage) and "Apply Master"
// (MasterSpreads.cpp); registered by RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>

namespace host {

constexpr ImplementationID kMasterSpreadImpl{0x7f648};
constexpr ImplementationID kMasterSpreadListImpl{0x7f649};
constexpr ImplementationID kNewMasterSpreadCmdDataImpl{0x7f64a};
constexpr ImplementationID kNewMasterSpreadCmdImpl{0x7f64b};
constexpr ImplementationID kMasterPageImpl{0x7f64c};
constexpr ImplementationID kApplyMasterCmdDataImpl{0x7f64d};
constexpr ImplementationID kApplyMasterCmdImpl{0x7f64e};
std::string RegisterMasterSpreadsPart(HostRegistrar& registrar);

} // namespace host
