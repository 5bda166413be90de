// The page setup IPageSetupPrefs 0x515, the baseline grid
// IBaselineGridPrefs 0x524 and layout adjustment ILayoutAdjustmentPrefs
// 0x7001 on both workspaces, and the baseline grid (0x51f) and layout
// adjustment (0x7003) commands (PageSetupPrefs.cpp); registered by
// RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>

namespace host {

constexpr ImplementationID kPageSetupPrefsImpl{0x7f62a};
constexpr ImplementationID kBaselineGridPrefsImpl{0x7f637};
constexpr ImplementationID kBaselineGridCmdDataImpl{0x7f638};
constexpr ImplementationID kBaselineGridCmdImpl{0x7f639};
constexpr ImplementationID kLayoutAdjustmentPrefsImpl{0x7f63a};
constexpr ImplementationID kLayoutAdjustmentCmdDataImpl{0x7f63b};
constexpr ImplementationID kLayoutAdjustmentCmdImpl{0x7f63c};
std::string RegisterPageSetupPrefsPart(HostRegistrar& registrar);

} // namespace host
