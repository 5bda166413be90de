// The replica manager's transfers and locks: downloads and captures of
// replicas, local locks and check-outs, uploads and check-ins, releases,
// the edit brackets, and plain file transfers past the replica database.
#include "Workgroup/Kestrum/replica/CKestrumImpl.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/http/Base64.h"
#include "Workgroup/Kestrum/replica/HttpStatusMap.h"
#include "Workgroup/Kestrum/replica/KestrumOuts.h"
#include "Workgroup/Kestrum/replica/LocalFile.h"

#include "Workgroup/Shared/CFilePath.h"

#include <algorithm>

namespace kestrum {

namespace {

// Decodes a Base64 digest into 16 bytes. Shorter input is padded with zeros and leaves hasDigest
// false; from longer input the first 16 bytes are kept and hasDigest is true.
void DecodeDigest(const std::string& text, std::array<uint8_t, 16>& digest, bool& hasDigest)
{
    digest.fill(0);
    const std::vector<uint8_t> bytes = Base64Decode(text);
    std::copy_n(bytes.begin(), std::min(bytes.size(), digest.size()), digest.begin());
    hasDigest = bytes.size() >= digest.size();
}

// The folder a file goes into, made when missing (nested collections have
// folders of their own). The Windows form takes either separator. False
// when the folder still does not exist.
bool EnsureParentFolder(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    // A bare file name or a file directly under a leading separator has no folder to create. For
    // C:\a/b\f.txt the cut falls before f.txt and the folder becomes C:\a\b.
    if (cut == std::string::npos || cut == 0)
        return true;
    std::string text = path.substr(0, cut);
    std::replace(text.begin(), text.end(), '/', '\\'); // the path class splits at backslashes
    plt::CFilePath folder(text);
    if (!folder.Exists())
        folder.CreateDirectories();
    return folder.Exists();
}

// A file that is missing or cannot be examined is not called empty, so FetchFile deletes nothing
// but a file seen to have zero bytes.
bool IsFileEmpty(const std::string& path)
{
    LocalFileStatistics stats;
    return ReadLocalFileStatistics(path, stats) == kOK && !stats.missing && stats.size == 0;
}

} // namespace

// Downloads to localPath and returns the content type, ETag and digest received. It does not touch
// the replica database; recording the version is up to the caller.
int32_t CKestrumImpl::FetchFile(const std::string& url, const std::string& query, const std::string& localPath,
                                ServerInfo& received)
{
    received = ServerInfo{};
    std::string digestText;
    const bool ok = m_dav->GetFileFromURL(url, query, localPath, received.contentType, received.etag, digestText);
    const int32_t status = NoteStatus();
    if (ok) {
        DecodeDigest(digestText, received.digest, received.hasDigest);
        if (status != 204)
            return kOK;
        // With a 204 there is no content to keep, so an empty file at the target is removed
        // instead of passing for a downloaded one. A file that has bytes stays.
        if (IsFileEmpty(localPath))
            plt::CFilePath(localPath).Delete();
        return kNoContent;
    }
    return FailureCode(status, {{403, kAccessRefused}, {404, kNoSuchResource}, {409, kServerBusy}});
}

// Uploads a file, with the recorded lock token when useLock is set. The ETag and digest of the
// stored version come back in stored for the caller to record.
int32_t CKestrumImpl::PutFile(const std::string& url, const std::string& query, const std::string& localPath,
                              const std::string& contentType, bool useLock, ServerInfo& stored)
{
    stored = ServerInfo{};
    std::string token;
    if (useLock) {
        kestrum::ReplicaState state;
        if (int32_t rc = Data().ReplicaState(url, state))
            return rc;
        token = state.lockToken;
    }
    int32_t status = 0;
    // A 409 is tried once more and other failures end the loop at once. Two 409 answers in a row
    // come out below as kNoSuchParent.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string digestText;
        const bool ok = m_dav->PutFileToURL(url, query, localPath, contentType, stored.etag, digestText, token);
        status = NoteStatus();
        if (ok) {
            DecodeDigest(digestText, stored.digest, stored.hasDigest);
            return kOK;
        }
        if (status != 409)
            break;
    }
    // We sent our recorded token and the server still says locked, so that lock is no longer
    // valid. The record and the file attribute are brought up to date before kLockRevoked is
    // returned. Without useLock the same 423 means kLockedElsewhere.
    if (status == 423 && useLock) {
        RefreshLockInfo(url);
        UpdateReplicaWritability(url, false);
        return kLockRevoked;
    }
    return FailureCode(status, {{403, kPermissionDenied}, {409, kNoSuchParent}, {423, kLockedElsewhere},
                                {500, kServerError}});
}

