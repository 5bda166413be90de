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

// "Paste" of a stretch of one story into another (0x7fdc0): [start, start
// + count) of `from` pasted at index of `to` (Paste, with its styles within
// one database), and the owned items of the stretch that bring their
// objects (IOwnedItemDeleteData slots 9, 14, 16) made in the target and
// anchored at their characters there; the source stays as it was. One step
// of the target's database. One reference; null without a command
// processor.
constexpr ClassID kCopyTextCmdBoss{0x7fdc0};
constexpr ZelIID kCopyTextDataIID{0x7fdc1};
constexpr ImplementationID kCopyTextCmdImpl{0x7fdc2};
constexpr ImplementationID kCopyTextDataImpl{0x7fdc3};
ICommand* NewCopyTextCmd(const UIDRef& from, int32_t start, int32_t count, const UIDRef& to, int32_t index);

std::string RegisterTextEditCmds(HostRegistrar& registrar);

} // namespace host
