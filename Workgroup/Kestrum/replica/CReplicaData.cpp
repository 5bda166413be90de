/*
 * Turns a server URL into a mount folder, a local path and a record key, and passes record
 * operations to the CReplicaDB of that mount point. MountPointAndPath does the translation and
 * remembers its last result; OpenDatabaseFor builds on it and keeps one database open, replaced
 * when the mount folder changes. The mount-point list shares m_urlCacheValid with this class,
 * which itself only sets the flag, so discarding stale results rests with the list. The remaining
 * methods mount, suggest and match mount points.
 */
#include "Workgroup/Kestrum/replica/CReplicaData.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/settings/SpecialFolders.h"

#include "Workgroup/Shared/CFilePath.h"
#include "Workgroup/Shared/UrlText.h"

#include <cctype>

namespace kestrum {
namespace {

// ASCII only, whatever the locale, so FolderNameFromHost refuses hosts with other characters.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A local name that would leave its folder or name another drive.
bool EscapesFolder(const std::string& name)
{
    // The explicit length 4 brings the NUL into the search set; without it the literal would end
    // at the colon.
    return name == "." || name == ".." || name.find_first_of(std::string("\\/:\0", 4)) != std::string::npos;
}

} // namespace

bool SplitURL(const std::string& url, UrlSplit& split)
{
    const size_t marker = url.find("://");
    if (marker == std::string::npos || marker == 0)
        return false;
    const size_t hostStart = marker + 3;
    const size_t slash = url.find('/', hostStart);
    split.scheme = url.substr(0, marker);
    split.host = url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    split.path = slash == std::string::npos ? std::string() : url.substr(slash + 1);
    return !split.host.empty();
}

bool FolderNameFromHost(const std::string& host, std::string& name)
{
    std::string token, result;
    bool letter = false, dot = false, colon = false;
    for (size_t i = host.size(); i-- > 0;) {
        const char c = host[i];
        if (IsLetter(c) || c == '-') {
            if (dot && !letter)
                return false;
            letter = true;
            token.insert(token.begin(), c);
        } else if (c >= '0' && c <= '9') {
            token.insert(token.begin(), c);
        } else if (c == '.') {
            if (token.empty())
                return false;
            dot = true;
            if (!letter)
                result = "." + token + result;
            token.clear();
        } else if (c == ':') {
            if (letter || dot || colon || token.empty())
                return false;
            colon = true;
            result = "_" + token;
            token.clear();
        } else {
            return false;
        }
    }
    if (token.empty())
        return false;
    name = token + result;
    return true;
}

namespace {
constexpr size_t kMaxLocalNameLength = 255;
} // namespace

// The list gets the flag's address, so m_urlCacheValid must stay declared before m_mountPoints to
// be initialized first.
CReplicaData::CReplicaData() : m_mountPoints(&m_urlCacheValid) {}

int32_t CReplicaData::LocalName(const std::string& segment, std::string& name) const
{
    // Both the decoded bytes and the local name: a conversion could cut at a
    // NUL or turn a character into a separator of the local code page.
    if (EscapesFolder(UnescapeURL(segment, false)))
        return kIllegalURL;
    name = ReplicaLocalName(segment);
    if (name.empty())
        return kNoLocalForm;
    // Longer than a file system's name: no replica can exist under it, and
    // a file that cannot be looked at must not pass for one.
    if (name.size() > kMaxLocalNameLength)
        return kIllegalURL;
    return EscapesFolder(name) ? kIllegalURL : kOK;
}

int32_t CReplicaData::MountPointAndPath(const std::string& url, std::string& mountFolder, std::string& localPath,
                                        std::string& mountUrl, std::string& relativePath)
{
    mountFolder.clear();
    localPath.clear();
    mountUrl.clear();
    relativePath.clear();
    // "%2F" stays escaped, so it cannot act as a separator when the key is split at slashes.
    const std::string decoded = UnescapeURL(url, true);
    size_t length = 0;
    std::string folder;
    if (int32_t rc = m_mountPoints.FindForURL(decoded, length, folder))
        return rc;
    mountFolder = folder;
    // The mount point is looked up even on a hit; what a hit saves is the walk through the
    // folders.
    if (m_urlCacheValid && decoded == m_cachedUrl) {
        mountUrl = m_cachedMountUrl;
        relativePath = m_cachedKey;
        localPath = m_cachedPath;
        return kOK;
    }
    // With the flag down the mount points may have changed, so the open database may belong to a
    // folder no longer in use.
    if (!m_urlCacheValid)
        m_database.reset();

    const std::string mount = decoded.substr(0, std::min(length, decoded.size()));
    const std::string key = decoded.size() > length ? decoded.substr(length) : std::string();
    try {
        plt::CFilePath path(folder);
        size_t start = 0;
        for (size_t slash; (slash = key.find('/', start)) != std::string::npos; start = slash + 1) {
            if (slash == start)
                return kIllegalURL; // two slashes in a row
            std::string name;
            if (int32_t rc = LocalName(key.substr(start, slash - start), name))
                return rc;
            // Checked before each step, so a missing mount folder is an error and is not created
            // by the CreateDirectories below.
            if (!path.Exists())
                return kDiskFailure;
            path.AppendPath(name);
            if (!path.Exists())
                path.CreateDirectories();
            if (!path.Exists())
                return kDiskFailure;
        }
        if (start < key.size()) {
            std::string name;
            if (int32_t rc = LocalName(key.substr(start), name))
                return rc;
            if (!path.Exists())
                return kDiskFailure;
            path.AppendPath(name);
        }
        localPath = path.GetPath();
    } catch (const gen::CError&) {
        return kDiskFailure;
    }
    mountUrl = mount;
    relativePath = key;
    // Reached only after the whole walk succeeded, so a refused URL does not replace the
    // remembered one.
    m_cachedUrl = decoded;
    m_cachedMountUrl = mount;
    m_cachedKey = key;
    m_cachedPath = localPath;
    m_urlCacheValid = true;
    return kOK;
}

int32_t CReplicaData::OpenDatabaseFor(const std::string& url, std::string& key, std::string& localPath)
{
    std::string folder, mountUrl;
    if (int32_t rc = MountPointAndPath(url, folder, localPath, mountUrl, key))
        return rc;
    if (!m_database || !IsSamePathText(m_databaseFolder, folder)) {
        // Closes the old database before the new one opens; the assignment alone would hold both
        // open for a moment.
        m_database.reset();
        // A database that fails to open is kept: its operations answer -6661.
        m_database = std::make_unique<CReplicaDB>(folder);
        m_databaseFolder = folder;
    }
    return kOK;
}

int32_t CReplicaData::MountCollection(const std::string& url, const std::string& folder)
{
    UrlSplit split;
    if (!SplitURL(url, split))
        return kIllegalURL;
    return m_mountPoints.Mount(url, folder);
}

// The caller chooses the code for a missing root, as mounting and suggesting report it
// differently. An illegal name becomes kNoLocalForm because the input here is a name, not a URL.
// The length limit is applied after the conversion to a local name.
int32_t CReplicaData::UniqueFolderUnderRoot(const std::string& name, size_t maxLength, std::string& folder,
                                            int32_t noRootCode)
{
    std::string root;
    if (m_mountPoints.GetRoot(root) != kOK)
        return noRootCode;
    std::string local;
    if (int32_t rc = LocalName(name, local))
        return rc == kIllegalURL ? kNoLocalForm : rc;
    local = local.substr(0, maxLength);
    if (EscapesFolder(local))
        return kNoLocalForm;
    try {
        plt::CFilePath path(root);
        if (!path.Exists())
            return kDiskFailure;
        path.AppendUniquePath(local);
        folder = path.GetPath();
    } catch (const gen::CError&) {
        return kDiskFailure;
    }
    return kOK;
}

int32_t CReplicaData::MountNamed(const std::string& url, const std::string& name)
{
    UrlSplit split;
    if (!SplitURL(url, split))
        return kIllegalURL;
    // An answer other than kNoMountPoint, success included, is final. Otherwise a folder under the
    // root is chosen, mounted and then named. A 40-character name that converts unchanged starts
    // from a 28-character folder name but is registered in full.
    int32_t rc = m_mountPoints.MountNamed(url, name);
    if (rc != kNoMountPoint)
        return rc;
    std::string folder;
    if ((rc = UniqueFolderUnderRoot(name, kMountFolderNameLength, folder, kNoMountPointRoot)))
        return rc;
    if ((rc = m_mountPoints.Mount(url, folder)))
        return rc;
    return m_mountPoints.NameMountPoint(name, folder);
}

int32_t CReplicaData::SuggestMountPoint(const std::string& url, std::string& folder, std::string& mountUrl)
{
    folder.clear();
    mountUrl.clear();
    UrlSplit split;
    std::string name;
    if (!SplitURL(url, split) || !FolderNameFromHost(split.host, name))
        return kIllegalURL;
    std::string suggested;
    if (int32_t rc = UniqueFolderUnderRoot(name, std::string::npos, suggested, kNoRootToSuggest))
        return rc;
    folder = suggested;
    mountUrl = split.scheme + "://" + split.host + "/";
    return kOK;
}

int32_t CReplicaData::MatchMountPoint(const std::string& localPath, std::string& mountUrl, std::string& relativeUrl)
{
    mountUrl.clear();
    relativeUrl.clear();
    std::string url, folder;
    size_t length = 0;
    if (int32_t rc = m_mountPoints.MatchLocalPath(localPath, url, length, folder))
        return rc;
    // The length divides the matched URL into mount URL and remainder; it must not exceed the
    // URL's size, or the second substr throws.
    mountUrl = url.substr(0, length);
    relativeUrl = url.substr(length);
    return kOK;
}

int32_t CReplicaData::SetLockInfo(const std::string& url, const std::string& lockToken, const std::string& lockOwner)
{
    std::string key, path;
    if (int32_t rc = OpenDatabaseFor(url, key, path))
        return rc;
    return m_database->SetLockInfo(key, lockToken, lockOwner);
}

int32_t CReplicaData::SetETagMD5(const std::string& url, const std::string& etag,
                                 const std::array<uint8_t, 16>& digest)
{
    std::string key, path;
    if (int32_t rc = OpenDatabaseFor(url, key, path))
        return rc;
    return m_database->SetETagMD5(key, path, etag, digest);
}

int32_t CReplicaData::SetMetadataChanged(const std::string& url)
{
    std::string key, path;
    if (int32_t rc = OpenDatabaseFor(url, key, path))
        return rc;
    return m_database->SetMetadataChanged(key, path);
}

// Inside the class the plain name ReplicaState means this method, so the struct needs its
// namespace. The state is reset first and holds defaults if the URL cannot be resolved.
int32_t CReplicaData::ReplicaState(const std::string& url, kestrum::ReplicaState& state)
{
    state = kestrum::ReplicaState{};
    std::string key, path;
    if (int32_t rc = OpenDatabaseFor(url, key, path))
        return rc;
    return m_database->GetState(key, path, state);
}

// Removes just the record, not the local file; kNotUnderControl comes back when there was none.
int32_t CReplicaData::DeleteOldRecord(const std::string& url)
{
    std::string key, path;
    if (int32_t rc = OpenDatabaseFor(url, key, path))
        return rc;
    return m_database->DeleteRecord(key);
}

// Also works for the mount URL itself, whose key is empty: the UID belongs to the database, so the
// key is not used.
int32_t CReplicaData::GetDatabaseUID(const std::string& url, std::string& uid)
{
    uid.clear();
    std::string key, path;
    if (int32_t rc = OpenDatabaseFor(url, key, path))
        return rc;
    return m_database->GetDatabaseUID(uid);
}

} // namespace kestrum
