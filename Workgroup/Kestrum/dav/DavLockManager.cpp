/*
 * Caches the WebDAV locks known for each URL and keeps a second map from lock token to URL beside
 * it. Requests go out through the resource manager first, and the cache then follows the answer:
 * discovery replaces a URL's whole list, a granted lock is added, an unlock removes one entry. A
 * refresh starts from a token and finds its URL in the second map.
 */
#include "Workgroup/Kestrum/dav/DavLockManager.h"

#include <new>

namespace kestrum {

namespace {
const std::string* FirstToken(const ActiveLock& lock) { return lock.lockToken.empty() ? nullptr : &lock.lockToken.front(); }

// Serves as the status when a refresh has no usable token and no request is sent.
HttpStatus NoSuchLock()
{
    HttpStatus status;
    status.statusCode = kCycleMissingArgument;
    return status;
}

// The code that tells whether the property was found: the first per-property
// status of a multistatus answer, else the status line's. False without one.
bool StatusCheck(const std::vector<HttpStatus>& statuses)
{
    if (statuses.empty())
        return false;
    int32_t code = statuses.front().statusCode;
    // Entry 0 is the status line and the properties start at 1: {207, 404} is judged by the 404,
    // while {207} alone fails.
    if (code == 207) {
        if (statuses.size() < 2)
            return false;
        code = statuses[1].statusCode;
    }
    // 404 passes because a missing property is still a definite answer; 401 or 500 says nothing
    // about the locks.
    return code == 200 || code == 404;
}
} // namespace

void DavLockManager::GetLockTokens(const std::string& url, std::vector<std::string>& tokens)
{
    tokens.clear();
    auto it = m_locks.find(url);
    if (it == m_locks.end())
        return;
    for (const ActiveLock& lock : it->second)
        tokens.insert(tokens.end(), lock.lockToken.begin(), lock.lockToken.end());
}

void DavLockManager::GetLocks(const std::string& url, std::vector<ActiveLock>& locks)
{
    auto it = m_locks.find(url);
    if (it == m_locks.end())
        locks.clear();
    else
        locks = it->second;
}

// Takes only a lock with exactly one token, the key it is indexed under; otherwise neither map
// changes.
bool DavLockManager::AddLock(const std::string& url, const ActiveLock& lock)
{
    if (lock.lockToken.size() != 1)
        return false;
    m_locks[url].push_back(lock);
    m_tokens[lock.lockToken.front()] = url;
    return true;
}

std::string DavLockManager::UrlOfToken(const std::string& token) const
{
    auto it = m_tokens.find(token);
    return it == m_tokens.end() ? std::string() : it->second;
}

// Reads the tokens from the cached list, so it must run before that list is replaced or erased.
// The list itself stays.
void DavLockManager::UnindexLocksOf(const std::string& url)
{
    auto it = m_locks.find(url);
    if (it == m_locks.end())
        return;
    for (const ActiveLock& lock : it->second)
        if (const std::string* token = FirstToken(lock))
            m_tokens.erase(*token);
}

// Fetches and parses the locks without touching the cache. The two flags are independent:
// requestOk is the resource manager's verdict, checkPassed is StatusCheck's, whatever requestOk
// says.
DavLockManager::Discovery DavLockManager::Discover(const std::string& url, const Headers& headers,
                                                   std::vector<HttpStatus>* statuses, Headers* responseHeaders,
                                                   std::string* body)
{
    Discovery d;
    std::vector<ResourceProperties> responses;
    std::vector<HttpStatus> ownStatuses;
    // StatusCheck needs the statuses even when the caller passed null.
    std::vector<HttpStatus>& list = statuses ? *statuses : ownStatuses;
    d.requestOk = m_resourceManager.PropFind(url, headers, {"DAV:lockdiscovery"}, &responses, &list,
                                             responseHeaders, body);
    if (d.requestOk && responses.size() == 1) {
        PropertyRecord record;
        auto found = responses.front().properties.find("DAV:lockdiscovery");
        if (found != responses.front().properties.end())
            record = found->second;
        LockDiscoveryPropertyValue value(record);
        value.GetActiveLocks(d.locks);
    }
    d.checkPassed = StatusCheck(list);
    return d;
}

// Locks without a token are kept in the list but not indexed.
void DavLockManager::StoreDiscovered(const std::string& url, std::vector<ActiveLock> locks)
{
    m_locks[url];
    UnindexLocksOf(url);
    m_locks[url] = std::move(locks);
    // The parameter has been moved from, so the loop reads the stored list.
    for (const ActiveLock& lock : m_locks[url])
        if (const std::string* token = FirstToken(lock))
            m_tokens[*token] = url;
}

// True if the server reports a lock whose token is not cached yet: with A cached, {A, B} gives
// true, {A} and {} give false. A failed status check also gives false and drops the cached list.
bool DavLockManager::DetectNewLocks(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                                    Headers* responseHeaders, std::string* body)
{
    std::string ownBody;
    Discovery d = Discover(url, headers, statuses, responseHeaders, body ? body : &ownBody);
    if (!d.checkPassed) {
        m_locks.erase(url);
        return false;
    }
    bool fresh = false;
    // The comparison has to come before StoreDiscovered, which overwrites the old list.
    auto cached = m_locks.find(url);
    for (const ActiveLock& lock : d.locks) {
        const std::string* token = FirstToken(lock);
        bool known = false;
        if (cached != m_locks.end())
            for (const ActiveLock& old : cached->second)
                if (const std::string* oldToken = FirstToken(old); oldToken && token && *oldToken == *token)
                    known = true;
        // A lock without a token matches nothing and so counts as new each time.
        if (!known)
            fresh = true;
    }
    StoreDiscovered(url, std::move(d.locks));
    return fresh;
}

// Returns false only for a failed request, and then leaves the cache and locks as they were. A
// request that worked but failed the status check gives true with an empty list.
bool DavLockManager::DiscoverLocks(const std::string& url, const Headers& headers, std::vector<HttpStatus>* statuses,
                                   Headers* responseHeaders, std::vector<ActiveLock>& locks)
{
    std::string body;
    Discovery d = Discover(url, headers, statuses, responseHeaders, &body);
    if (!d.requestOk)
        return false;
    if (d.checkPassed) {
        StoreDiscovered(url, std::move(d.locks));
        locks = m_locks[url];
    } else {
        m_locks.erase(url);
        locks.clear();
    }
    return true;
}

// The server decides first; a refusal returns before the cache is touched.
bool DavLockManager::Lock(const std::string& url, const Headers& headers, const LockRequest& request,
                          std::vector<HttpStatus>* statuses, Headers* responseHeaders, std::string* body)
{
    ActiveLock lock;
    std::string ownBody;
    if (!m_resourceManager.Lock(url, headers, request, &lock, statuses, responseHeaders, body ? body : &ownBody))
        return false;
    m_locks[url];
    UnindexLocksOf(url);
    return AddLock(url, lock);
}

// True means that the resource manager reported success; a token that is not cached is no error.
bool DavLockManager::Unlock(const std::string& url, const Headers& headers, const std::string& token,
                            std::vector<HttpStatus>* statuses, Headers* responseHeaders, std::string* body)
{
    if (!m_resourceManager.Unlock(url, headers, token, statuses, responseHeaders, body))
        return false;
    auto it = m_locks.find(url);
    if (it == m_locks.end())
        return true;
    auto& list = it->second;
    for (auto lock = list.begin(); lock != list.end(); ++lock) {
        if (const std::string* t = FirstToken(*lock); t && *t == token) {
            list.erase(lock);
            if (list.empty())
                m_locks.erase(it);
            // t pointed into the erased element, so the index is cleared by the caller's token.
            // The break is needed because the loop's iterators are no longer valid.
            m_tokens.erase(token);
            break;
        }
    }
    return true;
}

bool DavLockManager::ForgetLocks(const std::string& url)
{
    UnindexLocksOf(url);
    m_locks.erase(url);
    return true;
}

// The four output lists run parallel to locks, with an entry for a failed refresh too, so index i
// belongs to locks[i]. One failure makes the result false, but the rest are still refreshed.
bool DavLockManager::RefreshLocks(const Headers& headers, const std::vector<ActiveLock>& locks,
                                  std::vector<std::string>& urls, std::vector<HttpStatus>& statuses,
                                  std::vector<Headers>& responseHeaders, std::vector<std::string>& bodies)
{
    urls.clear();
    statuses.clear();
    responseHeaders.clear();
    bodies.clear();
    bool result = true;
    for (const ActiveLock& lock : locks) {
        std::string url, body;
        HttpStatus status;
        Headers received;
        if (!RefreshLockByToken(headers, lock, url, status, received, body))
            result = false;
        urls.push_back(std::move(url));
        statuses.push_back(std::move(status));
        responseHeaders.push_back(std::move(received));
        bodies.push_back(std::move(body));
    }
    return result;
}

bool DavLockManager::RefreshLockByToken(const Headers& headers, const ActiveLock& lock, std::string& url,
                                        HttpStatus& status, Headers& responseHeaders, std::string& body)
{
    if (lock.lockToken.size() != 1) {
        status = NoSuchLock();
        return false;
    }
    const std::string& token = lock.lockToken.front();
    auto indexed = m_tokens.find(token);
    if (indexed == m_tokens.end()) {
        status = NoSuchLock();
        return false;
    }
    // Set before the request, so the caller learns the URL even if the refresh fails.
    url = indexed->second;
    ActiveLock refreshed;
    std::vector<HttpStatus> fresh;
    const bool ok = m_resourceManager.RefreshLock(url, headers, token, &refreshed, &fresh, &responseHeaders, &body);
    if (ok) {
        auto& list = m_locks[url];
        for (ActiveLock& cached : list) {
            if (const std::string* t = FirstToken(cached); t && *t == token) {
                cached = refreshed;
                break;
            }
        }
    }
    // Reduces the list to one status: {207, 200, 423} gives 423, {207, 200} gives 200, and an
    // answer other than 207 is taken as it is. An empty list leaves status unchanged.
    if (!fresh.empty()) {
        if (fresh.front().statusCode != 207) {
            status = fresh.front();
        } else {
            status = HttpStatus("HTTP/1.1 200 OK");
            for (size_t i = 1; i < fresh.size(); ++i) {
                if (fresh[i].statusCode != 200) {
                    status = fresh[i];
                    break;
                }
            }
        }
    }
    return ok;
}

// With nothrow the result is null when memory runs out, so callers have to check it.
std::unique_ptr<DavLockManager> NewDavLockManager(DavResourceManager& resourceManager)
{
    return std::unique_ptr<DavLockManager>(new (std::nothrow) DavLockManager(resourceManager));
}

} // namespace kestrum
