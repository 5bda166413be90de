// The story's edit commands (ITextModel slots 14, 16 and 17): one command
// class whose data says which edit of which story. Its Do makes the direct
// edit; the host's step puts the story back on undo and forward on redo.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"

class ICommand;

namespace host {

constexpr ClassID kTextEditCmdBoss{0x7f9c0};
constexpr ZelIID kTextEditDataIID{0x7f9c1};
constexpr ImplementationID kTextEditCmdImpl{0x7f9c2};
constexpr ImplementationID kTextEditDataImpl{0x7f9c3};

// A new edit command on the story: [index, index + count) replaced by text
// (count 0 inserts, empty text deletes). One reference; null without a
// command processor.
ICommand* NewTextEditCmd(const UIDRef& story, int32_t index, int32_t count, const WideString& text);

std::string RegisterTextEditCmds(HostRegistrar& registrar);

} // namespace host
