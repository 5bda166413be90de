// Links: data links with their workgroup values, link objects, the link
// manager, link resources, the link-update notifier and the link commands
// (create 0x8c14, relink 0x8c0c, delete 0x8c03, stamps 0x8c0f, flag
// 0x8c28), announced under the link protocol 0x8c08.
//
// Trap: a relink is a new link object for the same data link; the old one
// goes first, so a data link never has two links.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <unistd.h>

#include <filesystem>
#include <unordered_set>

namespace host {

namespace {

// ---- data links ------------------------------------------------------------------

class CDataLink : public CZelImplementation<IDataLink> {
public:
    explicit CDataLink(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Each out pointer may be null, and the ones given are written even when the result is kFalse.
    // The result only says whether a path is stored. For "/a/b/pic.tif" the name is "pic.tif"; the
    // value is 0 in every case.
    bool16 GetFileInfo(SysFile* file, ZelString* name, int32_t* value) override
    {
        if (file)
            *file = SysFile(m_path);
        if (name)
            *name = ZelString(std::filesystem::path(m_path).filename().string());
        if (value)
            *value = 0;
        return m_path.empty() ? kFalse : kTrue;
    }
    void SetFile(const SysFile& file) override
    {
        // An unchanged path leaves the object clean. A new path does not touch the stored stamps,
        // which still belong to the previous file, so GetUpdateState compares the new file with
        // old stamps until SetStoredStamps is called.
        if (file.GetPath() == m_path)
            return;
        m_path = file.GetPath();
        ZelUnknownDirty();
    }
    void GetStoredStamps(int64_t* time, int64_t* size) override
    {
        if (time)
            *time = m_time;
        if (size)
            *size = m_size;
    }
    void SetStoredStamps(int64_t time, int64_t size) override
    {
        if (time == m_time && size == m_size)
            return;
        m_time = time;
        m_size = size;
        ZelUnknownDirty();
    }
    // Compares the file on disk with the stored stamps and changes nothing. An empty path counts
    // as embedded, before existence is looked at. With stored stamps 100/20, a file at 100/20 is
    // current and one at 100/25 is modified; any difference counts, an older time too. The out
    // values are the file's own stamps, so a caller can pass them straight to SetStoredStamps.
    int32_t GetUpdateState(int64_t* time, int64_t* size) override
    {
        int64_t t = 0, s = 0;
        const bool exists = !m_path.empty() && FileStamps(SysFile(m_path), &t, &s);
        if (time)
            *time = t;
        if (size)
            *size = s;
        if (m_path.empty())
            return kLinkEmbedded;
        if (!exists)
            return kLinkMissing;
        return t == m_time && s == m_size ? kLinkCurrent : kLinkModified;
    }
    UID GetHolderUID() override { return m_holder; }
    void SetHolderUID(UID holder) override
    {
        if (holder == m_holder)
            return;
        m_holder = holder;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The stream transfers a ZelString, so the path goes through a local copy and is assigned
        // back, which changes nothing on a write. One method serves both directions: the order
        // path, time, size, holder is the stored layout and must stay the same for existing data
        // to be read.
        ZelString path(m_path);
        s->XferString(path);
        m_path = path.GetPlatformString();
        s->XferInt64(m_time);
        s->XferInt64(m_size);
        s->XferReference(m_holder);
    }

private:
    std::string m_path;
    int64_t m_time = 0;
    int64_t m_size = 0;
    // The object whose IDataLinkHolder should name this data link. DeleteDataLink follows it to
    // clear that back reference, so the two sides have to be set to match.
    UID m_holder = kInvalidUID;
};

// The workgroup values that sit on the same object as the data link. Path and state are not kept
// here: they are asked of the neighbouring IDataLink each time, so they cannot drift from it.
// Without that interface the link reads as embedded.
class CWorkgroupLinkData : public CZelImplementation<IWorkgroupLinkData> {
public:
    explicit CWorkgroupLinkData(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetLinkURL() override { return m_url; }
    void SetLinkURL(const ZelString& url) override { ChangeStored(m_url, url); }
    ZelString GetETag() override { return m_etag; }
    void SetETag(const ZelString& etag) override { ChangeStored(m_etag, etag); }
    ZelString GetDocURL() override { return m_docURL; }
    void SetDocURL(const ZelString& url) override { ChangeStored(m_docURL, url); }
    ZelString GetLockToken() override { return m_token; }
    void SetLockToken(const ZelString& token) override { ChangeStored(m_token, token); }
    // The part after the last slash: "x/y/page.idml" gives "page.idml", a URL without a slash
    // comes back whole, and one ending in a slash gives an empty name.
    ZelString GetURLName() override
    {
        const std::string& u = m_url.GetPlatformString();
        const size_t slash = u.rfind('/');
        return ZelString(slash == std::string::npos ? u : u.substr(slash + 1));
    }
    ZelString GetShownName() override { return m_name; }
    void SetShownName(const ZelString& name) override { ChangeStored(m_name, name); }
    bool16 IsReserved() override { return m_reserved; }
    bool16 IsPlaced() override { return m_placed; }
    void SetPlaced(bool16 placed) override { ChangeStored(m_placed, placed ? kTrue : kFalse); }
    bool16 IsWorkgroupLink() override { return m_url.IsEmpty() ? kFalse : kTrue; }
    bool16 IsStoryLink() override { return kFalse; } // the host has no stories of the companion application
    void SetReserved(bool16 reserved) override { ChangeStored(m_reserved, reserved ? kTrue : kFalse); }
    bool16 IsEmbedded() override { return GetLinkPath().GetPath().empty() ? kTrue : kFalse; }
    SysFile GetLinkPath() override
    {
        InterfacePtr<IDataLink> link(this, IDataLink::kDefaultIID);
        SysFile file;
        if (link)
            link->GetFileInfo(&file, nullptr, nullptr);
        return file;
    }
    int32_t GetLinkState() override
    {
        InterfacePtr<IDataLink> link(this, IDataLink::kDefaultIID);
        return link ? link->GetUpdateState(nullptr, nullptr) : kLinkEmbedded;
    }
    // Accepts the file as it is now: a modified link gets the file's stamps. The result is the
    // state found before that, so a caller sees kLinkModified once and kLinkCurrent on the next
    // call if the file stays the same. Missing and embedded links keep their stored stamps.
    int32_t UpdateLinkState() override
    {
        InterfacePtr<IDataLink> link(this, IDataLink::kDefaultIID);
        if (!link)
            return kLinkEmbedded;
        int64_t time = 0, size = 0;
        const int32_t state = link->GetUpdateState(&time, &size);
        if (state == kLinkModified)
            link->SetStoredStamps(time, size);
        return state;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The order of this list is the order in the stream, followed by the two flags. Inserting
        // or moving an entry changes how stored data is read.
        for (ZelString* text : {&m_url, &m_etag, &m_docURL, &m_token, &m_name})
            s->XferString(*text);
        s->XferBool16(m_reserved);
        s->XferBool16(m_placed);
    }

private:
    ZelString m_url, m_etag, m_docURL, m_token, m_name;
    bool16 m_reserved = kFalse;
    bool16 m_placed = kFalse;
};

// ---- link objects ------------------------------------------------------------------

class CLinkObject : public CZelImplementation<ILinkObject> {
public:
    explicit CLinkObject(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetHolderUID() override { return m_holder; }
    UID GetDataLinkUID() override { return m_dataLink; }
    // Holder and data link are set together and the object is marked changed even if both are the
    // same as before.
    void SetLink(UID holder, UID dataLink) override
    {
        m_holder = holder;
        m_dataLink = dataLink;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_holder);
        s->XferReference(m_dataLink);
    }

private:
    UID m_holder = kInvalidUID;
    UID m_dataLink = kInvalidUID;
};

// A page item's side: it holds its own link (its data link, when it has a
// holder).
class CItemLinkObject : public CZelImplementation<ILinkObject> {
public:
    explicit CItemLinkObject(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The item is its own holder, so nothing needs storing: there is no ReadWrite, and SetLink
    // ignores its arguments. The data link of an item is changed through IDataLinkHolder instead.
    UID GetHolderUID() override { return ::GetUID(this); }
    UID GetDataLinkUID() override
    {
        InterfacePtr<IDataLinkHolder> holder(this, IDataLinkHolder::kDefaultIID);
        return holder ? holder->GetDataLinkUID() : kInvalidUID;
    }
    void SetLink(UID, UID) override {}
};

// The item's end of the pair: it names the data link, while the data link names its holder in
// m_holder. Setting this side does not update the other.
class CDataLinkHolder : public CZelImplementation<IDataLinkHolder> {
public:
    explicit CDataLinkHolder(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetDataLinkUID() override { return m_dataLink; }
    void SetDataLinkUID(UID dataLink) override
    {
        if (dataLink == m_dataLink)
            return;
        m_dataLink = dataLink;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_dataLink); }

private:
    UID m_dataLink = kInvalidUID;
};

// ---- the link manager and link resources --------------------------------------------

std::vector<UID> LinksOfDataLink(IDataBase* db, UID dataLink)
{
    // There is no index from data link to link, so every link object in the database is opened and
    // compared. The result is a separate vector, which lets callers delete the links while they
    // walk it.
    std::vector<UID> found;
    for (UID link : db->UIDsOfClass(kLinkBoss)) {
        InterfacePtr<ILinkObject> l(db, link, ILinkObject::kDefaultIID);
        if (l && l->GetDataLinkUID() == dataLink)
            found.push_back(link);
    }
    return found;
}

// Answers its questions by scanning the database's link objects on each call and keeps no list of
// its own, so there is nothing to refresh after links are created or deleted.
class CLinkManager : public CZelImplementation<ILinkManager> {
public:
    explicit CLinkManager(IZelUnknown* boss) : CZelImplementation(boss) {}
    void CollectLinks(IDataBase* db, UIDList* links) override
    {
        if (!links)
            return;
        *links = UIDList(db);
        if (db)
            for (UID u : db->UIDsOfClass(kLinkBoss))
                links->Append(u);
    }
    // Returns the first link object whose holder is the item, or kInvalidUID when there is none or
    // the reference has no database. The cost grows with the number of links in the database.
    UID GetLinkOf(const UIDRef& item) override
    {
        IDataBase* db = item.GetDataBase();
        if (!db)
            return kInvalidUID;
        for (UID link : db->UIDsOfClass(kLinkBoss)) {
            InterfacePtr<ILinkObject> l(db, link, ILinkObject::kDefaultIID);
            if (l && l->GetHolderUID() == item.GetUID())
                return link;
        }
        return kInvalidUID;
    }
    // Collects the links held by the item and by everything below it in the hierarchy. An output
    // list that is given is always reset first, so an invalid item yields an empty list, not the
    // caller's old content.
    void CollectItemLinks(const UIDRef& item, UIDList* links) override
    {
        if (!links)
            return;
        *links = UIDList(item.GetDataBase());
        IDataBase* db = item.GetDataBase();
        if (!db || !db->IsValidUID(item.GetUID()))
            return;
        // Each object once, whatever the tree's links say.
        std::vector<UID> items{item.GetUID()};
        // This set does two jobs: it stops the walk from entering an object twice, and afterwards
        // it is the filter for the links' holders. If item 10 has children 11 and 12, and 12 names
        // 10 again, the insert of 10 fails and the walk ends with 10, 11, 12.
        std::unordered_set<uint32_t> seen{item.GetUID().Get()};
        // The vector is the work queue and grows inside the loop, so it is walked by index:
        // push_back may move the storage and would invalidate iterators or references. Parents
        // come before their children.
        for (size_t i = 0; i < items.size(); ++i) {
            InterfacePtr<IHierarchy> tree(db, items[i], IHierarchy::kDefaultIID);
            for (int32_t n = 0; tree && n < tree->GetChildCount(); ++n)
                if (const UID child = tree->GetChildUID(n); seen.insert(child.Get()).second)
                    items.push_back(child);
        }
        // The links come out in the database's order, not in tree order.
        for (UID link : db->UIDsOfClass(kLinkBoss)) {
            InterfacePtr<ILinkObject> l(db, link, ILinkObject::kDefaultIID);
            if (l && seen.count(l->GetHolderUID().Get()))
                links->Append(link);
        }
    }
    // Deletes the link objects held by exactly the listed items; unlike CollectItemLinks it does
    // not descend to children. The data links themselves stay.
    void DetachLinks(const UIDList& items) override
    {
        IDataBase* db = items.GetDataBase();
        if (!db)
            return;
        for (UID link : db->UIDsOfClass(kLinkBoss)) {
            InterfacePtr<ILinkObject> l(db, link, ILinkObject::kDefaultIID);
            if (l && items.Location(l->GetHolderUID()) >= 0) {
                // Drops the interface before its object is deleted, so that no pointer to a
                // deleted link is held.
                l = InterfacePtr<ILinkObject>();
                db->DeleteUID(link);
            }
        }
    }
    // Returns null for an empty path, for a resource that cannot be created, or when SetFromPath
    // reports an error. On success forget() gives the reference to the caller, who then has to
    // release it.
    ILinkResource* PrepareLinkResource(const SysFile& file) override
    {
        if (file.GetPath().empty())
            return nullptr;
        InterfacePtr<ILinkResource> resource(CreateObjectTyped<ILinkResource>(kCreateLinkResourceBoss));
        if (!resource || resource->SetFromPath(file) != 0)
            return nullptr;
        return resource.forget();
    }
    void CollectDataLinks(IDataBase* db, UIDList* dataLinks) override
    {
        if (!dataLinks)
            return;
        *dataLinks = UIDList(db);
        if (db)
            for (UID u : db->UIDsOfClass(kDataLinkBoss))
                dataLinks->Append(u);
    }
};

// ---- the link-update notifier ----------------------------------------------------------

class CLinkUpdateNotifier : public CZelImplementation<ILinkUpdateNotifier> {
public:
    explicit CLinkUpdateNotifier(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetNotificationID(ServiceID id) override { m_id = id; }
    // Calls the responders registered for m_id in order and returns how many were called. The flag
    // picks the stop rule: with it, the global error code ends the loop; without it, the first
    // responder that sets the aborted flag does. With three responders and the second aborting,
    // the result is 2 without the flag and 3 with it, if no error is set.
    int32_t Notify(bool16 stopOnError) override
    {
        InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(IHostLink::kDefaultIID));
        PlugInHost* host = HostOf(utils);
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<ISignalMgr> mgr(this, ISignalMgr::kDefaultIID);
        // After Close, or without a registry or signal manager, nobody is called and the result is
        // 0, the same as for a service without responders.
        if (!registry || !mgr || m_closed)
            return 0;
        mgr->SetSignal(m_id);
        int32_t called = 0;
        const int32_t n = registry->GetServiceProviderCount(m_id);
        for (int32_t i = 0; i < n; ++i) {
            // Tested before each call, so an error that is already set on entry means no responder
            // is called at all.
            if (stopOnError && ErrorUtils::ZelGetGlobalErrorCode() != 0)
                break;
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(m_id, i));
            InterfacePtr<IResponder> responder(provider, IResponder::kDefaultIID);
            if (!responder)
                continue;
            // Cleared before each responder, so the test after the call sees only what this one
            // did and not a flag left over from earlier.
            mgr->SetAborted(kFalse);
            // The lambda works on a plain pointer; the InterfacePtr outside it keeps the responder
            // alive for the length of the call.
            IResponder* raw = responder;
            GuardedVoid(nullptr, "link-update responder", [&] { raw->Respond(mgr); });
            ++called;
            if (!stopOnError && mgr->GetAborted())
                break; // handled
        }
        return called;
    }
    void Close() override { m_closed = true; }

private:
    ServiceID m_id = kLinkUpdateNotification;
    bool m_closed = false;
};

// ---- link commands -----------------------------------------------------------------

class CRelinkCmdData : public CZelImplementation<IRelinkCmdData> {
public:
    explicit CRelinkCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Keeps the link, the file and the stamps. The string and the two integers in between are
    // accepted for the interface's sake and dropped.
    void Set(const UIDRef& link, const SysFile& file, const ZelString&, int32_t, int32_t, bool16 hasStamps, int64_t time,
             int64_t size) override
    {
        m_link = link;
        m_file = file;
        m_hasStamps = hasStamps;
        m_time = time;
        m_size = size;
    }
    UIDRef GetLink() override { return m_link; }
    SysFile GetFile() override { return m_file; }
    // The out values are written whether or not stamps were given; only the result tells if they
    // mean anything, so check it before using them.
    bool16 GetStamps(int64_t* time, int64_t* size) override
    {
        if (time)
            *time = m_time;
        if (size)
            *size = m_size;
        return m_hasStamps;
    }

private:
    UIDRef m_link;
    SysFile m_file;
    bool16 m_hasStamps = kFalse;
    int64_t m_time = 0, m_size = 0;
};

// Do returns nothing, so a command reports failure through the global error code. Each caller
// leaves Do right after this.
void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// Create link: a link object for the data link (IUIDData) to the file
// (ISysFileData), replacing the one it had.
class CCreateLinkCmd : public Command {
public:
    explicit CCreateLinkCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> target(this, IUIDData::kDefaultIID);
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        IDataBase* db = target ? target->GetItemDataBase() : nullptr;
        InterfacePtr<IDataLink> dataLink(db, target ? target->GetUID() : kInvalidUID, IDataLink::kDefaultIID);
        // All inputs are checked before anything is deleted, so a call without a data link or a
        // path leaves the present link in place.
        if (!dataLink || !file || file->GetSysFile().GetPath().empty())
            return Fail();
        // The old links go before the new one is made; otherwise the data link would have two for
        // a while, and a scan by data link would find both, the new one included.
        for (UID old : LinksOfDataLink(db, target->GetUID()))
            db->DeleteUID(old);
        dataLink->SetFile(file->GetSysFile());
        int64_t time = 0, size = 0;
        // When the stamps cannot be had, the stored ones stay as they were. Otherwise the data
        // link starts out current, even if the path is the same as before and SetFile did nothing.
        if (FileStamps(file->GetSysFile(), &time, &size))
            dataLink->SetStoredStamps(time, size);
        const UID link = db->NewUID(kLinkBoss);
        InterfacePtr<ILinkObject> l(db, link, ILinkObject::kDefaultIID);
        if (!l)
            return Fail();
        // The holder is copied from the data link at this moment, so it has to be set there
        // beforehand. If it is still kInvalidUID, GetLinkOf will not find this link for the item.
        l->SetLink(dataLink->GetHolderUID(), target->GetUID());
        // The new link becomes the command's item list, which is where the relink command picks up
        // its result.
        SetItemList(UIDList(db, {link}));
    }
    ZelString* CreateName() override { return new ZelString("Create Link"); }
};

// Relink: the link's data link to the new file, through a new link object
// (a nested create-link command, so the link's observers hear it).
class CRelinkCmd : public Command {
public:
    explicit CRelinkCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IRelinkCmdData> data(this, IRelinkCmdData::kDefaultIID);
        const UIDRef link = data ? data->GetLink() : UIDRef();
        InterfacePtr<ILinkObject> l(link, ILinkObject::kDefaultIID);
        IDataBase* db = link.GetDataBase();
        if (!l || !db || data->GetFile().GetPath().empty())
            return Fail();
        // Read now, because the nested create command deletes this link object. The data link's
        // UID is what survives the relink.
        const UID dataLink = l->GetDataLinkUID();
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateLinkCmdBoss));
        if (!create)
            return Fail();
        InterfacePtr<IUIDData>(create, IUIDData::kDefaultIID)->Set(UIDRef(db, dataLink));
        InterfacePtr<ISysFileData>(create, ISysFileData::kDefaultIID)->Set(data->GetFile());
        // Let go before the nested command runs, since that command deletes the object behind this
        // pointer.
        l = InterfacePtr<ILinkObject>();
        // On failure the command stops without an item list and without touching the stamps.
        if (CmdUtils::ProcessCommand(create) != 0)
            return;
        int64_t time = 0, size = 0;
        // Stamps given by the caller go in last, because the create command has just stored the
        // file's own. With a file at 200/50 and given stamps 100/40, 100/40 is stored and the link
        // then reads as modified.
        if (data->GetStamps(&time, &size))
            if (InterfacePtr<IDataLink> d{db, dataLink, IDataLink::kDefaultIID})
                d->SetStoredStamps(time, size);
        // The link UID given to the command is no longer valid after this; callers need the new
        // one from the item list.
        SetItemList(*create->GetItemList());
    }
    ZelString* CreateName() override { return new ZelString("Relink"); }
};

