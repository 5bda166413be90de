// The replica manager's mounting and state questions: where a URL's replica
// lives, what the server says of it, what the replica database recorded,
// whose lock it carries, and when the replica file is writable.
#include "Workgroup/Kestrum/replica/CKestrumImpl.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/http/Base64.h"
#include "Workgroup/Kestrum/replica/HttpStatusMap.h"
#include "Workgroup/Kestrum/replica/KestrumOuts.h"
#include "Workgroup/Kestrum/replica/LocalFile.h"
#include "Workgroup/Kestrum/settings/ClientIdentity.h"

#include "Workgroup/Shared/CFilePath.h"

namespace kestrum {

namespace {

// Null and empty count alike as no token. The public methods pass the address of a text that may
// be empty, so a pointer test alone would take an empty token for a given one.
bool Given(const std::string* token)
{
    return token && !token->empty();
}

// The owner contents compared: the XML around them may be written with
// other prefixes by another writer.
bool SameOwner(const std::string& a, const std::string& b)
{
    // An empty first owner matches nothing, so two missing owners are never taken for the same
    // one.
    return !a.empty() && LockOwnerContent(a) == LockOwnerContent(b);
}

} // namespace

int32_t CKestrumImpl::LookupMount(const std::string& url, MountLookup& mount)
{
    return Data().MountPointAndPath(url, mount.mountFolder, mount.replicaPath, mount.mountUrl, mount.relativePath);
}

// The path is assigned even when the lookup fails, so callers must test the code before using it.
int32_t CKestrumImpl::GetReplicaPath(const std::string& url, std::string& path)
{
    MountLookup mount;
    const int32_t rc = LookupMount(url, mount);
    path = mount.replicaPath;
    return rc;
}

// Asks the server for the DAV:resourcetype property. A found property means the resource exists,
// and a 404 is a proper answer too: both flags become false and the call returns kOK. With other
// failures the flags stay untouched.
int32_t CKestrumImpl::Exists(const TextArg& url, KestrumFlag* exists, KestrumFlag* isCollection)
{
    std::string value;
    const bool found = m_dav->FindOneProp(url.Str(), "DAV:resourcetype", value);
    const int32_t status = NoteStatus();
    if (found) {
        SetFlag(exists, true);
        // A substring test that accepts three spellings, whatever markup or prefix surrounds the
        // word. An empty resourcetype, as for a plain file, gives false.
        SetFlag(isCollection, value.find("collection") != std::string::npos ||
                                  value.find("COLLECTION") != std::string::npos ||
                                  value.find("Collection") != std::string::npos);
        return kOK;
    }
    if (status == 404) {
        SetFlag(exists, false);
        SetFlag(isCollection, false);
        return kOK;
    }
    return FailureCode(status, {{403, kAccessRefused}});
}

int32_t CKestrumImpl::MountInfo(const TextArg& url, KestrumFlag* isMounted, const char** mountPointURL,
                                const char** relativePath, KestrumPathBuffer* mountFolder)
{
    MountLookup mount;
    const int32_t rc = LookupMount(url.Str(), mount);
    // Having no mount point is not an error here. The caller gets isMounted false and the folder
    // and URL suggested by SuggestMountPoint; relativePath is not written on this way out.
    if (rc == kNoMountPoint) {
        SetFlag(isMounted, false);
        return m_data.SuggestMountPoint(url, mountFolder, mountPointURL);
    }
    if (rc != kOK)
        return rc;
    // The two texts go into members because the caller receives bare pointers; the local lookup is
    // gone on return. A later MountInfo call replaces them.
    m_mountUrl = mount.mountUrl;
    m_relativePath = mount.relativePath;
    // The folder is written before the flag, so a path that cannot be delivered returns
    // kDiskFailure without reporting the URL as mounted.
    if (!SetPath(mountFolder, mount.mountFolder))
        return kDiskFailure;
    SetFlag(isMounted, true);
    SetText(mountPointURL, m_mountUrl);
    SetText(relativePath, m_relativePath);
    return kOK;
}

int32_t CKestrumImpl::Mount(const TextArg& url, const TextArg& localFolder)
{
    return m_data.MountCollection(url, localFolder);
}

int32_t CKestrumImpl::MountNamed(const TextArg& url, const TextArg& name)
{
    return m_data.MountNamed(url, name);
}

int32_t CKestrumImpl::ReplicaPath(const TextArg& url, KestrumPathBuffer* replicaPath)
{
    if (!replicaPath)
        return kBadParameter;
    std::string path;
    if (int32_t rc = GetReplicaPath(url.Str(), path))
        return rc;
    return SetPath(replicaPath, path) ? kOK : kDiskFailure;
}

// The reverse of ReplicaPath: the mount point matching the local path gives a URL and a relative
// part, and the two are joined as they come, with no separator added between them.
int32_t CKestrumImpl::ResourcePath(const TextArg& localPath, const char** url)
{
    if (!url)
        return kBadParameter;
    std::string mountUrl, relative;
    if (int32_t rc = Data().MatchMountPoint(localPath.Str(), mountUrl, relative))
        return rc;
    m_resourceUrl = mountUrl + relative;
    SetText(url, m_resourceUrl);
    return kOK;
}

// Sends a HEAD request and fills info from its headers. 200 gives kOK and 204 gives kNoContent;
// both are successes with valid info, so callers have to accept the two codes. 404 and 405 both
// become kNoSuchResource.
int32_t CKestrumImpl::QueryServerState(const std::string& url, ServerInfo& info)
{
    info = ServerInfo{};
    std::string digestText;
    const bool ok = m_dav->Head(url, info.size, info.contentType, info.etag, digestText, info.lastModified);
    const int32_t status = NoteStatus();
    if (ok && (status == 200 || status == 204)) {
        if (!digestText.empty()) {
            const std::vector<uint8_t> bytes = Base64Decode(digestText);
            // Copies no more than the digest holds and leaves the rest zero. If the text decodes
            // to 10 bytes, those 10 are stored and hasDigest stays false, so the partial value
            // does not count as a digest.
            std::copy_n(bytes.begin(), std::min(bytes.size(), info.digest.size()), info.digest.begin());
            info.hasDigest = bytes.size() >= info.digest.size();
        }
        return status == 200 ? kOK : kNoContent;
    }
    return FailureCode(status, {{404, kNoSuchResource}, {405, kNoSuchResource}});
}

// Passes on what QueryServerState found. The outputs are written whatever the code, so the caller
// must look at the return value before relying on them; kNoContent also comes with real values.
int32_t CKestrumImpl::ServerState(const TextArg& url, const char** etag, KestrumDigest* digest,
                                  const char** lastModified, const char** contentType, int32_t* size)
{
    ServerInfo info;
    const int32_t rc = QueryServerState(url.Str(), info);
    m_serverETag = info.etag;
    m_lastModified = info.lastModified;
    m_serverContentType = info.contentType;
    SetText(etag, m_serverETag);
    SetDigest(digest, info.digest);
    SetText(lastModified, m_lastModified);
    SetText(contentType, m_serverContentType);
    SetInt(size, ClampSize(info.size));
    return rc;
}

// Brings the recorded lock in line with the server. The other lock questions read the replica
// database, so this has to run first where a fresh answer matters.
int32_t CKestrumImpl::RefreshLockInfo(const std::string& url)
{
    std::string token, owner;
    const bool ok = m_dav->DiscoverLocks(url, token, owner);
    const int32_t status = NoteStatus();
    if (ok)
        return Data().SetLockInfo(url, token, owner);
    // A resource that is gone cannot hold a lock, so the recorded token and owner are cleared
    // before kNoSuchResource is returned. Other failures leave the record as it was.
    if (status == 404) {
        if (int32_t rc = Data().SetLockInfo(url, "", ""))
            return rc;
        return kNoSuchResource;
    }
    return FailureCode(status, {{301, kRedirected}, {403, kAccessRefused}});
}

// Falls back to a fixed identifier when the database has no UID for the URL, so a lock owner can
// still be built and later recognised by the same value.
std::string CKestrumImpl::DatabaseIdentifier(const std::string& url)
{
    std::string uid;
    if (Data().GetDatabaseUID(url, uid) != kOK || uid.empty())
        return "127.0.0.1";
    return uid;
}

std::string CKestrumImpl::LockUser(const std::string& url)
{
    std::string user, realm;
    if (!m_dav->GetURLAuthentication(url, user, realm) || user.empty())
        return "anonymous";
    return user;
}

// Builds the owner XML from the user and one of two identifiers: that of this client or that of
// the replica database. GetLockStatus compares a recorded owner against both.
std::string CKestrumImpl::BuildLockOwner(const std::string& url, LockForm form, bool clientIdentifier)
{
    std::string identity;
    // The comma operator makes GetClientID fill identity before LockIdentifierOfClient reads it;
    // splitting or reordering the two would derive the identifier from an empty text.
    const std::string id = clientIdentifier ? (GetClientID(identity), LockIdentifierOfClient(identity))
                                            : DatabaseIdentifier(url);
    return BuildLockOwnerXml(LockUser(url), id, form);
}

// Judges the recorded lock without asking the server. The code tells how the lock stands to the
// caller's token, while status tells whether there is a lock, whether it is ours, and whether its
// owner is exactly one we would write. With no lock recorded, a given token yields kLockRevoked
// and no token yields kOK.
int32_t CKestrumImpl::GetLockStatus(const std::string& url, Token token, LockStatus& status)
{
    status = LockStatus{};
    kestrum::ReplicaState state;
    if (int32_t rc = Data().ReplicaState(url, state))
        return rc;
    status.locked = !state.lockToken.empty();
    if (!status.locked)
        return Given(token) ? kLockRevoked : kOK;
    // A lock without a recorded owner cannot be attributed, so it is reported as locked but not
    // ours, with kOK.
    if (state.lockOwner.empty())
        return kOK;
    std::string identity;
    GetClientID(identity);
    const OwnLock own = RecogniseOwnLock(state.lockOwner, DatabaseIdentifier(url), LockIdentifierOfClient(identity));
    // Set before the early returns below, because UpdateReplicaWritability reads ours even when
    // the code is kLockedExclusively.
    status.ours = own.ours;
    const LockForm form = own.checkOut ? LockForm::CheckOut : LockForm::Plain;
    // A check-out lock is open to a caller who presents its exact token. Recorded token T1 with T2
    // or nothing given answers kLockedExclusively; T1 given goes on to the owner comparison.
    if (own.checkOut && !(Given(token) && *token == state.lockToken))
        return kLockedExclusively;
    // A plain lock is used without a token, so a caller who brings one is told that the lock is of
    // the shared kind.
    if (!own.checkOut && Given(token))
        return kLockedShared;
    status.exact = SameOwner(state.lockOwner, BuildLockOwner(url, form, false)) ||
                   SameOwner(state.lockOwner, BuildLockOwner(url, form, true));
    return kOK;
}

// True needs all three: locked, ours and exact. The lock codes between kLockedExclusively and
// kLockRevoked are turned into kOK with here false, since they answer the question; other codes
// are real failures.
int32_t CKestrumImpl::IsCheckedOutHere(const std::string& url, Token token, bool& here)
{
    here = false;
    LockStatus status;
    const int32_t rc = GetLockStatus(url, token, status);
    if (rc == kOK)
        here = status.locked && status.ours && status.exact;
    // The conditional binds last: the whole test before the question mark chooses between kOK and
    // rc.
    return rc == kOK || (rc >= kLockedExclusively && rc <= kLockRevoked) ? kOK : rc;
}

// Collects the check-out answer, the path and the database state in that order, stopping at the
// first failure. The fields not reached keep their default values.
int32_t CKestrumImpl::ReadReplicaInfo(const std::string& url, Token token, ReplicaInfo& info)
{
    info = ReplicaInfo{};
    if (int32_t rc = IsCheckedOutHere(url, token, info.checkedOutHere))
        return rc;
    if (int32_t rc = GetReplicaPath(url, info.path))
        return rc;
    return Data().ReplicaState(url, info.state);
}

// Compares the replica with the server. An existing file is current when its recorded ETag is
// non-empty and equals the server's; a missing file is current when the server answers 204, as
// there is nothing to fetch.
int32_t CKestrumImpl::IsReplicaCurrent(const std::string& url, Current& current)
{
    current = Current{};
    std::string path;
    if (int32_t rc = GetReplicaPath(url, path))
        return rc;
    const int32_t server = QueryServerState(url, current.server);
    if (server != kOK && server != kNoContent)
        return server;
    kestrum::ReplicaState state;
    if (int32_t rc = Data().ReplicaState(url, state))
        return rc;
    if (state.localFileExists)
        current.current = !state.etag.empty() && state.etag == current.server.etag;
    else
        current.current = server == kNoContent;
    // A file marked modified may still hold the server's bytes. With recorded ETag A, server ETag
    // B and equal contents, it counts as current and B is recorded, so the next call succeeds on
    // the ETag alone. This question can therefore write to the database.
    if (!current.current && state.localFileExists && state.modified) {
        current.current = LocalFileMatchesServer(path, current.server.digest, current.server.hasDigest,
                                                 current.server.size);
        if (current.current)
            return RecordServerVersion(url, current.server);
    }
    return kOK;
}

int32_t CKestrumImpl::RecordServerVersion(const std::string& url, const ServerInfo& info)
{
    return Data().SetETagMD5(url, info.etag, info.digest);
}

// Sets the read-only attribute from the recorded lock: writable when the lock is ours, read-only
// otherwise. Callers change the lock record first and call this after it. forceWritable skips the
// lock question and opens the file for an overwrite or an edit.
int32_t CKestrumImpl::UpdateReplicaWritability(const std::string& url, bool forceWritable)
{
    bool writable = forceWritable;
    if (!forceWritable) {
        LockStatus status;
        const int32_t rc = GetLockStatus(url, nullptr, status);
        // No token is passed, so our own check-out lock answers kLockedExclusively. That is
        // accepted, and locked and ours still make the file writable.
        if (rc != kOK && !(rc >= kLockedExclusively && rc <= kLockRevoked))
            return rc;
        writable = status.locked && status.ours;
    }
    std::string path;
    if (int32_t rc = GetReplicaPath(url, path))
        return rc;
    plt::CFilePath file(path);
    if (file.Exists())
        file.SetReadOnly(!writable); // a refusal of the file system is not an error here
    return kOK;
}

int32_t CKestrumImpl::ReplicaState(const TextArg& url, KestrumFlag* exists, const char** etag, KestrumDigest* digest,
                                   KestrumFlag* modified, KestrumFlag* metadataChanged, KestrumFlag* checkedOutHere,
                                   const TextArg& lockToken)
{
    ReplicaInfo info;
    const int32_t rc = ReadReplicaInfo(url.Str(), &lockToken.Str(), info);
    m_replicaETag = info.state.etag;
    SetFlag(exists, info.state.localFileExists);
    SetText(etag, m_replicaETag);
    SetDigest(digest, info.state.digest);
    SetFlag(modified, info.state.modified);
    SetFlag(metadataChanged, info.state.metadataChanged);
    SetFlag(checkedOutHere, info.checkedOutHere);
    return rc;
}

// Answers from the replica database without refreshing from the server. Outputs are filled step by
// step, so an early return leaves the later ones unwritten.
int32_t CKestrumImpl::LockState(const TextArg& url, KestrumFlag* locked, KestrumFlag* lockedByThisClient,
                                KestrumFlag* heldHere, const char** lockToken, const char** ownerUser,
                                const char** ownerIdentifier, const char** currentUser,
                                const char** databaseIdentifier, const TextArg& lockTokenIn)
{
    kestrum::ReplicaState state;
    if (int32_t rc = Data().ReplicaState(url.Str(), state))
        return rc;
    m_lockToken = state.lockToken;
    SetText(lockToken, m_lockToken);
    ParseLockOwner(state.lockOwner, m_ownerUser, m_ownerIdentifier);
    SetText(ownerUser, m_ownerUser);
    SetText(ownerIdentifier, m_ownerIdentifier);
    std::string realm;
    // The user known for this URL comes first; the general authentication is asked when there is
    // none or its name is empty.
    if (!m_dav->GetURLAuthentication(url.Str(), m_currentUser, realm) || m_currentUser.empty())
        m_dav->GetAuthentication(m_currentUser, realm);
    SetText(currentUser, m_currentUser);
    if (int32_t rc = Data().GetDatabaseUID(url.Str(), m_databaseIdentifier))
        return rc;
    SetText(databaseIdentifier, m_databaseIdentifier);
    LockStatus status;
    const int32_t rc = GetLockStatus(url.Str(), &lockTokenIn.Str(), status);
    if (rc != kOK && !(rc >= kLockedExclusively && rc <= kLockRevoked))
        return rc;
    SetFlag(locked, status.locked);
    SetFlag(lockedByThisClient, status.ours);
    // Unlike lockedByThisClient, this also needs the right token: our check-out lock without its
    // token gives true there and false here.
    SetFlag(heldHere, rc == kOK && status.locked && status.ours && status.exact);
    return kOK;
}

// Refreshes the lock record from the server before judging it, then asks whether the replica is
// current. A failed refresh, including kNoSuchResource, ends the call with no flag written.
int32_t CKestrumImpl::VerifyReplicaState(const TextArg& url, KestrumFlag* current, KestrumFlag* checkedOutHere,
                                         const TextArg& lockToken)
{
    if (int32_t rc = RefreshLockInfo(url.Str()))
        return rc;
    LockStatus status;
    int32_t pending = GetLockStatus(url.Str(), &lockToken.Str(), status);
    if (pending == kOK)
        SetFlag(checkedOutHere, status.locked && status.ours && status.exact);
    else if (pending == kLockedExclusively || pending == kLockedShared || pending == kLockRevoked)
        SetFlag(checkedOutHere, false);
    else
        return pending;
    // An exclusive lock is already expressed by checkedOutHere being false, so it is no longer
    // reported as a code. kLockedShared and kLockRevoked stay pending and take precedence over the
    // result of the currency check, which still runs to fill current.
    if (pending == kLockedExclusively)
        pending = kOK;
    Current now;
    const int32_t rc = IsReplicaCurrent(url.Str(), now);
    SetFlag(current, now.current);
    return pending != kOK ? pending : rc;
}

} // namespace kestrum
