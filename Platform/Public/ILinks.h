// Links: how placed files belong to a document.
//
// A page item that shows a file (a placed item, or a plug-in's placeholder)
// holds a data link (IDataLinkHolder 0x8c15): the persistent description of
// the file (IDataLink 0x8c01: path, the stamps it had when linked) and the
// workgroup values kept with it (IWorkgroupLinkData 0x8c25). A link object
// (ILinkObject 0x8c0f) connects the holding item to its data link while the
// file is linked; relinking makes a new link object for the same data link,
// so the data link's values survive it. Page items answer ILinkObject too:
// the holder is the item itself.
//
// The link manager (class 0x8c0a, ILinkManager 0x8c0c) finds links; link
// resources (classes 0x8c0b and 0x8c22, ILinkResource 0x8c0d, declared in
// IHierarchy.h) describe a file before it is linked. Every change is a
// command: create link 0x8c14 (IUIDData: the data link, ISysFileData: the
// file), relink 0x8c0c
// (IRelinkCmdData 0x8c0e), delete links 0x8c03 (item list: links or data
// links), update stamps 0x8c0f, link flag 0x8c28 (IBoolData). Link commands
// announce their state on the document's subject under the link protocol
// 0x8c08 (the change is the command's class, changedBy the command).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

constexpr ClassID kLinkManagerBoss{0x8c0a};
constexpr ClassID kCreateLinkResourceBoss{0x8c22};
constexpr ClassID kLinkUpdateNotifierBoss{0x8c21};
// A signal manager of link commands (0x8c26: an ILinkUpdateNotifier), for
// the responders of a command's own signals.
constexpr ClassID kLinkSignalMgrBoss{0x8c23};
constexpr ZelIID IID_ILINKSIGNALMGR{0x8c26};
constexpr ClassID kCreateLinkCmdBoss{0x8c14};
constexpr ClassID kRelinkCmdBoss{0x8c0c};
constexpr ClassID kDeleteLinksCmdBoss{0x8c03};
constexpr ClassID kUpdateLinkStampsCmdBoss{0x8c0f};
constexpr ClassID kSetLinkFlagCmdBoss{0x8c28};
constexpr ClassID kDataLinkBoss{0xfef1};
constexpr ClassID kLinkBoss{0xfef2};
constexpr ZelIID IID_ILINKPROTOCOL{0x8c08};
// The notification the link-update notifier sends around a link's download.
constexpr ServiceID kLinkUpdateNotification{0x8c03};

class ILinkObject : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c0f};
    virtual UID GetHolderUID() = 0;                            // 3: the item that holds the link
    virtual UID GetDataLinkUID() = 0;                          // 4: kInvalidUID for none
    virtual void SetLink(UID holder, UID dataLink) = 0;        // 5: the host's (a link object's)

protected:
    ~ILinkObject() = default;
};

class IDataLinkHolder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c15};
    virtual UID GetDataLinkUID() = 0;                          // 3
    virtual void SetDataLinkUID(UID dataLink) = 0;             // 4

protected:
    ~IDataLinkHolder() = default;
};

// Link states (IDataLink::GetUpdateState, IWorkgroupLinkData::GetLinkState).
enum LinkState : int32_t { kLinkCurrent = 0, kLinkModified = 1, kLinkMissing = 2, kLinkEmbedded = 6 };

class IDataLink : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c01};
    // 3: the linked file, its name and the host's file value (0); kFalse
    // when no file is linked.
    virtual bool16 GetFileInfo(SysFile* file, ZelString* name, int32_t* value) = 0;
    virtual void SetFile(const SysFile& file) = 0;             // 4
    virtual void GetStoredStamps(int64_t* time, int64_t* size) = 0;  // 5: when it was linked or updated
    virtual void SetStoredStamps(int64_t time, int64_t size) = 0;    // 6
    // 7: the file's state against the stored stamps; the file's stamps now.
    virtual int32_t GetUpdateState(int64_t* time, int64_t* size) = 0;
    virtual UID GetHolderUID() = 0;                            // 8
    virtual void SetHolderUID(UID holder) = 0;                 // 9