// Delete links: each item is a link object (it goes) or a data link (it goes
// with its links).
class CDeleteLinksCmd : public Command {
public:
    explicit CDeleteLinksCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!db)
            return Fail();
        for (UID u : items.UIDs()) {
            // Validity is tested per item, at its turn, since an earlier item may have removed
            // this one. For a list of data link 20 and its link 21, deleting 20 takes 21 along,
            // and 21 is then skipped. Repeated entries are skipped likewise, and objects of other
            // classes are ignored.
            if (!db->IsValidUID(u))
                continue;
            if (db->GetClass(u) == kDataLinkBoss)
                DeleteDataLink(db, u);
            else if (db->GetClass(u) == kLinkBoss)
                db->DeleteUID(u);
        }
    }
    ZelString* CreateName() override { return new ZelString("Delete Links"); }
};

// Lets commands take links and data links alike: a link object is replaced by the data link it
// names, and any other UID is asked for IDataLink directly. The result is empty when neither way
// leads to a data link, so callers test it.
InterfacePtr<IDataLink> DataLinkOf(IDataBase* db, UID u)
{
    if (db && db->GetClass(u) == kLinkBoss) {
        InterfacePtr<ILinkObject> l(db, u, ILinkObject::kDefaultIID);
        u = l ? l->GetDataLinkUID() : kInvalidUID;
    }
    return InterfacePtr<IDataLink>(db, u, IDataLink::kDefaultIID);
}

