// The text-attribute command utility (ITextAttrUtils 0x28d on the utilities
// boss): commands that apply an attribute list to a range of a story, or
// take one class's overrides out of it, over the attribute strands.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ClassID kTextAttrCmdBoss{0x7f9d0};
constexpr ImplementationID kTextAttrCmdImpl{0x7f9d1};
constexpr ImplementationID kAttributeListDataImpl{0x7f9d2}; // IAttributeListData 0x235
constexpr ZelIID kTextAttrRangeDataIID{0x7f9d3};
constexpr ImplementationID kTextAttrRangeDataImpl{0x7f9d4};
constexpr ImplementationID kTextAttrUtilsImpl{0x7f9d5};

std::string RegisterTextAttrCmds(HostRegistrar& registrar);

} // namespace host
