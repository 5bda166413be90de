// The plug-in object: Load starts the online service when the host object
// already carries it (this host's session comes later: the start-up
// service starts it then); Unload shuts it down before the frame's unload.
#include "Plug-ins/Online/Netherby/IOnlineService.h"
#include "Plug-ins/Online/Netherby/OnlineService.h"

#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/PlugIn.h"

namespace {

class NetherbyPlugIn final : public PlugIn {
public:
    bool16 Load(IZelUnknown* host) override
    {
        if (!PlugIn::Load(host))
            return kFalse;
        if (InterfacePtr<IOnlineService> service{host, IOnlineService::kDefaultIID})
            service->StartUp();
        return kTrue;
    }
    bool16 Unload() override
    {
        netherby::ShutDownOnlineService();
        return PlugIn::Unload();
    }
};

} // namespace

ZEL_PLUGIN_OBJECT(NetherbyPlugIn)
