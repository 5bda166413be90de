// IKestrumSession (0x811c, on the session workspace 0x2201): the one
// Kestrum object of the host session, offered to every plug-in. Each
// operation answers Kestrum's status unchanged; without a Kestrum object -1
// and no call; an empty URL 1 and no call; URLs cross in the host's code
// page here and escaped UTF-8 towards Kestrum. Outs are copied at once.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

class IWorkflowTransferProgress;
class IKestrumCollectionEnumerator;
class IKestrumMemberArrivals;
class IKestrumMountEnumerator;

// The 4-byte holder of one Kestrum handle (0: the creating call failed).
struct KestrumHandleHolder {
    uint32_t handle = 0;
};

constexpr PluginID kWorkflowPlugInID{0x8101};
constexpr ZelIID IID_IKESTRUMSESSION{0x811c};

class IKestrumSession : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x811c};

    virtual int32_t LastHTTPStatus(int32_t* status) = 0;                                               // 3
    virtual int32_t GetAuthentication(ZelString& userName, bool16* handedOver, ZelString& realm) = 0;    // 4
    virtual int32_t SetAuthentication(const ZelString& userName, const ZelString& password) = 0;        // 5
    virtual int32_t SetTemporaryAuthentication(const ZelString& a, const ZelString& b, const ZelString& c) = 0; // 6
    virtual int32_t SetChallengeAuthentication(bool16 useClient) = 0;                                   // 7
    virtual int32_t Exists(const ZelString& url, bool16* exists, bool16* isCollection) = 0;              // 8
    virtual int32_t MountInfo(const ZelString& url, bool16* mounted, ZelString& first, ZelString& second,
                              ZelString& localFolder) = 0;                                               // 9
    virtual int32_t Mount(const ZelString& url, const ZelString& folder) = 0;                           // 10
    virtual int32_t Reserved11(const ZelString& a, const ZelString& b) = 0;                             // 11
    virtual int32_t ReplicaPath(const ZelString& url, ZelString& localPath) = 0;                        // 12
    virtual int32_t ResourcePath(const ZelString& localPath, ZelString& url) = 0;                       // 13
    virtual int32_t ServerState(const ZelString& url, ZelString& t1, ZelString& t2, ZelString& t3, ZelString& t4,
                                int32_t* outNumber) = 0;                                                 // 14
    virtual int32_t ReplicaState(const ZelString& url, bool16* f1, ZelString& t1, ZelString& t2, bool16* f2,
                                 bool16* f3, ZelString* t3) = 0;                                         // 15
    virtual int32_t LockState(const ZelString& url, bool16* f1, bool16* f2, bool16* f3, ZelString& t1,
                              ZelString& t2, ZelString& t3, ZelString& t4, ZelString& t5,
                              const ZelString* t6) = 0;                                                  // 16
    virtual int32_t VerifyReplicaState(const ZelString& url, bool16* f1, bool16* f2, const ZelString* t) = 0; // 17
    virtual int32_t DownloadReplica(const ZelString& url, bool16* f1, ZelString* t1, bool16 b1, bool16 b2,
                                    bool16 b3, const ZelString* t2) = 0;                                 // 18
    virtual int32_t CaptureReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1, bool16 b2,
                                   bool16 b3, const ZelString* t2) = 0;                                  // 19
    virtual int32_t ObtainLocalLock(const ZelString& url, int32_t* outNumber, int32_t number, ZelString* t) = 0; // 20
    virtual int32_t CheckOutReplica(const ZelString& url, bool16* f1, int32_t* outNumber, bool16* f2, void* unread,
                                    int32_t number, bool16 b1, bool16 b2, bool16 b3, ZelString* t) = 0;  // 21
    virtual int32_t UploadReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1,
                                  const ZelString* t2) = 0;                                              // 22
    virtual int32_t ReleaseLocalLock(const ZelString& url, const ZelString* t) = 0;                     // 23
    virtual int32_t CheckInReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1,
                                   const ZelString* t2) = 0;                                             // 24
    virtual int32_t CancelLocalLock(const ZelString& url, const ZelString* t) = 0;                      // 25
    virtual int32_t BeginMetadataEdit(const ZelString& url) = 0;                                        // 26
    virtual int32_t EndMetadataEdit(const ZelString& url) = 0;                                          // 27
    virtual int32_t CompareURLs(const ZelString& a, const ZelString& b, bool16* same) = 0;              // 28
    virtual int32_t CanonicalizeURL(const ZelString& a, const ZelString& b, ZelString& result) = 0;     // 29
    virtual int32_t RelativizeLink(const ZelString& a, const ZelString& b, ZelString& result) = 0;      // 30
    virtual int32_t RelinkRelative(const ZelString& a, const ZelString& b, const ZelString& c,
                                   ZelString& result) = 0;                                               // 31
    virtual int32_t UploadFile(const ZelString& url, const ZelString& t1, const ZelString& t2,
                               const ZelString* t3) = 0;                                                 // 32
    virtual int32_t DownloadFile(const ZelString& url, const ZelString& t1, ZelString* t2,
                                 const ZelString* t3) = 0;                                               // 33
    // 34, 35: new enumerators with one reference (opened), or null.
    virtual IKestrumCollectionEnumerator* EnumerateCollection(const ZelString& base, const ZelString& collection) = 0;
    virtual IKestrumMountEnumerator* EnumerateMountPoints() = 0;
    virtual void SetProgressUpdater(const KestrumHandleHolder* progress) = 0;                           // 36
    virtual int32_t GetWorkflowOption(const ZelString& name, ZelString& value) = 0;                     // 37
    virtual int32_t SetWorkflowOption(const ZelString& name, const ZelString& value) = 0;               // 38
    virtual int32_t MakeCollection(const ZelString& url) = 0;                                           // 39
    virtual int32_t GetMountPointRoot(ZelString& root) = 0;                                             // 40
    virtual int32_t SetMountPointRoot(const ZelString& root) = 0;                                       // 41
    virtual int32_t NameMountPoint(const ZelString& nickname, const ZelString& localFolder) = 0;        // 42
    virtual int32_t ForgetMountPoint(const ZelString& a) = 0;                                           // 43
    virtual int32_t Unmount(const ZelString& url) = 0;                                                  // 44
    virtual int32_t MountNamed(const ZelString& url, const ZelString& name) = 0;                        // 45
    virtual IWorkflowTransferProgress* GetProgress() = 0;                                               // 46: one reference, or null
    virtual void SetProgress(IWorkflowTransferProgress* progress) = 0;                                  // 47
    virtual bool16 IsConnected() = 0;                                                                   // 48
    // 49: slot 34's enumerator, opened by slot 15 (the members handed to
    // arrivals as they arrive), or null.
    virtual IKestrumCollectionEnumerator* EnumerateCollectionArriving(const ZelString& base,
                                                                      const ZelString& collection,
                                                                      IKestrumMemberArrivals* arrivals) = 0;

