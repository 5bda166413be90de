// How the plug-in reaches the session's services: the workgroup session
// (IKestrumSession on the session workspace), the workgroup preferences,
// the server list, the workflow utilities and the services on the
// asset-management provider, and the companion application's story
// service. Each answers one reference (null when absent).
#pragma once

#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Platform/Public/IStoryService.h"
#include "Platform/Public/ISubject.h"

namespace lumerin {

IKestrumSession* GetKestrumSession();
IWorkgroupPrefs* GetWorkgroupPrefs();
IBrowseLocationRecord* GetBrowseLocationRecord();
IWorkgroupMenuFlags* GetWorkgroupMenuFlags();
IWorkgroupServerList* GetServerList();
IWorkflowUtils* GetWorkflowUtils();
IAssetLinkService* GetSessionLinkService();
IAssetManagementService* GetAssetManagementService();
IStoryService* GetStoryService();
// The session workspace's subject, for the workgroup announcements.
ISubject* GetWorkspaceSubject();

// Paths between the host (native) and the client library (its Windows form).
ZelString ToKestrumPath(const ZelString& hostPath);
ZelString ToHostPath(const ZelString& kestrumPath);

} // namespace lumerin
