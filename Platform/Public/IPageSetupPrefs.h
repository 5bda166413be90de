// The page setup (IID 0x515) kept on both workspace classes: the session's
// for new documents and each document's own. The direct setters do not
// undo (a command that changes them keeps the old values).
#pragma once

#include "Platform/Public/IZelUnknown.h"

class IPageSetupPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x515};
    // Pages per spread: single-sided or facing pages.
    enum : int16_t { kSingleSided = 1, kFacingPages = 2 };

    virtual int16_t GetPagesPerSpread() = 0;             // 3
    virtual void SetPagesPerSpread(int16_t mode) = 0;    // 4: a mode other than 1 or 2 is ignored
    virtual bool16 GetRightToLeftBinding() = 0;          // 5: the page-setup flag
    virtual void SetRightToLeftBinding(bool16 on) = 0;   // 6

protected:
    ~IPageSetupPrefs() = default;
};
