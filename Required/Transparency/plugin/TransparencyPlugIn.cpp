// The transparency plug-in's object: Load runs the frame's load, then binds
// the graphics manager's and the colour engine's procedures through the
// broker the host runs; Unload unbinds them after the frame's unload.
#include "PluginFrame/PlugIn.h"

#include "Platform/Public/IGRUser.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Transparency/effects/XPPlatformProcs.h"

namespace {

class TransparencyPlugIn final : public PlugIn {
public:
    bool16 Load(IZelUnknown* host) override
    {
        if (!PlugIn::Load(host))
            return kFalse;
        if (transparency::XPPlatformBound())
            return kTrue;
        InterfacePtr<IGRUser> user(host, IGRUser::kDefaultIID);
        WrenloBootstrap cookie = user ? user->GetInitCookie() : nullptr;
        if (!cookie || !transparency::XPBrokerComplete(cookie))
            return kFalse;
        transparency::XPBindPlatform(cookie);
        return kTrue;
    }
    bool16 Unload() override
    {
        const bool16 result = PlugIn::Unload();
        if (transparency::XPPlatformBound())
            transparency::XPUnbindPlatform();
        return result;
    }
};

} // namespace

ZEL_PLUGIN_OBJECT(TransparencyPlugIn)
