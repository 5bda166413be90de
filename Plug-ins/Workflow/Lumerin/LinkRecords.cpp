/*
 * Keeps the workgroup records of a document's links (link URL, document URL, lock token, etag,
 * reserved flag) in step with the file each link points at. Reads go through QueryLinkData, while
 * changes go through commands whose failure is turned into a return code. Callers start from a
 * page item, a frame or a link object, and the finders here translate between those and the data
 * link that carries the records. UpdateWorkgroupDataLink and AdoptLink are the long paths: they
 * settle the link and its URL first, then the document URL, then the etag. A relink yields a new
 * link UID, so code that continues afterwards must use the one returned.
 */
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"

#include "Plug-ins/Workflow/Lumerin/DocumentObservers.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IStoryService.h"
#include "Platform/Public/InterfacePtr.h"

#include <strings.h>

#include <memory>

namespace lumerin {

namespace {

// Ignores case over the whole string, so a URL that differs from the stored one in case alone
// counts as unchanged and triggers no rewrite or rebase.
bool SameNoCase(const ZelString& a, const ZelString& b) { return ::strcasecmp(a.GrabCString(), b.GrabCString()) == 0; }

// Makes a new manager reference on each call and may return null, so callers test it before use.
InterfacePtr<ILinkManager> LinkManager()
{
    return InterfacePtr<ILinkManager>(CreateObjectTyped<ILinkManager>(kLinkManagerBoss));
}

// Processes a Remember command (string data) for the link: 0, or 1 when it
// could not be made or failed (the error is not left behind).
int32_t RunRemember(ClassID cls, const UIDRef& link, const ZelString& value)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<IStringData> data(cmd, IStringData::kDefaultIID);
    if (!cmd || !data || !link.GetDataBase())
        return 1;
    // Both the value and the item list have to be in place before ProcessCommand, since the
    // command gets its input from them.
    data->Set(value);
    cmd->SetItemList(UIDList(link.GetDataBase(), {link.GetUID()}));
    if (CmdUtils::ProcessCommand(cmd) == 0)
        return 0;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return 1;
}

// The data link of a link object.
UIDRef DataLinkOf(const UIDRef& link)
{
    InterfacePtr<ILinkObject> l(link, ILinkObject::kDefaultIID);
    return l ? UIDRef(link.GetDataBase(), l->GetDataLinkUID()) : UIDRef();
}

// A link without a data link gives a default SysFile, not an error; the result is meant to be
// passed on to SameFile.
SysFile LinkFile(const UIDRef& link)
{
    InterfacePtr<IDataLink> d(DataLinkOf(link), IDataLink::kDefaultIID);
    SysFile file;
    if (d)
        d->GetFileInfo(&file, nullptr, nullptr);
    return file;
}

// Compares through two link resources instead of comparing path text. A path that cannot be
// resolved makes the answer false, so callers treat failure as "a different file": RelinkToReplica
// then relinks, and UpdateLinkETag stores an empty etag.
bool SameFile(const SysFile& a, const SysFile& b)
{
    InterfacePtr<ILinkResource> ra(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
    InterfacePtr<ILinkResource> rb(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
    return ra && rb && ra->SetFromPath(a) == 0 && rb->SetFromPath(b) == 0 && ra->IsSameFile(rb);
}

// A relink of the link to the file; the new link object, or the invalid UID.
UID Relink(const UIDRef& link, const SysFile& file, bool16 keepStamps, int64_t time, int64_t size)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRelinkCmdBoss));
    InterfacePtr<IRelinkCmdData> data(cmd, IRelinkCmdData::kDefaultIID);
    if (!cmd || !data)
        return kInvalidUID;
    data->Set(link, file, ZelString(NamePart(ZelString(file.GetPath()))), 0, 0, keepStamps, time, size);
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return kInvalidUID;
    }
    // The command leaves the new link in its own item list, so the list is read after processing.
    // An empty list counts as failure.
    return cmd->GetItemList()->Length() > 0 ? (*cmd->GetItemList())[0] : kInvalidUID;
}

} // namespace

// Takes either a link object or a data link and lets the class of the UID decide; a link object is
// followed to its data link first. A null database or a dead UID gives null, which is why callers
// can pass the result of FindItemLink without testing it. The returned reference belongs to the
// caller, who puts it in an InterfacePtr.
IWorkgroupLinkData* QueryLinkData(const UIDRef& linkOrDataLink)
{
    IDataBase* db = linkOrDataLink.GetDataBase();
    if (!db || !db->IsValidUID(linkOrDataLink.GetUID()))
        return nullptr;
    if (db->GetClass(linkOrDataLink.GetUID()) == kDataLinkBoss)
        return static_cast<IWorkgroupLinkData*>(linkOrDataLink.InstantiateOrNil(IWorkgroupLinkData::kDefaultIID));
    return static_cast<IWorkgroupLinkData*>(DataLinkOf(linkOrDataLink).InstantiateOrNil(IWorkgroupLinkData::kDefaultIID));
}

