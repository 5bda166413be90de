// The interface form of the replica database: C texts in, pointers into the
// object's own result texts out (valid until the same operation runs again),
// path buffers of 260 bytes. The work is CReplicaData's.
#include "Workgroup/Kestrum/replica/CKestrumDataImpl.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/replica/KestrumOuts.h"

#include <algorithm>
#include <cstring>

namespace kestrum {

CKestrumDataImpl::CKestrumDataImpl() {}

// The two folders are copied into the caller's buffers, while the URL and relative path are
// returned as pointers and so have to live in members.
int32_t CKestrumDataImpl::MountPointAndPath(const TextArg& url, KestrumPathBuffer* mountFolder,
                                            KestrumPathBuffer* replicaPath, const char** mountPointURL,
                                            const char** relativePath)
{
    std::string folder, path;
    m_mountUrl.clear();
    m_relativePath.clear();
    int32_t rc = m_data.MountPointAndPath(url.Str(), folder, path, m_mountUrl, m_relativePath);
    // A path that can't be stored turns success into kDiskFailure, but an error from the lookup is
    // kept. If the first path fails, the second isn't attempted.
    if (rc == kOK && (!SetPath(mountFolder, folder) || !SetPath(replicaPath, path)))
        rc = kDiskFailure;
    SetText(mountPointURL, m_mountUrl);
    SetText(relativePath, m_relativePath);
    return rc;
}

int32_t CKestrumDataImpl::MountCollection(const TextArg& url, const TextArg& localFolder)
{
    return m_data.MountCollection(url.Str(), localFolder.Str());
}

int32_t CKestrumDataImpl::MountNamed(const TextArg& url, const TextArg& name)
{
    return m_data.MountNamed(url.Str(), name.Str());
}

int32_t CKestrumDataImpl::SuggestMountPoint(const TextArg& url, KestrumPathBuffer* folder, const char** mountPointURL)
{
    std::string suggested;
    // Uses a member of its own, so a suggestion doesn't disturb the URL that MountPointAndPath
    // handed out.
    int32_t rc = m_data.SuggestMountPoint(url.Str(), suggested, m_suggestedUrl);
    if (rc == kOK && !SetPath(folder, suggested))
        rc = kDiskFailure;
    SetText(mountPointURL, m_suggestedUrl);
    return rc;
}

int32_t CKestrumDataImpl::MatchMountPoint(const TextArg& localPath, const char** mountPointURL,
                                          const char** relativePath)
{
    const int32_t rc = m_data.MatchMountPoint(localPath.Str(), m_matchedUrl, m_matchedRelativePath);
    SetText(mountPointURL, m_matchedUrl);
    SetText(relativePath, m_matchedRelativePath);
    return rc;
}

int32_t CKestrumDataImpl::SetLockInfo(const TextArg& url, const TextArg& lockToken, const TextArg& lockOwner)
{
    return m_data.SetLockInfo(url.Str(), lockToken.Str(), lockOwner.Str());
}

// Refills m_state, the scratch record shared by all the state getters below. Each call overwrites
// it, so they copy any text out of it before handing out a pointer.
int32_t CKestrumDataImpl::ReadState(const TextArg& url)
{
    return m_data.ReplicaState(url.Str(), m_state);
}

int32_t CKestrumDataImpl::GetLockInfo(const TextArg& url, const char** lockToken, const char** lockOwner)
{
    const int32_t rc = ReadState(url);
    // Copies, so that a later GetETagMD5 or ReplicaState, which refills m_state, leaves the texts
    // returned here alone.
    m_lockToken = m_state.lockToken;
    m_lockOwner = m_state.lockOwner;
    SetText(lockToken, m_lockToken);
    SetText(lockOwner, m_lockOwner);
    return rc;
}

int32_t CKestrumDataImpl::SetETagMD5(const TextArg& url, const TextArg& etag, const uint8_t* digest)
{
    // Without a digest, sixteen zero bytes are passed on.
    std::array<uint8_t, 16> bytes{};
    if (digest)
        std::copy_n(digest, bytes.size(), bytes.begin());
    return m_data.SetETagMD5(url.Str(), etag.Str(), bytes);
}

int32_t CKestrumDataImpl::GetETagMD5(const TextArg& url, const char** etag, uint8_t* digest)
{
    const int32_t rc = ReadState(url);
    m_etag = m_state.etag;
    SetText(etag, m_etag);
    // The digest is written only on success, so after an error the caller's bytes are unchanged.
    // The ETag text is set either way.
    if (rc == kOK && digest)
        std::copy(m_state.digest.begin(), m_state.digest.end(), digest);
    return rc;
}

int32_t CKestrumDataImpl::GetModificationState(const TextArg& url, KestrumFlag* modified, KestrumFlag* metadataChanged)
{
    const int32_t rc = ReadState(url);
    // The flags are set from m_state whatever the result, so callers should check the return code
    // before relying on them.
    SetFlag(modified, m_state.modified);
    SetFlag(metadataChanged, m_state.metadataChanged);
    return rc;
}

int32_t CKestrumDataImpl::SetMetadataChanged(const TextArg& url)
{
    return m_data.SetMetadataChanged(url.Str());
}

int32_t CKestrumDataImpl::ReplicaState(const TextArg& url, KestrumFlag* localFileExists, const char** etag,
                                       KestrumDigest* digest, KestrumFlag* modified, KestrumFlag* metadataChanged,
                                       const char** lockToken, const char** lockOwner)
{
    const int32_t rc = ReadState(url);
    // Kept apart from m_etag, m_lockToken and m_lockOwner, so this call and the single getters
    // don't overwrite each other's results.
    m_stateEtag = m_state.etag;
    m_stateLockToken = m_state.lockToken;
    m_stateLockOwner = m_state.lockOwner;
    SetFlag(localFileExists, m_state.localFileExists);
    SetText(etag, m_stateEtag);
    // Unlike in GetETagMD5, the copy doesn't depend on the return code, only on the caller having
    // asked for the digest.
    if (digest)
        std::copy(m_state.digest.begin(), m_state.digest.end(), digest->bytes);
    SetFlag(modified, m_state.modified);
    SetFlag(metadataChanged, m_state.metadataChanged);
    SetText(lockToken, m_stateLockToken);
    SetText(lockOwner, m_stateLockOwner);
    return rc;
}

int32_t CKestrumDataImpl::DeleteOldRecord(const TextArg& url)
{
    return m_data.DeleteOldRecord(url.Str());
}

int32_t CKestrumDataImpl::GetDatabaseUID(const TextArg& url, const char** identifier)
{
    // Refused before the database is asked, so m_databaseUID and a pointer returned earlier stay
    // as they were.
    if (url.IsNull() || !identifier)
        return kBadParameter;
    const int32_t rc = m_data.GetDatabaseUID(url.Str(), m_databaseUID);
    SetText(identifier, m_databaseUID);
    return rc;
}

} // namespace kestrum