// Copies a file into the replica's place and blanks the recorded ETag and digest, because the new
// contents are not known to be any server version. Callers that have checked this record the
// version afterwards. A replica that is already there must be writable first.
int32_t CKestrumImpl::CopyIntoReplica(const std::string& url, const std::string& replicaPath,
                                      const std::string& source)
{
    EnsureParentFolder(replicaPath);
    if (!plt::CFilePath(source).CopyTo(plt::CFilePath(replicaPath)))
        return kDiskFailure;
    return Data().SetETagMD5(url, "", {});
}

// Decides whether an overwrite would hurt a lock. No lock, a lock that is not ours or a revoked
// one does not stand in the way; our exact lock needs allowLocked; one of ours under another owner
// text, or one the token does not fit, gives kLockedByOtherOwner.
int32_t CKestrumImpl::CheckLockClobber(const std::string& url, bool allowLocked, Token token)
{
    LockStatus status;
    const int32_t rc = GetLockStatus(url, token, status);
    switch (rc) {
    case kOK:
        if (!status.locked || !status.ours)
            return kOK;
        if (!status.exact)
            return kLockedByOtherOwner;
        return allowLocked ? kOK : kWouldClobberLocked;
    case kLockRevoked:
        return kOK;
    case kLockedExclusively:
    case kLockedShared:
        return kLockedByOtherOwner;
    default:
        return rc;
    }
}

// The checks before a replica is overwritten, in fixed order: current, modified, locked, and for a
// capture the source contents. The first objection is returned, so a replica both current and
// locked reports kWouldClobberCurrent. The server's answer is handed out on success, so that the
// caller need not ask again.
int32_t CKestrumImpl::CheckClobber(const std::string& url, bool allowCurrent, bool allowLocked, bool allowModified,
                                   Token token, const std::string* captureSource, ServerInfo& server)
{
    std::string path;
    if (int32_t rc = GetReplicaPath(url, path))
        return rc;
    // Looked up on disk, not in the database: with no file there is nothing to lose, and the
    // modified, lock and capture checks are skipped.
    const bool fileExists = plt::CFilePath(path).Exists();
    Current now;
    if (int32_t rc = IsReplicaCurrent(url, now))
        return rc;
    if (now.current && !allowCurrent)
        return kWouldClobberCurrent;
    kestrum::ReplicaState state;
    if (int32_t rc = Data().ReplicaState(url, state))
        return rc;
    if (fileExists && state.modified && !allowModified)
        return kWouldClobberModified;
    // CheckLockClobber reads the recorded lock, so the record is refreshed just before it.
    if (int32_t rc = RefreshLockInfo(url))
        return rc;
    if (fileExists)
        if (int32_t rc = CheckLockClobber(url, allowLocked, token))
            return rc;
    if (captureSource && fileExists) {
        // A capture records the server's version for the source file, so over an existing replica
        // the source must match the server's digest and size.
        const bool matches = LocalFileMatchesServer(*captureSource, now.server.digest, now.server.hasDigest,
                                                    now.server.size);
        if (!matches)
            return kCannotCapture;
    }
    server = now.server;
    return kOK;
}