// The item's own link wins; otherwise the direct children are tried in order and the first one
// with a link decides. Grandchildren are not searched.
UID FindItemLink(const UIDRef& item)
{
    InterfacePtr<ILinkManager> links = LinkManager();
    if (!links || !item.GetDataBase())
        return kInvalidUID;
    if (const UID own = links->GetLinkOf(item); own != kInvalidUID)
        return own;
    InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
    for (int32_t n = 0; tree && n < tree->GetChildCount(); ++n)
        if (const UID child = links->GetLinkOf(UIDRef(item.GetDataBase(), tree->GetChildUID(n))); child != kInvalidUID)
            return child;
    return kInvalidUID;
}

// Looks for a link on the frame's content, then on its first child. True means that at least one
// of the two UIDs was found: a placeholder can give a data link with no link, so callers must test
// the UID they need. Both outputs are optional, and they are written on failure too.
bool16 FindFrameLink(const UIDRef& frame, UID* link, UID* dataLink)
{
    UID l = kInvalidUID, d = kInvalidUID;
    IDataBase* db = frame.GetDataBase();
    InterfacePtr<ILinkManager> links = LinkManager();
    auto fromItem = [&](UID item) {
        if (!links || item == kInvalidUID)
            return false;
        l = links->GetLinkOf(UIDRef(db, item));
        InterfacePtr<IDataLinkHolder> holder(db, item, IDataLinkHolder::kDefaultIID);
        d = holder ? holder->GetDataLinkUID() : kInvalidUID;
        // The data link the item holds itself takes precedence. The one reached through the link
        // object fills in when the item names none.
        if (d == kInvalidUID && l != kInvalidUID)
            d = DataLinkOf(UIDRef(db, l)).GetUID();
        return l != kInvalidUID || d != kInvalidUID;
    };
    InterfacePtr<IGraphicFrameData> content(frame, IGraphicFrameData::kDefaultIID);
    bool found = content && content->HasContent() && fromItem(content->GetContentUID());
    // Trying the child overwrites whatever the content attempt left in l and d, so the two sources
    // never mix.
    if (!found) {
        InterfacePtr<IHierarchy> tree(frame, IHierarchy::kDefaultIID);
        found = tree && tree->GetChildCount() > 0 && fromItem(tree->GetChildUID(0));
    }
    if (link)
        *link = l;
    if (dataLink)
        *dataLink = d;
    return found ? kTrue : kFalse;
}

// Gives the page item that holds the link, or an empty reference when the link cannot be read or
// its holder no longer exists. Callers pass that empty reference on and rely on the next function
// to reject it.
UIDRef FollowLinkToItem(const UIDRef& link)
{
    InterfacePtr<ILinkObject> l(link, ILinkObject::kDefaultIID);
    const UIDRef item(link.GetDataBase(), l ? l->GetHolderUID() : kInvalidUID);
    return item.ExistsInDB() ? item : UIDRef();
}

// The parent counts as the frame when it names this very item as its content. An item whose parent
// is some other kind of container therefore gets an empty reference.
UIDRef GetLinkedFrame(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
    const UIDRef parent(item.GetDataBase(), tree ? tree->GetParentUID() : kInvalidUID);
    InterfacePtr<IGraphicFrameData> frame(parent, IGraphicFrameData::kDefaultIID);
    return frame && frame->GetContentUID() == item.GetUID() ? parent : UIDRef();
}

// Tests the content item's own link and nothing below it, so it can say false where FindItemLink
// finds a link on a child.
bool16 HasLinkedContent(const UIDRef& item)
{
    if (!item.ExistsInDB())
        return kFalse;
    InterfacePtr<IGraphicFrameData> content(item, IGraphicFrameData::kDefaultIID);
    InterfacePtr<ILinkManager> links = LinkManager();
    return content && links && content->HasContent() &&
                   links->GetLinkOf(UIDRef(item.GetDataBase(), content->GetContentUID())) != kInvalidUID
               ? kTrue
               : kFalse;
}

// An item without a link, or whose link has no records, answers false.
bool16 IsLinkReserved(const UIDRef& item)
{
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(item.GetDataBase(), FindItemLink(item))));
    return values ? values->IsReserved() : kFalse;
}

