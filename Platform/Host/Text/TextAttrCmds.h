// The text-attribute command utility (ITextAttrUtils 0x28d on the utilities
// boss): commands that apply an attribute list to a range of a story, or
// take one class's overrides out of it, over the attribute strands.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"

namespace host {

constexpr ClassID kTextAttrCmdBoss{0x218}; // kApplyTextAttrCmdBoss; removals too
// The before-apply signal (kBeforeApplyTextAttrService): its signal
// manager's class and the provider responders pair with theirs.
constexpr ClassID kTextAttrSignalBoss{0x7f9e1};
constexpr ImplementationID kBeforeApplyTextAttrProviderImpl{0xca36};
constexpr ImplementationID kTextAttrCmdImpl{0x7f9d1};
constexpr ImplementationID kAttributeListDataImpl{0x7f9d2}; // IAttributeListData 0x235
constexpr ZelIID kTextAttrRangeDataIID{0x7f9d3};
constexpr ImplementationID kTextAttrRangeDataImpl{0x7f9d4};
constexpr ImplementationID kTextAttrUtilsImpl{0x7f9d5};

// The insertion signal on the same service (kBeforeApplyTextAttrService):
// its signal manager carries the inserted characters (IInsertedTextData
// 0x236) in place of attribute data.
constexpr ClassID kTextInsertSignalBoss{0x7fe50};
constexpr ImplementationID kInsertedTextDataImpl{0x7fe51};

// Tells the responders that text was inserted at index of the story (the
// characters are in), then processes the commands they added, inside the
// running step, without signalling them again. The first failing command's
// error code, else 0; 0 at once for no text or no responder registered.
int32_t SignalTextInserted(const UIDRef& story, int32_t index, const WideString& text);

std::string RegisterTextAttrCmds(HostRegistrar& registrar);

} // namespace host
