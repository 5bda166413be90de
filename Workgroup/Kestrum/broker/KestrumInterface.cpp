// KestrumInterface: the replica manager's 63 methods (new ones go last). Procedure names are
// "Kestrum" + method + "Proc", except the constructor and destructor.
#include "Workgroup/Kestrum/broker/KestrumInterfaces.h"

#include "Workgroup/Kestrum/broker/KestrumThunk.h"
#include "Workgroup/Kestrum/replica/CKestrumImpl.h"

namespace kestrum {

namespace {

// The reserved fourth argument is not used.
Handle32 NewKestrum(const char* product, const char* version, const char* language, const void*) noexcept
{
    // NewKestrum is noexcept, so an exception that got out would end the process. Guarded<0> turns
    // a failure into one error report and the handle 0: with the broker's memory interface gone,
    // the caller gets 0 and the report reads "bad allocation". The TextArg conversions stand
    // inside the lambda so that they run under the same guard as the construction.
    return Guarded<0>([&] {
        // KestrumAllocation::Broker places the object in the broker's memory, so creation depends
        // on that interface still being registered. The new object holds no counted reference yet:
        // the caller takes one with AddRef, and the matching DeleteKestrum then destroys it.
        return NewKestrumObjectOf<CKestrumImpl>(KestrumAllocation::Broker, TextArg(product), TextArg(version),
                                                TextArg(language));
    });
}

// Drops one reference and does not destroy outright: the object goes away when the last reference
// is released, and after that its handle is stale. The function returns nothing, so a failure
// shows only in the error report.
void DeleteKestrum(Handle32 handle) noexcept
{
    Guarded<0>([&] {
        // The resolved object is not used; the call stands here for its check that the handle
        // names a CKestrumImpl. It has to come before the release, which takes a bare handle and
        // is not told the type. If resolving raises, the guard ends the lambda and no reference is
        // dropped.
        ResolveKestrumObject<CKestrumImpl>(handle);
        ReleaseKestrumObject(handle);
    });
}

using K = CKestrumImpl;

// A row's position is its registration order, which KestrumLibraryTest compares name by name.
// Thunk's optional second argument is the result after a raised error. Without it the caller gets
// kThunkFailure, so Exists on a bad handle gives -1, and EnumerateMountPoints, whose result is an
// unsigned handle, gives 0xFFFFFFFF. Rows with 0, such as EnumerateCollection and GetMountCount,
// answer 0 instead, so choose the value that callers of a new method can tell from success. AddRef
// bypasses Thunk because one untyped function also serves KestrumDataInterface.
const WrenloMethodTriple kMethods[] = {
    {"NewKestrum", "NewKestrumProc", AsProc(&NewKestrum)},
    {"DeleteKestrum", "DeleteKestrumProc", AsProc(&DeleteKestrum)},
    {"AddRef", "KestrumAddRefProc", AsProc(&KestrumObjectAddRef)},
    {"LastHTTPStatus", "KestrumLastHTTPStatusProc", AsProc(Thunk<&K::LastHTTPStatus>)},
    {"GetAuthentication", "KestrumGetAuthenticationProc", AsProc(Thunk<&K::GetAuthentication>)},
    {"SetAuthentication", "KestrumSetAuthenticationProc", AsProc(Thunk<&K::SetAuthentication>)},
    {"SetTemporaryAuthentication", "KestrumSetTemporaryAuthenticationProc", AsProc(Thunk<&K::SetTemporaryAuthentication>)},
    {"SetChallengeAuthentication", "KestrumSetChallengeAuthenticationProc", AsProc(Thunk<&K::SetChallengeAuthentication>)},
    {"SetProgressUpdater", "KestrumSetProgressUpdaterProc", AsProc(Thunk<&K::SetProgressUpdater>)},
    {"Exists", "KestrumExistsProc", AsProc(Thunk<&K::Exists>)},
    {"MountInfo", "KestrumMountInfoProc", AsProc(Thunk<&K::MountInfo>)},
    {"Mount", "KestrumMountProc", AsProc(Thunk<&K::Mount>)},
    {"MountNamed", "KestrumMountNamedProc", AsProc(Thunk<&K::MountNamed>)},
    {"ReplicaPath", "KestrumReplicaPathProc", AsProc(Thunk<&K::ReplicaPath>)},
    {"ResourcePath", "KestrumResourcePathProc", AsProc(Thunk<&K::ResourcePath>)},
    {"ServerState", "KestrumServerStateProc", AsProc(Thunk<&K::ServerState>)},
    {"ReplicaState", "KestrumReplicaStateProc", AsProc(Thunk<&K::ReplicaState>)},
    {"LockState", "KestrumLockStateProc", AsProc(Thunk<&K::LockState>)},
    {"VerifyReplicaState", "KestrumVerifyReplicaStateProc", AsProc(Thunk<&K::VerifyReplicaState>)},
    {"DownloadReplica", "KestrumDownloadReplicaProc", AsProc(Thunk<&K::DownloadReplica>)},
    {"CaptureReplica", "KestrumCaptureReplicaProc", AsProc(Thunk<&K::CaptureReplica>)},
    {"ObtainLocalLock", "KestrumObtainLocalLockProc", AsProc(Thunk<&K::ObtainLocalLock>)},
    {"CheckOutReplica", "KestrumCheckOutReplicaProc", AsProc(Thunk<&K::CheckOutReplica>)},
    {"UploadReplica", "KestrumUploadReplicaProc", AsProc(Thunk<&K::UploadReplica>)},
    {"ReleaseLocalLock", "KestrumReleaseLocalLockProc", AsProc(Thunk<&K::ReleaseLocalLock>)},
    {"CheckInReplica", "KestrumCheckInReplicaProc", AsProc(Thunk<&K::CheckInReplica>)},
    {"CancelLocalLock", "KestrumCancelLocalLockProc", AsProc(Thunk<&K::CancelLocalLock>)},
    {"BeginMetadataEdit", "KestrumBeginMetadataEditProc", AsProc(Thunk<&K::BeginMetadataEdit>)},
    {"EndMetadataEdit", "KestrumEndMetadataEditProc", AsProc(Thunk<&K::EndMetadataEdit>)},
    {"BeginContentEdit", "KestrumBeginContentEditProc", AsProc(Thunk<&K::BeginContentEdit>)},
    {"EndContentEdit", "KestrumEndContentEditProc", AsProc(Thunk<&K::EndContentEdit>)},
    {"CompareURLs", "KestrumCompareURLsProc", AsProc(Thunk<&K::CompareURLs>)},
    {"CanonicalizeURL", "KestrumCanonicalizeURLProc", AsProc(Thunk<&K::CanonicalizeURL>)},
    {"RelativizeLink", "KestrumRelativizeLinkProc", AsProc(Thunk<&K::RelativizeLink>)},
    {"RelinkRelative", "KestrumRelinkRelativeProc", AsProc(Thunk<&K::RelinkRelative>)},
    {"UploadFile", "KestrumUploadFileProc", AsProc(Thunk<&K::UploadFile>)},
    {"DownloadFile", "KestrumDownloadFileProc", AsProc(Thunk<&K::DownloadFile>)},
    {"GetWorkflowOption", "KestrumGetWorkflowOptionProc", AsProc(Thunk<&K::GetWorkflowOption>)},
    {"SetWorkflowOption", "KestrumSetWorkflowOptionProc", AsProc(Thunk<&K::SetWorkflowOption>)},
    {"EnumerateCollection", "KestrumEnumerateCollectionProc", AsProc(Thunk<&K::EnumerateCollection, 0>)},
    {"GetCollectionStampwise", "KestrumGetCollectionStampwiseProc", AsProc(Thunk<&K::GetCollectionStampwise, 0>)},
    {"GetCollectionCount", "KestrumGetCollectionCountProc", AsProc(Thunk<&K::GetCollectionCount, 0>)},
    {"ReleaseCollection", "KestrumReleaseCollectionProc", AsProc(Thunk<&K::ReleaseCollection>)},
    {"EnumerateCollection2", "KestrumEnumerateCollection2Proc", AsProc(Thunk<&K::EnumerateCollection2>)},
    {"GetCollectionStampwise2", "KestrumGetCollectionStampwise2Proc", AsProc(Thunk<&K::GetCollectionStampwise2, 0>)},
    {"MakeCollection", "KestrumMakeCollectionProc", AsProc(Thunk<&K::MakeCollection>)},
    {"NameMountPoint", "KestrumNameMountPointProc", AsProc(Thunk<&K::NameMountPoint, kThunkFailure, K>)},
    {"Unmount", "KestrumUnmountProc", AsProc(Thunk<&K::Unmount, kThunkFailure, K>)},
    {"ForgetMountPoint", "KestrumForgetMountPointProc", AsProc(Thunk<&K::ForgetMountPoint, kThunkFailure, K>)},
    {"GetMountPointRoot", "KestrumGetMountPointRootProc", AsProc(Thunk<&K::GetMountPointRoot, kThunkFailure, K>)},
    {"SetMountPointRoot", "KestrumSetMountPointRootProc", AsProc(Thunk<&K::SetMountPointRoot, kThunkFailure, K>)},
    {"EnumerateMountPoints", "KestrumEnumerateMountPointsProc", AsProc(Thunk<&K::EnumerateMountPoints, kThunkFailure, K>)},
    {"GetMountPointInfo", "KestrumGetMountPointInfoProc", AsProc(Thunk<&K::GetMountPointInfo, 0, K>)},
    {"GetMountCount", "KestrumGetMountCountProc", AsProc(Thunk<&K::GetMountCount, 0, K>)},
    {"ReleaseMountEnumeration", "KestrumReleaseMountEnumerationProc", AsProc(Thunk<&K::ReleaseMountEnumeration, kThunkFailure, K>)},
    {"PokeServer", "KestrumPokeServerProc", AsProc(Thunk<&K::PokeServer>)},
    {"OpenBrowser", "KestrumOpenBrowserProc", AsProc(Thunk<&K::OpenBrowser>)},
    {"DownloadFilePath", "KestrumDownloadFilePathProc", AsProc(Thunk<&K::DownloadFilePath>)},
    {"SetCertErrorReporter", "KestrumSetCertErrorReporterProc", AsProc(Thunk<&K::SetCertErrorReporter>)},
    {"DoCertErrorDialog", "KestrumDoCertErrorDialogProc", AsProc(Thunk<&K::DoCertErrorDialog>)},
    {"GetCollectionStampwise3", "KestrumGetCollectionStampwise3Proc", AsProc(Thunk<&K::GetCollectionStampwise3, 0>)},
    {"GetURLAuthentication", "KestrumGetURLAuthenticationProc", AsProc(Thunk<&K::GetURLAuthentication>)},
    {"EnumerateCollectionArriving", "KestrumEnumerateCollectionArrivingProc",
     AsProc(Thunk<&K::EnumerateCollectionArriving>)},
};

// Stops the build when a row is added or lost without a matching change here. The same number is
// written into KestrumLibraryTest, in the total of 106 registrations and in the refusal test, so
// change them together.
static_assert(std::size(kMethods) == 63);

} // namespace

// The span points into a constant table inside the library and copies nothing. It stays valid
// while the library is loaded, and InitializeKestrumLibrary passes its data and size straight to
// WrenloRegisterMethods.
std::span<const WrenloMethodTriple> KestrumInterfaceMethods() { return kMethods; }

} // namespace kestrum
