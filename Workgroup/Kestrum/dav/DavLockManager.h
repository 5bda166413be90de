// DavLockManager: the WebDAV locks the client knows of, per resource URL,
// and the requests that change that knowledge (lock discovery, LOCK, UNLOCK,
// refresh), all sent through the resource manager. URLs and tokens match
// byte for byte; only a lock's first token is indexed.
#pragma once

#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/xml/HttpStatus.h"
#include "Workgroup/Kestrum/xml/LockProps.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class DavLockManagerBase {
public:
    using Headers = NoCaseStringMap;
    virtual ~DavLockManagerBase() = default;
    virtual void GetLockTokens(const std::string& url, std::vector<std::string>& tokens) = 0;
    virtual void GetLocks(const std::string& url, std::vector<ActiveLock>& locks) = 0;
    virtual bool AddLock(const std::string& url, const ActiveLock& lock) = 0;
    virtual bool DetectNewLocks(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                                Headers* responseHeaders, std::string* body) = 0;
    virtual bool DiscoverLocks(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                               Headers* responseHeaders, std::vector<ActiveLock>& locks) = 0;
    virtual bool Lock(const std::string& url, const Headers& headers, const LockRequest& request,
                      std::vector<HttpStatus>* statuses, Headers* responseHeaders, std::string* body) = 0;
    virtual bool Unlock(const std::string& url, const Headers& headers, const std::string& token,
                        std::vector<HttpStatus>* statuses, Headers* responseHeaders, std::string* body) = 0;
    virtual bool ForgetLocks(const std::string& url) = 0;
    virtual bool RefreshLocks(const Headers& headers, const std::vector<ActiveLock>& locks,
                              std::vector<std::string>& urls, std::vector<HttpStatus>& statuses,
                              std::vector<Headers>& responseHeaders, std::vector<std::string>& bodies) = 0;
};

class DavLockManager final : public DavLockManagerBase {
public:
    // Not owned: the resource manager outlives the lock manager.
    explicit DavLockManager(DavResourceManager& resourceManager) : m_resourceManager(resourceManager) {}

    void GetLockTokens(const std::string& url, std::vector<std::string>& tokens) override;
    void GetLocks(const std::string& url, std::vector<ActiveLock>& locks) override;
    bool AddLock(const std::string& url, const ActiveLock& lock) override;
    bool DetectNewLocks(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                        Headers* responseHeaders, std::string* body) override;
    bool DiscoverLocks(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                       Headers* responseHeaders, std::vector<ActiveLock>& locks) override;
    bool Lock(const std::string& url, const Headers& headers, const LockRequest& request,
              std::vector<HttpStatus>* statuses, Headers* responseHeaders, std::string* body) override;
    bool Unlock(const std::string& url, const Headers& headers, const std::string& token,
                std::vector<HttpStatus>* statuses, Headers* responseHeaders, std::string* body) override;
    bool ForgetLocks(const std::string& url) override;
    bool RefreshLocks(const Headers& headers, const std::vector<ActiveLock>& locks, std::vector<std::string>& urls,
                      std::vector<HttpStatus>& statuses, std::vector<Headers>& responseHeaders,
                      std::vector<std::string>& bodies) override;

    // The URL a token is indexed under; empty when it is not.
    std::string UrlOfToken(const std::string& token) const;

private:
    struct Discovery {
        bool requestOk = false;
        bool checkPassed = false;
        std::vector<ActiveLock> locks;
    };
    Discovery Discover(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                       Headers* responseHeaders, std::string* body);
    void StoreDiscovered(const std::string& url, std::vector<ActiveLock> locks);
    void UnindexLocksOf(const std::string& url);
    bool RefreshLockByToken(const Headers& headers, const ActiveLock& lock, std::string& url, HttpStatus& status,
                            Headers& responseHeaders, std::string& body);

    DavResourceManager& m_resourceManager;
    std::map<std::string, std::vector<ActiveLock>> m_locks;
    std::map<std::string, std::string> m_tokens;
};

// Null when memory runs out.
std::unique_ptr<DavLockManager> NewDavLockManager(DavResourceManager& resourceManager);

} // namespace kestrum