bool16 LinkTargetFlag(const UIDRef& item)
{
    (void)item;
    return kFalse;
}

// For a graphic frame the answer is its content UID even when the frame is empty, so the result
// can be invalid; the first child is consulted for other items.
UID GetLinkedItem(const UIDRef& linkOwner)
{
    InterfacePtr<IGraphicFrameData> frame(linkOwner, IGraphicFrameData::kDefaultIID);
    if (frame)
        return frame->GetContentUID();
    InterfacePtr<IHierarchy> tree(linkOwner, IHierarchy::kDefaultIID);
    if (tree && tree->GetChildCount() > 0)
        return tree->GetChildUID(0);
    // A placed item or a placeholder holds its link itself.
    InterfacePtr<IDataLinkHolder> holder(linkOwner, IDataLinkHolder::kDefaultIID);
    return holder ? linkOwner.GetUID() : kInvalidUID;
}

// Returns 0 with the path, or a code for the step that failed: 4 when no link resource could be
// made, 5 when the data link gives no usable file info, 6 when the resource yields no file. The
// path is optional and stays untouched on failure.
int32_t GetDataLinkFilePath(const UIDRef& dataLink, ZelString* path)
{
    InterfacePtr<IDataLink> d(dataLink, IDataLink::kDefaultIID);
    SysFile file;
    ZelString name;
    int32_t value = 0;
    const bool16 has = d ? d->GetFileInfo(&file, &name, &value) : kFalse;
    InterfacePtr<ILinkResource> resource(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
    if (!resource)
        return 4;
    if (!has || resource->SetFromFileInfo(file, name, value) != 0)
        return 5;
    SysFile out;
    if (resource->GetFile(&out) != 0)
        return 6;
    if (path)
        *path = ZelString(out.GetPath());
    return 0;
}

// Tries the item's links in order and stops at the first whose file resolves; a link that fails is
// passed over, not reported.
bool16 GetItemLinkFilePath(const UIDRef& item, ZelString* path)
{
    UIDList links;
    CollectItemLinks(item, &links);
    for (int32_t i = 0; i < links.Length(); ++i)
        if (GetDataLinkFilePath(DataLinkOf(links.GetRef(i)), path) == 0)
            return kTrue;
    return kFalse;
}

// Accepts a frame, the content of a frame, or a link object. Something that is not a frame is
// first taken as content and looked up through its parent; if that fails it is read as a link and
// its holder is used. An empty reference ends in false, so callers may pass the result of
// FollowLinkToItem directly.
bool16 SetFrameLockFlag(const UIDRef& item, bool16 flag)
{
    InterfacePtr<IStoryService> story(GetStoryService());
    if (!story)
        return kFalse;
    UIDRef frame = item;
    if (!InterfacePtr<IGraphicFrameData>(item, IGraphicFrameData::kDefaultIID)) {
        frame = GetLinkedFrame(item);
        if (!frame.GetDataBase())
            frame = FollowLinkToItem(item);
    }
    if (!frame.ExistsInDB())
        return kFalse;
    return story->SetFrameLock(frame, flag) ? kTrue : kFalse;
}

// With several workgroup links the first one collected decides. The output is emptied when there
// is none, so an old value never survives the call.
void GetItemLinkURL(const UIDRef& item, ZelString* url)
{
    if (!url)
        return;
    UIDList links;
    CollectItemWorkgroupLinks(item, &links);
    InterfacePtr<IWorkgroupLinkData> values(links.IsEmpty() ? nullptr : QueryLinkData(links.GetRef(0)));
    *url = values ? values->GetLinkURL() : ZelString();
}

ZelString GetLinkLockToken(const UIDRef& item)
{
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(item.GetDataBase(), FindItemLink(item))));
    return values ? values->GetLockToken() : ZelString();
}

