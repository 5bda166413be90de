// The story's options as the host keeps them on the story (class 0x201).
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

// IStoryOptions (0x257): what a story says of its whole text. This host
// holds its writing direction only: horizontal unless set, and a story
// stored before the direction existed reads as horizontal. Change it through
// the set-direction command (class 0x7f9c6, below) so that the change undoes.
class IStoryOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x257};
    // 3: set the direction (kTrue vertical); outside a command it does not
    // undo. Setting it back to horizontal leaves the story's stored bytes as
    // they were before it was ever set.
    virtual void SetVertical(bool16 vertical) = 0;
    virtual bool16 IsVertical() = 0; // 4: whether the story's text is vertical

protected:
    ~IStoryOptions() = default;
};

// The set-direction command: IUIDData (0x100d) the story, IBoolData (0x1003)
// the direction (kTrue vertical). Undo and redo come from the command's step.
constexpr ClassID kSetStoryDirectionCmdBoss{0x7f9c6};
