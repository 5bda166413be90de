// The system beep (ISystemBeep, host-private 0x7fca2 on the utilities boss):
// what a refused keystroke or entry sounds. Headless there is no sound: the
// beeps are counted for tests.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Utils.h"

namespace host {
class HostRegistrar;
}

class ISystemBeep : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fca2};
    virtual void Beep() = 0;             // 3
    virtual int32_t CountBeeps() = 0;    // 4: since the host started

protected:
    ~ISystemBeep() = default;
};

namespace vistrel {

// Beeps through the host's utility, when it has one.
inline void SystemBeep()
{
    if (Utils<ISystemBeep> beep; beep)
        beep->Beep();
}

// Registered by RegisterVistrelPart.
void RegisterSystemBeep(host::HostRegistrar& registrar);

} // namespace vistrel