// Stores the URL and, for a placed workgroup link that is not embedded, also points the link at
// the file belonging to the new URL. Returns 0 on success, including when no relink was needed. A
// 1 can come from either stage, so it does not prove that the old URL is still stored.
int32_t SetLinkURL(const UIDRef& link, const ZelString& url)
{
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(link));
    // Decided before the URL is written, so it describes the link as it was: one that becomes a
    // workgroup link through this call is recorded without being relinked.
    const bool relinkWanted = values && values->IsWorkgroupLink() && values->IsPlaced() && !values->IsEmbedded();
    const int32_t remembered = RunRemember(kRememberLinkURLCmdBoss, link, url);
    if (!relinkWanted || remembered != 0)
        return remembered;
    InterfacePtr<IDataLink> d(DataLinkOf(link), IDataLink::kDefaultIID);
    InterfacePtr<ILinkResource> b(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
    InterfacePtr<ILinkResource> a(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
    SysFile current;
    ZelString name;
    int32_t value = 0;
    // GetLinkPath is asked after the new URL has been stored, so the comparison sets the current
    // file against the path under the new records.
    if (!d || !b || !a || !d->GetFileInfo(&current, &name, &value) || b->SetFromFileInfo(current, name, value) != 0 ||
        a->SetFromPath(values->GetLinkPath()) != 0)
        return 1;
    if (b->IsSameFile(a))
        return 0;
    SysFile target;
    (void)a->GetFile(&target);
    int64_t time = 0, size = 0;
    const int32_t state = d->GetUpdateState(&time, &size);
    // The stamps read from the old file are kept unless the link was missing. With the state
    // kLinkMissing, keepStamps is false; with kLinkModified it is true and time and size go along.
    return Relink(link, target, state != kLinkMissing ? kTrue : kFalse, time, size) != kInvalidUID ? 0 : 1;
}

void SetItemLinkURL(const UIDRef& item, const ZelString& url)
{
    const UID link = FindItemLink(item);
    if (link != kInvalidUID)
        (void)SetLinkURL(UIDRef(item.GetDataBase(), link), url);
}

// Takes the page item, not the link, and does nothing when no link is found on it.
void RememberLinkLockToken(const UIDRef& item, const ZelString& token)
{
    const UID link = FindItemLink(item);
    if (link != kInvalidUID)
        (void)RunRemember(kRememberLinkLockTokenCmdBoss, UIDRef(item.GetDataBase(), link), token);
}

int32_t RememberDocURL(const UIDRef& link, const ZelString& url) { return RunRemember(kRememberDocURLCmdBoss, link, url); }

// Copies the document's own URL onto the link, as the base from which RebaseLinkOnDocumentURL
// later works out relative positions. A document without a record stores an empty URL.
int32_t RememberDocumentURLOnLink(const UIDRef& link)
{
    IDataBase* db = link.GetDataBase();
    if (!db)
        return 1;
    InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(UIDRef(db, db->GetRootUID())));
    // GetURL hands over a string the caller must free, hence the unique_ptr.
    std::unique_ptr<ZelString> url(record ? record->GetURL() : nullptr);
    return RememberDocURL(link, url ? *url : ZelString());
}

int32_t RememberETag(const UIDRef& link, const ZelString& etag) { return RunRemember(kRememberEtagCmdBoss, link, etag); }

// Copies the replica's checked-out state onto the link. It builds its own command because
// RunRemember carries a string and this one needs a bool.
int32_t RememberReserved(const UIDRef& link, const ZelString& url)
{
    bool16 checkedOut = kFalse;
    GetReplicaState(url, nullptr, nullptr, nullptr, nullptr, &checkedOut, nullptr);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetUIDReservedCmdBoss));
    InterfacePtr<IBoolData> data(cmd, IBoolData::kDefaultIID);
    if (!cmd || !data)
        return 1;
    data->Set(checkedOut);
    cmd->SetItemList(UIDList(link.GetDataBase(), {link.GetUID()}));
    if (CmdUtils::ProcessCommand(cmd) == 0)
        return 0;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return 1;
}

// A link without a URL has nothing to compare with, so its etag is emptied instead of being looked
// up.
void RefreshLinkETag(const UIDRef& link)
{
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(link));
    const ZelString url = values ? values->GetLinkURL() : ZelString();
    if (url.IsEmpty())
        (void)RememberETag(link, ZelString());
    else
        (void)UpdateLinkETag(link, url);
}

// Records which server version the linked file stands for. The version is kept when the link
// really points at the URL's replica; otherwise an empty etag is written, replacing any earlier
// one.
int32_t UpdateLinkETag(const UIDRef& link, const ZelString& url)
{
    ZelString replica;
    const bool pointsToReplica = GetReplicaPath(url, &replica) == 0 && !replica.IsEmpty() &&
                                 SameFile(LinkFile(link), SysFile(replica.GetPlatformString()));
    ZelString etag;
    if (pointsToReplica) {
        // The token is stored per link but looked up by page item, so the link is first followed
        // to its holder. GetReplicaState gets it only when it is not empty.
        const ZelString token = GetLinkLockToken(FollowLinkToItem(link));
        ZelString extra = token;
        bool16 present = kFalse, modified = kFalse, checkedOut = kFalse;
        ZelString version;
        GetReplicaState(url, &present, &version, nullptr, &modified, &checkedOut, token.IsEmpty() ? nullptr : &extra);
        // A replica changed without a checkout no longer matches its version. With modified true
        // and checkedOut false the etag stays empty; with both true, or modified false, the
        // version is stored.
        if (present && !(modified && !checkedOut))
            etag = version;
    }
    return RememberETag(link, etag);
}

