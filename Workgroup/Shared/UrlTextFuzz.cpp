// Any bytes as URL text: escaping and unescaping must undo each other, an
// escaped segment holds no separator, and the trusted-domain test may only
// trust a URL whose connection really goes to a host under the domain, as
// the transport reads the authority (up to "/", "?" or "#", the host after
// the last "@").
#include "Workgroup/Shared/UrlText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string TransportHost(std::string_view url)
{
    if (size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (size_t at = url.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    if (!url.empty() && url[0] == '[')
        return std::string(url.substr(0, url.find(']') == std::string_view::npos ? url.size() : url.find(']') + 1));
    return std::string(url.substr(0, url.find(':')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string escaped = EscapeURLSegment(text);
    if (escaped.find_first_of("/?#:@\\ ") != std::string::npos || UnescapeURL(escaped, false) != text)
        std::abort();
    // Keeping "%2F" keeps each slash of the segment escaped, and nothing else.
    std::string slashesKept;
    for (char c : text)
        slashesKept += c == '/' ? std::string("%2F") : std::string(1, c);
    if (UnescapeURL(escaped, true) != slashesKept)
        std::abort();
    if (LocalPathToURLPath(text).find('\\') != std::string::npos)
        std::abort();
    (void)Cp1252ToAnsi(text);
    (void)AnsiToEscapedUTF8(text);

    static const std::string kSuffix = ".example.org";
    SetTrustedDomainSuffix(kSuffix);
    if (HostHasDomainSuffix(text)) {
        std::string host;
        GetURLHost(text, host);
        const std::string reached = TransportHost(text);
        if (host != reached || reached.size() <= kSuffix.size() ||
            reached.compare(reached.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            std::abort();
    }
    return 0;
}
