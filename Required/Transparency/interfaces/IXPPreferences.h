// Transparency preferences of the session and of each document (IID
// 0x1080c), their command's data, and the overprint-preview switch of a
// layout window (IID 0x10810).
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Required/Transparency/interfaces/TransparencyIDs.h"

namespace transparency {

// Blending spaces: 1 (carried), 2 document RGB, 3 document CMYK.
constexpr int32_t kBlendingSpaceRGB = 2;
constexpr int32_t kBlendingSpaceCMYK = 3;

class IXPPreferences : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPPREFERENCES;
    virtual int32_t GetBlendingSpace() = 0;          // 3
    virtual void SetBlendingSpace(int32_t space) = 0; // 4
    virtual double GetXPReal() = 0;                  // 5
    virtual void SetXPReal(double value) = 0;        // 6
    virtual int32_t GetXPInteger() = 0;              // 7
    virtual void SetXPInteger(int32_t value) = 0;    // 8
    virtual void ReadWrite(IZelStream* stream, ImplementationID impl) = 0; // 9

protected:
    ~IXPPreferences() = default;
};

class IXPPrefsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPPREFSCMDDATA;
    virtual void Set(int32_t space, double real, int32_t integer) = 0; // 3
    virtual int32_t GetBlendingSpace() = 0;                            // 4
    virtual double GetXPReal() = 0;                                    // 5
    virtual int32_t GetXPInteger() = 0;                                // 6
    virtual void SetBlendingSpace(int32_t space) = 0;                  // 7
    virtual void SetXPReal(double real) = 0;                           // 8
    virtual void SetXPInteger(int32_t integer) = 0;                    // 9
    virtual bool16 IsBlendingSpaceSet() = 0;                           // 10
    virtual bool16 IsXPRealSet() = 0;                                  // 11
    virtual bool16 IsXPIntegerSet() = 0;                               // 12

protected:
    ~IXPPrefsCmdData() = default;
};

class IXPOverprintPreview : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPOVERPRINTPREVIEW;
    virtual int32_t IsOn() = 0;            // 3
    virtual void SetOn(int32_t on) = 0;    // 4

protected:
    ~IXPOverprintPreview() = default;
};

} // namespace transparency
