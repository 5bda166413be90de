// A document's record of its page items with transparency (IID 0x1080a,
// on the document workspace) and the effect test of adornments (0x10809).
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Transparency/interfaces/TransparencyIDs.h"

namespace transparency {

class IXPDocPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPDOCPREFS;
    // 3: the document's blending space for the render service (a Blitwell
    // colour space, 0 without one), handed to EndBlendContext.
    virtual BlitwellObject BeginBlendContext() = 0;
    virtual void EndBlendContext(BlitwellObject context) = 0;                                  // 4
    virtual bool16 HasTransparencyInArea(UID spread, const ZelRect& area, int32_t argument) = 0; // 5
    virtual bool16 ItemHasTransparency(const UIDRef& item) = 0;                                // 6
    virtual int32_t GetItemCount() = 0;                                                        // 7
    virtual UID GetNthItem(int32_t index) = 0;                                                 // 8
    virtual int32_t FindItem(UID item) = 0;                                                    // 9
    virtual void UpdateItems(const UIDList& items, int32_t operation) = 0;                     // 10
    virtual void UpdateItem(UID item, int32_t operation) = 0;                                  // 11
    virtual int32_t ProcessItemXPChanged(const UIDList& items, int32_t operation) = 0;         // 12
    virtual bool16 SpreadHasTransparency(UID spread, bool16 compute) = 0;                      // 13
    virtual int32_t ForgetSpreads(const UIDList& spreads) = 0;                                 // 14
    virtual void ForgetSpread(UID spread) = 0;                                                 // 15
    virtual void ForgetAllSpreads() = 0;                                                       // 16
    virtual void ReadWrite(IZelStream* stream, ImplementationID impl) = 0;                     // 17
    // The spread cache's state of a spread (0 unknown, 1 transparency, 2
    // none), for tests of the cache.
    virtual int32_t GetSpreadState(UID spread) = 0;

protected:
    ~IXPDocPrefs() = default;
};

class IXPEffectTest : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IXPEFFECTTEST;
    virtual int32_t IsEffectActive(IZelUnknown* item) = 0; // 3

protected:
    ~IXPEffectTest() = default;
};

} // namespace transparency