// Update stamps: the stored stamps of each link's data link become its file's.
class CUpdateStampsCmd : public Command {
public:
    explicit CUpdateStampsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        for (UID u : items.UIDs()) {
            InterfacePtr<IDataLink> d = DataLinkOf(items.GetDataBase(), u);
            int64_t time = 0, size = 0;
            // Only modified links are written. A missing file reports zero stamps, and storing
            // those would lose the last known ones.
            if (d && d->GetUpdateState(&time, &size) == kLinkModified)
                d->SetStoredStamps(time, size);
        }
    }
    ZelString* CreateName() override { return new ZelString("Update Link"); }
};

// Link flag: the reserved flag of each link's workgroup values (IBoolData).
class CLinkFlagCmd : public Command {
public:
    explicit CLinkFlagCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IBoolData> flag(this, IBoolData::kDefaultIID);
        const UIDList items = *GetItemList();
        for (UID u : items.UIDs()) {
            InterfacePtr<IDataLink> d = DataLinkOf(items.GetDataBase(), u);
            InterfacePtr<IWorkgroupLinkData> values(d, IWorkgroupLinkData::kDefaultIID);
            // Without an IBoolData the flag is set, not cleared. The values are reached from the
            // data link because both interfaces are on the same class.
            if (values)
                values->SetReserved(flag ? flag->Get() : kTrue);
        }
    }
    ZelString* CreateName() override { return new ZelString("Link Flag"); }
};

