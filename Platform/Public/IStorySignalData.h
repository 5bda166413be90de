// The new-story signal: every story the host makes is signalled, once it
// has its own strands, to the responders of service 0x203 with the story
// in IStorySignalData (0x221 on the signal manager). What a responder does
// (a strand it adds through the add-strand command) joins the step that
// made the story.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"

constexpr ServiceID kNewStorySignalResponderService{0x203};

class IStorySignalData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x221};
    virtual void Set(const UIDRef& story) = 0; // 3
    virtual UIDRef GetStory() = 0;             // 4

protected:
    ~IStorySignalData() = default;
};