// Fills the list with link objects, not data links. A null url takes every workgroup link of the
// document; otherwise the URL must match, ignoring case. The list is reset first, so it is empty
// when the manager or database is missing.
void CollectWorkgroupLinks(IDataBase* db, UIDList* links, const ZelString* url)
{
    if (!links)
        return;
    *links = UIDList(db);
    InterfacePtr<ILinkManager> manager = LinkManager();
    if (!manager || !db)
        return;
    UIDList all;
    manager->CollectLinks(db, &all);
    for (int32_t i = 0; i < all.Length(); ++i) {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(all.GetRef(i)));
        if (values && values->IsWorkgroupLink() && (!url || SameNoCase(values->GetLinkURL(), *url)))
            links->Append(all[i]);
    }
}

void CollectItemLinks(const UIDRef& item, UIDList* links)
{
    if (!links)
        return;
    InterfacePtr<ILinkManager> manager = LinkManager();
    if (manager)
        manager->CollectItemLinks(item, links);
    else
        *links = UIDList(item.GetDataBase());
}

void CollectItemWorkgroupLinks(const UIDRef& item, UIDList* links)
{
    if (!links)
        return;
    UIDList all;
    CollectItemLinks(item, &all);
    *links = UIDList(item.GetDataBase());
    for (int32_t i = 0; i < all.Length(); ++i) {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(all.GetRef(i)));
        if (values && values->IsWorkgroupLink())
            links->Append(all[i]);
    }
}

// Both the URL and the file must match. A link that has the right URL but points at another file
// is not returned, which is how UpdateWorkgroupDataLink notices that a relink is due.
UID FindReplicaLink(const UIDRef& item, const ZelString& url)
{
    ZelString replica;
    if (GetReplicaPath(url, &replica) != 0 || replica.IsEmpty())
        return kInvalidUID;
    UIDList links;
    CollectItemWorkgroupLinks(item, &links);
    for (int32_t i = 0; i < links.Length(); ++i) {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(links.GetRef(i)));
        if (values && SameNoCase(values->GetLinkURL(), url) &&
            SameFile(LinkFile(links.GetRef(i)), SysFile(replica.GetPlatformString())))
            return links[i];
    }
    return kInvalidUID;
}

// Sets the lock flag for the document's links to this URL, except the link whose UID is given;
// passing kInvalidUID excludes none. Failures on single frames do not stop the loop.
void SetStatusOfLinksToURL(IDataBase* db, const ZelString& url, UID except, bool16 flag)
{
    UIDList links;
    CollectWorkgroupLinks(db, &links, &url);
    for (int32_t i = 0; i < links.Length(); ++i)
        if (links[i] != except)
            (void)SetFrameLockFlag(FollowLinkToItem(links.GetRef(i)), flag);
}

// Returns the link's own UID when it already points at the replica, a new UID after a relink, and
// kInvalidUID on failure. The caller must go on with the returned UID.
UID RelinkToReplica(const UIDRef& link, const ZelString& url)
{
    ZelString replica;
    if (GetReplicaPath(url, &replica) != 0 || replica.IsEmpty())
        return kInvalidUID;
    const SysFile file(replica.GetPlatformString());
    InterfacePtr<ILinkResource> resource(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
    SysFile checked;
    // The replica has to resolve to a file before the link is touched, so a bad path leaves the
    // link as it was.
    if (!resource || resource->SetFromPath(file) != 0 || resource->GetFile(&checked) != 0)
        return kInvalidUID;
    if (SameFile(LinkFile(link), file))
        return link.GetUID();
    int64_t time = 0, size = 0;
    // Here the stamps come from the replica, unlike in SetLinkURL where they come from the data
    // link. If they cannot be read, the relink is told not to keep any.
    const bool16 stamps = resource->GetStamps(&time, &size);
    return Relink(link, file, stamps, time, size);
}

// Moves a link's URL along when its document gets a new URL, keeping the link's position relative
// to the document where the session can work it out. Nothing happens when the two document URLs
// are equal ignoring case.
void RebaseLinkOnDocumentURL(const UIDRef& link, const ZelString& newDocumentURL)
{
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(link));
    if (!values)
        return;
    const ZelString linkURL = values->GetLinkURL();
    const ZelString oldDocumentURL = values->GetDocURL();
    // The URLs above are copies, so the interface can be released before the commands below change
    // the records.
    values = InterfacePtr<IWorkgroupLinkData>();
    if (SameNoCase(oldDocumentURL, newDocumentURL))
        return;
    ZelString newURL;
    bool rebased = false;
    if (!oldDocumentURL.IsEmpty() && !newDocumentURL.IsEmpty() && !linkURL.IsEmpty()) {
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        ZelString intermediate;
        rebased = session && session->CanonicalizeURL(oldDocumentURL, linkURL, intermediate) == 0 &&
                  session->RelinkRelative(oldDocumentURL, newDocumentURL, intermediate, newURL) == 0;
    }
    if (!rebased) {
        // The folder of the new document URL and the link's own name.
        const std::string& doc = newDocumentURL.GetPlatformString();
        // For the document URL "/jobs/new/doc" the last slash is at 9, so the folder is
        // "/jobs/new/"; a link "/jobs/old/pic" becomes "/jobs/new/pic". Without a slash, as with
        // an empty document URL, the bare name remains.
        const size_t slash = doc.rfind('/');
        newURL = ZelString((slash == std::string::npos ? std::string() : doc.substr(0, slash + 1)) +
                           NamePart(linkURL).GetPlatformString());
    }
    (void)SetLinkURL(link, newURL);
    (void)RememberDocURL(link, newDocumentURL);
}