protected:
    ~IKestrumSession() = default;
};

// 5.102's progress record, handed to IWorkflowTransferProgress::Update.
struct TransferProgressRecord {
    int32_t bytesDone = 0;
    int32_t bytesTotal = 0; // 0 or less: not known
    ZelString text1, text2, method, text4, filePath;
};

// IWorkflowTransferProgress (0x8124; the session holds one):
// as far as the session plug-in calls it.
class IWorkflowTransferProgress : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8124};
    // 3: non-zero to go on, 0 to cancel the transfer.
    virtual bool16 Update(const TransferProgressRecord& record) = 0;

protected:
    ~IWorkflowTransferProgress() = default;
};

class IKestrumCollectionEnumerator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8129};
    virtual void Open(const ZelString& base, const ZelString& collection) = 0; // 3
    virtual void Next() = 0;                                                    // 4
    virtual int32_t Count() = 0;                                                // 5
    virtual ZelString GetURL() = 0;                                             // 6
    virtual ZelString GetText6() = 0;                                           // 7
    virtual ZelString GetText5() = 0;                                           // 8
    virtual ZelString GetText2() = 0;                                           // 9
    virtual ZelString GetText3() = 0;                                           // 10
    virtual ZelString GetText4() = 0;                                           // 11
    virtual ZelString GetText7() = 0;                                           // 12
    virtual bool16 GetFlag1() = 0;                                              // 13
    virtual bool16 GetFlag2() = 0;                                              // 14
    // 15: Open, telling arrivals of the members while the listing arrives
    // (all at once when the loaded Kestrum cannot); when it returns, the
    // enumerator is as Open leaves it, Count() the last count told.
    virtual void OpenArriving(const ZelString& base, const ZelString& collection,
                              IKestrumMemberArrivals* arrivals) = 0;

protected:
    ~IKestrumCollectionEnumerator() = default;
};

// The caller's listener of slot 15 (its own object, not reference counted).
class IKestrumMemberArrivals {
public:
    // Members [0, count) can be read through the enumerator now, which
    // stands where the caller's Next calls left it; a count below the last
    // one told takes back the members beyond it, and the enumerator then
    // stands at member 0. Called inside OpenArriving; reading the
    // enumerator is all it may do with the session. A failed listing is
    // told nothing more: it ends with Count() 0.
    virtual void MembersArrived(IKestrumCollectionEnumerator* members, int32_t count) = 0;

protected:
    ~IKestrumMemberArrivals() = default;
};

class IKestrumMountEnumerator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x812b};
    virtual void Open() = 0;                              // 3
    virtual void Next() = 0;                              // 4
    virtual int32_t Count() = 0;                          // 5
    virtual ZelString GetName() = 0;                      // 6
    virtual ZelString GetFolder() = 0;                    // 7
    virtual std::vector<ZelString>* GetURLs() = 0;        // 8: the caller deletes it

protected:
    ~IKestrumMountEnumerator() = default;
};

class IKestrumConnection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x812a};
    virtual void SetHolder(const KestrumHandleHolder* holder) = 0; // 3
    virtual const KestrumHandleHolder* GetHolder() = 0;            // 4

protected:
    ~IKestrumConnection() = default;
};

class IWorkflowURLMap : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x812c};
    virtual void Lookup(const ZelString& key, uint32_t* value) = 0; // 3
    virtual void Add(const ZelString& key, uint32_t value) = 0;     // 4

protected:
    ~IWorkflowURLMap() = default;
};
