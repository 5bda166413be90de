#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"

#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"

namespace lumerin {

namespace {

// The session's call, or -1 without a session.
template <class F>
int32_t Call(F&& f)
{
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    return session ? f(session.get()) : -1;
}

// The owner check: who holds the lock decides between the two messages.
void OwnerCheck(const ZelString& url)
{
    SetOperationResourceURL(url);
    ZelString owner, other;
    (void)GetLockInfo(url, &owner, &other);
    if (!owner.IsEmpty()) {
        SetOperationLockOwner(owner);
        SetOperationError(kErrAlreadyCO, kFalse);
    } else {
        SetOperationError(kErrCheckedOutElsewhere, kFalse);
    }
}

void ReplicaFileName(const ZelString& url)
{
    ZelString path;
    if (GetReplicaPath(url, &path) == 0)
        SetOperationFileName(NamePart(path));
}

// A failure that names the resource.
void FailFor(const ZelString& url, int32_t code)
{
    SetOperationResourceURL(url);
    FailOperation(code);
}

// A refused transfer names the server's HTTP status.
void FailWithHTTPStatus(int32_t code)
{
    int32_t http = 0;
    (void)Call([&](IKestrumSession* s) { return s->LastHTTPStatus(&http); });
    SetOperationNumber(http);
    FailOperation(code);
}

// A server that takes no locks answers LOCK with 405 (or 501): check out
// cannot work there, and the user is told so, not of a server failure.
bool FailedForWantOfLocks(int32_t status)
{
    if (status != kKestrumServerFailure)
        return false;
    int32_t http = 0;
    (void)Call([&](IKestrumSession* s) { return s->LastHTTPStatus(&http); });
    if (http != 405 && http != 501)
        return false;
    ZelString reason("Ewsku_NoLocksReason");
    reason.Translate();
    SetOperationFailureReason(reason);
    FailOperation(kErrUnexpected);
    return true;
}

// The lock is gone: the message names the replica's file.
void NoLongerCheckedOut(const ZelString& url)
{
    ReplicaFileName(url);
    FailOperation(kErrNoLongerCheckedOutErr);
}

// The parent of a busy upload's URL decides what the user is told.
void ParentCheck(const ZelString& url)
{
    const std::string& u = url.GetPlatformString();
    const size_t slash = u.rfind('/');
    const ZelString parent(slash == std::string::npos ? u : u.substr(0, slash));
    bool16 exists = kFalse, collection = kFalse;
    CheckAssetExists(parent, &exists, &collection);
    if (OperationHasError())
        return;
    SetOperationFolderPath(parent);
    if (exists && collection)
        FailOperation(kErrServerBusyErr);
    else if (exists)
        FailOperation(kErrParentNotFolderErr);
    else
        FailOperation(kErrDirectoryErr);
}

} // namespace

ZelString NamePart(const ZelString& urlOrPath)
{
    const std::string& s = urlOrPath.GetPlatformString();
    const size_t slash = s.rfind('/');
    return ZelString(slash == std::string::npos ? s : s.substr(slash + 1));
}

void RecordKestrumStatus(int32_t status)
{
    if (status == kKestrumCancelled) {
        CancelOperation();
        return;
    }
    UnexpectedKestrumStatus(status);
    FailOperation(kErrUnexpected);
}

void FixManagementMarker(const ZelString& url)
{
    OperationStepScope scope(5, kTrue);
    StepMultiPartOperation(ZelString("Fixing Management Marker"));
    (void)Call([&](IKestrumSession* s) { return s->BeginMetadataEdit(url); });
    (void)Call([&](IKestrumSession* s) { return s->EndMetadataEdit(url); });
}

void LockAsset(const ZelString& url, ZelString* lockText)
{
    OperationStepScope scope(1, kTrue);
    SetOperationResourceURL(url);
    SetOperationItemName(NamePart(url));
    SetOperationFileName(NamePart(url));
    StepMultiPartOperation(ZelString("Locking Asset"));
    if (!GetLockInfo(url, nullptr, nullptr))
        return FailOperation(kErrBadClientNameErr);
    int32_t granted = 0;
    const int32_t status = Call([&](IKestrumSession* s) { return s->ObtainLocalLock(url, &granted, 0, lockText); });
    switch (status) {
    case kKestrumOK: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailOperation(kErrPermissionErr);
    case kKestrumNoSuchResource: return FailOperation(kErrResourceNotFoundErr);
    case kKestrumLockedElsewhere:
    case kKestrumLockedByOther:
    case kKestrumLockedExclusive:
    case kKestrumLockedShared: return OwnerCheck(url);
    case kKestrumLockRevoked: return FailOperation(kErrNoLongerCheckedOutErr);
    case kKestrumNoSuchParent: return FailOperation(kErrDirectoryErr);
    case kKestrumMemory: return FailOperation(kErrMemErr);
    default:
        if (!FailedForWantOfLocks(status))
            RecordKestrumStatus(status);
        return;
    }
}

void CheckAssetExists(const ZelString& url, bool16* exists, bool16* isCollection)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Checking for Asset Existence"));
    bool16 e = kFalse, c = kFalse;
    const int32_t status = Call([&](IKestrumSession* s) { return s->Exists(url, &e, &c); });
    if (exists)
        *exists = e;
    if (isCollection)
        *isCollection = c;
    switch (status) {
    case kKestrumOK: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailOperation(kErrPermissionErr);
    case kKestrumMemory: return FailOperation(kErrMemErr);
    default: return RecordKestrumStatus(status);
    }
}