// Checks, fetches and records one replica. Download and check-out both come through here; a null
// token means that the caller has none to show.
int32_t CKestrumImpl::Download(const std::string& url, KestrumFlag* downloaded, const char** contentType,
                               bool overwriteCurrent, bool overwriteLocked, bool overwriteModified, Token token)
{
    ServerInfo server;
    if (int32_t rc = CheckClobber(url, overwriteCurrent, overwriteLocked, overwriteModified, token, nullptr, server))
        return rc;
    std::string path;
    if (int32_t rc = GetReplicaPath(url, path))
        return rc;
    EnsureParentFolder(path);
    // The replica may be read-only, which would stop the overwrite. The attribute is put back
    // straight after the fetch, before the result is looked at, so a failed download does not
    // leave the file open for editing.
    UpdateReplicaWritability(url, true);
    ServerInfo received;
    const int32_t rc = FetchFile(url, "", path, received);
    UpdateReplicaWritability(url, false);
    m_downloadContentType = received.contentType;
    SetText(contentType, m_downloadContentType);
    if (rc != kOK)
        return rc;
    SetFlag(downloaded, true);
    if (int32_t recorded = RecordServerVersion(url, received))
        return recorded;
    // Recording reads the file's state; the attribute is set after it.
    return UpdateReplicaWritability(url, false);
}

int32_t CKestrumImpl::DownloadReplica(const TextArg& url, KestrumFlag* downloaded, const char** contentType,
                                      bool overwriteCurrent, bool overwriteLocked, bool overwriteModified,
                                      const TextArg& lockToken)
{
    return Download(url.Str(), downloaded, contentType, overwriteCurrent, overwriteLocked, overwriteModified,
                    &lockToken.Str());
}

// Takes a file the caller already has as the replica, instead of downloading it. The contents are
// copied, and the ETag and digest obtained by CheckClobber are recorded at the end.
int32_t CKestrumImpl::CaptureReplica(const TextArg& url, const TextArg& sourcePath, KestrumFlag* captured,
                                     bool allowCurrent, bool allowLocked, bool allowModified, const TextArg& lockToken)
{
    ReplicaInfo info;
    if (int32_t rc = ReadReplicaInfo(url.Str(), &lockToken.Str(), info))
        return rc;
    bool done = false;
    // With no replica file there is nothing to overwrite, so the copy is made first and done keeps
    // it from being made twice. CheckClobber then runs with the new copy in place.
    if (!info.state.localFileExists) {
        if (int32_t rc = CopyIntoReplica(url.Str(), info.path, sourcePath.Str()))
            return rc;
        UpdateReplicaWritability(url.Str(), false);
        done = true;
        SetFlag(captured, true);
    }
    ServerInfo server;
    const std::string& source = sourcePath.Str();
    if (int32_t rc = CheckClobber(url.Str(), allowCurrent, allowLocked, allowModified, &lockToken.Str(), &source,
                                  server))
        return rc;
    if (!done) {
        // Opened for the copy and closed again before the code is tested, so both outcomes leave
        // the attribute to follow the lock.
        UpdateReplicaWritability(url.Str(), true);
        const int32_t rc = CopyIntoReplica(url.Str(), info.path, source);
        UpdateReplicaWritability(url.Str(), false);
        if (rc)
            return rc;
        SetFlag(captured, true);
    }
    return RecordServerVersion(url.Str(), server);
}

// Called by AcquireLock when the server answered in the 2xx range but the lock call still reported
// failure.
void CKestrumImpl::ReleaseUnusableLock(const std::string& url, const std::string& owner)
{
    // The server granted a lock whose answer we could not use: find it by
    // its owner and release it, so that the resource is not left locked.
    std::string token, discoveredOwner;
    if (m_dav->DiscoverLocks(url, token, discoveredOwner) && !token.empty() &&
        LockOwnerContent(discoveredOwner) == LockOwnerContent(owner))
        m_dav->Unlock(url, token, false);
}

