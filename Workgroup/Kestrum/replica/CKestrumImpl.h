// The replica manager: one object per host session, reached through the
// broker's KestrumInterface. Each operation answers a Kestrum result code (or
// the value its method table names) and raises exceptions for anything else;
// the broker thunks clear the outs before the call and turn exceptions into
// error reports.
//
// Outs are optional (null is skipped) unless an operation says otherwise; text
// outs point into strings the object owns, valid until the same operation runs
// again or the object goes.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumRef.h"
#include "Workgroup/Kestrum/broker/KestrumTypes.h"
#include "Workgroup/Kestrum/dav/CDavService.h"
#include "Workgroup/Kestrum/replica/CKestrumDataImpl.h"
#include "Workgroup/Kestrum/replica/LockOwner.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

// The mount-point methods come from CMountPointMethods, over the replica
// database this object owns.
class CKestrumImpl : public CMountPointMethods {
public:
    CKestrumImpl(const TextArg& product, const TextArg& version, const TextArg& language);

    // Object, authentication and settings.
    int32_t LastHTTPStatus(int32_t* status);
    int32_t GetAuthentication(const char** user, const char** realm, KestrumFlag* authenticated);
    int32_t SetAuthentication(const TextArg& user, const TextArg& password);
    int32_t SetTemporaryAuthentication(const TextArg& user, const TextArg& loginName, const TextArg& password);
    void SetChallengeAuthentication(const KestrumAuthenticatorRef& authenticator);
    void SetProgressUpdater(const KestrumProgressRef& progress);
    void SetCertErrorReporter(const KestrumCertErrorRef& reporter);
    int32_t DoCertErrorDialog(const void* request, uint8_t* answer);
    int32_t GetURLAuthentication(const TextArg& url, const char** user, const char** realm, KestrumFlag* known);
    int32_t GetWorkflowOption(const TextArg& key, const char** value);
    int32_t SetWorkflowOption(const TextArg& key, const TextArg& value);
    int32_t OpenBrowser(const TextArg& url);

    // Mounting and states.
    int32_t Exists(const TextArg& url, KestrumFlag* exists, KestrumFlag* isCollection);
    int32_t MountInfo(const TextArg& url, KestrumFlag* isMounted, const char** mountPointURL,
                      const char** relativePath, KestrumPathBuffer* mountFolder);
    int32_t Mount(const TextArg& url, const TextArg& localFolder);
    int32_t MountNamed(const TextArg& url, const TextArg& name);
    int32_t ReplicaPath(const TextArg& url, KestrumPathBuffer* replicaPath);
    int32_t ResourcePath(const TextArg& localPath, const char** url);
    int32_t ServerState(const TextArg& url, const char** etag, KestrumDigest* digest, const char** lastModified,
                        const char** contentType, int32_t* size);
    int32_t ReplicaState(const TextArg& url, KestrumFlag* exists, const char** etag, KestrumDigest* digest,
                         KestrumFlag* modified, KestrumFlag* metadataChanged, KestrumFlag* checkedOutHere,
                         const TextArg& lockToken);
    int32_t LockState(const TextArg& url, KestrumFlag* locked, KestrumFlag* lockedByThisClient,
                      KestrumFlag* heldHere, const char** lockToken, const char** ownerUser,
                      const char** ownerIdentifier, const char** currentUser, const char** databaseIdentifier,
                      const TextArg& lockTokenIn);
    int32_t VerifyReplicaState(const TextArg& url, KestrumFlag* current, KestrumFlag* checkedOutHere,
                               const TextArg& lockToken);