void UnlockAsset(const ZelString& url, const ZelString* lockInfo)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Unlocking Asset"));
    const int32_t status = Call([&](IKestrumSession* s) { return s->ReleaseLocalLock(url, lockInfo); });
    switch (status) {
    case kKestrumOK: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailOperation(kErrPermissionErr);
    case kKestrumNoSuchResource:
        return FailFor(url, kErrResourceNotFoundErr);
    case kKestrumMemory: return FailOperation(kErrMemErr);
    default: return RecordKestrumStatus(status);
    }
}

void UploadFileToURL(const ZelString& url, const ZelString& localFile, const ZelString& mimeType)
{
    const ZelString file = ToKestrumPath(localFile);
    const int32_t status = Call([&](IKestrumSession* s) { return s->UploadFile(url, file, mimeType, nullptr); });
    switch (status) {
    case kKestrumOK: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailOperation(kErrPermissionErr);
    case kKestrumLockedElsewhere:
    case kKestrumLockedByOther:
    case kKestrumLockedExclusive:
    case kKestrumLockedShared: return OwnerCheck(url);
    case kKestrumLockRevoked:
        SetOperationFileName(NamePart(localFile));
        return FailOperation(kErrNoLongerCheckedOutErr);
    case kKestrumServerBusy: return ParentCheck(url);
    default: return RecordKestrumStatus(status);
    }
}

void UploadReplicaContent(const ZelString& url, const ZelString& mimeType, bool16* uploaded, bool16 force,
                          const ZelString* extra)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Uploading Content"));
    bool16 done = kFalse;
    const int32_t status = Call([&](IKestrumSession* s) { return s->UploadReplica(url, mimeType, &done, force, extra); });
    if (uploaded)
        *uploaded = done;
    switch (status) {
    case kKestrumOK:
    case 12:
    case 13:
    case kKestrumWouldOverwriteCurrent: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied:
        SetOperationNumber(status);
        return FailOperation(kErrPermissionErr);
    case kKestrumLockedElsewhere:
    case kKestrumLockedByOther:
    case kKestrumLockedExclusive:
    case kKestrumLockedShared: return OwnerCheck(url);
    case kKestrumLockRevoked: return NoLongerCheckedOut(url);
    case kKestrumNoSuchReplica:
        return FailFor(url, kErrNoSuchReplicaErr);
    case kKestrumServerBusy: return ParentCheck(url);
    default: return RecordKestrumStatus(status);
    }
}

void DownloadFileFromURL(const ZelString& url, const ZelString& localFile)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Downloading File"));
    const ZelString file = ToKestrumPath(localFile);
    const int32_t status = Call([&](IKestrumSession* s) { return s->DownloadFile(url, file, nullptr, nullptr); });
    switch (status) {
    case kKestrumOK: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailWithHTTPStatus(kErrPermissionErr);
    case kKestrumNoSuchResource:
        return FailFor(url, kErrResourceNotFoundErr);
    case kKestrumNoContent:
        return FailFor(url, kErrNoContentErr);
    default: return RecordKestrumStatus(status);
    }
}

void DownloadReplicaFromServer(const ZelString& url, bool16* downloaded, bool16 a, bool16 b, bool16 c,
                               const ZelString* extra)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Downloading Replica"));
    bool16 done = kFalse;
    const int32_t status = Call([&](IKestrumSession* s) { return s->DownloadReplica(url, &done, nullptr, a, b, c, extra); });
    if (downloaded)
        *downloaded = done;
    switch (status) {
    case kKestrumOK:
    case kKestrumNoContent:
    case 12:
    case 13:
    case kKestrumWouldOverwriteCurrent: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailWithHTTPStatus(kErrPermissionErr);
    case kKestrumNoSuchResource:
        return FailFor(url, kErrResourceNotFoundErr);
    case kKestrumLockedElsewhere:
    case kKestrumLockedByOther:
    case kKestrumLockedExclusive:
    case kKestrumLockedShared: return OwnerCheck(url);
    default: return RecordKestrumStatus(status);
    }
}

