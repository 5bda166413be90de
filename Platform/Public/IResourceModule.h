// The module-handle interface (0x10d, answered by the host object once the
// host has started): the module of the current resource file, that is of the
// plug-in whose PlugInResourceAccess is live, so the plug-in can read its own
// resources (FindResourceA) through the host.
#pragma once

#include "Platform/Public/IZelUnknown.h"

class IResourceModule : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10d};
    // 3: null when no resource file is current or its module is not loaded.
    // The handle needs no release.
    virtual void* GetResourceModule() = 0;

protected:
    ~IResourceModule() = default;
};
