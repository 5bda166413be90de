// CDavService: the replica manager's way to a WebDAV server. It owns the
// resource manager that sends every request and the lock manager that
// remembers discovered locks, answers authentication challenges from
// pending credentials or the host's authenticator, relays the transport's
// progress and certificate reports to the host's callback objects, and
// keeps the status of the last request.
//
// Operations never throw for a server's answer: they return true or false
// and record the status (the HTTP status, a negative failure code of the
// request cycle or transport, or kDavBadParameters for refused arguments).
#pragma once

#include "Workgroup/Kestrum/broker/KestrumRef.h"
#include "Workgroup/Kestrum/dav/DavLockManager.h"
#include "Workgroup/Kestrum/dav/DavResourceInfo.h"
#include "Workgroup/Kestrum/dav/DavResponseValues.h"
#include "Workgroup/Kestrum/http/DavResourceManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

inline constexpr int32_t kDavBadParameters = -198;

class CDavService;

class CDavAuthenticator final : public CredentialProvider {
public:
    explicit CDavAuthenticator(CDavService& service) : m_service(service) {}
    void OnRequest(const std::string& origin) override;
    bool OnChallenge(const std::string& origin, const std::string& rest, const DavAuthRealm& realm,
                     std::string& userName, std::string& password, int32_t attempt) override;
    void Detach() override {}

private:
    CDavService& m_service;
};

class CDavService : public DavResponseValues {
public:
    // Null or empty texts take "Kestrum", "2.8.1.19" and "en".
    CDavService(const char* product = nullptr, const char* version = nullptr, const char* language = nullptr);
    ~CDavService();
    CDavService(const CDavService&) = delete;
    CDavService& operator=(const CDavService&) = delete;

    int32_t LastHTTPStatus() const { return m_lastHTTPStatus; }
    void SetLastHTTPStatus(int32_t status) { m_lastHTTPStatus = status; }
    // 0 when the last challenge was answered, else the 1 or 2 the host's
    // authenticator gave (2 before any challenge).
    int32_t LastAuthenticationResult() const { return m_lastAuthenticationResult; }

    bool GetAuthentication(std::string& user, std::string& realm) const;
    bool GetURLAuthentication(const std::string& url, std::string& user, std::string& realm);
    // Credentials for one challenge from the origin of the next request sent,
    // the server they were given for; challenges from other origins go to the
    // host's authenticator. A null or empty user clears them. A null login
    // name means the user. Remembered realms and open connections are
    // dropped either way.
    void SetAuthentication(const char* user, const char* password, const char* loginName);
    void SetChallengeAuthenticator(Handle32 authenticator);
    void SetProgressUpdater(Handle32 progress) { m_progress.Set(progress); }
    void SetCertErrorReporter(Handle32 reporter) { m_certError.Set(reporter); }
    bool DoCertErrorDialog(const void* request, void* answer);
    bool OpenBrowser(const std::string& url);

    // Resource operations. Sizes are 64-bit.
    bool Head(const std::string& url, int64_t& size, std::string& contentType, std::string& etag,
              std::string& digest, std::string& lastModified);
    // The XML of one property (a full name such as "DAV:resourcetype");
    // a 301 that only adds the trailing slash is followed.
    bool FindOneProp(const std::string& url, const std::string& name, std::string& value);
    // The body goes to a new file beside localPath, renamed over it only when
    // the transfer succeeded with content: a failed download (or a 204)
    // leaves an existing file as it was.
    bool GetFileFromURL(const std::string& url, const std::string& query, const std::string& localPath,
                        std::string& contentType, std::string& etag, std::string& digest);
    bool PutFileToURL(const std::string& url, const std::string& query, const std::string& localPath,
                      const std::string& contentType, std::string& etag, std::string& digest,
                      const std::string& lockToken);
    bool EnumerateCollection(const std::string& url, std::vector<KestrumResourceInfo>& entries);
    // The same into an empty `members`, filled as each member's response
    // completes while the server still sends the rest; arrived(n) follows
    // every change, members [0, n) then being the listing so far. An n below
    // the last one told takes back the members beyond it (an answer that
    // broke and was asked again). On success members is the whole listing
    // and the last n told is its size; on failure members is empty (nothing
    // more is told: the failure takes back all).
    bool EnumerateCollectionArriving(const std::string& url, std::vector<KestrumResourceInfo>& members,
                                     const std::function<void(size_t)>& arrived);
    bool MakeCollection(const std::string& url);
    // Either file may be null; the request body is the request file's bytes.
    bool Post(const std::string& url, const char* requestFile, const char* contentType, const char* responseFile,
              std::string& contentTypeOut);

    // Lock operations (RFC 4918 §9.10, §9.11). Time-outs in seconds; 0
    // requests an infinite lock and reports one.
    bool Lock(const std::string& url, const std::string& ownerXml, std::string& token, uint32_t& timeout,
              uint32_t requestedTimeout);
    bool RefreshLock(const std::string& url, const std::string& token, uint32_t& timeout,
                     uint32_t requestedTimeout);
    bool Unlock(const std::string& url, const std::string& token, bool undoCheckOut);
    bool DiscoverLocks(const std::string& url, std::string& token, std::string& ownerXml);

    DavResourceManager* ResourceManager() { return m_resourceManager.get(); }

private:
    friend class CDavAuthenticator;
    // The transport's callbacks carry no context: their reports go to the
    // service whose request is running (one call at a time in the process).
    static CDavService* s_active;
    class ActiveScope {
    public:
        explicit ActiveScope(CDavService* service) : m_previous(s_active) { s_active = service; }
        ~ActiveScope() { s_active = m_previous; }
        ActiveScope(const ActiveScope&) = delete;
        ActiveScope& operator=(const ActiveScope&) = delete;

    private:
        CDavService* m_previous;
    };
    static void ProgressProc(const void* event, bool* answer);
    static void CertErrorProc(const void* event, bool* answer);
    bool Record(bool ok, const std::vector<HttpStatus>& statuses);
    bool Refuse(const char* message);
    void ClearPending();

    std::unique_ptr<DavResourceManager> m_resourceManager;
    std::unique_ptr<DavLockManager> m_lockManager;
    std::unique_ptr<CDavAuthenticator> m_authenticator;
    KestrumAuthenticatorRef m_authenticatorRef;
    KestrumProgressRef m_progress;
    KestrumCertErrorRef m_certError;
    int32_t m_lastHTTPStatus = 0;
    std::string m_userName;
    std::string m_realm;
    bool m_authenticated = false;
    std::string m_pendingUser;
    std::string m_pendingPassword;
    std::string m_pendingLoginName;
    std::string m_pendingOrigin; // empty until the next request is sent
    bool m_requireSameUser = false;
    int32_t m_lastAuthenticationResult = 2;
};

// The "Timeout" request value: "Second-n", or for 0 "Infinite, Second-"
// followed by 2^31.
std::string LockTimeoutHeader(uint32_t seconds);

} // namespace kestrum