    // Transfers and locks.
    int32_t DownloadReplica(const TextArg& url, KestrumFlag* downloaded, const char** contentType,
                            bool overwriteCurrent, bool overwriteLocked, bool overwriteModified,
                            const TextArg& lockToken);
    int32_t CaptureReplica(const TextArg& url, const TextArg& sourcePath, KestrumFlag* captured, bool allowCurrent,
                           bool allowLocked, bool allowModified, const TextArg& lockToken);
    int32_t ObtainLocalLock(const TextArg& url, int32_t* grantedTimeout, int32_t requestedTimeout,
                            KestrumTextInOut* lockToken);
    int32_t CheckOutReplica(const TextArg& url, KestrumFlag* lockRefreshed, int32_t* grantedTimeout,
                            KestrumFlag* downloaded, const char** contentType, int32_t requestedTimeout,
                            bool overwriteCurrent, bool overwriteLocked, bool overwriteModified,
                            KestrumTextInOut* lockToken);
    int32_t UploadReplica(const TextArg& url, const TextArg& contentType, KestrumFlag* uploaded, bool force,
                          const TextArg& lockToken);
    int32_t ReleaseLocalLock(const TextArg& url, const TextArg& lockToken);
    int32_t CheckInReplica(const TextArg& url, const TextArg& contentType, KestrumFlag* uploaded, bool force,
                           const TextArg& lockToken);
    int32_t CancelLocalLock(const TextArg& url, const TextArg& lockToken);
    int32_t BeginMetadataEdit(const TextArg& url);
    int32_t EndMetadataEdit(const TextArg& url);
    int32_t BeginContentEdit(const TextArg& url);
    int32_t EndContentEdit(const TextArg& url);
    int32_t UploadFile(const TextArg& url, const TextArg& localPath, const TextArg& contentType,
                       const TextArg& query);
    int32_t DownloadFile(const TextArg& url, const TextArg& localPath, const char** contentType,
                         const TextArg& query);
    int32_t DownloadFilePath(const TextArg& url, const TextArg& localPath, bool createFolder,
                             const char** contentType, const TextArg& query);
    int32_t PokeServer(const TextArg& url, const TextArg& requestFile, const TextArg& contentType,
                       const TextArg& responseFile, const char** responseContentType);

    // URLs, collections and mount-point enumeration.
    int32_t CompareURLs(const TextArg& first, const TextArg& second, KestrumFlag* same);
    int32_t CanonicalizeURL(const TextArg& first, const TextArg& second, const char** result);
    int32_t RelativizeLink(const TextArg& base, const TextArg& target, const char** relativeLink);
    int32_t RelinkRelative(const TextArg& oldBase, const TextArg& newBase, const TextArg& target,
                           const char** newTarget);
    Handle32 EnumerateCollection(const TextArg& url);
    int32_t GetCollectionStampwise(Handle32 enumeration, int32_t index, const char** url, const char** text2,
                                   const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2);
    int32_t GetCollectionCount(Handle32 enumeration);
    void ReleaseCollection(Handle32 enumeration);
    int32_t EnumerateCollection2(const TextArg& url, Handle32* enumeration);
    int32_t GetCollectionStampwise2(Handle32 enumeration, int32_t index, const char** url, const char** text2,
                                    const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2,
                                    const char** text5, const char** text6);
    int32_t GetCollectionStampwise3(Handle32 enumeration, int32_t index, const char** url, const char** text2,
                                    const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2,
                                    const char** text5, const char** text6, const char** text7, int32_t* number);
    // EnumerateCollection2 handing the members as they arrive: each time
    // the listing so far changes, arrived(context, enumeration, n) is called
    // (inside this call, on its thread), members [0, n) of the enumeration
    // then being readable by GetCollectionStampwise3 until it returns; an n
    // below the last one told takes back the members beyond it (an answer
    // that broke and came again). On success the last n told is the
    // listing's size and the enumeration stays, as EnumerateCollection2's;
    // on failure it is gone and nothing handed counts. The callback may
    // read the enumeration only and must not throw.
    int32_t EnumerateCollectionArriving(const TextArg& url, Handle32* enumeration, KestrumArrivalProc arrived,
                                        void* context);
    int32_t MakeCollection(const TextArg& url);

    CDavService& Dav() { return *m_dav; }

private:
    CReplicaData& MountPointData() override { return m_data.Data(); }

    struct MountLookup {
        std::string mountUrl, relativePath, mountFolder, replicaPath;
    };
    struct ServerInfo {
        std::string etag;
        std::array<uint8_t, 16> digest{}; // all zero when the server sent none
        bool hasDigest = false;
        std::string lastModified, contentType;
        int64_t size = 0;
    };
    struct LockStatus {
        bool locked = false, ours = false, exact = false;
    };
    struct ReplicaInfo {
        bool checkedOutHere = false;
        std::string path;
        kestrum::ReplicaState state;
    };
    struct Current {
        bool current = false;
        ServerInfo server;
    };
    struct Enumeration {
        Handle32 handle = 0;
        std::vector<KestrumResourceInfo> entries;
        bool arriving = false; // its listing still arrives: released only after
        bool released = false; // asked to go while arriving
    };
    using Token = const std::string*; // null: no token given

