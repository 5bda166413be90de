// What the host sees of the plug-in beside the service: the menu actions'
// component, the services button's click, the start-up and shut-down
// service, and the reserved persistent implementation no class uses.
#include "Plug-ins/Online/Netherby/IOnlineService.h"
#include "Plug-ins/Online/Netherby/NetherbyIDs.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace {

class COnlineActions : public CActionComponent {
public:
    explicit COnlineActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        if (!list || list->Length() == 0)
            return;
        list->SetNthActionState(0, kEnabledAction);
        InterfacePtr<IOnlineService> service(this, IOnlineService::kDefaultIID);
        PlugInResourceAccess resources;
        ZelString name(service && service->HasNewDownloadables() ? "&New Downloadables..." : "&Downloadables...");
        name.Translate();
        list->SetNthActionName(0, name);
    }

    void DoAction(ActionID action) override
    {
        InterfacePtr<IOnlineService> service(this, IOnlineService::kDefaultIID);
        if (!service)
            return;
        const uint32_t id = action.Get();
        if (id >= kFirstLinksMenuFirst && id <= kFirstLinksMenuLast) {
            (void)service->OpenLink(kLinkIndexBase + int32_t(id - kFirstLinksMenuFirst), kFalse);
            return;
        }
        if (id >= kSecondLinksMenuFirst && id <= kSecondLinksMenuLast) {
            (void)service->OpenLink(kLinkIndexBase + int32_t(id - kSecondLinksMenuFirst), kTrue);
            return;
        }
        static const struct {
            ActionID action;
            OnlineFunction function;
        } functions[] = {{kServicesHomeAction, kOpenServicesHome},   {kOnlineSettingsAction, kOpenOnlineSettings},
                         {kTopIssuesAction, kOpenTopIssues},         {kDownloadablesAction, kOpenDownloadables},
                         {kCorporateNewsAction, kOpenCorporateNews}};
        for (const auto& f : functions)
            if (f.action == action)
                (void)service->RunFunction(f.function, 0);
    }
};

// A click on the services button opens the services' home, unless the
// application is held in a modal state; the click counts as handled.
class COnlineClickEH : public CEventHandler {
public:
    explicit COnlineClickEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent&) override
    {
        InterfacePtr<IModalDialogState> modal(gPlugInHost, IModalDialogState::kDefaultIID);
        if (!modal || !modal->GetState()) {
            InterfacePtr<IOnlineService> service(this, IOnlineService::kDefaultIID);
            if (service)
                (void)service->RunFunction(kOpenServicesHome, 0);
        }
        return kTrue;
    }
};

// This host builds its session after the plug-ins have loaded, so the
// service starts here, once the session stands, rather than in Load.
class COnlineStartupService : public CZelImplementation<IStartupShutdown> {
public:
    explicit COnlineStartupService(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Startup() override
    {
        if (InterfacePtr<IOnlineService> service{this, IOnlineService::kDefaultIID})
            service->StartUp();
    }
    void Shutdown() override
    {
        if (InterfacePtr<IOnlineService> service{this, IOnlineService::kDefaultIID})
            service->ShutDown();
    }
};

// Registered, used by no class: two operations and a stored form that do
// nothing.
class IOnlineReserved : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8d08};
    virtual void Attach() = 0; // 3
    virtual void Detach() = 0; // 4

protected:
    ~IOnlineReserved() = default;
};

class COnlineNothing : public CZelImplementation<IOnlineReserved> {
public:
    explicit COnlineNothing(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Attach() override {}
    void Detach() override {}
    void ReadWrite(IZelStream*, ImplementationID) {}
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(COnlineActions, kOnlineActionsImpl)
ZEL_REGISTER_IMPLEMENTATION(COnlineClickEH, kOnlineClickEHImpl)
ZEL_REGISTER_IMPLEMENTATION(COnlineStartupService, kOnlineStartupServiceImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(COnlineNothing, kOnlineNothingImpl)
