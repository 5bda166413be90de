// The fonts part of the host's text layer: the font manager 0x3e01 (on the
// application and the session, so on the host object) over the font
// engine's installed fonts, the font families of workspaces (0x3e04 on
// both workspace classes, family objects 0x3e03 of their database) and the
// headless font menus 0x3e08; the font's own kerning method (class and
// IKerningMethod 0x3e64).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kFontMgrImpl{0x7f084};
constexpr ImplementationID kFontFamilyImpl{0x7f085};
constexpr ImplementationID kFontFamilyListImpl{0x7f086};
constexpr ImplementationID kFontMenuServiceImpl{0x7f087};
constexpr ImplementationID kFontKerningMethodImpl{0x7fd80};

// Empty text on success.
std::string RegisterFontsPart(HostRegistrar& registrar);
std::string RegisterKerningMethodPart(HostRegistrar& registrar);

} // namespace host
