// Resource operations of CDavService: HEAD, one-property PROPFIND, GET into
// a file, PUT from a file, collection listing, MKCOL and POST.
#include "Workgroup/Kestrum/dav/CDavService.h"

#include "Workgroup/Kestrum/dav/DavTrace.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/LocalTime.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Security.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace kestrum {

namespace {

constexpr int kMaxSlashRedirects = 8;
constexpr const char* kDefaultContentType = "application/octet-stream";

int32_t FirstStatus(const std::vector<HttpStatus>& statuses)
{
    return statuses.empty() ? 0 : statuses.front().statusCode;
}

// The request cycle records its own failures (-9999 to -9992) as later
// entries; such an answer is no success even when its status line was 2xx
// (a 207 whose body could not be read).
bool CycleFailed(const std::vector<HttpStatus>& statuses)
{
    for (size_t i = 1; i < statuses.size(); ++i)
        if (statuses[i].statusCode >= -9999 && statuses[i].statusCode <= -9992)
            return true;
    return false;
}

std::string WithQuery(const std::string& url, const std::string& query)
{
    return query.empty() ? url : url + "?" + query;
}

std::string ContentTypeOf(const NoCaseStringMap& headers)
{
    std::string type;
    return headers.GetContentType(type) ? type : kDefaultContentType;
}

// A download is received into "<target>.download.part" followed by six
// letters and digits, made fresh for it; the transport writes its own
// temporary beside that one, named like it with ".part" and six more.
constexpr std::string_view kPartialSuffix = ".download.part";
constexpr size_t kUniqueLength = 6;

bool IsUniqueTail(std::string_view text)
{
    if (text.size() != kUniqueLength)
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Whether name is one of the temporaries a download of target makes.
bool IsPartialOf(std::string_view name, std::string_view target)
{
    const std::string_view prefix = kPartialSuffix;
    if (name.size() <= target.size() + prefix.size() || name.substr(0, target.size()) != target ||
        name.substr(target.size(), prefix.size()) != prefix)
        return false;
    std::string_view rest = name.substr(target.size() + prefix.size());
    if (rest.size() > kUniqueLength) {
        if (rest.substr(kUniqueLength, 5) != ".part")
            return false;
        return IsUniqueTail(rest.substr(0, kUniqueLength)) && IsUniqueTail(rest.substr(kUniqueLength + 5));
    }
    return IsUniqueTail(rest);
}

// Removes what an interrupted download of the target left beside it: only
// regular files of this account that bear the download's own names.
void RemoveStalePartials(const std::string& nativeTarget)
{
    const size_t slash = nativeTarget.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : nativeTarget.substr(0, slash);
    const std::string name = slash == std::string::npos ? nativeTarget : nativeTarget.substr(slash + 1);
    win32::WIN32_FIND_DATAA found;
    win32::HANDLE find = win32::FindFirstFileA((folder + "/*" + std::string(kPartialSuffix) + "*").c_str(), &found);
    if (find == win32::INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string path = folder + "/" + found.cFileName;
        if (IsPartialOf(found.cFileName, name) && win32::IsOwnRegularFile(path.c_str()))
            win32::DeleteFileA(path.c_str());
    } while (win32::FindNextFileA(find, &found));
    win32::FindClose(find);
}

} // namespace

bool CDavService::Record(bool ok, const std::vector<HttpStatus>& statuses)
{
    SetLastHTTPStatus(FirstStatus(statuses));
    return ok && !CycleFailed(statuses);
}

bool CDavService::Refuse(const char* message)
{
    DavTrace(false, message);
    SetLastHTTPStatus(kDavBadParameters);
    return false;
}

bool CDavService::Head(const std::string& url, int64_t& size, std::string& contentType, std::string& etag,
                       std::string& digest, std::string& lastModified)
{
    contentType.clear();
    etag.clear();
    digest.clear();
    lastModified.clear();
    size = 0;
    if (url.empty() || !m_resourceManager)
        return Refuse("Bad parameters to CDavService::Head");
    ActiveScope active(this);
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    const bool sent = m_resourceManager->Head(url, {}, &statuses, &received);
    const int32_t status = FirstStatus(statuses);
    if (!Record(sent, statuses) || (status != 200 && status != 204))
        return false;
    contentType = ContentTypeOf(received);
    extractETag(received, etag);
    extractContentMD5(received, digest);
    extractLastModified(received, lastModified);
    if (!extractSize(received, size))
        size = 0;
    return true;
}

bool CDavService::FindOneProp(const std::string& url, const std::string& name, std::string& value)
{
    value.clear();
    if (url.empty() || name.empty() || !m_resourceManager)
        return Refuse("Bad parameters to CDavService::FindOneProp");
    ActiveScope active(this);
    NoCaseStringMap headers;
    headers.SetDepth(0);
    std::string target = url;
    std::vector<ResourceProperties> responses;
    std::vector<HttpStatus> statuses;
    bool ok = false;
    for (int redirects = 0;; ++redirects) {
        NoCaseStringMap received;
        std::string body;
        responses.clear();
        ok = m_resourceManager->ListPropFind(target, headers, {name}, &responses, &statuses, &received, &body);
        if (redirects == kMaxSlashRedirects || !followSlashRedirect(target, FirstStatus(statuses), received))
            break;
    }
    if (!Record(ok, statuses) || FirstStatus(statuses) != 207 || responses.empty())
        return false;
    const auto found = responses.front().properties.find(name);
    if (found == responses.front().properties.end())
        return false;
    value = found->second.GetXml();
    return true;
}

bool CDavService::GetFileFromURL(const std::string& url, const std::string& query, const std::string& localPath,
                                 std::string& contentType, std::string& etag, std::string& digest)
{
    contentType.clear();
    etag.clear();
    digest.clear();
    if (url.empty() || localPath.empty() || !m_resourceManager)
        return Refuse("Bad parameters to CDavService::GetFileFromURL");
    ActiveScope active(this);
    // Received beside the target, so the rename stays on one file system,
    // into a name no other file has: nothing beside the target is touched.
    const std::string target = win32::ToNativePath(localPath);
    RemoveStalePartials(target);
    char partial[win32::MAX_PATH] = {};
    if (!win32::CreateUniqueFileA((target + std::string(kPartialSuffix)).c_str(), partial)) {
        SetLastHTTPStatus(kCycleLocalFile);
        return false;
    }
    // The name is ours now; the file goes again before the transport renames
    // its own temporary to it, since a rename over an existing file makes
    // the file system write the whole body out first.
    win32::DeleteFileA(partial);
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    const bool sent = m_resourceManager->Get(partial, WithQuery(url, query), {}, &statuses, &received);
    const int32_t status = FirstStatus(statuses);
    bool ok = Record(sent, statuses) && (status == 200 || status == 204);
    if (ok && status == 200)
        ok = win32::MoveFileExA(partial, target.c_str(), win32::MOVEFILE_REPLACE_EXISTING);
    if (!ok || status != 200)
        win32::DeleteFileA(partial);
    if (!ok) {
        if (status == 200)
            SetLastHTTPStatus(kCycleLocalFile);
        return false;
    }
    contentType = ContentTypeOf(received);
    extractETag(received, etag);
    extractContentMD5(received, digest);
    return true;
}

bool CDavService::PutFileToURL(const std::string& url, const std::string& query, const std::string& localPath,
                               const std::string& contentType, std::string& etag, std::string& digest,
                               const std::string& lockToken)
{
    if (url.empty() || localPath.empty() || contentType.empty() || !m_resourceManager) {
        etag.clear();
        digest.clear();
        return Refuse("Bad parameters to CDavService::PutFileToURL");
    }
    ActiveScope active(this);
    NoCaseStringMap headers;
    headers.SetContentType(contentType);
    std::vector<std::string> tokens;
    if (!lockToken.empty())
        tokens.push_back(lockToken);
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    const bool sent = m_resourceManager->Put(win32::ToNativePath(localPath), WithQuery(url, query), headers, tokens,
                                             &statuses, &received, &body);
    const int32_t status = FirstStatus(statuses);
    const bool ok = Record(sent, statuses) && (status == 200 || status == 201 || status == 204);
    if (!ok) {
        etag.clear();
        return false;
    }
    if (extractETag(received, etag)) {
        if (!extractContentMD5(received, digest))
            digest.clear();
    } else {
        DavTrace(false, "Server didn't return etag in CDavService::PutFileToURL");
        int64_t size = 0;
        std::string type, modified;
        Head(url, size, type, etag, digest, modified);
    }
    SetLastHTTPStatus(status);
    return true;
}

bool CDavService::EnumerateCollection(const std::string& url, std::vector<KestrumResourceInfo>& entries)
{
    std::vector<KestrumResourceInfo> members;
    if (!EnumerateCollectionArriving(url, members, [](size_t) {}))
        return false;
    entries.reserve(entries.size() + members.size());
    std::move(members.begin(), members.end(), std::back_inserter(entries));
    return true;
}

bool CDavService::EnumerateCollectionArriving(const std::string& url, std::vector<KestrumResourceInfo>& members,
                                              const std::function<void(size_t)>& arrived)
{
    members.clear();
    if (!m_resourceManager)
        return Refuse("Bad parameters to CDavService::EnumerateCollection");
    ActiveScope active(this);
    NoCaseStringMap headers;
    headers.SetDepth(1);
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    std::string body;
    // Each member's entry is made as its response arrives, while the server
    // still sends the rest; kept only when the listing arrived whole. A
    // response handed at a place other than the next member's starts a new
    // attempt (the one before broke and was taken back): its members go
    // first. The responses themselves are not kept beside the entries.
    const std::string root = ServerRootOf(url);
    size_t told = 0;
    // Every member's date is formatted in the user's locale: its variables
    // are read once for the whole listing.
    const win32::LocaleHold locale;
    ModifiedTextMemo dates;
    const bool sent = m_resourceManager->ListPropFind(
        url, headers, ResourceInfoPropertyNames(), nullptr, &statuses, &received, &body,
        [&](const ResourceProperties& response, size_t index) {
            if (index != members.size()) {
                members.clear();
                if (told > 0)
                    arrived(told = 0);
            }
            members.push_back(ResourceInfoOf(root, response, dates));
            arrived(told = members.size());
        });
    if (!Record(sent, statuses)) {
        members.clear();
        return false;
    }
    if (told != members.size())
        arrived(members.size());
    return true;
}

bool CDavService::MakeCollection(const std::string& url)
{
    if (!m_resourceManager)
        return Refuse("Bad parameters to CDavService::MakeCollection");
    ActiveScope active(this);
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    const bool sent = m_resourceManager->MakeCollection(url, {}, {}, &statuses, &received, nullptr);
    return Record(sent, statuses);
}

bool CDavService::Post(const std::string& url, const char* requestFile, const char* contentType,
                       const char* responseFile, std::string& contentTypeOut)
{
    contentTypeOut.clear();
    if (url.empty() || !m_resourceManager)
        return Refuse(requestFile || responseFile ? "Bad parameters to CDavService::Post"
                                                  : "Bad parameters to CDavService::Post (PokeServer)");
    ActiveScope active(this);
    NoCaseStringMap headers;
    std::string sendFile;
    std::string receiveFile;
    if (!requestFile && !responseFile) {
        if (contentType && *contentType)
            headers.SetContentType(contentType);
    } else {
        // A request file needs its content type; a response file alone
        // fetches an answer without a body of ours.
        const bool request = requestFile && *requestFile;
        const bool typed = contentType && *contentType;
        const bool response = responseFile && *responseFile;
        if (!(request && typed) && !response)
            return Refuse("Bad parameters to CDavService::Post");
        if (request)
            sendFile = win32::ToNativePath(requestFile);
        if (request && typed)
            headers.SetContentType(contentType);
        if (response)
            receiveFile = win32::ToNativePath(responseFile);
    }
    std::vector<HttpStatus> statuses;
    NoCaseStringMap received;
    const bool sent = m_resourceManager->Post(sendFile, receiveFile, url, headers, {}, &statuses, &received);
    if (!Record(sent, statuses))
        return false;
    contentTypeOut = ContentTypeOf(received);
    return true;
}

} // namespace kestrum
