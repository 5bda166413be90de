// DavResourceManager: one operation per WebDAV method, each run through the
// request cycle (RunRequest): the request's headers and body are built, sent
// through the transport over a cached connection, 401 challenges answered by
// the authentication manager, and the answer read into the caller's
// DavResponse. Operations return true exactly when the last status is 2xx;
// failures of the cycle itself are status entries with the codes below.
#pragma once

#include "Workgroup/Kestrum/http/DavAuthManager.h"
#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/http/NoCaseStringMap.h"
#include "Workgroup/Kestrum/http/UrlParts.h"
#include "Workgroup/Kestrum/transport/HttpTransport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

// Method codes.
enum DavMethod : int32_t {
    kDavPut = 1, kDavGet = 2, kDavHead = 3, kDavLock = 4, kDavUnlock = 5, kDavRefreshLock = 6, kDavDelete = 7,
    kDavPropFindNames = 8, kDavPropFindAll = 9, kDavPropFind = 10, kDavPropPatch = 11, kDavMakeCollection = 12,
    kDavTrace = 13, kDavOptions = 14, kDavMove = 15, kDavCopy = 16, kDavPost = 17,
};

// Result codes of the request cycle.
inline constexpr int32_t kCycleNoActiveLock = -9993;
inline constexpr int32_t kCycleMissingArgument = -9994;
inline constexpr int32_t kCycleBadResponseXml = -9995;
inline constexpr int32_t kCycleGetWithoutFile = -9996;
inline constexpr int32_t kCycleLocalFile = -9997;
inline constexpr int32_t kCycleBadUrl = -9998;
inline constexpr int32_t kCycleAuthenticationGaveUp = -9999;

// At most this many sends per request while challenges keep coming.
inline constexpr int32_t kMaxAuthenticationSends = 100;

std::string MethodName(int32_t code);
void AddStatusEntry(int32_t code, DavResponse& response);
void ClearResponse(DavResponse& response);

// Reads a response header block into the context's status and, where the
// response has them, its status list and header table. Continuation lines
// join the line before; a block that begins with one is refused (false).
bool ReadResponseHeaders(const std::string& text, int32_t& status, NoCaseStringMap& received, DavResponse& response);

struct DavRequestContext {
    int64_t contentLength = 0;
    uint32_t connection = 0;
    int32_t status = 0;
    UrlParts url;
    NoCaseStringMap headers;
    std::string localFile;
    std::string requestBody;
    std::string postResponseFile;
    std::string responseHeaders;
    std::string responseBody;
    NoCaseStringMap received; // the last response's headers, also when the caller keeps none
};

class DavResourceManager {
public:
    using Headers = NoCaseStringMap;
    using Tokens = std::vector<std::string>;
    using Statuses = std::vector<HttpStatus>;
    using Responses = std::vector<ResourceProperties>;

    explicit DavResourceManager(std::unique_ptr<HttpTransport> transport);
    virtual ~DavResourceManager();
    DavResourceManager(const DavResourceManager&) = delete;
    DavResourceManager& operator=(const DavResourceManager&) = delete;

    virtual void SetChallengeAuthenticator(CredentialProvider* provider);
    virtual void Reset();
    // The realm and user that would be sent for the URL (scheme, host, port
    // and path); false when none is remembered.
    virtual bool GetAuthenticationInfo(const std::string& url, std::string* realm, std::string* user);
    virtual void SetDefaultHeaders(const NoCaseStringMap& headers);

