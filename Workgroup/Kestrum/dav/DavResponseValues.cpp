#include "Workgroup/Kestrum/dav/DavResponseValues.h"

#include "Workgroup/Kestrum/dav/DavTrace.h"
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"

#include "Workgroup/Shared/NoCaseText.h"

#include <vector>

namespace kestrum {

bool DavResponseValues::extractETag(const NoCaseStringMap& headers, std::string& etag)
{
    std::string value;
    if (!headers.Get("etag", value))
        return false;
    std::string_view tag = value;
    if (tag.size() >= 2 && (tag[0] == 'W' || tag[0] == 'w') && tag[1] == '/')
        tag.remove_prefix(2);
    etag.clear();
    std::vector<HttpToken> tokens;
    HttpTokenScanner(tag).Scan(tokens);
    if (tokens.size() != 1 || tokens[0].kind != HttpToken::Quoted)
        return false;
    etag = tokens[0].text;
    return true;
}

bool DavResponseValues::extractContentMD5(const NoCaseStringMap& headers, std::string& digest)
{
    return headers.Get("Content-md5", digest);
}

bool DavResponseValues::extractLastModified(const NoCaseStringMap& headers, std::string& date)
{
    return headers.Get("Last-Modified", date);
}

bool DavResponseValues::extractSize(const NoCaseStringMap& headers, int64_t& size)
{
    int64_t length = 0;
    if (!headers.GetContentLength(length))
        return false;
    DavTrace(length >= 0, "Negative content length in CDavService::extractSize");
    if (length < 0)
        return false;
    size = length;
    return true;
}

bool DavResponseValues::extractTimeout(std::string_view text, uint32_t& seconds)
{
    if (FindNoCase(text, "Infinite") >= 0) {
        seconds = 0;
        return true;
    }
    const int at = FindNoCase(text, "Second-");
    if (at < 0)
        return false;
    size_t i = static_cast<size_t>(at) + 7;
    while (i < text.size() && HttpTokenScanner::IsWhiteSpace(text[i]))
        ++i;
    uint64_t number = 0;
    const size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number > UINT32_MAX ? number : number * 10 + static_cast<uint64_t>(text[i] - '0');
    if (i == first)
        return false;
    // RFC 4918 §10.7 allows up to 2^32-1; larger values are read as that.
    seconds = number > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(number);
    return true;
}

bool DavResponseValues::followSlashRedirect(std::string& url, int32_t status, const NoCaseStringMap& headers)
{
    std::string location;
    if (status != 301 || !headers.Get("Location", location) || location.empty())
        return false;
    if (location.size() != url.size() + 1 || location.compare(0, url.size(), url) != 0 || location.back() != '/')
        return false;
    url.push_back('/');
    return true;
}

} // namespace kestrum
