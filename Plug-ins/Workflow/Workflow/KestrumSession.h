// kKestrumSessionImpl: IKestrumSession over the client library, and the
// login authenticator embedded in it.
#pragma once

#include "Plug-ins/Workflow/Shared/WorkflowInterfaces.h"
#include "Plug-ins/Workflow/Workflow/KestrumTables.h"

#include <initializer_list>

namespace workflow {

// Keeps the user name and password last handed to Kestrum: Kestrum reads
// them through the pointers given until the next Authenticate or Registering.
class LoginAuthenticator {
public:
    // Shows "UnauthorizedUser" after a refusal, then runs the log-on command;
    // false when the user cancelled (or the command could not be made).
    bool Authenticate(const char* site, const char* rest, const char* realm, int32_t failedAttempts,
                      const char** userOut, const char** passwordOut, const char** loginOut);
    // Forgets the kept credentials (Kestrum installs the authenticator; a
    // log-off; the session ends).
    void Registering();
    const ZelString& UserName() const { return m_userName; }
    const ZelString& Password() const { return m_password; }

private:
    ZelString m_userName;
    ZelString m_password;
};

class CKestrumSession : public CZelImplementation<IKestrumSession> {
public:
    explicit CKestrumSession(IZelUnknown* boss);
    ~CKestrumSession() override;

    int32_t LastHTTPStatus(int32_t* status) override;
    int32_t GetAuthentication(ZelString& userName, bool16* handedOver, ZelString& realm) override;
    int32_t SetAuthentication(const ZelString& userName, const ZelString& password) override;
    int32_t SetTemporaryAuthentication(const ZelString& a, const ZelString& b, const ZelString& c) override;
    int32_t SetChallengeAuthentication(bool16 useClient) override;
    int32_t Exists(const ZelString& url, bool16* exists, bool16* isCollection) override;
    int32_t MountInfo(const ZelString& url, bool16* mounted, ZelString& first, ZelString& second,
                      ZelString& localFolder) override;
    int32_t Mount(const ZelString& url, const ZelString& folder) override;
    int32_t Reserved11(const ZelString& a, const ZelString& b) override;
    int32_t ReplicaPath(const ZelString& url, ZelString& localPath) override;
    int32_t ResourcePath(const ZelString& localPath, ZelString& url) override;
    int32_t ServerState(const ZelString& url, ZelString& t1, ZelString& t2, ZelString& t3, ZelString& t4,
                        int32_t* outNumber) override;
    int32_t ReplicaState(const ZelString& url, bool16* f1, ZelString& t1, ZelString& t2, bool16* f2, bool16* f3,
                         ZelString* t3) override;
    int32_t LockState(const ZelString& url, bool16* f1, bool16* f2, bool16* f3, ZelString& t1, ZelString& t2,
                      ZelString& t3, ZelString& t4, ZelString& t5, const ZelString* t6) override;
    int32_t VerifyReplicaState(const ZelString& url, bool16* f1, bool16* f2, const ZelString* t) override;
    int32_t DownloadReplica(const ZelString& url, bool16* f1, ZelString* t1, bool16 b1, bool16 b2, bool16 b3,
                            const ZelString* t2) override;
    int32_t CaptureReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1, bool16 b2, bool16 b3,
                           const ZelString* t2) override;
    int32_t ObtainLocalLock(const ZelString& url, int32_t* outNumber, int32_t number, ZelString* t) override;
    int32_t CheckOutReplica(const ZelString& url, bool16* f1, int32_t* outNumber, bool16* f2, void* unread,
                            int32_t number, bool16 b1, bool16 b2, bool16 b3, ZelString* t) override;
    int32_t UploadReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1,
                          const ZelString* t2) override;
    int32_t ReleaseLocalLock(const ZelString& url, const ZelString* t) override;
    int32_t CheckInReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1,
                           const ZelString* t2) override;
    int32_t CancelLocalLock(const ZelString& url, const ZelString* t) override;
    int32_t BeginMetadataEdit(const ZelString& url) override;
    int32_t EndMetadataEdit(const ZelString& url) override;
    int32_t CompareURLs(const ZelString& a, const ZelString& b, bool16* same) override;
    int32_t CanonicalizeURL(const ZelString& a, const ZelString& b, ZelString& result) override;
    int32_t RelativizeLink(const ZelString& a, const ZelString& b, ZelString& result) override;
    int32_t RelinkRelative(const ZelString& a, const ZelString& b, const ZelString& c, ZelString& result) override;
    int32_t UploadFile(const ZelString& url, const ZelString& t1, const ZelString& t2, const ZelString* t3) override;
    int32_t DownloadFile(const ZelString& url, const ZelString& t1, ZelString* t2, const ZelString* t3) override;
    IKestrumCollectionEnumerator* EnumerateCollection(const ZelString& base, const ZelString& collection) override;
    IKestrumCollectionEnumerator* EnumerateCollectionArriving(const ZelString& base, const ZelString& collection,
                                                              IKestrumMemberArrivals* arrivals) override;
    IKestrumMountEnumerator* EnumerateMountPoints() override;
    void SetProgressUpdater(const KestrumHandleHolder* progress) override;
    int32_t GetWorkflowOption(const ZelString& name, ZelString& value) override;
    int32_t SetWorkflowOption(const ZelString& name, const ZelString& value) override;
    int32_t MakeCollection(const ZelString& url) override;
    int32_t GetMountPointRoot(ZelString& root) override;
    int32_t SetMountPointRoot(const ZelString& root) override;
    int32_t NameMountPoint(const ZelString& nickname, const ZelString& localFolder) override;
    int32_t ForgetMountPoint(const ZelString& a) override;
    int32_t Unmount(const ZelString& url) override;
    int32_t MountNamed(const ZelString& url, const ZelString& name) override;
    IWorkflowTransferProgress* GetProgress() override;
    void SetProgress(IWorkflowTransferProgress* progress) override;
    bool16 IsConnected() override;

    // The progress adaptor's update: true to go on.
    bool ProgressUpdate(const void* info);
    const LoginAuthenticator& Authenticator() const { return m_authenticator; }

private:
    using InitializeFn = int32_t (*)(WrenloBootstrap);
    using TerminateFn = void (*)();

    // 0 loaded, 1 no library file, 2 no KestrumInitialize, 3 no KestrumTerminate.
    int32_t LoadLibrary();
    Handle32 Handle() const;
    template <class Body>
    int32_t WithURL(const ZelString& url, Body&& body);
    int32_t UrlResult(int method, std::initializer_list<const ZelString*> urls, ZelString& result);

    InitializeFn m_initialize = nullptr;
    TerminateFn m_terminate = nullptr;
    bool m_initialized = false;
    KestrumHandleHolder* m_kestrum = nullptr;
    LoginAuthenticator m_authenticator;
    KestrumHandleHolder* m_clientAuth = nullptr;
    KestrumHandleHolder* m_nullAuth = nullptr;
    KestrumHandleHolder* m_clientProgress = nullptr;
    KestrumHandleHolder* m_nullProgress = nullptr;
    IWorkflowTransferProgress* m_progress = nullptr;
};

} // namespace workflow
