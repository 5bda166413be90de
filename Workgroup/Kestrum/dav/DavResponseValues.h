// Values the service adapter reads out of a response: entity tag, content
// digest text, last-modified text and size from the headers, the seconds of
// a lock time-out text, and the trailing-slash redirect of a collection URL.
// Header names compare without regard to case; a header that came more than
// once reads as its values joined with ",".
#pragma once

#include "Workgroup/Kestrum/http/NoCaseStringMap.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum {

struct DavResponseValues {
    // One quoted entity tag (RFC 7232 §2.3), weak or strong; false (and the
    // out empty) for anything else, false with the out untouched when there
    // is no "ETag".
    static bool extractETag(const NoCaseStringMap& headers, std::string& etag);
    // The "Content-MD5" text as sent (Base64, not decoded).
    static bool extractContentMD5(const NoCaseStringMap& headers, std::string& digest);
    static bool extractLastModified(const NoCaseStringMap& headers, std::string& date);
    // A "Content-Length" of 0 or more; 64-bit, so sizes past 2 GiB hold.
    static bool extractSize(const NoCaseStringMap& headers, int64_t& size);
    // RFC 4918 §10.7: "Infinite" anywhere gives 0, else the number after
    // "Second-" (letter case ignored); false when neither reads.
    static bool extractTimeout(std::string_view text, uint32_t& seconds);
    // A 301 whose "Location" is exactly the URL plus "/": the slash is
    // appended and the result is true. Anything else leaves the URL alone.
    static bool followSlashRedirect(std::string& url, int32_t status, const NoCaseStringMap& headers);
};

} // namespace kestrum
