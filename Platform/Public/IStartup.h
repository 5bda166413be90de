// Start-up and shut-down services (service 0x107): the host calls
// IStartupShutdown (0x149) of every provider once the session stands
// (start-up, in provider class order) and again before the session goes
// (shut-down, in reverse order).
#pragma once

#include "Platform/Public/ZelImplementation.h"

constexpr ServiceID kStartupShutdownService{0x107};

class IStartupShutdown : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x149};
    virtual void Startup() = 0;  // 3
    virtual void Shutdown() = 0; // 4

protected:
    ~IStartupShutdown() = default;
};