void CheckOutReplicaStep(const ZelString& url, bool16* downloaded, bool16 a, bool16 b, bool16 c, ZelString* lockToken)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Checking Out Replica"));
    bool16 locked = kFalse, done = kFalse;
    int32_t granted = 0;
    const int32_t status = Call([&](IKestrumSession* s) {
        return s->CheckOutReplica(url, &locked, &granted, &done, nullptr, 0, b, a, c, lockToken);
    });
    if (downloaded)
        *downloaded = done;
    switch (status) {
    case kKestrumOK:
    case 12:
    case 13:
    case kKestrumWouldOverwriteCurrent: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailOperation(kErrPermissionErr);
    case kKestrumNoSuchResource:
        return FailFor(url, kErrResourceNotFoundErr);
    case kKestrumNoContent:
        return FailFor(url, kErrNoContentErr);
    case kKestrumLockedElsewhere:
    case kKestrumLockedByOther:
    case kKestrumLockedShared: return OwnerCheck(url);
    case kKestrumLockedExclusive: return FailOperation(kErrExclusiveLocked);
    case kKestrumLockRevoked: return NoLongerCheckedOut(url);
    default:
        if (!FailedForWantOfLocks(status))
            RecordKestrumStatus(status);
        return;
    }
}

void CheckInReplicaStep(const ZelString& url, const ZelString& mimeType, bool16* uploaded, bool16 force,
                        const ZelString* extra)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Checking In Replica"));
    bool16 done = kFalse;
    const int32_t status = Call([&](IKestrumSession* s) { return s->CheckInReplica(url, mimeType, &done, force, extra); });
    if (uploaded)
        *uploaded = done;
    switch (status) {
    case kKestrumOK: return;
    case kKestrumUnauthorized:
    case kKestrumPermissionDenied: return FailOperation(kErrPermissionErr);
    case kKestrumNoSuchResource:
        return FailFor(url, kErrResourceNotFoundErr);
    case kKestrumLockedElsewhere:
    case kKestrumLockedByOther:
    case kKestrumLockedExclusive:
    case kKestrumLockedShared: return OwnerCheck(url);
    case kKestrumLockRevoked: return NoLongerCheckedOut(url);
    default: return RecordKestrumStatus(status);
    }
}

void CancelReservation(const ZelString& url, const ZelString* lockToken)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Cancel Reservation"));
    const int32_t status = Call([&](IKestrumSession* s) { return s->CancelLocalLock(url, lockToken); });
    switch (status) {
    case kKestrumOK: return;
    case kKestrumNoSuchResource:
        return FailFor(url, kErrResourceNotFoundErr);
    default: return RecordKestrumStatus(status);
    }
}

int32_t CheckWorkflowState(const ZelString& url, bool16* isCurrent, bool16* isCheckedOut, const ZelString* extra)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Checking Workflow State"));
    bool16 current = kFalse, checkedOut = kFalse;
    int32_t status = Call([&](IKestrumSession* s) { return s->VerifyReplicaState(url, &current, &checkedOut, extra); });
    if (status == kKestrumNotReachable)
        status = kKestrumRedirect;
    switch (status) {
    case kKestrumOK:
        if (isCurrent)
            *isCurrent = current;
        if (isCheckedOut)
            *isCheckedOut = checkedOut;
        break;
    case kKestrumNoSuchResource: FailFor(url, kErrResourceNotFoundErr); break;
    case kKestrumNoMountPoint: break;
    default: RecordKestrumStatus(status); break;
    }
    return status;
}

bool16 GetLockInfo(const ZelString& url, ZelString* lockOwner, ZelString* other)
{
    bool16 a = kFalse, b = kFalse, c = kFalse;
    ZelString t[5];
    (void)Call([&](IKestrumSession* s) { return s->LockState(url, &a, &b, &c, t[0], t[1], t[2], t[3], t[4], nullptr); });
    if (lockOwner)
        *lockOwner = t[1];
    if (other)
        *other = t[3];
    return t[4].IsEmpty() ? kFalse : kTrue;
}

