/*
 * Turns the WebDAV operations into calls of one request cycle. An operation fills a DavRequest
 * with its method code and arguments, lists the caller's result pointers in an Outputs, and hands
 * both to Run. Run moves the caller's objects into a DavResponse, lets RunRequest do the work, and
 * moves the results back whether or not it succeeded. Between requests the manager keeps
 * remembered credentials, open connection handles and default headers; Reset drops the first two.
 * Connection handles are closed through the transport, so the transport has to outlive them.
 */
#include "Workgroup/Kestrum/http/DavResourceManager.h"

#include <new>
#include <utility>

namespace kestrum {

namespace {
// Sets the three fields the operations here have in common; the rest of the DavRequest keeps its
// defaults until the operation fills in what its method needs.
DavRequest Request(int32_t method, const std::string& url, const NoCaseStringMap& headers)
{
    DavRequest r;
    r.method = method;
    r.url = url;
    r.headers = headers;
    return r;
}

// The keep-alive list travels in names, the field that PropFind uses for property names, so its
// meaning depends on the method code.
DavRequest CopyOrMove(int32_t method, const std::string& url, const std::string& destination,
                      const NoCaseStringMap& headers, const std::vector<std::string>& tokens,
                      const std::vector<std::string>& keepAlive)
{
    DavRequest r = Request(method, url, headers);
    r.destination = destination;
    r.lockTokens = tokens;
    r.names = keepAlive;
    return r;
}

// A null pointer leaves the optional empty, which tells the cycle that the caller does not want
// that result. That differs from a present but empty value. After the move the caller's object has
// unspecified contents until MoveOut refills it.
template <class T>
void MoveIn(std::optional<T>& member, T* caller)
{
    if (caller)
        member = std::move(*caller);
}

// Hands a result back when the caller gave a pointer and the member still holds a value. The
// members must be the same ones MoveIn was called for, or a caller would be left with a moved-from
// object.
template <class T>
void MoveOut(std::optional<T>& member, T* caller)
{
    if (caller && member)
        *caller = std::move(*member);
}
} // namespace

DavResourceManager::DavResourceManager(std::unique_ptr<HttpTransport> transport) : m_transport(std::move(transport)) {}

DavResourceManager::~DavResourceManager()
{
    // The handles mean something to the transport alone, so they are closed while it still exists;
    // the reset comes after.
    CloseConnections();
    m_transport.reset();
}

void DavResourceManager::CloseConnections()
{
    for (auto& [key, handle] : m_connections)
        if (m_transport)
            m_transport->CloseHTTPConnection(handle);
    // Emptying the map keeps a closed handle from being used or closed again, so a second call, as
    // when the destructor follows Reset, finds nothing to do.
    m_connections.clear();
}

void DavResourceManager::SetChallengeAuthenticator(CredentialProvider* provider) { m_auth.SetProvider(provider); }

void DavResourceManager::Reset()
{
    // Default headers are left as they are: after a Reset the next request opens a new connection
    // but still carries them.
    m_auth.Forget();
    CloseConnections();
}

bool DavResourceManager::GetAuthenticationInfo(const std::string& url, std::string* realm, std::string* user)
{
    UrlParts parts;
    // A URL that cannot be split returns here, before realm or user is touched.
    if (parts.Split(url) != 0)
        return false;
    return m_auth.GetAuthenticationInfo(AuthOrigin(parts), parts.rest, realm, user);
}

void DavResourceManager::SetDefaultHeaders(const NoCaseStringMap& headers)
{
    for (const auto& [name, value] : headers) {
        // These headers depend on the single request, so a default for them is passed over. The
        // names are compared by exact spelling, although the map itself ignores case.
        if (name == "Content-Length" || name == "Content-Type" || name == "Host" || name == "Depth")
            continue;
        // Calls add up: a name set earlier is replaced when it comes again, and a name absent from
        // the new map keeps its old value.
        m_defaultHeaders.Set(name, value);
    }
}

// The caller's vectors and strings are moved rather than copied in both directions, so large
// bodies and listings cost no copy. While the cycle runs, the caller's own objects must not be
// read, for instance from the onResponse callback.
bool DavResourceManager::Run(const DavRequest& request, const Outputs& out)
{
    DavResponse response;
    response.entryStatuses = out.entryStatuses;
    response.onResponse = out.onResponse;
    response.keepResponses = out.keepResponses;
    MoveIn(response.statuses, out.statuses);
    MoveIn(response.headers, out.headers);
    MoveIn(response.body, out.body);
    MoveIn(response.responses, out.responses);
    // Reached when ListPropFind has a callback but no vector. The vector made here is a working
    // place for the cycle, and it is dropped with the DavResponse because out.responses is null.
    if (!out.keepResponses && !response.responses)
        response.responses.emplace(); // the one being told stands there
    MoveIn(response.lock, out.lock);
    // The result is held back until the members are returned, since a failed request also reports
    // through them: its status entries explain the false.
    const bool ok = RunRequest(request, response);
    MoveOut(response.statuses, out.statuses);
    MoveOut(response.headers, out.headers);
    MoveOut(response.body, out.body);
    MoveOut(response.responses, out.responses);
    MoveOut(response.lock, out.lock);
    return ok;
}

// The braces fill Outputs by position: statuses, headers, body, responses, lock. Members left out
// stay null and the flags stay true, so reordering the fields of Outputs would silently redirect
// results in the operations below.
bool DavResourceManager::Head(const std::string& url, const Headers& headers, Statuses* statuses,
                              Headers* responseHeaders)
{
    return Run(Request(kDavHead, url, headers), {statuses, responseHeaders});
}

bool DavResourceManager::Get(const std::string& localFile, const std::string& url, const Headers& headers,
                             Statuses* statuses, Headers* responseHeaders)
{
    // Here localFile is where the answer is written, whereas for Put and Post it is the file to
    // send. An empty name ends the request with kCycleGetWithoutFile before anything is sent.
    DavRequest r = Request(kDavGet, url, headers);
    r.localFile = localFile;
    return Run(r, {statuses, responseHeaders});
}

bool DavResourceManager::Put(const std::string& localFile, const std::string& url, const Headers& headers,
                             const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavPut, url, headers);
    r.localFile = localFile;
    r.lockTokens = tokens;
    return Run(r, {statuses, responseHeaders, body});
}