    // Every pointer may be null (the member is then absent).
    virtual bool Head(const std::string& url, const Headers& headers, Statuses* statuses, Headers* responseHeaders);
    virtual bool Get(const std::string& localFile, const std::string& url, const Headers& headers, Statuses* statuses,
                     Headers* responseHeaders);
    virtual bool Put(const std::string& localFile, const std::string& url, const Headers& headers, const Tokens& tokens,
                     Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool Delete(const std::string& url, const Headers& headers, const Tokens& tokens, Statuses* statuses,
                        Headers* responseHeaders, std::string* body);
    virtual bool PropFindAll(const std::string& url, const Headers& headers, Responses* responses, Statuses* statuses,
                             Headers* responseHeaders, std::string* body);
    virtual bool PropFindNames(const std::string& url, const Headers& headers, Responses* responses,
                               Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool PropFind(const std::string& url, const Headers& headers, const std::vector<std::string>& names,
                          Responses* responses, Statuses* statuses, Headers* responseHeaders, std::string* body);
    // PropFind keeping the responses but no status per property or href
    // response (DavResponse::entryStatuses): for listings, which read only
    // the responses, however many there are. each is told of every response
    // as it arrives (DavResponse::onResponse); with each and no responses,
    // none is kept once told (DavResponse::keepResponses).
    bool ListPropFind(const std::string& url, const Headers& headers, const std::vector<std::string>& names,
                      Responses* responses, Statuses* statuses, Headers* responseHeaders, std::string* body,
                      const std::function<void(const ResourceProperties&, size_t)>& each = {});
    virtual bool PropPatch(const std::string& url, const Headers& headers, const std::vector<PropertyRecord>& updates,
                           const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool Lock(const std::string& url, const Headers& headers, const LockRequest& request, ActiveLock* lock,
                      Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool RefreshLock(const std::string& url, const Headers& headers, const std::string& token,
                             ActiveLock* lock, Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool Unlock(const std::string& url, const Headers& headers, const std::string& token, Statuses* statuses,
                        Headers* responseHeaders, std::string* body);
    virtual bool MakeCollection(const std::string& url, const Headers& headers, const Tokens& tokens,
                                Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool Copy(const std::string& url, const std::string& destination, const Headers& headers,
                      const Tokens& tokens, const std::vector<std::string>& keepAlive, Statuses* statuses,
                      Headers* responseHeaders, std::string* body);
    virtual bool Copy(const std::string& url, const std::string& destination, const Headers& headers,
                      const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool Move(const std::string& url, const std::string& destination, const Headers& headers,
                      const Tokens& tokens, const std::vector<std::string>& keepAlive, Statuses* statuses,
                      Headers* responseHeaders, std::string* body);
    virtual bool Move(const std::string& url, const std::string& destination, const Headers& headers,
                      const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual bool Options(const std::string& url, const Headers& headers, Statuses* statuses, Headers* responseHeaders);
    virtual bool Trace(const std::string& url, const Headers& headers, Statuses* statuses, Headers* responseHeaders,
                       std::string* body);
    virtual bool Post(const std::string& localFile, const std::string& postResponseFile, const std::string& url,
                      const Headers& headers, const Tokens& tokens, Statuses* statuses, Headers* responseHeaders);
    virtual bool Post(const std::string& localFile, const std::string& url, const Headers& headers,
                      const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body);
    virtual HttpTransport* GetTransport() { return m_transport.get(); }

    // The request cycle.
    bool RunRequest(const DavRequest& request, DavResponse& response);

    // Tests reach the authentication manager (to fix the client nonce).
    DavAuthManager& AuthManager() { return m_auth; }
    const NoCaseStringMap& DefaultHeaders() const { return m_defaultHeaders; }
    size_t OpenConnections() const { return m_connections.size(); }

private:
    int32_t PrepareLocalFile(const DavRequest& request, DavRequestContext& context);
    int32_t BuildRequestBody(const DavRequest& request, DavRequestContext& context);
    int32_t BuildRequestHeaders(const DavRequest& request, DavRequestContext& context);
    int32_t SendWithAuthentication(const DavRequest& request, DavRequestContext& context, DavResponse& response);
    int32_t SendOnce(const DavRequest& request, DavRequestContext& context, DavResponse& response);
    struct Outputs {
        Statuses* statuses = nullptr;
        Headers* headers = nullptr;
        std::string* body = nullptr;
        Responses* responses = nullptr;
        ActiveLock* lock = nullptr;
        bool entryStatuses = true;
        bool keepResponses = true;
        std::function<void(const ResourceProperties&, size_t)> onResponse = {};
    };
    // Runs the cycle with the caller's members moved in and back out.
    bool Run(const DavRequest& request, const Outputs& out);
    void CloseConnections();

    DavAuthManager m_auth;
    std::unique_ptr<HttpTransport> m_transport;
    NoCaseStringMap m_defaultHeaders;
    std::map<std::string, uint32_t, NoCaseLess> m_connections;
    DavRequestContext* m_context = nullptr;
};

// A resource manager over a new transport; null when memory runs out.
std::unique_ptr<DavResourceManager> NewDavResourceManager();

} // namespace kestrum