    CReplicaData& Data() { return m_data.Data(); }
    int32_t NoteStatus();
    int32_t AuthenticationAnswer() const { return m_dav->LastAuthenticationResult(); }
    struct StatusCode {
        int32_t status, code;
    };
    // The code of a failed request: 401 the authenticator's last answer, the
    // operation's own codes, else MapHTTPStatus.
    int32_t FailureCode(int32_t status, std::initializer_list<StatusCode> own) const;

    // Mounting and states.
    int32_t LookupMount(const std::string& url, MountLookup& mount);
    int32_t GetReplicaPath(const std::string& url, std::string& path);
    int32_t QueryServerState(const std::string& url, ServerInfo& info);
    int32_t RefreshLockInfo(const std::string& url);
    std::string DatabaseIdentifier(const std::string& url);
    std::string LockUser(const std::string& url);
    std::string BuildLockOwner(const std::string& url, LockForm form, bool clientIdentifier);
    int32_t GetLockStatus(const std::string& url, Token token, LockStatus& status);
    int32_t IsCheckedOutHere(const std::string& url, Token token, bool& here);
    int32_t ReadReplicaInfo(const std::string& url, Token token, ReplicaInfo& info);
    int32_t IsReplicaCurrent(const std::string& url, Current& current);
    int32_t UpdateReplicaWritability(const std::string& url, bool forceWritable);

    // Transfers and locks.
    int32_t FetchFile(const std::string& url, const std::string& query, const std::string& localPath,
                      ServerInfo& received);
    int32_t PutFile(const std::string& url, const std::string& query, const std::string& localPath,
                    const std::string& contentType, bool useLock, ServerInfo& stored);
    int32_t CopyIntoReplica(const std::string& url, const std::string& replicaPath, const std::string& source);
    int32_t CheckClobber(const std::string& url, bool allowCurrent, bool allowLocked, bool allowModified,
                         Token token, const std::string* captureSource, ServerInfo& server);
    int32_t CheckLockClobber(const std::string& url, bool allowLocked, Token token);
    int32_t AcquireLock(const std::string& url, bool checkOut, int32_t requestedTimeout, KestrumTextInOut* tokenOut,
                        bool& refreshed, int32_t& granted);
    void ReleaseUnusableLock(const std::string& url, const std::string& owner);
    int32_t ReleaseLock(const std::string& url, bool undoCheckOut, Token token);
    int32_t Download(const std::string& url, KestrumFlag* downloaded, const char** contentType, bool overwriteCurrent,
                     bool overwriteLocked, bool overwriteModified, Token token);
    int32_t RecordServerVersion(const std::string& url, const ServerInfo& info);

    // URLs and collections.
    int32_t LookupTwo(const std::string& first, const std::string& second, MountLookup& a, MountLookup& b);
    Enumeration* FindEnumeration(Handle32 handle);
    int32_t Stampwise(Handle32 enumeration, int32_t index, const char** url, const char** text2, const char** text3,
                      const char** text4, KestrumFlag* flag1, KestrumFlag* flag2, const char** text5,
                      const char** text6, const char** text7, int32_t* number);

    int32_t m_lastHTTPStatus = 0;
    std::unique_ptr<CDavService> m_dav;
    CKestrumDataImpl m_data;
    // Result texts, one per out, valid until the same operation runs again.
    std::string m_user, m_realm, m_urlUser, m_urlRealm, m_mountUrl, m_relativePath, m_resourceUrl;
    std::string m_serverETag, m_lastModified, m_serverContentType, m_replicaETag, m_lockToken;
    std::string m_ownerUser, m_ownerIdentifier, m_currentUser, m_databaseIdentifier, m_downloadContentType;
    std::string m_canonicalUrl, m_relativeLink, m_newTarget, m_optionValue, m_pokeContentType;
    std::string m_lockTokenResult;
    std::vector<std::unique_ptr<Enumeration>> m_enumerations;
    Handle32 m_nextEnumeration = 1;
};

} // namespace kestrum