// Takes a new lock or refreshes the one we hold. It refreshes the lock record, judges it with the
// caller's token, talks to the server, then records the token and sets the file attribute.
// tokenOut carries the caller's token in and a new one out; null asks for a plain lock.
int32_t CKestrumImpl::AcquireLock(const std::string& url, bool checkOut, int32_t requestedTimeout,
                                  KestrumTextInOut* tokenOut, bool& refreshed, int32_t& granted)
{
    refreshed = false;
    granted = 0;
    const std::string given = tokenOut && tokenOut->text ? tokenOut->text : "";
    const int32_t refreshedInfo = RefreshLockInfo(url);
    // A plain lock may be asked for a URL that has no resource yet; a check-out needs one to
    // download, so there kNoSuchResource ends the call.
    if (refreshedInfo != kOK && !(refreshedInfo == kNoSuchResource && !checkOut))
        return refreshedInfo;
    LockStatus status;
    const int32_t rc = GetLockStatus(url, &given, status);
    if (rc != kOK)
        return rc;
    const bool refresh = status.locked && status.ours && status.exact;
    // Without a token our own check-out lock was already refused by GetLockStatus, so the lock
    // found here is a plain one. It cannot serve a caller who wants a token back.
    if (refresh && tokenOut && given.empty())
        return kLockedShared;
    // The owner form follows tokenOut, not checkOut: a local lock requested with a token buffer is
    // written in the check-out form as well.
    const std::string owner = BuildLockOwner(url, tokenOut ? LockForm::CheckOut : LockForm::Plain, false);
    // Zero and negative timeouts are both sent as 0, since a direct cast would turn -1 into
    // 4294967295.
    const uint32_t requested = requestedTimeout > 0 ? static_cast<uint32_t>(requestedTimeout) : 0;
    std::string token;
    std::string recordedOwner = owner;
    uint32_t timeout = 0;
    if (refresh) {
        kestrum::ReplicaState state;
        if (int32_t read = Data().ReplicaState(url, state))
            return read;
        token = state.lockToken;
        // The recorded owner is kept as it is. It may carry the client identifier, while the owner
        // built above carries the database identifier, and a refresh does not change the owner on
        // the server.
        recordedOwner = state.lockOwner;
        const bool ok = m_dav->RefreshLock(url, token, timeout, requested);
        NoteStatus();
        // Whatever the reason, a failed refresh means that the lock cannot be counted on. The
        // record is read anew and the file attribute follows it.
        if (!ok) {
            RefreshLockInfo(url);
            UpdateReplicaWritability(url, false);
            return kLockRevoked;
        }
        refreshed = true;
    } else {
        const bool ok = m_dav->Lock(url, owner, token, timeout, requested);
        const int32_t lockStatus = NoteStatus();
        if (!ok) {
            // Somebody holds the lock. The recorded state tells who: a lock of ours gives
            // kLockedByOtherOwner, anything else kLockedElsewhere. Lock codes from GetLockStatus
            // go to the caller unchanged.
            if (lockStatus == 423) {
                LockStatus now;
                const int32_t code = GetLockStatus(url, nullptr, now);
                if (code != kOK)
                    return code;
                return now.locked && now.ours ? kLockedByOtherOwner : kLockedElsewhere;
            }
            if (lockStatus >= 200 && lockStatus <= 299)
                ReleaseUnusableLock(url, owner);
            return FailureCode(lockStatus,
                               {{403, kPermissionDenied}, {404, kNoSuchResource}, {409, kNoSuchParent}});
        }
        m_lastHTTPStatus = lockStatus;
    }
    // The server's timeout is unsigned and the result is signed: 4294967295 is returned as
    // 2147483647 and not as -1.
    granted = timeout > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(timeout);
    if (int32_t recorded = Data().SetLockInfo(url, token, recordedOwner))
        return recorded;
    // A new token is handed out when the caller came without one. The pointer leads into
    // m_lockTokenResult, so it holds until that member is next changed.
    if (tokenOut && given.empty()) {
        m_lockTokenResult = token;
        tokenOut->text = m_lockTokenResult.c_str();
    }
    return UpdateReplicaWritability(url, false);
}