// The links are collected before the first one is changed, so relinks during the loop do not alter
// the list being walked.
void RebaseDocumentLinks(const UIDRef& document, const ZelString& newDocumentURL)
{
    UIDList links;
    CollectWorkgroupLinks(document.GetDataBase(), &links, nullptr);
    for (int32_t i = 0; i < links.Length(); ++i)
        RebaseLinkOnDocumentURL(links.GetRef(i), newDocumentURL);
}

// Deletes the document's data links in a single command, sparing keep. Pass a valid UID: with
// kInvalidUID nothing is spared. A failed command is not reported to the caller.
void DeleteDataLinks(IDataBase* db, UID keep)
{
    InterfacePtr<ILinkManager> manager = LinkManager();
    if (!manager || !db)
        return;
    UIDList dataLinks;
    manager->CollectDataLinks(db, &dataLinks);
    UIDList doomed(db);
    for (UID u : dataLinks.UIDs())
        if (u != keep)
            doomed.Append(u);
    if (doomed.IsEmpty())
        return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteLinksCmdBoss));
    if (!cmd)
        return;
    cmd->SetItemList(doomed);
    if (CmdUtils::ProcessCommand(cmd) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

// Returns the previous state so that a caller can switch the observer off around a change and put
// it back afterwards, even in nested use. Without an observer it returns false and the later
// restore does nothing.
bool16 SetDocumentObserverEnabled(IDataBase* db, bool16 enabled)
{
    CManagedDocObserver* observer = ManagedDocObserverOf(db);
    if (!observer)
        return kFalse;
    const bool16 before = observer->IsEnabled();
    observer->SetEnabled(enabled);
    return before;
}

bool16 IsDocumentObserverEnabled(IDataBase* db)
{
    CManagedDocObserver* observer = ManagedDocObserverOf(db);
    return observer ? observer->IsEnabled() : kFalse;
}

// Turns an ordinary link into a workgroup link when its file turns out to be a replica. It finds
// the URL for the file, checks it on the server, and then writes the records. A document without a
// URL, or a file for which no URL is found, leaves the link untouched and raises no error.
void AdoptLink(const UIDRef& link)
{
    IDataBase* db = link.GetDataBase();
    ZelString path;
    if (!db || GetDataLinkFilePath(DataLinkOf(link), &path) != 0)
        return;
    InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(UIDRef(db, db->GetRootUID())));
    std::unique_ptr<ZelString> documentURL(record ? record->GetURL() : nullptr);
    if (!documentURL)
        return;
    ZelString url;
    {
        // Each of the two operations has its own block, so the first scope has ended before the
        // second begins.
        BeginMultiPartOperation(ZelString("Discovering local replica path"), 1);
        OperationStepScope scope(1, kTrue, kTrue);
        GetResourcePath(path, &url);
        scope.Advance(1, kTrue);
        // An error here just means that no URL could be found for the file, so it is cleared and
        // does not reach the user or the second operation.
        if (OperationHasError()) {
            ClearOperationError();
            url = ZelString();
        }
    }
    if (!url.IsEmpty()) {
        ZelString canonical = url;
        if (CanonicalizeAgainst(&canonical, *documentURL) != 0)
            url = ZelString();
    }
    if (url.IsEmpty())
        return;
    bool verified = false;
    {
        BeginMultiPartOperation(ZelString("Verifying Workflow Datalink"), 1);
        OperationStepScope scope(1, kTrue, kTrue);
        SetOperationFileName(NamePart(path));
        bool16 exists = kFalse, collection = kFalse;
        CheckAssetExists(url, &exists, &collection);
        scope.Advance(1, kFalse);
        // The two specific errors are set when the check itself raised none, so an earlier error
        // is not replaced. A collection is refused because a link needs a single file.
        if (!OperationHasError() && !exists) {
            SetOperationResourceURL(url);
            SetOperationError(kErrAutoLinkURLNoExistErr, kFalse);
        } else if (!OperationHasError() && collection) {
            SetOperationResourceURL(url);
            SetOperationError(kErrAutoLinkURLIsCollErr, kFalse);
        }
        // Taken inside the block, while the operation's error state still belongs to this scope.
        verified = !OperationHasError();
    }
    int32_t result = verified ? 0 : 1;
    if (verified) {
        // From here each step runs only if the one before returned 0. The URL goes first because
        // SetLinkURL may change the file that UpdateLinkETag compares with the replica.
        result = SetLinkURL(link, url);
        if (result == 0)
            result = RememberDocumentURLOnLink(link);
        if (result == 0) {
            InterfacePtr<IDataLink> d(DataLinkOf(link), IDataLink::kDefaultIID);
            // An embedded link does not depend on the replica, so its etag is emptied and the
            // reserved flag is left alone.
            if (d && d->GetUpdateState(nullptr, nullptr) == kLinkEmbedded) {
                result = RememberETag(link, ZelString());
            } else {
                result = UpdateLinkETag(link, url);
                if (result == 0)
                    result = RememberReserved(link, url);
            }
        }
        if (result == 0) {
            InterfacePtr<ILinkObject> l(link, ILinkObject::kDefaultIID);
            const UIDRef holder(db, l ? l->GetHolderUID() : kInvalidUID);
            const UIDRef frame = GetLinkedFrame(holder);
            if (frame.ExistsInDB())
                (void)SetFrameLockFlag(frame, kTrue);
        }
    }
    // The Remember helpers reset the global error when they fail, so the failure has to be raised
    // again here for the surrounding command to see it.
    if (result != 0)
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); // the relink that led here failed
}

