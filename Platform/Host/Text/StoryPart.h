// The stories part of the host's text layer: the story class 0x201 with its
// text model, primary thread and table threads, the strands every story
// gets (characters 0x235, paragraphs 0x236, owned items 0x215), and the
// new-story and add-strand commands.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ITextModel.h"

namespace host {

constexpr ImplementationID kTextModelImpl{0xfed0};
constexpr ImplementationID kPrimaryThreadImpl{0xfed1};
constexpr ImplementationID kStoryTableThreadsImpl{0xfed2};
constexpr ImplementationID kCharacterStrandImpl{0xfed3};
constexpr ImplementationID kParagraphStrandImpl{0xfed4};
constexpr ImplementationID kOwnedItemStrandImpl{0xfed5};
constexpr ImplementationID kOwnedItemAnchorsImpl{0xfed6};
constexpr ImplementationID kNewStoryCmdImpl{0xfed7};
constexpr ImplementationID kAddStrandCmdImpl{0xfed8};
// Styles and overrides of the character and paragraph strands.
constexpr ImplementationID kAttributeRunsImpl{0xfede};

// Empty text on success.
std::string RegisterStoryPart(HostRegistrar& registrar);

// A new story in the database with its three strands, inside the running
// change, if any; kInvalidUID when the database is null.
UID NewStory(IDataBase* db);

} // namespace host
