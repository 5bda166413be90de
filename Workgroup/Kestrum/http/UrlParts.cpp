/*
 * Cuts a URL at its first "//" and at the next "/", then takes a port off the host. Split resets
 * all fields first, so a failed call leaves nothing from an earlier URL; the other methods only
 * read what it stored.
 */
#include "Workgroup/Kestrum/http/UrlParts.h"

namespace kestrum {

int32_t UrlParts::Split(std::string_view url)
{
    *this = UrlParts{};
    if (url.empty())
        return kUrlSplitFailure;
    const size_t slashes = url.find("//");
    if (slashes == std::string_view::npos)
        return kUrlSplitFailure;
    if (slashes >= 2)
        scheme = url.substr(0, slashes);
    rest = url.substr(slashes + 2);
    const size_t pathStart = rest.find('/');
    if (pathStart == std::string::npos)
        return kUrlSplitFailure;
    host = rest.substr(0, pathStart);
    const bool http = scheme == "http:";
    const size_t colon = host.find(':');
    // "h:8080" gives port "8080". With "h:" or no colon, "http:" keeps the default "80" and other
    // schemes get "0".
    if (colon != std::string::npos && colon > 0) {
        if (colon + 1 < host.size())
            port = host.substr(colon + 1);
        else if (!http)
            port = "0";
        host.resize(colon);
    } else if (!http) {
        port = "0";
    }
    return 0;
}

std::string UrlParts::ServerName() const
{
    return scheme == "http:" ? host : scheme + "//" + host;
}

uint16_t UrlParts::PortNumber() const
{
    uint32_t value = 0;
    for (char c : port) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Checked after each digit, so the value stays far below the 32-bit limit however long the
        // text is.
        if (value > 0xFFFF)
            return 0; // no such port
    }
    return static_cast<uint16_t>(value);
}

std::string RequestUri(std::string_view url)
{
    const size_t slashes = url.find("//");
    // Starts behind the "//", whose own slashes would otherwise be taken for the start of the
    // path.
    const size_t from = slashes == std::string_view::npos ? 0 : slashes + 2;
    const size_t path = url.find('/', from);
    return path == std::string_view::npos ? std::string() : std::string(url.substr(path));
}

} // namespace kestrum
