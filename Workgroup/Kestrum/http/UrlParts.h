// Splitting a request URL into scheme, host, port and the rest, and putting
// the pieces together again for the transport, the connection cache and
// authentication. URLs are 8-bit text used exactly as given: nothing is
// escaped, unescaped or case-folded here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum {

inline constexpr int32_t kUrlSplitFailure = -9998;

struct UrlParts {
    std::string scheme; // with its colon ("http:"); empty when "//" starts at 0 or 1
    std::string rest;   // everything after "//"
    std::string host;   // between "//" and the next "/", without the port
    std::string port = "80";

    // 0, or kUrlSplitFailure for an empty URL, one without "//", or one without
    // a "/" after the host.
    [[nodiscard]] int32_t Split(std::string_view url);

    // Scheme, "//" and the rest: what the transport is asked for.
    std::string TargetUrl() const { return scheme + "//" + rest; }
    // Scheme, host and port joined: the key of the connection cache.
    std::string ConnectionKey() const { return scheme + host + port; }
    // The host alone for "http:"; otherwise the scheme, "//" and the host.
    std::string ServerName() const;
    // The port text read as a decimal number; 0 without leading digits.
    uint16_t PortNumber() const;
};

// The path and query of a URL: from the first "/" after any "//" to the end.
std::string RequestUri(std::string_view url);

} // namespace kestrum
