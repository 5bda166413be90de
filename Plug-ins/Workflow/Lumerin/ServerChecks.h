// Lookups in the list of workgroup servers and the checks the server
// dialogs run before a server is made or changed (with their alerts).
// Local paths are the host's.
#pragma once

#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"

namespace lumerin {

bool16 ValidateServerURL(const ZelString& url);
bool16 ValidateServerNickname(const ZelString& nickname, const ZelString& url);
bool16 ValidateFilesFolder(const ZelString& folder);
// The server-list index of the server whose files folder is the mount
// folder of the document's URL, or -1.
int32_t FindServerIndexForDocument(const UIDRef& document);
IWorkgroupServerData* GetServerForDocument(const UIDRef& document);
// True when the session knows a URL for the path and that URL is mounted;
// url and the index of the mount folder's server (-1 when none).
bool16 FindServerForLocalFile(const ZelString& localPath, ZelString* url, int32_t* index);
// The same, and the URL exists on the server.
bool16 IsLocalFileOnServer(const ZelString& localPath, ZelString* url);
bool16 ContainsIllegalCharacter(const ZelString& text);
bool16 IsValidNameLength(const ZelString& text);
void GetServerURLByNickname(const ZelString& nickname, ZelString* url);
bool16 FindOpenDocumentForURL(const ZelString& url, ZelString* name);

} // namespace lumerin
