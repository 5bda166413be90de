/*
 * Looks up interfaces on the session workspace and on gPlugInHost, and casts what comes back to
 * the type whose ID was asked for. The workspace getters go through Workspace(); the others query
 * the host, two of them taking a further step through the workflow utilities or the service
 * registry. Nothing is cached here, so a getter that answers null now may answer an object on a
 * later call. The two path functions share nothing with the getters.
 */
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/Paths.h"

namespace lumerin {

namespace {

// The casts in the callers are unchecked, so the ID passed here must belong to the interface the
// result is cast to.
IZelUnknown* Workspace(ZelIID iid)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? session->QueryWorkspace(iid) : nullptr;
}

} // namespace

IKestrumSession* GetKestrumSession() { return static_cast<IKestrumSession*>(Workspace(IKestrumSession::kDefaultIID)); }
IWorkgroupPrefs* GetWorkgroupPrefs() { return static_cast<IWorkgroupPrefs*>(Workspace(IWorkgroupPrefs::kDefaultIID)); }
IBrowseLocationRecord* GetBrowseLocationRecord()
{
    return static_cast<IBrowseLocationRecord*>(Workspace(IBrowseLocationRecord::kDefaultIID));
}
IWorkgroupMenuFlags* GetWorkgroupMenuFlags()
{
    return static_cast<IWorkgroupMenuFlags*>(Workspace(IWorkgroupMenuFlags::kDefaultIID));
}
ISubject* GetWorkspaceSubject() { return static_cast<ISubject*>(Workspace(ISubject::kDefaultIID)); }

IWorkgroupServerList* GetServerList()
{
    return static_cast<IWorkgroupServerList*>(QueryInterfaceOrNil(gPlugInHost, IWorkgroupServerList::kDefaultIID));
}

IWorkflowUtils* GetWorkflowUtils()
{
    return static_cast<IWorkflowUtils*>(QueryInterfaceOrNil(gPlugInHost, IWorkflowUtils::kDefaultIID));
}

IAssetLinkService* GetSessionLinkService()
{
    // The utilities are held only for this call; without them there is no link service either.
    InterfacePtr<IWorkflowUtils> utils(GetWorkflowUtils());
    return utils ? utils->GetLinkService() : nullptr;
}

IAssetManagementService* GetAssetManagementService()
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    // Provider 0 is asked for only once the registry counts at least one.
    if (!registry || registry->GetServiceProviderCount(kAssetManagementService) < 1)
        return nullptr;
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kAssetManagementService, 0));
    return static_cast<IAssetManagementService*>(QueryInterfaceOrNil(provider, IAssetManagementService::kDefaultIID));
}

IStoryService* GetStoryService()
{
    return static_cast<IStoryService*>(QueryInterfaceOrNil(gPlugInHost, IStoryService::kDefaultIID));
}

ZelString ToKestrumPath(const ZelString& hostPath)
{
    // An empty path stays empty and never reaches the conversion.
    return hostPath.IsEmpty() ? ZelString() : ZelString(win32::ToWindowsPath(hostPath.GetPlatformString()));
}

ZelString ToHostPath(const ZelString& kestrumPath)
{
    return kestrumPath.IsEmpty() ? ZelString() : ZelString(win32::ToNativePath(kestrumPath.GetPlatformString()));
}

} // namespace lumerin
