// The host's load command of composite fonts (class 0xc90a): the composite
// fonts of another document's list (ICompositeFontList 0xcb04, the
// composite-font plug-in's) made in a workspace, through that plug-in's
// create command. Books synchronise their composite fonts through it.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ClassID kLoadCompositeFontsCmdBoss{0xc90a};
constexpr ImplementationID kLoadCompositeFontsCmdImpl{0x7f9e8};

// Empty text on success.
std::string RegisterCompositeFontLoadPart(HostRegistrar& registrar);

} // namespace host