bool DavResourceManager::Delete(const std::string& url, const Headers& headers, const Tokens& tokens,
                                Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavDelete, url, headers);
    r.lockTokens = tokens;
    return Run(r, {statuses, responseHeaders, body});
}

bool DavResourceManager::PropFindAll(const std::string& url, const Headers& headers, Responses* responses,
                                     Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    return Run(Request(kDavPropFindAll, url, headers), {statuses, responseHeaders, body, responses});
}

bool DavResourceManager::PropFindNames(const std::string& url, const Headers& headers, Responses* responses,
                                       Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    return Run(Request(kDavPropFindNames, url, headers), {statuses, responseHeaders, body, responses});
}

bool DavResourceManager::PropFind(const std::string& url, const Headers& headers,
                                  const std::vector<std::string>& names, Responses* responses, Statuses* statuses,
                                  Headers* responseHeaders, std::string* body)
{
    // An empty name list is refused with kCycleMissingArgument; asking for all properties is the
    // job of PropFindAll.
    DavRequest r = Request(kDavPropFind, url, headers);
    r.names = names;
    return Run(r, {statuses, responseHeaders, body, responses});
}

bool DavResourceManager::ListPropFind(const std::string& url, const Headers& headers,
                                      const std::vector<std::string>& names, Responses* responses, Statuses* statuses,
                                      Headers* responseHeaders, std::string* body,
                                      const std::function<void(const ResourceProperties&, size_t)>& each)
{
    DavRequest r = Request(kDavPropFind, url, headers);
    r.names = names;
    Outputs out{statuses, responseHeaders, body, responses};
    out.entryStatuses = false;
    out.onResponse = each;
    // Responses are dropped after being told in one case: a callback and no vector. With a vector
    // they are kept even if a callback is given as well. With neither, the flag stays true and Run
    // creates no vector.
    out.keepResponses = responses || !each;
    return Run(r, out);
}

bool DavResourceManager::PropPatch(const std::string& url, const Headers& headers,
                                   const std::vector<PropertyRecord>& updates, const Tokens& tokens,
                                   Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavPropPatch, url, headers);
    r.propertyUpdates = updates;
    r.lockTokens = tokens;
    return Run(r, {statuses, responseHeaders, body});
}

