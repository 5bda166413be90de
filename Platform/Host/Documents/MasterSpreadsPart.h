// Master spreads (SDK IMasterSpreads.h): the master spread class, its name
// and prefix, the document's master spread list, "New Master Spread",
// "Delete Master Spread", "Duplicate Master Spread", a page's master
// (IMasterPage) and "Apply Master", a spread's "Show Master Items"; the
// document's page size and "Page Size" (SDK IDocumentPageSize.h)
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
constexpr ImplementationID kDeleteMasterSpreadCmdImpl{0x7f630};
constexpr ImplementationID kDuplicateMasterSpreadCmdImpl{0x7f631};
constexpr ImplementationID kMasterItemsShownImpl{0x7f632};
constexpr ImplementationID kShowMasterItemsCmdImpl{0x7f633};
constexpr ImplementationID kPageSizeCmdImpl{0x7f634};
constexpr ImplementationID kPageSizeCmdDataImpl{0x7f635};
constexpr ImplementationID kDocumentPageSizeImpl{0x7f636};
std::string RegisterMasterSpreadsPart(HostRegistrar& registrar);

} // namespace host
