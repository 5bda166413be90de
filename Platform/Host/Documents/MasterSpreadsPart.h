// Master spreads (SDK IMasterSpreads.h): the master spread class, its name
// and prefix, the document's master spread list, "New Master Spread",
// "Delete Master Spread", "Duplicate Master Spread", a page's master
// (IMasterPage) and "Apply Master", a spread's "Show Master Items"; the
// document's page size and "Page Size" (SDK IDocumentPageSize.h)
// (MasterSpreads.cpp); registered by RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>
#include <vector>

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

// The items of a master spread (its children other than pages) whose
// bounds meet its child at place page, a page, in the spread's order;
// none when that child is no page. Kept in an index with the document
// while the spread's children and their bounds stay as they are, so asking
// again costs the items answered.
std::vector<UID> MasterItemsMeeting(IDataBase* db, UID masterSpread, int32_t page);
// The children of node, or the bounds of one of them, changed: its part of
// that index goes when node is a master spread.
void MasterItemsChanged(IDataBase* db, UID node);

} // namespace host
