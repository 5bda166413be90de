// The session plug-in's object: Load runs the frame's load and
// starts the plug-in's own broker client glue with the host's cookie;
// Unload stops it after the frame's unload.
#include "PluginFrame/PlugIn.h"

#include "Platform/Public/IGRUser.h"
#include "Platform/Public/InterfacePtr.h"
#include "Workgroup/Shared/WrenloClient.h"

namespace {

class WorkflowPlugIn final : public PlugIn {
public:
    bool16 Load(IZelUnknown* host) override
    {
        if (!PlugIn::Load(host))
            return kFalse;
        InterfacePtr<IGRUser> user(host, IGRUser::kDefaultIID);
        return user && WrenloClientInitialize(user->GetInitCookie()) ? kTrue : kFalse;
    }
    bool16 Unload() override
    {
        const bool16 result = PlugIn::Unload();
        WrenloClientTerminate();
        return result;
    }
};

} // namespace

ZEL_PLUGIN_OBJECT(WorkflowPlugIn)
