// The paragraph's justification and hyphenation settings on the run style
// (SDK: IRunStyle.h, IJustificationStyle 0x214 and IHyphenationStyle 0x22f),
// added to the run-style class by the text layer.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kJustificationStyleImpl{0x7fd98};
constexpr ImplementationID kHyphenationStyleImpl{0x7fd99};

void RegisterParagraphStyles(HostRegistrar& registrar);

} // namespace host