// Releases our lock on the server and clears its record. A revoked lock, no lock, or one that is
// not exactly ours sends no request; the file attribute is just set to match the record.
int32_t CKestrumImpl::ReleaseLock(const std::string& url, bool undoCheckOut, Token token)
{
    LockStatus status;
    const int32_t rc = GetLockStatus(url, token, status);
    if (rc != kOK && rc != kLockRevoked)
        return rc;
    if (rc == kOK && status.locked && status.ours && status.exact) {
        kestrum::ReplicaState state;
        if (int32_t read = Data().ReplicaState(url, state))
            return read;
        const bool ok = m_dav->Unlock(url, state.lockToken, undoCheckOut);
        const int32_t unlockStatus = NoteStatus();
        // The answers fall into two groups. Success, 404, 412 and 423 mean that our lock is gone,
        // so the record is cleared. Negative codes, 401, 403 and 500 or above return at once and
        // keep the token on record, so the release can be repeated.
        if (ok) {
            if (int32_t cleared = Data().SetLockInfo(url, "", ""))
                return cleared;
        } else if (unlockStatus < 0) {
            return MapHTTPStatus(unlockStatus);
        } else if (unlockStatus >= 500) {
            return kServerError;
        } else if (unlockStatus == 401) {
            return AuthenticationAnswer();
        } else if (unlockStatus == 403) {
            return kAccessRefused;
        } else if (unlockStatus == 404) {
            if (int32_t cleared = Data().SetLockInfo(url, "", ""))
                return cleared;
        } else if (unlockStatus == 412 || unlockStatus == 423) {
            if (int32_t cleared = Data().SetLockInfo(url, "", ""))
                return cleared;
            // The server refused our token, so another lock may be in place; asking again records
            // that one instead of leaving the URL as unlocked.
            RefreshLockInfo(url);
        } else {
            RefreshLockInfo(url);
            UpdateReplicaWritability(url, false);
            return MapHTTPStatus(unlockStatus);
        }
    }
    // Runs after the record has changed, because the attribute is derived from it: with the lock
    // cleared, the file becomes read-only.
    return UpdateReplicaWritability(url, false);
}

int32_t CKestrumImpl::ObtainLocalLock(const TextArg& url, int32_t* grantedTimeout, int32_t requestedTimeout,
                                      KestrumTextInOut* lockToken)
{
    bool refreshed = false;
    int32_t granted = 0;
    const int32_t rc = AcquireLock(url.Str(), false, requestedTimeout, lockToken, refreshed, granted);
    SetInt(grantedTimeout, granted);
    return rc;
}

