// The page setup IPageSetupPrefs 0x515 on both workspaces
// (PageSetupPrefs.cpp); registered by RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>

namespace host {

constexpr ImplementationID kPageSetupPrefsImpl{0x7f62a};
std::string RegisterPageSetupPrefsPart(HostRegistrar& registrar);

} // namespace host
