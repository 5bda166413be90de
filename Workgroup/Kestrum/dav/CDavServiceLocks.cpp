// Lock operations of CDavService: exclusive write locks taken, refreshed,
// released and discovered (RFC 4918 §9.10, §9.11, §15.8).
#include "Workgroup/Kestrum/dav/CDavService.h"

#include "Workgroup/Kestrum/dav/DavTrace.h"

namespace kestrum {

namespace {

uint32_t TimeoutOf(const ActiveLock& lock)
{
    uint32_t seconds = 0;
    if (lock.timeout.empty() || !DavResponseValues::extractTimeout(lock.timeout, seconds))
        return 0;
    return seconds;
}

} // namespace

bool CDavService::Lock(const std::string& url, const std::string& ownerXml, std::string& token, uint32_t& timeout,
                       uint32_t requestedTimeout)
{
    token.clear();
    timeout = 0;
    LockRequest request;
    request.lockEntry = {"exclusive", "write"};
    if (!ownerXml.empty())
        request.owner = XmlPropertyValue(ownerXml);
    if (url.empty() || ownerXml.empty() || !request.owner.IsValid() || !m_lockManager)
        return Refuse("Bad parameters to CDavService::Lock");
    ActiveScope active(this);
    NoCaseStringMap headers;
    headers.Set("Timeout", LockTimeoutHeader(requestedTimeout));
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    m_requireSameUser = true;
    const bool sent = m_lockManager->Lock(url, headers, request, &statuses, &received, &body);
    m_requireSameUser = false;
    if (!Record(sent, statuses))
        return false;
    std::vector<ActiveLock> locks;
    m_lockManager->GetLocks(url, locks);
    DavTrace(locks.size() == 1, "Wrong number of locks in CDavService::Lock.");
    if (locks.empty())
        return false;
    const ActiveLock& lock = locks.front();
    DavTrace(lock.lockToken.size() == 1, "Wrong number of lock tokens in CDavService::Lock.");
    token = lock.lockToken.empty() ? std::string() : lock.lockToken.front();
    timeout = TimeoutOf(lock);
    return true;
}

bool CDavService::RefreshLock(const std::string& url, const std::string& token, uint32_t& timeout,
                              uint32_t requestedTimeout)
{
    if (url.empty() || token.empty() || !m_resourceManager)
        return Refuse("Bad parameters to CDavService::RefreshLock");
    ActiveScope active(this);
    NoCaseStringMap headers;
    headers.Set("Timeout", LockTimeoutHeader(requestedTimeout));
    ActiveLock lock;
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    const bool sent = m_resourceManager->RefreshLock(url, headers, token, &lock, &statuses, &received, &body);
    const bool ok = Record(sent, statuses);
    timeout = ok ? TimeoutOf(lock) : 0;
    return ok;
}

bool CDavService::Unlock(const std::string& url, const std::string& token, bool undoCheckOut)
{
    if (url.empty() || token.empty() || !m_lockManager)
        return Refuse("Bad parameters to CDavService::Unlock");
    ActiveScope active(this);
    NoCaseStringMap headers;
    if (undoCheckOut)
        headers.Set("X-Veltrane-undo-checkout", "TRUE");
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    const bool sent = m_lockManager->Unlock(url, headers, token, &statuses, &received, &body);
    return Record(sent, statuses);
}

bool CDavService::DiscoverLocks(const std::string& url, std::string& token, std::string& ownerXml)
{
    token.clear();
    ownerXml.clear();
    if (url.empty() || !m_lockManager)
        return Refuse("Bad parameters to CDavService::DiscoverLocks");
    ActiveScope active(this);
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::vector<ActiveLock> locks;
    const bool sent = m_lockManager->DiscoverLocks(url, {}, &statuses, &received, locks);
    const bool ok = Record(sent, statuses);
    if (!ok || locks.empty())
        return ok;
    DavTrace(locks.size() == 1, "Too many locks in CDavService::DiscoverLocks.");
    const ActiveLock& lock = locks.front();
    ownerXml = lock.owner.IsValid() ? lock.owner.Text() : std::string();
    DavTrace(lock.lockToken.size() <= 1, "Too many lock tokens in CDavService::DiscoverLocks.");
    token = lock.lockToken.empty() ? std::string() : lock.lockToken.front();
    return true;
}

} // namespace kestrum
