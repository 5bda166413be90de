// The text under a point and the caret at a text index (SDK
// ITextHitTest.h, on the utilities boss).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

#include <string>

namespace host {

// Host-private, of the text block's continuation (Model/IDBlocks.h);
// 0x7fda6 is ITextHitTest's IID.
constexpr ImplementationID kTextHitTestImpl{0x7fda7};

// Empty text on success.
std::string RegisterTextHitTestPart(HostRegistrar& registrar);

} // namespace host
