// The story options of what is selected (IStoryOptionsSuite 0x1e6, a suite
// of a selection): the margin adjustment of the stories that hold it (on,
// its size, its flag) and their writing direction, read from each story's
// IStoryOptions 0x257 and changed through commands, so every change is an
// undo step.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IStoryOptions.h"

#include <vector>

// The margin adjustment a story has when it is on (IStoryOptions slot 5).
constexpr ClassID kOpticalMarginAdjustmentBoss{0x13804};

// Margin adjustment on or off for the stories of the item list: IBoolData
// (0x1003) on (class kOpticalMarginAdjustmentBoss) or off
// (kNoMarginAdjustmentBoss); size and flag stay. Undo and redo come from
// the command's step.
constexpr ClassID kSetMarginAdjustmentOnCmdBoss{0x278};
// The margin adjustment's size for the stories of the item list: IRealData
// (0x1008) the size in points; class and flag stay.
constexpr ClassID kSetMarginAdjustmentSizeCmdBoss{0x279};

// Pieces a selection's story options name that this host does not provide
// (a plug-in may): the margin-flag command, IBoolData the flag and, when
// it is set, a value (IMarginFlagValue 0xcd23) from the flag utility; the
// command run over a story's whole text (ITextRangeData 0x1015) after its
// direction changed while it had the flag; and the flag utility (on the
// utilities boss), whose slot 10 answers for a list of stories.
constexpr ClassID kMarginFlagCmdBoss{0xcd1b};
constexpr ClassID kMarginFlagTextCmdBoss{0xcd1d};

class IMarginFlagValue : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcd23};
    virtual void Set(int32_t value) = 0; // 3
    virtual int32_t Get() = 0;           // 4

protected:
    ~IMarginFlagValue() = default;
};

class IMarginFlagUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcd25};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    // 10: the value the flag takes for the stories (the selection passes
    // null, 0 and 2 for the rest).
    virtual int32_t GetFlagValue(const UIDList& stories, IZelUnknown* reserved, int32_t a, int32_t b) = 0;

protected:
    ~IMarginFlagUtils() = default;
};

class IStoryOptionsSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1e6};
    // 3, 5, 7, 9: whether the getter after each can answer.
    virtual bool16 CanGetMarginAdjustment() = 0;
    // 4: per story, whether its margin adjustment is on (one story: one value).
    virtual std::vector<bool16> GetMarginAdjustment() = 0;
    virtual bool16 CanGetMarginSize() = 0;                 // 5
    virtual std::vector<double> GetMarginSize() = 0;       // 6: points
    virtual bool16 CanGetVertical() = 0;                   // 7
    virtual std::vector<bool16> GetVertical() = 0;         // 8: whether the text is vertical
    virtual bool16 CanGetMarginFlag() = 0;                 // 9
    virtual std::vector<bool16> GetMarginFlag() = 0;       // 10
    // 11-14 change the stories and answer 0, or the failure's code.
    virtual int32_t SetMarginAdjustment(int32_t on) = 0;   // 11
    virtual int32_t SetMarginSize(double size) = 0;        // 12
    virtual int32_t SetVertical(int32_t vertical) = 0;     // 13: 1 vertical, else horizontal
    virtual int32_t SetMarginFlag(int16_t flag) = 0;       // 14
    virtual void Reserved15() {}
    virtual bool16 HasTable() = 0;                         // 16: whether there is a story to answer for
    virtual IStoryOptions* QueryStoryOptions() = 0;        // 17: one reference, or null
    virtual UIDList GetStoryList() = 0;                    // 18

protected:
    ~IStoryOptionsSuite() = default;
};
