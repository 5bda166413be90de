#include "Workgroup/Carrowick/Refusals.h"

#include "Workgroup/Shared/UrlText.h"

#include <cstdio>
#include <string>

void ReportRefusal(std::string_view subject, std::string_view reason)
{
    // One write per line, so lines of the worker and the main thread never mix.
    std::string line = "carrowick: refused ";
    line.append(subject);
    line += ": ";
    line.append(reason);
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

bool IsTrustedOrReported(std::string_view url)
{
    if (HostHasDomainSuffix(url))
        return true;
    std::string domain = GetTrustedDomainSuffix();
    if (domain.empty()) {
        ReportRefusal(url, "no trusted server domain is set (CARROWICK_TRUSTED_DOMAIN)");
    } else {
        std::string host;
        GetURLHost(url, host);
        ReportRefusal(url, "the host \"" + host + "\" lies outside the trusted server domain \"" + domain + "\"");
    }
    return false;
}
