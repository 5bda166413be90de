// The step functions: the only places that call the workgroup session.
// Each reports its progress step to the current operation, makes one
// session call and turns the client library's status into nothing, a user
// cancel, or a failure code with the parameters its message needs. Without
// a session every call answers -1, which is mapped like any unknown status.
//
// URLs are server URLs in the host's code page; local paths are the host's
// (the client library's own form is made here).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

namespace lumerin {

// Client-library statuses the steps tell apart.
enum KestrumStatusCode : int32_t {
    kKestrumOK = 0,
    kKestrumCancelled = 1,
    kKestrumUnauthorized = 2,
    kKestrumNoSuchResource = 3,
    kKestrumNoContent = 4,
    kKestrumPermissionDenied = 5,
    kKestrumLockedElsewhere = 6,
    kKestrumLockedByOther = 7,
    kKestrumLockedExclusive = 8,
    kKestrumLockedShared = 9,
    kKestrumLockRevoked = 10,
    kKestrumNoSuchReplica = 11,
    kKestrumWouldOverwriteLocked = 12,
    kKestrumWouldOverwriteCurrent = 14,
    kKestrumNoSuchParent = 15,
    kKestrumNoMountPoint = 16,
    kKestrumCollectionExists = 21,
    kKestrumMemory = -6659,
    kKestrumServerFailure = -6662,
    kKestrumServerBusy = -6664,
    kKestrumNotReachable = -6665,
    kKestrumRedirect = -6663,
    kKestrumResourceMissing = -6640,
};

// Steps (each reports one step unless noted).
void FixManagementMarker(const ZelString& url); // five steps
void LockAsset(const ZelString& url, ZelString* lockText);
void CheckAssetExists(const ZelString& url, bool16* exists, bool16* isCollection);
void UnlockAsset(const ZelString& url, const ZelString* lockInfo);
void UploadFileToURL(const ZelString& url, const ZelString& localFile, const ZelString& mimeType); // no step of its own
void UploadReplicaContent(const ZelString& url, const ZelString& mimeType, bool16* uploaded, bool16 force,
                          const ZelString* extra);
void DownloadFileFromURL(const ZelString& url, const ZelString& localFile);
void DownloadReplicaFromServer(const ZelString& url, bool16* downloaded, bool16 a, bool16 b, bool16 c,
                               const ZelString* extra);
void CheckOutReplicaStep(const ZelString& url, bool16* downloaded, bool16 a, bool16 b, bool16 c, ZelString* lockToken);
void CheckInReplicaStep(const ZelString& url, const ZelString& mimeType, bool16* uploaded, bool16 force,
                        const ZelString* extra);
void CancelReservation(const ZelString& url, const ZelString* lockToken);
int32_t CheckWorkflowState(const ZelString& url, bool16* isCurrent, bool16* isCheckedOut, const ZelString* extra);

// Thin helpers without a step of their own.
bool16 GetLockInfo(const ZelString& url, ZelString* lockOwner, ZelString* other);
// Copies only on success; any out may be null.
void GetReplicaState(const ZelString& url, bool16* present, ZelString* text1, ZelString* text2, bool16* modified,
                     bool16* checkedOut, ZelString* extra);
// The replica's local path (the host's); a status other than 0 and 16 is
// recorded as an unexpected one.
int32_t GetReplicaPath(const ZelString& url, ZelString* path);
void GetLockState(const ZelString& url, bool16* locked, bool16* lockedHere, bool16* lockedByThisClient,
                  ZelString* texts /* five, or null */, const ZelString* extra);
int32_t GetServerState(const ZelString& url, ZelString* etag, ZelString* digest, ZelString* date, ZelString* type,
                       int32_t* size);
// url made absolute against base; kErrInvalidURL without a call when either
// is empty.
int32_t CanonicalizeAgainst(ZelString* url, const ZelString& base);
// The Set Workgroup URL command stores the session's answer on the owner.
void RelinkRelativeURL(const UIDRef& urlDataOwner, const ZelString& a, const ZelString& b, const ZelString& c);
// The server URL of a local path (the host's); empty on failure.
void GetResourcePath(const ZelString& localPath, ZelString* url);
bool16 IsExistingFolderURL(const ZelString& url);
void ClearAuthentication();

// The default mapping of a status no step names: 1 a cancel, else the
// unexpected-status failure text and kErrUnexpected.
void RecordKestrumStatus(int32_t status);
// The name part of a URL or path (after the last "/").
ZelString NamePart(const ZelString& urlOrPath);

} // namespace lumerin
