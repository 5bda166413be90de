// The CJK input preferences every workspace carries (the session's 0x2201
// and each document's 0x2202), and the command that switches the session's
// input window. Only the input-window flag has a reader in this system; the
// limits and the two options are kept as stored settings for the host's
// text input.
#pragma once

#include "Platform/Public/IZelUnknown.h"

constexpr ClassID kUseInputWindowCmdBoss{0x4215};

class IAsianInputPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x420a};

    // Each setter marks the record changed only when the value differs (the
    // limits: when either differs by 1e-8 or more), so setting a value the
    // record holds leaves the workspace unmodified.
    virtual bool16 GetUseInputWindow() = 0;                      // 3
    virtual void SetUseInputWindow(bool16 use) = 0;              // 4
    virtual void GetLimits(double& first, double& second) = 0;   // 5
    virtual void SetLimits(double first, double second) = 0;     // 6
    virtual bool16 GetOptionA() = 0;                             // 7
    virtual void SetOptionA(bool16 value) = 0;                   // 8
    virtual bool16 GetOptionB() = 0;                             // 9
    virtual void SetOptionB(bool16 value) = 0;                   // 10

protected:
    ~IAsianInputPrefs() = default;
};
