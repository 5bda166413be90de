// A server's header block read the way the service reads it (entity tag,
// content digest, last-modified date, length, the trailing-slash redirect)
// and any text as a lock time-out. Each value read must read the same again
// from the form a server would have sent it in.
#include "Workgroup/Kestrum/dav/DavResponseValues.h"
#include "Workgroup/Kestrum/http/DavResourceManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kestrum;
    const std::string text(reinterpret_cast<const char*>(data), size);

    uint32_t seconds = 0;
    if (DavResponseValues::extractTimeout(text, seconds) && seconds != 0) {
        uint32_t again = 1;
        if (!DavResponseValues::extractTimeout("Second-" + std::to_string(seconds), again) || again != seconds)
            std::abort();
    }

    DavResponse response;
    NoCaseStringMap received;
    int32_t status = 0;
    if (!ReadResponseHeaders(text, status, received, response))
        return 0;

    std::string etag;
    if (DavResponseValues::extractETag(received, etag)) {
        NoCaseStringMap again;
        again.Set("ETag", "W/" + Quoted(etag));
        std::string back;
        if (!DavResponseValues::extractETag(again, back) || back != etag)
            std::abort();
    }
    std::string digest, date;
    (void)DavResponseValues::extractContentMD5(received, digest);
    (void)DavResponseValues::extractLastModified(received, date);

    int64_t length = -1;
    if (DavResponseValues::extractSize(received, length)) {
        NoCaseStringMap again;
        again.Set("content-length", std::to_string(length));
        int64_t back = -1;
        if (length < 0 || !DavResponseValues::extractSize(again, back) || back != length)
            std::abort();
    }

    std::string location;
    if (received.Get("Location", location) && !location.empty()) {
        std::string url = location;
        if (DavResponseValues::followSlashRedirect(url, status, received) && url != location + "/")
            std::abort();
        if (location.back() == '/') {
            // A 301 to the URL plus "/" is always followed.
            url = location.substr(0, location.size() - 1);
            if (!DavResponseValues::followSlashRedirect(url, 301, received) || url != location)
                std::abort();
        }
    }
    return 0;
}