// Locks first and downloads second, so that the version fetched cannot be replaced by somebody
// else in between. If the lock is refused, nothing is downloaded.
int32_t CKestrumImpl::CheckOutReplica(const TextArg& url, KestrumFlag* lockRefreshed, int32_t* grantedTimeout,
                                      KestrumFlag* downloaded, const char** contentType, int32_t requestedTimeout,
                                      bool overwriteCurrent, bool overwriteLocked, bool overwriteModified,
                                      KestrumTextInOut* lockToken)
{
    bool refreshed = false;
    int32_t granted = 0;
    int32_t rc = AcquireLock(url.Str(), true, requestedTimeout, lockToken, refreshed, granted);
    SetFlag(lockRefreshed, refreshed);
    SetInt(grantedTimeout, granted);
    if (rc != kOK)
        return rc;
    // Read after AcquireLock, which may just have filled in the token. Download needs it to
    // recognise the new lock as ours.
    const std::string token = lockToken && lockToken->text ? lockToken->text : "";
    rc = Download(url.Str(), downloaded, contentType, overwriteCurrent, overwriteLocked, overwriteModified,
                  lockToken ? &token : nullptr);
    // A replica that is current, modified here or already ours keeps its
    // lock; a download that failed gives back the lock this call took.
    const bool kept = rc == kOK || rc == kWouldClobberCurrent || rc == kWouldClobberModified ||
                      rc == kWouldClobberLocked;
    // A lock that was refreshed existed before this call and is left in place even when the
    // download fails.
    if (!kept && !refreshed) {
        // Releasing sends a request of its own, which would replace the HTTP status. The status of
        // the failed download is put back so that the caller sees the cause.
        const int32_t status = m_lastHTTPStatus;
        ReleaseLock(url.Str(), true, lockToken ? &token : nullptr);
        m_lastHTTPStatus = status;
        if (lockToken && lockToken->text == m_lockTokenResult.c_str())
            m_lockTokenResult.clear();
    }
    return rc;
}

// Verifies lock and currency against the server, then uploads the replica and records the version
// stored. A missing server resource is taken as a first upload; a shared or revoked lock answer
// stops the call before anything is sent.
int32_t CKestrumImpl::UploadReplica(const TextArg& url, const TextArg& contentType, KestrumFlag* uploaded,
                                    bool force, const TextArg& lockToken)
{
    KestrumFlag current{0}, here{0};
    const int32_t verified = VerifyReplicaState(url, &current, &here, lockToken);
    const bool isNew = verified == kNoSuchResource;
    if (verified != kOK && !isNew)
        return verified;
    ReplicaInfo info;
    if (int32_t rc = ReadReplicaInfo(url.Str(), &lockToken.Str(), info))
        return rc;
    if (!info.state.localFileExists)
        return kNoSuchReplica;
    // The server already has these contents, and neither the file nor its metadata has changed.
    // CheckInReplica relies on this code to mean that there is nothing to send.
    if (!isNew && current.value && !info.state.modified && !info.state.metadataChanged && !force)
        return kWouldClobberCurrent;
    ServerInfo stored;
    // The lock token goes along when the replica is checked out here. Otherwise the upload is
    // tried without one and a locked resource is refused by the server.
    if (int32_t rc = PutFile(url.Str(), "", info.path, contentType.Str(), info.checkedOutHere, stored))
        return rc;
    SetFlag(uploaded, true);
    return RecordServerVersion(url.Str(), stored);
}

int32_t CKestrumImpl::CheckInReplica(const TextArg& url, const TextArg& contentType, KestrumFlag* uploaded,
                                     bool force, const TextArg& lockToken)
{
    const int32_t rc = UploadReplica(url, contentType, uploaded, force, lockToken);
    // kWouldClobberCurrent is let through, so checking in an unchanged replica still releases the
    // lock. Any other failure keeps the lock, and with it the chance to try again.
    if (rc != kOK && rc != kWouldClobberCurrent)
        return rc;
    return ReleaseLocalLock(url, lockToken);
}

// Differs from CancelLocalLock in the flag passed to Unlock: false for an ordinary release, true
// for undoing a check-out.
int32_t CKestrumImpl::ReleaseLocalLock(const TextArg& url, const TextArg& lockToken)
{
    return ReleaseLock(url.Str(), false, &lockToken.Str());
}

int32_t CKestrumImpl::CancelLocalLock(const TextArg& url, const TextArg& lockToken)
{
    return ReleaseLock(url.Str(), true, &lockToken.Str());
}

// Makes an existing replica writable whether or not a lock is held. EndMetadataEdit or
// EndContentEdit has to follow, as they set the attribute back to what the lock allows.
int32_t CKestrumImpl::BeginMetadataEdit(const TextArg& url)
{
    ReplicaInfo info;
    if (int32_t rc = ReadReplicaInfo(url.Str(), nullptr, info))
        return rc;
    return info.state.localFileExists ? UpdateReplicaWritability(url.Str(), true) : kNoSuchReplica;
}

