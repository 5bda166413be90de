// The page setup IPageSetupPrefs 0x515 and the baseline grid
// IBaselineGridPrefs 0x524 on both workspaces, and the baseline grid
// command 0x51f (PageSetupPrefs.cpp); registered by RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>

namespace host {

constexpr ImplementationID kPageSetupPrefsImpl{0x7f62a};
constexpr ImplementationID kBaselineGridPrefsImpl{0x7f637};
constexpr ImplementationID kBaselineGridCmdDataImpl{0x7f638};
constexpr ImplementationID kBaselineGridCmdImpl{0x7f639};
std::string RegisterPageSetupPrefsPart(HostRegistrar& registrar);

} // namespace host
