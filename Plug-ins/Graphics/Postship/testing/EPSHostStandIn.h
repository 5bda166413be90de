// What the EPS options dialog's tests set and read of the host's stand-in
// (IID 0x8ef1 on the utilities boss): the colour query's answer and how many
// times the preferences' command ran.
#pragma once

#include "Platform/Public/ZelImplementation.h"

namespace postship {

class IEPSHostStandIn : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8ef1};
    virtual void SetDeviceIndependentUnavailable(bool16 unavailable) = 0; // 3
    virtual bool16 GetDeviceIndependentUnavailable() = 0;                 // 4
    virtual void CountCommand() = 0;                                      // 5
    virtual int32_t CountCommands() = 0;                                  // 6

protected:
    ~IEPSHostStandIn() = default;
};

} // namespace postship