// The protocol is a template argument, so each protocol gives a type of its own that can be
// registered under its own implementation ID, with no state to set up per object.
template <uint32_t protocol>
class CDocumentAnnouncer : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CDocumentAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override { AnnounceOnDocument(cmd, ZelIID(protocol)); }
};

} // namespace


// Removes a data link with everything that refers to it: first its links, then the holder's
// reference, then the object itself. The holder stays. An invalid UID is ignored, so a second call
// for the same data link does nothing.
void DeleteDataLink(IDataBase* db, UID dataLink)
{
    if (!db || !db->IsValidUID(dataLink))
        return;
    for (UID link : LinksOfDataLink(db, dataLink))
        db->DeleteUID(link);
    UID holder = kInvalidUID;
    // The holder has to be read while the data link still exists.
    if (InterfacePtr<IDataLink> d{db, dataLink, IDataLink::kDefaultIID})
        holder = d->GetHolderUID();
    if (InterfacePtr<IDataLinkHolder> h{db, holder, IDataLinkHolder::kDefaultIID})
        if (h->GetDataLinkUID() == dataLink)
            h->SetDataLinkUID(kInvalidUID);
    db->DeleteUID(dataLink);
}

// Finds the database a command works on, from the most direct source to the least. The order
// matters, as a command may carry several of these interfaces. A relink without an item list gets
// its database from the link in its data; once the list is set, that comes first.
IDataBase* CommandDataBase(ICommand* cmd)
{
    if (!cmd)
        return nullptr;
    if (const UIDList* items = cmd->GetItemList(); items && items->GetDataBase())
        return items->GetDataBase();
    if (InterfacePtr<IPlaceFileCmdData> place{cmd, IPlaceFileCmdData::kDefaultIID})
        return place->GetTarget().GetDataBase();
    // This source is passed over when it has no database. The other data interfaces end the search
    // as soon as they are present, even if their database is null.
    if (InterfacePtr<INewPageItemCmdData> made{cmd, INewPageItemCmdData::kDefaultIID}; made && made->GetDataBase())
        return made->GetDataBase();
    if (InterfacePtr<ICreatePageItemCmdData> create{cmd, ICreatePageItemCmdData::kDefaultIID})
        return create->GetParent().GetDataBase();
    if (InterfacePtr<IRelinkCmdData> relink{cmd, IRelinkCmdData::kDefaultIID})
        return relink->GetLink().GetDataBase();
    if (InterfacePtr<IUIDData> ref{cmd, IUIDData::kDefaultIID})
        return ref->GetItemDataBase();
    return cmd->GetTargetDataBase();
}

