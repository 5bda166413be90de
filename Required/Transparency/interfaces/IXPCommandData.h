// The data of the transparency commands: a value record and one set-flag
// per field (only flagged fields are applied), read and written directly;
// and the bracketing command's phases.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Required/Transparency/interfaces/IXPAttributeSuite.h"

namespace transparency {

class IXPAttrCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPATTRCMDDATA;
    CXPTransparencyData data;
    int32_t blendModeSet = 0, opacitySet = 0, knockoutSet = 0, isolationSet = 0;

protected:
    ~IXPAttrCmdData() = default;
};

class IXPDropShadowCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPDROPSHADOWCMDDATA;
    CXPDropShadowData data;
    int32_t modeSet = 0, blendModeSet = 0, xOffsetSet = 0, yOffsetSet = 0, colorSet = 0, opacitySet = 0,
            blurRadiusSet = 0;

protected:
    ~IXPDropShadowCmdData() = default;
};

class IXPVignetteCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPVIGNETTECMDDATA;
    CXPVignetteData data;
    int32_t modeSet = 0, widthSet = 0, outerOpacitySet = 0, innerOpacitySet = 0, cornersSet = 0;

protected:
    ~IXPVignetteCmdData() = default;
};

// Operations on the list of items with transparency (IXPDocPrefs).
enum XPListOperation : int32_t {
    kXPListAdd = 0,
    kXPListReevaluate = 1,
    kXPListAdd2 = 2,
    kXPListRemove = 3,
    kXPListRefresh = 4,
    kXPListNone = 5,
};

class IXPPrePostCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPPREPOSTCMDDATA;
    virtual void SetDoPhase(int32_t notify, int32_t operation) = 0;   // 3
    virtual void SetUndoPhase(int32_t notify, int32_t operation) = 0; // 4
    virtual int32_t GetDoNotify() = 0;                                // 5
    virtual int32_t GetUndoNotify() = 0;                              // 6
    virtual int32_t GetDoOperation() = 0;                             // 7
    virtual int32_t GetUndoOperation() = 0;                           // 8

protected:
    ~IXPPrePostCmdData() = default;
};

} // namespace transparency
