/*
 * Builds a member's absolute URL from the position of its first colon: none means a path that
 * needs the base, while "https" against "http" (5 against 4) swaps the scheme.
 */
#include "Plug-ins/Workflow/Workflow/CollectionURL.h"

namespace workflow {

std::string CollectionMemberURL(const std::string& base, const std::string& listed)
{
    std::string url = listed;
    const size_t colon = url.find(':');
    if (colon == std::string::npos) {
        if (url.empty() || url[0] != '/')
            url.insert(0, "/");
        url.insert(0, base);
        return url;
    }
    const size_t baseColon = base.find(':');
    if (baseColon != std::string::npos && colon != baseColon)
        url.replace(0, colon, base.substr(0, baseColon));
    return url;
}

} // namespace workflow
