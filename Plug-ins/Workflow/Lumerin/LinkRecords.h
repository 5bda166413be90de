// Managed links: the workgroup values a link keeps (its URL, the URL of the
// document that holds it, the entity tag last seen, the lock token of a
// check out) and the functions that keep them right as links are relinked,
// replaced and rebased. "link" is a link object of the host, "item" a page
// item; values change only through the link data commands, so every change
// is undoable and announced.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/ZelString.h"

namespace lumerin {

// The workgroup values of a link object or a data link (one reference).
IWorkgroupLinkData* QueryLinkData(const UIDRef& linkOrDataLink);

UID FindItemLink(const UIDRef& item);
bool16 FindFrameLink(const UIDRef& frame, UID* link, UID* dataLink);
UIDRef FollowLinkToItem(const UIDRef& link);
UIDRef GetLinkedFrame(const UIDRef& item);
bool16 HasLinkedContent(const UIDRef& item);
bool16 IsLinkReserved(const UIDRef& item);
// The linked item's own flag of the host's placed content (interface
// 0x25e); the host has no such interface, so it is false.
bool16 LinkTargetFlag(const UIDRef& item);
UID GetLinkedItem(const UIDRef& linkOwner);
// 0, 4 no link resource, 5 the resource refuses the information, 6 no path.
int32_t GetDataLinkFilePath(const UIDRef& dataLink, ZelString* path);
bool16 GetItemLinkFilePath(const UIDRef& item, ZelString* path);
// The companion application's frame lock (false without its service).
bool16 SetFrameLockFlag(const UIDRef& item, bool16 flag);

void GetItemLinkURL(const UIDRef& item, ZelString* url);
// The lock token of the item's link (empty when none).
ZelString GetLinkLockToken(const UIDRef& item);
int32_t SetLinkURL(const UIDRef& link, const ZelString& url);
void SetItemLinkURL(const UIDRef& item, const ZelString& url);
void RememberLinkLockToken(const UIDRef& item, const ZelString& token);
int32_t RememberDocURL(const UIDRef& link, const ZelString& url);
int32_t RememberDocumentURLOnLink(const UIDRef& link);
int32_t RememberETag(const UIDRef& link, const ZelString& etag);
int32_t RememberReserved(const UIDRef& link, const ZelString& url);
void RefreshLinkETag(const UIDRef& link);
int32_t UpdateLinkETag(const UIDRef& link, const ZelString& url);

// With a URL, only the links to it (without regard to case).
void CollectWorkgroupLinks(IDataBase* db, UIDList* links, const ZelString* url);
void CollectItemLinks(const UIDRef& item, UIDList* links);
void CollectItemWorkgroupLinks(const UIDRef& item, UIDList* links);
UID FindReplicaLink(const UIDRef& item, const ZelString& url);
void SetStatusOfLinksToURL(IDataBase* db, const ZelString& url, UID except, bool16 flag);
UID RelinkToReplica(const UIDRef& link, const ZelString& url);
void RebaseLinkOnDocumentURL(const UIDRef& link, const ZelString& newDocumentURL);
void RebaseDocumentLinks(const UIDRef& document, const ZelString& newDocumentURL);
void DeleteDataLinks(IDataBase* db, UID keep);
// Whether the document observer reacts (the operations turn it off while
// their own commands change links); answers the state before.
bool16 SetDocumentObserverEnabled(IDataBase* db, bool16 enabled);
bool16 IsDocumentObserverEnabled(IDataBase* db);
void AdoptLink(const UIDRef& link);
void RefreshLinkRecords(const UIDRef& link, bool16 deleteOtherLinks);
void UnmanageLink(const UIDRef& link, bool16 deleteOtherLinks);
bool16 UpdateWorkgroupDataLink(const ZelString& url, const UIDRef& item, int32_t value, const ZelString* lockToken);
bool16 RelinkWorkgroupLinkToReplica(const ZelString& url, const UIDRef& item);
void ReportLinkState(const ZelString& url);

} // namespace lumerin