// Writes the link's records afresh, optionally after removing the document's other data links. A
// link without a URL is left alone.
void RefreshLinkRecords(const UIDRef& link, bool16 deleteOtherLinks)
{
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(link));
    if (!values || values->GetLinkURL().IsEmpty())
        return;
    // Copied before anything changes, because RebaseLinkOnDocumentURL overwrites the link URL and
    // document URL that are written back at the end.
    const ZelString documentURL = values->GetDocURL(), etag = values->GetETag(), url = values->GetLinkURL();
    values = InterfacePtr<IWorkgroupLinkData>();
    if (deleteOtherLinks) {
        DeleteDataLinks(link.GetDataBase(), DataLinkOf(link).GetUID());
        IDataBase* db = link.GetDataBase();
        InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(UIDRef(db, db->GetRootUID())));
        std::unique_ptr<ZelString> current(record ? record->GetURL() : nullptr);
        if (current)
            RebaseLinkOnDocumentURL(link, *current);
    }
    (void)SetLinkURL(link, url);
    (void)RememberDocURL(link, documentURL);
    (void)RememberETag(link, etag);
}

// Empties the link's records and unlocks its frame. The URL is cleared through RunRemember and not
// SetLinkURL, which could try to relink a placed link to the path of an empty URL; this way the
// link keeps its file.
void UnmanageLink(const UIDRef& link, bool16 deleteOtherLinks)
{
    if (deleteOtherLinks)
        DeleteDataLinks(link.GetDataBase(), DataLinkOf(link).GetUID());
    (void)RunRemember(kRememberLinkURLCmdBoss, link, ZelString());
    (void)RememberETag(link, ZelString());
    (void)RememberDocURL(link, ZelString());
    (void)SetFrameLockFlag(FollowLinkToItem(link), kFalse);
}

