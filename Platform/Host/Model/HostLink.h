// IHostLink (host-private IID 0xfe06, on the session, application and
// utilities bosses): how the host's
// own implementations reach the running host (its object model and plug-in
// list) without a process-wide pointer. StartUp sets it on the bosses it
// builds; it is null before and after.
#pragma once

#include "Platform/Public/IZelUnknown.h"

namespace host {

class PlugInHost;

class IHostLink : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe06};
    virtual void SetHost(PlugInHost* host) = 0;
    virtual PlugInHost* GetHost() = 0;

protected:
    ~IHostLink() = default;
};

constexpr ImplementationID kHostLinkImpl{0xfe06};

// The host of the session, application or utilities boss behind any of its
// interfaces; null for other objects or while the host is not started.
PlugInHost* HostOf(IZelUnknown* sessionObject);

} // namespace host
