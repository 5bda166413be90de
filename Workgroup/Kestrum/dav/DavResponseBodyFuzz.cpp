// A server's answer to LOCK (header block and body) taken the way the lock
// manager takes it, and the lock it yields used as a client would: released
// with UNLOCK, sent in the "If" header of a DELETE, and its time-out read.
// Whatever the answer held, every request sent afterwards is whole header
// lines (no CR or LF from the server), the UNLOCK names the token it was
// given, and a time-out read back from its own form is the same number.
#include "Workgroup/Kestrum/dav/DavLockManager.h"
#include "Workgroup/Kestrum/dav/DavResponseValues.h"
#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/http/ScriptedTransport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string WithoutLineBreaks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kestrum;
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    auto owned = std::make_unique<ScriptedTransport>();
    ScriptedTransport& transport = *owned;
    transport.AddReply(answer);
    transport.AddReply(answer); // for a discovery the lock manager may send
    DavResourceManager resources(std::move(owned));
    DavLockManager locks(resources);

    const std::string url = "http://dav.example/dav/a.txt";
    LockRequest request;
    request.lockEntry = {"exclusive", "write"};
    request.owner = XmlPropertyValue("<D:owner xmlns:D=\"DAV:\">someone</D:owner>");
    NoCaseStringMap headers;
    headers.Set("Timeout", "Second-600");
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    (void)locks.Lock(url, headers, request, &statuses, &received, &body);

    std::vector<ActiveLock> found;
    locks.GetLocks(url, found);
    for (const ActiveLock& lock : found) {
        uint32_t seconds = 0;
        if (DavResponseValues::extractTimeout(lock.timeout, seconds) && seconds != 0) {
            uint32_t again = 0;
            if (!DavResponseValues::extractTimeout("Second-" + std::to_string(seconds), again) || again != seconds)
                std::abort();
        }
    }
    if (!found.empty() && !found.front().lockToken.empty()) {
        const std::string token = found.front().lockToken.front();
        const size_t before = transport.Sent().size();
        transport.AddReply("HTTP/1.1 204 No Content\r\n\r\n");
        (void)locks.Unlock(url, {}, token, nullptr, nullptr, nullptr);
        if (transport.Sent().size() == before + 1) {
            const std::string& sent = transport.Sent().back().headers;
            if (sent.find("\r\nLock-Token: <" + WithoutLineBreaks(token) + ">\r\n") == std::string::npos &&
                sent.rfind("Lock-Token: <" + WithoutLineBreaks(token) + ">\r\n", 0) != 0)
                std::abort();
        }
        transport.AddReply("HTTP/1.1 204 No Content\r\n\r\n");
        (void)resources.Delete(url, {}, found.front().lockToken, nullptr, nullptr, nullptr);
    }
    for (const ScriptedExchange& sent : transport.Sent())
        if (!HeaderBlockIsClean(sent.headers))
            std::abort();
    return 0;
}