// Brings an item's link in line with a URL: it uses a link already on the replica, else relinks
// the item's first link, else creates a link from the frame's data link. Then it updates the
// records. An empty URL, or an item with neither link nor data link, gives false.
bool16 UpdateWorkgroupDataLink(const ZelString& url, const UIDRef& item, int32_t, const ZelString* lockToken)
{
    if (url.IsEmpty() || FindItemLink(item) == kInvalidUID) {
        // A frame with a data link but no link yet (a placeholder) gets one.
        UID link = kInvalidUID, dataLink = kInvalidUID;
        if (url.IsEmpty() || !FindFrameLink(item, &link, &dataLink) || dataLink == kInvalidUID)
            return kFalse;
    }
    IDataBase* db = item.GetDataBase();
    UIDRef link(db, FindReplicaLink(item, url));
    if (link.GetUID() == kInvalidUID) {
        UIDList links;
        CollectItemLinks(item, &links);
        if (!links.IsEmpty()) {
            // A failed relink gives kInvalidUID here and is caught by the existence test below.
            link = UIDRef(db, RelinkToReplica(links.GetRef(0), url));
        } else {
            ZelString replica;
            UID l = kInvalidUID, dataLink = kInvalidUID;
            if (GetReplicaPath(url, &replica) != 0 || replica.IsEmpty() || !FindFrameLink(item, &l, &dataLink) ||
                dataLink == kInvalidUID)
                return kFalse;
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateLinkCmdBoss));
            if (!cmd)
                return kFalse;
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(db, dataLink));
            InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(SysFile(replica.GetPlatformString()));
            // The observer is off while the link is created so that it does not react to a link
            // whose records are not written yet. It is restored before the result is tested, so
            // the failure return cannot leave it disabled.
            const bool16 before = SetDocumentObserverEnabled(db, kFalse);
            const int32_t made = CmdUtils::ProcessCommand(cmd);
            SetDocumentObserverEnabled(db, before);
            if (made != 0) {
                ErrorUtils::ZelSetGlobalErrorCode(0);
                return kFalse;
            }
            link = cmd->GetItemList()->GetRef(0);
        }
    }
    if (!link.ExistsInDB())
        return kFalse;
    int32_t last = 0;
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(link));
    const bool differs = values && !SameNoCase(values->GetLinkURL(), url);
    values = InterfacePtr<IWorkgroupLinkData>();
    if (differs)
        last = SetLinkURL(link, url);
    if (last == 0) {
        last = RememberDocumentURLOnLink(link);
        if (last == 0)
            last = UpdateLinkETag(link, url);
    }
    // Runs even when a step above failed, and a null lockToken clears the stored one.
    // UpdateLinkETag reads the stored token, so moving this line above it would change what the
    // replica check is given.
    RememberLinkLockToken(FollowLinkToItem(link), lockToken ? *lockToken : ZelString());
    InterfacePtr<IDataLink> d(DataLinkOf(link), IDataLink::kDefaultIID);
    // A modified link has its stamps brought up to date with the file. This is a side step: its
    // failure is cleared and does not affect the result.
    if (d && d->GetUpdateState(nullptr, nullptr) == kLinkModified) {
        InterfacePtr<ICommand> stamps(CmdUtils::CreateCommand(kUpdateLinkStampsCmdBoss));
        if (stamps) {
            stamps->SetItemList(UIDList(db, {link.GetUID()}));
            if (CmdUtils::ProcessCommand(stamps) != 0)
                ErrorUtils::ZelSetGlobalErrorCode(0);
        }
    }
    return last == 0 ? kTrue : kFalse;
}

// Works only on an item with exactly one workgroup link; with none or two it returns false, since
// the choice would be ambiguous. Embedded links are refused because they do not use the replica
// file.
bool16 RelinkWorkgroupLinkToReplica(const ZelString& url, const UIDRef& item)
{
    if (url.IsEmpty() || FindItemLink(item) == kInvalidUID)
        return kFalse;
    UIDList links;
    CollectItemWorkgroupLinks(item, &links);
    if (links.Length() != 1)
        return kFalse;
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(links.GetRef(0)));
    if (!values || values->GetLinkState() == kLinkEmbedded)
        return kFalse;
    return RelinkToReplica(links.GetRef(0), url) != kInvalidUID ? kTrue : kFalse;
}

void ReportLinkState(const ZelString& url)
{
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    bool16 current = kFalse, checkedOut = kFalse;
    // Without a session the status is -1, which ends in the default case, so the user still gets a
    // message. A cancelled check is the one outcome that shows nothing.
    const int32_t status = session ? session->VerifyReplicaState(url, &current, &checkedOut, nullptr) : -1;
    const char* key = nullptr;
    switch (status) {
    case 0: key = current ? "Ewsku_WF_URLCurrent" : "Ewsku_WF_URLExists"; break;
    case kKestrumCancelled: return;
    case kKestrumNoSuchResource: key = "Ewsku_WF_NoURLExists"; break;
    case kKestrumNoContent: key = "Ewsku_WF_URLExistsNoContent"; break;
    default: key = "Ewsku_WF_CouldntGetSate"; break;
    }
    ShowInformationAlert(ZelString(key));
}

} // namespace lumerin
