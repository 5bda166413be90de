// The text-attribute command utility (ITextAttrUtils 0x28d on the utilities
// boss): commands that apply an attribute list to a range of a story, or
// take one class's overrides out of it, over the attribute strands.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ClassID kTextAttrCmdBoss{0x7f9ca};
constexpr ImplementationID kTextAttrCmdImpl{0x7f9cb};
constexpr ImplementationID kAttributeListDataImpl{0x7f9cc}; // IAttributeListData 0x235
constexpr ZelIID kTextAttrRangeDataIID{0x7f9cd};
constexpr ImplementationID kTextAttrRangeDataImpl{0x7f9ce};
constexpr ImplementationID kTextAttrUtilsImpl{0x7f9cf};

std::string RegisterTextAttrCmds(HostRegistrar& registrar);

} // namespace host
