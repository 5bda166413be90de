// The session plug-in's method tables of Kestrum's three broker interfaces,
// one of each per plug-in, filled lazily and looked up again (all pairs, one
// broker call) whenever the broker's unregister count has moved; a failed
// lookup marks the table unusable and the getter answers null.
#pragma once

#include "Workgroup/Shared/WrenloClient.h"

#include <cstdint>

namespace workflow {

using Handle32 = uint32_t;

// Indexes of the KestrumInterface table, in the interface's order.
enum KestrumMethod : int {
    kNewKestrum, kDeleteKestrum, kAddRef, kLastHTTPStatus, kGetAuthentication, kSetAuthentication,
    kSetTemporaryAuthentication, kSetChallengeAuthentication, kSetProgressUpdater, kExists, kMountInfo, kMount,
    kMountNamed, kReplicaPath, kResourcePath, kServerState, kReplicaState, kLockState, kVerifyReplicaState,
    kDownloadReplica, kCaptureReplica, kObtainLocalLock, kCheckOutReplica, kUploadReplica, kReleaseLocalLock,
    kCheckInReplica, kCancelLocalLock, kBeginMetadataEdit, kEndMetadataEdit, kBeginContentEdit, kEndContentEdit,
    kCompareURLs, kCanonicalizeURL, kRelativizeLink, kRelinkRelative, kUploadFile, kDownloadFile,
    kGetWorkflowOption, kSetWorkflowOption, kEnumerateCollection, kGetCollectionStampwise, kGetCollectionCount,
    kReleaseCollection, kEnumerateCollection2, kGetCollectionStampwise2, kMakeCollection, kNameMountPoint,
    kUnmount, kForgetMountPoint, kGetMountPointRoot, kSetMountPointRoot, kEnumerateMountPoints,
    kGetMountPointInfo, kGetMountCount, kReleaseMountEnumeration, kPokeServer, kOpenBrowser, kDownloadFilePath,
    kSetCertErrorReporter, kDoCertErrorDialog, kGetCollectionStampwise3, kGetURLAuthentication,
    kKestrumMethodCount
};
enum AuthenticatorMethod : int { kNewNullAuth, kNewClientAuth, kAuthenticate, kRegistering, kUnregistering, kAuthAddRef, kAuthRelease };
enum ProgressMethod : int { kNewNullProgress, kNewClientProgress, kUpdate, kProgressAddRef, kProgressRelease };

// The tables, or null while the interface is absent.
const WrenloProc* KestrumInterfaceTable();
const WrenloProc* KestrumAuthenticatorTable();
const WrenloProc* KestrumProgressTable();
// EnumerateCollectionArriving of the KestrumInterface, or null when the
// loaded Kestrum has none.
WrenloProc KestrumArrivingProc();

template <class F>
F KestrumProc(int method)
{
    const WrenloProc* t = KestrumInterfaceTable();
    return t ? reinterpret_cast<F>(t[method]) : nullptr;
}
template <class F>
F AuthenticatorProc(int method)
{
    const WrenloProc* t = KestrumAuthenticatorTable();
    return t ? reinterpret_cast<F>(t[method]) : nullptr;
}
template <class F>
F ProgressProc(int method)
{
    const WrenloProc* t = KestrumProgressTable();
    return t ? reinterpret_cast<F>(t[method]) : nullptr;
}

} // namespace workflow
