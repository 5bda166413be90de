// A page's margins (IMarginPrefs 0x51e) and columns (IColumnPrefs 0x520),
// and the margins, page columns and gutter commands (0x50c-0x50e) over the
// pages of their item list (PageMargins.cpp); registered by
// RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"

#include <string>

namespace host {

constexpr ImplementationID kPageMarginsImpl{0x7f640};
constexpr ImplementationID kPageColumnsImpl{0x7f641};
constexpr ImplementationID kMarginsCmdDataImpl{0x7f642};
constexpr ImplementationID kPageColumnsCmdDataImpl{0x7f643};
constexpr ImplementationID kColumnGutterCmdDataImpl{0x7f644};
constexpr ImplementationID kSetPageMarginsCmdImpl{0x7f645};
constexpr ImplementationID kSetPageColumnsCmdImpl{0x7f646};
constexpr ImplementationID kSetColumnGutterCmdImpl{0x7f647};
std::string RegisterPageMarginsPart(HostRegistrar& registrar);

} // namespace host
