// Flattener settings (IID 0x10812), the style list of flattener styles (IID
// 0x10814, a generic style list) and the flattening utilities (0x10817).
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"

namespace transparency {

// Override mask bits.
enum : int32_t {
    kOverrideFlatteningOn = 0x01,
    kOverrideLevel = 0x02,
    kOverrideGradientResolution = 0x04,
    kOverrideFlattenerResolution = 0x08,
    kOverrideRasterValue1 = 0x10,
    kOverrideRasterValue2 = 0x20,
};
// Option flag bits.
enum : int32_t { kFlagTextToOutlines = 0x01, kFlagStrokesToFills = 0x10, kFlagClipComplexRegions = 0x80 };

class IFlattenerSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IFLATTENERSETTINGS;
    virtual int32_t GetOverrideMask() = 0;              // 3
    virtual void SetOverrideMask(int32_t mask) = 0;     // 4
    virtual int32_t GetFlagOverrideMask() = 0;          // 5
    virtual void SetFlagOverrideMask(int32_t mask) = 0; // 6
    virtual int32_t GetFlatteningOn() = 0;              // 7
    virtual void SetFlatteningOn(int32_t on) = 0;       // 8
    virtual int32_t GetFlattenerLevel() = 0;            // 9
    virtual void SetFlattenerLevel(int32_t level) = 0;  // 10
    virtual int32_t GetFlattenerFlags() = 0;            // 11
    virtual void SetFlattenerFlags(int32_t flags) = 0;  // 12
    virtual double GetGradientResolution() = 0;         // 13
    virtual void SetGradientResolution(double r) = 0;   // 14
    virtual double GetFlattenerResolution() = 0;        // 15
    virtual void SetFlattenerResolution(double r) = 0;  // 16
    virtual double GetRasterValue1() = 0;               // 17
    virtual void SetRasterValue1(double v) = 0;         // 18
    virtual double GetRasterValue2() = 0;               // 19
    virtual void SetRasterValue2(double v) = 0;         // 20
    virtual void CopyFrom(IFlattenerSettings* other) = 0;   // 21
    virtual IDescription* QueryDescription() = 0;           // 22: a new object the caller releases
    virtual bool16 IsEqual(IFlattenerSettings* other) = 0;  // 23
    // 24: the persistent implementation's ReadWrite (not an operation of the transient one).

protected:
    ~IFlattenerSettings() = default;
};

// What SetUpFlatteningPort hands back with the port.
struct XPFlatteningParameters {
    int32_t level = 0;
    double gradientResolution = 0;
    double flattenerResolution = 0;
    double rasterValue1 = 0;
    double rasterValue2 = 0;
    BlitwellObject blendingSpace = nullptr; // one reference, which the user releases
};

// Option flags of SetUpFlatteningPort.
enum : int32_t { kFlattenIgnoreSpread = 0x1, kFlattenNoSpotPlates = 0x2, kFlattenModeBase182 = 0x4, kFlattenHostInks = 0x8 };

class IXPFlatteningUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPFLATTENINGUTILS;
    virtual IXPDocPrefs* QueryDocPrefsOfDatabase(IDataBase* db) = 0;          // 3
    virtual IXPDocPrefs* QueryDocPrefs(IZelUnknown* document) = 0;            // 4
    virtual int32_t IsOverprintPreviewOn(IZelUnknown* view) = 0;              // 5
    virtual BlitwellObject SetUpFlatteningPort(const UIDRef& object, UID style, int32_t options, int32_t outputKind,
                                               const ZelRect& bounds, XPFlatteningParameters* out) = 0; // 6
    virtual void ReleasePort(BlitwellObject port) = 0;                        // 7
    virtual BlitwellObject CombineColorProfiles(BlitwellObject p1, BlitwellObject p2, BlitwellObject p3,
                                                BlitwellObject p4) = 0;       // 8
    virtual void ReleaseProfile(BlitwellObject profile) = 0;                  // 9

protected:
    ~IXPFlatteningUtils() = default;
};

} // namespace transparency