// Observers of the database's root object hear of the command: the change is the command's class,
// and the command itself goes along as the data. Without a database or a subject on the root,
// nothing is sent.
void AnnounceOnDocument(ICommand* cmd, ZelIID protocol)
{
    IDataBase* db = CommandDataBase(cmd);
    InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
    InterfacePtr<ISubject> subject(db, db ? db->GetRootUID() : kInvalidUID, ISubject::kDefaultIID);
    if (identity && subject)
        subject->Change(identity->GetClass(), protocol, cmd);
}

// Ties the classes above to their implementation IDs, then builds the bosses from them. The texts
// returned by the Class calls are joined, so one does not hide another and the later classes are
// still registered.
std::string RegisterLinksPart(HostRegistrar& r)
{
    r.Implementation<CDataLink>(kDataLinkImpl);
    r.Implementation<CWorkgroupLinkData>(kWorkgroupLinkDataImpl);
    r.Implementation<CLinkObject>(kLinkObjectImpl);
    r.Implementation<CItemLinkObject>(kItemLinkObjectImpl);
    r.Implementation<CDataLinkHolder>(kDataLinkHolderImpl);
    r.Implementation<CLinkManager>(kLinkManagerImpl);
    r.Implementation<CLinkUpdateNotifier>(kLinkUpdateNotifierImpl);
    r.Implementation<CRelinkCmdData>(kRelinkCmdDataImpl);
    r.Implementation<CCreateLinkCmd>(kLinkCmdImpl);
    r.Implementation<CRelinkCmd>(kRelinkCmdImpl);
    r.Implementation<CDeleteLinksCmd>(kDeleteLinksCmdImpl);
    r.Implementation<CUpdateStampsCmd>(kUpdateStampsCmdImpl);
    r.Implementation<CLinkFlagCmd>(kLinkFlagCmdImpl);
    r.Implementation<CDocumentAnnouncer<0x8c08>>(kLinkAnnouncerImpl);
    r.Implementation<CDocumentAnnouncer<0x2c1e>>(kPageItemAnnouncerImpl);

    const uint32_t announce = ICommandAnnouncer::kDefaultIID.Get(), links = kLinkAnnouncerImpl.Get();
    std::string e;
    // Both interfaces have to be on this one class: the workgroup values query the data link on
    // their own object, and the flag command goes the other way.
    e += r.Class(kDataLinkBoss, kInvalidClass,
                 {{IDataLink::kDefaultIID.Get(), kDataLinkImpl.Get()},
                  {IWorkgroupLinkData::kDefaultIID.Get(), kWorkgroupLinkDataImpl.Get()}});
    e += r.Class(kLinkBoss, kInvalidClass, {{ILinkObject::kDefaultIID.Get(), kLinkObjectImpl.Get()}});
    e += r.Class(kLinkManagerBoss, kInvalidClass, {{ILinkManager::kDefaultIID.Get(), kLinkManagerImpl.Get()}});
    // The documents layer has the link resource (class 0x8c0b); the link
    // manager's are of their own class, with the same implementation.
    e += r.Class(kCreateLinkResourceBoss, kInvalidClass, {{ILinkResource::kDefaultIID.Get(), kLinkResourceImpl.Get()}});
    // The signal manager belongs to the class because Notify queries it on its own object and
    // calls nobody without it.
    e += r.Class(kLinkUpdateNotifierBoss, kInvalidClass,
                 {{ILinkUpdateNotifier::kDefaultIID.Get(), kLinkUpdateNotifierImpl.Get()},
                  {0x1004, kUIDDataImpl.Get()},
                  {0x1003, kBoolDataImpl.Get()},
                  {ISignalMgr::kDefaultIID.Get(), kSignalMgrImpl.Get()}});
    r.InterfaceType(IID_ILINKSIGNALMGR, ILinkUpdateNotifier::kDefaultIID);
    // The same notifier implementation as above, here under a second interface ID.
    e += r.Class(kLinkSignalMgrBoss, kInvalidClass,
                 {{IID_ILINKSIGNALMGR.Get(), kLinkUpdateNotifierImpl.Get()},
                  {ISignalMgr::kDefaultIID.Get(), kSignalMgrImpl.Get()}});
    e += r.Class(kCreateLinkCmdBoss, kInvalidClass,
                 {{0x1001, kLinkCmdImpl.Get()}, {0x1004, kUIDDataImpl.Get()}, {0xe03, kSysFileDataImpl.Get()}, {announce, links}});
    e += r.Class(kRelinkCmdBoss, kInvalidClass,
                 {{0x1001, kRelinkCmdImpl.Get()}, {IRelinkCmdData::kDefaultIID.Get(), kRelinkCmdDataImpl.Get()}, {announce, links}});
    e += r.Class(kDeleteLinksCmdBoss, kInvalidClass, {{0x1001, kDeleteLinksCmdImpl.Get()}, {announce, links}});
    // This class and the flag class below have no announcer entry, unlike create, relink and
    // delete, so these two do not announce through ICommandAnnouncer.
    e += r.Class(kUpdateLinkStampsCmdBoss, kInvalidClass, {{0x1001, kUpdateStampsCmdImpl.Get()}});
    e += r.Class(kSetLinkFlagCmdBoss, kInvalidClass, {{0x1001, kLinkFlagCmdImpl.Get()}, {0x1003, kBoolDataImpl.Get()}});
    return e;
}

} // namespace host