void GetReplicaState(const ZelString& url, bool16* present, ZelString* text1, ZelString* text2, bool16* modified,
                     bool16* checkedOut, ZelString* extra)
{
    bool16 p = kFalse, m = kFalse, c = kFalse;
    ZelString t1, t2;
    ZelString e = extra ? *extra : ZelString();
    const int32_t status =
        Call([&](IKestrumSession* s) { return s->ReplicaState(url, &p, t1, t2, &m, &c, extra ? &e : nullptr); });
    if (status != 0)
        return;
    if (present)
        *present = p;
    if (text1)
        *text1 = t1;
    if (text2)
        *text2 = t2;
    if (modified)
        *modified = m;
    if (checkedOut)
        *checkedOut = c;
    if (extra)
        *extra = e;
}

int32_t GetReplicaPath(const ZelString& url, ZelString* path)
{
    ZelString local;
    const int32_t status = Call([&](IKestrumSession* s) { return s->ReplicaPath(url, local); });
    if (path)
        *path = status == 0 ? ToHostPath(local) : ZelString();
    if (status != 0 && status != kKestrumNoMountPoint)
        RecordKestrumStatus(status);
    return status;
}

void GetLockState(const ZelString& url, bool16* locked, bool16* lockedHere, bool16* lockedByThisClient,
                  ZelString* texts, const ZelString* extra)
{
    bool16 f[3] = {kFalse, kFalse, kFalse};
    ZelString t[5];
    if (!url.IsEmpty()) {
        const int32_t status = Call(
            [&](IKestrumSession* s) { return s->LockState(url, &f[0], &f[1], &f[2], t[0], t[1], t[2], t[3], t[4], extra); });
        if (status != 0)
            RecordKestrumStatus(status);
    }
    if (locked)
        *locked = f[0];
    if (lockedHere)
        *lockedHere = f[1];
    if (lockedByThisClient)
        *lockedByThisClient = f[2];
    if (texts)
        for (int i = 0; i < 5; ++i)
            texts[i] = t[i];
}

int32_t GetServerState(const ZelString& url, ZelString* etag, ZelString* digest, ZelString* date, ZelString* type,
                       int32_t* size)
{
    ZelString t[4];
    int32_t n = 0;
    const int32_t status = Call([&](IKestrumSession* s) { return s->ServerState(url, t[0], t[1], t[2], t[3], &n); });
    for (auto [out, value] : {std::pair{etag, &t[0]}, {digest, &t[1]}, {date, &t[2]}, {type, &t[3]}})
        if (out)
            *out = *value;
    if (size)
        *size = n;
    return status;
}

int32_t CanonicalizeAgainst(ZelString* url, const ZelString& base)
{
    if (!url || url->IsEmpty() || base.IsEmpty())
        return kErrInvalidURL;
    ZelString result;
    const int32_t status = Call([&](IKestrumSession* s) { return s->CanonicalizeURL(base, *url, result); });
    if (status == 0)
        *url = result;
    return status;
}

void RelinkRelativeURL(const UIDRef& urlDataOwner, const ZelString& a, const ZelString& b, const ZelString& c)
{
    ZelString result;
    if (Call([&](IKestrumSession* s) { return s->RelinkRelative(a, b, c, result); }) != 0)
        return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetWorkgroupURLCmdBoss));
    InterfacePtr<IStringData> text(cmd, IStringData::kDefaultIID);
    if (!cmd || !text)
        return;
    text->Set(result);
    cmd->SetItemList(UIDList(urlDataOwner.GetDataBase(), {urlDataOwner.GetUID()}));
    if (CmdUtils::ProcessCommand(cmd) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

void GetResourcePath(const ZelString& localPath, ZelString* url)
{
    ZelString result;
    const ZelString path = ToKestrumPath(localPath);
    const int32_t status = Call([&](IKestrumSession* s) { return s->ResourcePath(path, result); });
    if (url)
        *url = status == 0 ? result : ZelString();
}

bool16 IsExistingFolderURL(const ZelString& url)
{
    if (url.IsEmpty())
        return kTrue;
    bool16 exists = kFalse, collection = kFalse;
    const int32_t status = Call([&](IKestrumSession* s) {
        s->SetChallengeAuthentication(kFalse);
        const int32_t r = s->Exists(url, &exists, &collection);
        s->SetChallengeAuthentication(kTrue);
        return r;
    });
    return status == 0 && exists && collection ? kTrue : kFalse;
}

void ClearAuthentication()
{
    (void)Call([&](IKestrumSession* s) { return s->SetAuthentication(ZelString(), ZelString()); });
}

} // namespace lumerin