int32_t CKestrumImpl::BeginContentEdit(const TextArg& url)
{
    return BeginMetadataEdit(url);
}

// Closes the bracket opened by BeginMetadataEdit. When the file is found modified, the metadata
// mark is set, which makes UploadReplica send the file even if it is otherwise current. A replica
// under our lock stays writable afterwards.
int32_t CKestrumImpl::EndMetadataEdit(const TextArg& url)
{
    ReplicaInfo info;
    if (int32_t rc = ReadReplicaInfo(url.Str(), nullptr, info))
        return rc;
    if (!info.state.localFileExists)
        return kNoSuchReplica;
    if (info.state.modified)
        if (int32_t rc = Data().SetMetadataChanged(url.Str()))
            return rc;
    return UpdateReplicaWritability(url.Str(), false);
}

// Closes the bracket without marking metadata, which is its one difference from EndMetadataEdit.
int32_t CKestrumImpl::EndContentEdit(const TextArg& url)
{
    ReplicaInfo info;
    if (int32_t rc = ReadReplicaInfo(url.Str(), nullptr, info))
        return rc;
    return info.state.localFileExists ? UpdateReplicaWritability(url.Str(), false) : kNoSuchReplica;
}

// A plain upload: useLock is false, so no recorded token is sent, and the stored ETag and digest
// are dropped instead of recorded.
int32_t CKestrumImpl::UploadFile(const TextArg& url, const TextArg& localPath, const TextArg& contentType,
                                 const TextArg& query)
{
    if (localPath.IsEmpty())
        return kBadParameter;
    ServerInfo stored;
    return PutFile(url.Str(), query.Str(), localPath.Str(), contentType.Str(), false, stored);
}

// Fetches to any path the caller names, without clobber checks or a database record. The content
// type is written on failure too and shares its member with the replica downloads, so a later
// download replaces the text.
int32_t CKestrumImpl::DownloadFile(const TextArg& url, const TextArg& localPath, const char** contentType,
                                   const TextArg& query)
{
    if (localPath.IsEmpty())
        return kBadParameter;
    ServerInfo received;
    const int32_t rc = FetchFile(url.Str(), query.Str(), localPath.Str(), received);
    m_downloadContentType = received.contentType;
    SetText(contentType, m_downloadContentType);
    return rc;
}

int32_t CKestrumImpl::DownloadFilePath(const TextArg& url, const TextArg& localPath, bool createFolder,
                                       const char** contentType, const TextArg& query)
{
    // The folder is made before the request, so an impossible target fails with kFolderNotFound
    // without contacting the server.
    if (createFolder && !EnsureParentFolder(localPath.Str()))
        return kFolderNotFound;
    return DownloadFile(url, localPath, contentType, query);
}

// Posts a request file and stores the answer in a response file. Null texts are passed on as null
// pointers, which keeps an argument left out distinct from an empty one.
int32_t CKestrumImpl::PokeServer(const TextArg& url, const TextArg& requestFile, const TextArg& contentType,
                                 const TextArg& responseFile, const char** responseContentType)
{
    const bool ok = m_dav->Post(url.Str(), requestFile.IsNull() ? nullptr : requestFile.CStr(),
                                contentType.IsNull() ? nullptr : contentType.CStr(),
                                responseFile.IsNull() ? nullptr : responseFile.CStr(), m_pokeContentType);
    const int32_t status = NoteStatus();
    SetText(responseContentType, m_pokeContentType);
    if (ok)
        return kOK;
    return FailureCode(status, {{400, kIllegalURL}, {403, kPermissionDenied}, {404, kNoSuchResource},
                                {405, kAccessRefused}});
}

} // namespace kestrum