bool DavResourceManager::Lock(const std::string& url, const Headers& headers, const LockRequest& request,
                              ActiveLock* lock, Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    // Unlike RefreshLock, which names an existing lock by its token, this describes a new one
    // through lockRequest. The resulting lock comes back through the fifth Outputs member, with
    // nullptr holding the place of responses.
    DavRequest r = Request(kDavLock, url, headers);
    r.lockRequest = request;
    return Run(r, {statuses, responseHeaders, body, nullptr, lock});
}

bool DavResourceManager::RefreshLock(const std::string& url, const Headers& headers, const std::string& token,
                                     ActiveLock* lock, Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavRefreshLock, url, headers);
    r.lockTokens = {token};
    return Run(r, {statuses, responseHeaders, body, nullptr, lock});
}

bool DavResourceManager::Unlock(const std::string& url, const Headers& headers, const std::string& token,
                                Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavUnlock, url, headers);
    // The list has one entry even when the token is empty, so an empty token is sent as
    // "Lock-Token: <>" and not treated as a missing argument.
    r.lockTokens = {token};
    return Run(r, {statuses, responseHeaders, body});
}

bool DavResourceManager::MakeCollection(const std::string& url, const Headers& headers, const Tokens& tokens,
                                        Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavMakeCollection, url, headers);
    r.lockTokens = tokens;
    return Run(r, {statuses, responseHeaders, body});
}

bool DavResourceManager::Copy(const std::string& url, const std::string& destination, const Headers& headers,
                              const Tokens& tokens, const std::vector<std::string>& keepAlive, Statuses* statuses,
                              Headers* responseHeaders, std::string* body)
{
    return Run(CopyOrMove(kDavCopy, url, destination, headers, tokens, keepAlive), {statuses, responseHeaders, body});
}

bool DavResourceManager::Copy(const std::string& url, const std::string& destination, const Headers& headers,
                              const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    // The empty braces add an eighth argument, which selects the overload with the keep-alive
    // list; without them this would call itself.
    return Copy(url, destination, headers, tokens, {}, statuses, responseHeaders, body);
}

bool DavResourceManager::Move(const std::string& url, const std::string& destination, const Headers& headers,
                              const Tokens& tokens, const std::vector<std::string>& keepAlive, Statuses* statuses,
                              Headers* responseHeaders, std::string* body)
{
    return Run(CopyOrMove(kDavMove, url, destination, headers, tokens, keepAlive), {statuses, responseHeaders, body});
}

bool DavResourceManager::Move(const std::string& url, const std::string& destination, const Headers& headers,
                              const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    return Move(url, destination, headers, tokens, {}, statuses, responseHeaders, body);
}

bool DavResourceManager::Options(const std::string& url, const Headers& headers, Statuses* statuses,
                                 Headers* responseHeaders)
{
    return Run(Request(kDavOptions, url, headers), {statuses, responseHeaders});
}

bool DavResourceManager::Trace(const std::string& url, const Headers& headers, Statuses* statuses,
                               Headers* responseHeaders, std::string* body)
{
    return Run(Request(kDavTrace, url, headers), {statuses, responseHeaders, body});
}

bool DavResourceManager::Post(const std::string& localFile, const std::string& postResponseFile,
                              const std::string& url, const Headers& headers, const Tokens& tokens,
                              Statuses* statuses, Headers* responseHeaders)
{
    // Both Post overloads take seven arguments and are told apart by the third, a URL string here
    // and a header map in the other. This one names a file for the answer and therefore offers no
    // body string.
    DavRequest r = Request(kDavPost, url, headers);
    r.localFile = localFile;
    r.postResponseFile = postResponseFile;
    r.lockTokens = tokens;
    return Run(r, {statuses, responseHeaders});
}

bool DavResourceManager::Post(const std::string& localFile, const std::string& url, const Headers& headers,
                              const Tokens& tokens, Statuses* statuses, Headers* responseHeaders, std::string* body)
{
    DavRequest r = Request(kDavPost, url, headers);
    r.localFile = localFile;
    r.lockTokens = tokens;
    return Run(r, {statuses, responseHeaders, body});
}

std::unique_ptr<DavResourceManager> NewDavResourceManager()
{
    std::unique_ptr<HttpTransport> transport = NewHttpTransport();
    if (!transport)
        return nullptr;
    // The nothrow form makes a failed allocation of the manager come back as null, like a missing
    // transport, so callers have one check to make. The transport is released by its unique_ptr in
    // that case.
    return std::unique_ptr<DavResourceManager>(new (std::nothrow) DavResourceManager(std::move(transport)));
}

} // namespace kestrum
