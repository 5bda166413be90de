// The story's options as the host keeps them on the story (class 0x201).
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

// The margin-adjustment class a story names when it has none.
constexpr ClassID kNoMarginAdjustmentBoss{0x223};

// IStoryOptions (0x257): what a story says of its whole text. This host
// holds its writing direction and its margin adjustment (hanging
// punctuation: the provider class of the margin-adjustment service 0x205
// that hangs characters past the frame's edges, the size it hangs them for
// and a flag). A story never set otherwise, and every story stored before
// these existed, reads as horizontal with no margin adjustment. Change them
// through the set-direction command (class 0x7f9c6) and the margin
// command (class 0x7fd9a, below) so that the change undoes.
class IStoryOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x257};
    // 3: set the direction (kTrue vertical); outside a command it does not
    // undo. Setting the options back to horizontal with no margin
    // adjustment leaves the story's stored bytes as they were before either
    // was ever set; so do the setters below.
    virtual void SetVertical(bool16 vertical) = 0;
    virtual bool16 IsVertical() = 0; // 4: whether the story's text is vertical
    // 5: the margin-adjustment class, kNoMarginAdjustmentBoss for none.
    virtual ClassID GetMarginAdjustmentClass() = 0;
    virtual void SetMarginAdjustmentClass(ClassID cls) = 0; // 6
    // 7: the size the margin adjustment hangs characters for, in points.
    virtual double GetMarginAdjustmentSize() = 0;
    virtual void SetMarginAdjustmentSize(double size) = 0; // 8
    virtual int16_t GetMarginAdjustmentFlag() = 0;         // 9
    virtual void SetMarginAdjustmentFlag(int16_t flag) = 0; // 10

protected:
    ~IStoryOptions() = default;
};

// The set-direction command: IUIDData (0x100d) the story, IBoolData (0x1003)
// the direction (kTrue vertical). Undo and redo come from the command's step.
constexpr ClassID kSetStoryDirectionCmdBoss{0x7f9c6};

// The margin command: IUIDData (0x1004) the story, IClassIDData (0x16c) the
// class, IRealData (0x1008) the size, IIntData (0x1002) the flag (its low
// 16 bits). Undo and redo come from the command's step.
constexpr ClassID kSetStoryMarginAdjustmentCmdBoss{0x7fd9a};