protected:
    ~IDataLink() = default;
};

// The workgroup values of a link, kept with its data link. The host writes
// them only on the plug-ins' commands; "a workgroup link" is one whose link
// URL is set.
class IWorkgroupLinkData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c25};
    virtual ZelString GetLinkURL() = 0;                        // 3
    virtual void SetLinkURL(const ZelString& url) = 0;         // 4
    virtual ZelString GetETag() = 0;                           // 5
    virtual void SetETag(const ZelString& etag) = 0;           // 6
    virtual ZelString GetDocURL() = 0;                         // 7
    virtual void SetDocURL(const ZelString& url) = 0;          // 8
    virtual ZelString GetLockToken() = 0;                      // 9
    virtual void SetLockToken(const ZelString& token) = 0;     // 10
    virtual ZelString GetURLName() = 0;                        // 11: the link URL's last part
    virtual ZelString GetShownName() = 0;                      // 12: the name the link shows
    virtual void SetShownName(const ZelString& name) = 0;      // 13
    virtual bool16 IsReserved() = 0;                           // 14
    virtual bool16 IsPlaced() = 0;                             // 15: its asset has been placed
    virtual void SetPlaced(bool16 placed) = 0;                 // 16
    virtual bool16 IsWorkgroupLink() = 0;                      // 17
    virtual bool16 IsStoryLink() = 0;                          // 18: a story of the companion application
    virtual void SetReserved(bool16 reserved) = 0;             // 19: the link flag command's
    virtual bool16 IsEmbedded() = 0;                           // 20: no file of its own
    virtual SysFile GetLinkPath() = 0;                         // 21: the data link's file
    virtual int32_t GetLinkState() = 0;                        // 22: a LinkState
    // 23: the stamps read again from the file: its state (the file may
    // have been replaced behind the link).
    virtual int32_t UpdateLinkState() = 0;

protected:
    ~IWorkgroupLinkData() = default;
};

class ILinkManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c0c};
    virtual void CollectLinks(IDataBase* db, UIDList* links) = 0;             // 3: every link object
    virtual UID GetLinkOf(const UIDRef& item) = 0;                            // 4: the item's own link, or none
    // 5: the links of the item and of the items below it.
    virtual void CollectItemLinks(const UIDRef& item, UIDList* links) = 0;
    // 6: deletes the link objects that the items hold (inside the caller's
    // command); the data links stay.
    virtual void DetachLinks(const UIDList& items) = 0;
    // 7: a link resource (class 0x8c22) for the file, one reference; null
    // for an empty path.
    virtual ILinkResource* PrepareLinkResource(const SysFile& file) = 0;
    virtual void CollectDataLinks(IDataBase* db, UIDList* dataLinks) = 0;    // 8

protected:
    ~ILinkManager() = default;
};

class IRelinkCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c0e};
    // 3: the link, the new file, its name and value, the update state the
    // data link reported for it, and the stamps to keep (only with
    // hasStamps; else those of the file).
    virtual void Set(const UIDRef& link, const SysFile& file, const ZelString& name, int32_t value, int32_t updateState,
                     bool16 hasStamps, int64_t time, int64_t size) = 0;
    virtual UIDRef GetLink() = 0;                              // 4
    virtual SysFile GetFile() = 0;                             // 5
    virtual bool16 GetStamps(int64_t* time, int64_t* size) = 0; // 6: hasStamps

protected:
    ~IRelinkCmdData() = default;
};

// The link-update notifier (class 0x8c21, 0x16a; its IUIDData is the item
// and its IBoolData the flag; class 0x8c23 answers the same under 0x8c26): calls the responders of the notification's
// service one after the other. A responder that handled it says so with
// ISignalMgr::SetAborted (the notifier's own signal manager).
class ILinkUpdateNotifier : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16a};
    virtual void SetNotificationID(ServiceID id) = 0;          // 3
    // 4: until one handled it, or (stopOnError) the global error code is
    // set; the number of responders called.
    virtual int32_t Notify(bool16 stopOnError) = 0;
    virtual void Close() = 0;                                  // 5

protected:
    ~ILinkUpdateNotifier() = default;
};
