// Until the replica manager is built, every operation checks the arguments
// that its method table makes required and then reports that it is not
// available; none claims success.
#include "replica/CKestrumImpl.h"

#include "broker/KestrumResult.h"
#include "replica/NotAvailable.h"

namespace kestrum {

CKestrumImpl::CKestrumImpl(const TextArg&, const TextArg&, const TextArg&) {}

int32_t CKestrumImpl::LastHTTPStatus(int32_t* status)
{
    ThrowNotAvailable("LastHTTPStatus");
}

int32_t CKestrumImpl::GetAuthentication(const char** user, const char** realm, KestrumFlag* authenticated)
{
    ThrowNotAvailable("GetAuthentication");
}

int32_t CKestrumImpl::SetAuthentication(const TextArg& user, const TextArg& password)
{
    ThrowNotAvailable("SetAuthentication");
}

int32_t CKestrumImpl::SetTemporaryAuthentication(const TextArg& user, const TextArg& loginName, const TextArg& password)
{
    ThrowNotAvailable("SetTemporaryAuthentication");
}

void CKestrumImpl::SetChallengeAuthentication(const KestrumAuthenticatorRef& authenticator)
{
    ThrowNotAvailable("SetChallengeAuthentication");
}

void CKestrumImpl::SetProgressUpdater(const KestrumProgressRef& progress)
{
    ThrowNotAvailable("SetProgressUpdater");
}

void CKestrumImpl::SetCertErrorReporter(const KestrumCertErrorRef& reporter)
{
    ThrowNotAvailable("SetCertErrorReporter");
}

int32_t CKestrumImpl::DoCertErrorDialog(const void* request, uint8_t* answer)
{
    ThrowNotAvailable("DoCertErrorDialog");
}

int32_t CKestrumImpl::GetURLAuthentication(const TextArg& url, const char** user, const char** realm, KestrumFlag* known)
{
    ThrowNotAvailable("GetURLAuthentication");
}

int32_t CKestrumImpl::GetWorkflowOption(const TextArg& key, const char** value)
{
    ThrowNotAvailable("GetWorkflowOption");
}

int32_t CKestrumImpl::SetWorkflowOption(const TextArg& key, const TextArg& value)
{
    ThrowNotAvailable("SetWorkflowOption");
}

int32_t CKestrumImpl::OpenBrowser(const TextArg& url)
{
    ThrowNotAvailable("OpenBrowser");
}

int32_t CKestrumImpl::Exists(const TextArg& url, KestrumFlag* exists, KestrumFlag* isCollection)
{
    ThrowNotAvailable("Exists");
}

int32_t CKestrumImpl::MountInfo(const TextArg& url, KestrumFlag* isMounted, const char** mountPointURL, const char** relativePath, KestrumPathBuffer* mountFolder)
{
    ThrowNotAvailable("MountInfo");
}

int32_t CKestrumImpl::Mount(const TextArg& url, const TextArg& localFolder)
{
    ThrowNotAvailable("Mount");
}

int32_t CKestrumImpl::MountNamed(const TextArg& url, const TextArg& name)
{
    ThrowNotAvailable("MountNamed");
}

int32_t CKestrumImpl::ReplicaPath(const TextArg& url, KestrumPathBuffer* replicaPath)
{
    if (!replicaPath)
        return kBadParameter;
    ThrowNotAvailable("ReplicaPath");
}

int32_t CKestrumImpl::ResourcePath(const TextArg& localPath, const char** url)
{
    if (!url)
        return kBadParameter;
    ThrowNotAvailable("ResourcePath");
}

int32_t CKestrumImpl::ServerState(const TextArg& url, const char** etag, KestrumDigest* digest, const char** lastModified, const char** contentType, int32_t* size)
{
    ThrowNotAvailable("ServerState");
}

int32_t CKestrumImpl::ReplicaState(const TextArg& url, KestrumFlag* exists, const char** etag, KestrumDigest* digest, KestrumFlag* modified, KestrumFlag* metadataChanged, KestrumFlag* checkedOutHere, const TextArg& lockToken)
{
    ThrowNotAvailable("ReplicaState");
}

int32_t CKestrumImpl::LockState(const TextArg& url, KestrumFlag* locked, KestrumFlag* lockedByThisClient, KestrumFlag* heldHere, const char** lockToken, const char** ownerUser, const char** ownerIdentifier, const char** currentUser, const char** databaseIdentifier, const TextArg& lockTokenIn)
{
    ThrowNotAvailable("LockState");
}

int32_t CKestrumImpl::VerifyReplicaState(const TextArg& url, KestrumFlag* current, KestrumFlag* checkedOutHere, const TextArg& lockToken)
{
    ThrowNotAvailable("VerifyReplicaState");
}

int32_t CKestrumImpl::DownloadReplica(const TextArg& url, KestrumFlag* downloaded, const char** contentType, bool overwriteCurrent, bool overwriteLocked, bool overwriteModified, const TextArg& lockToken)
{
    ThrowNotAvailable("DownloadReplica");
}

int32_t CKestrumImpl::CaptureReplica(const TextArg& url, const TextArg& sourcePath, KestrumFlag* captured, bool allowCurrent, bool allowLocked, bool allowModified, const TextArg& lockToken)
{
    ThrowNotAvailable("CaptureReplica");
}

int32_t CKestrumImpl::ObtainLocalLock(const TextArg& url, int32_t* grantedTimeout, int32_t requestedTimeout, KestrumTextInOut* lockToken)
{
    ThrowNotAvailable("ObtainLocalLock");
}

int32_t CKestrumImpl::CheckOutReplica(const TextArg& url, KestrumFlag* lockRefreshed, int32_t* grantedTimeout, KestrumFlag* downloaded, const char** contentType, int32_t requestedTimeout, bool overwriteCurrent, bool overwriteLocked, bool overwriteModified, KestrumTextInOut* lockToken)
{
    ThrowNotAvailable("CheckOutReplica");
}

int32_t CKestrumImpl::UploadReplica(const TextArg& url, const TextArg& contentType, KestrumFlag* uploaded, bool force, const TextArg& lockToken)
{
    ThrowNotAvailable("UploadReplica");
}

int32_t CKestrumImpl::ReleaseLocalLock(const TextArg& url, const TextArg& lockToken)
{
    ThrowNotAvailable("ReleaseLocalLock");
}

int32_t CKestrumImpl::CheckInReplica(const TextArg& url, const TextArg& contentType, KestrumFlag* uploaded, bool force, const TextArg& lockToken)
{
    ThrowNotAvailable("CheckInReplica");
}

int32_t CKestrumImpl::CancelLocalLock(const TextArg& url, const TextArg& lockToken)
{
    ThrowNotAvailable("CancelLocalLock");
}

int32_t CKestrumImpl::BeginMetadataEdit(const TextArg& url)
{
    ThrowNotAvailable("BeginMetadataEdit");
}

int32_t CKestrumImpl::EndMetadataEdit(const TextArg& url)
{
    ThrowNotAvailable("EndMetadataEdit");
}

int32_t CKestrumImpl::BeginContentEdit(const TextArg& url)
{
    ThrowNotAvailable("BeginContentEdit");
}

int32_t CKestrumImpl::EndContentEdit(const TextArg& url)
{
    ThrowNotAvailable("EndContentEdit");
}

int32_t CKestrumImpl::UploadFile(const TextArg& url, const TextArg& localPath, const TextArg& contentType, const TextArg& query)
{
    if (localPath.IsEmpty())
        return kBadParameter;
    ThrowNotAvailable("UploadFile");
}

int32_t CKestrumImpl::DownloadFile(const TextArg& url, const TextArg& localPath, const char** contentType, const TextArg& query)
{
    if (localPath.IsEmpty())
        return kBadParameter;
    ThrowNotAvailable("DownloadFile");
}

int32_t CKestrumImpl::DownloadFilePath(const TextArg& url, const TextArg& localPath, bool createFolder, const char** contentType, const TextArg& query)
{
    ThrowNotAvailable("DownloadFilePath");
}

int32_t CKestrumImpl::PokeServer(const TextArg& url, const TextArg& requestFile, const TextArg& contentType, const TextArg& responseFile, const char** responseContentType)
{
    ThrowNotAvailable("PokeServer");
}

int32_t CKestrumImpl::CompareURLs(const TextArg& first, const TextArg& second, KestrumFlag* same)
{
    ThrowNotAvailable("CompareURLs");
}

int32_t CKestrumImpl::CanonicalizeURL(const TextArg& first, const TextArg& second, const char** result)
{
    ThrowNotAvailable("CanonicalizeURL");
}

int32_t CKestrumImpl::RelativizeLink(const TextArg& base, const TextArg& target, const char** relativeLink)
{
    ThrowNotAvailable("RelativizeLink");
}

int32_t CKestrumImpl::RelinkRelative(const TextArg& oldBase, const TextArg& newBase, const TextArg& target, const char** newTarget)
{
    ThrowNotAvailable("RelinkRelative");
}

Handle32 CKestrumImpl::EnumerateCollection(const TextArg& url)
{
    ThrowNotAvailable("EnumerateCollection");
}

int32_t CKestrumImpl::GetCollectionStampwise(Handle32 enumeration, int32_t index, const char** url, const char** text2, const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2)
{
    ThrowNotAvailable("GetCollectionStampwise");
}

int32_t CKestrumImpl::GetCollectionCount(Handle32 enumeration)
{
    ThrowNotAvailable("GetCollectionCount");
}

void CKestrumImpl::ReleaseCollection(Handle32 enumeration)
{
    ThrowNotAvailable("ReleaseCollection");
}

int32_t CKestrumImpl::EnumerateCollection2(const TextArg& url, Handle32* enumeration)
{
    if (!enumeration)
        return kRequestError;
    ThrowNotAvailable("EnumerateCollection2");
}

int32_t CKestrumImpl::GetCollectionStampwise2(Handle32 enumeration, int32_t index, const char** url, const char** text2, const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2, const char** text5, const char** text6)
{
    ThrowNotAvailable("GetCollectionStampwise2");
}

int32_t CKestrumImpl::GetCollectionStampwise3(Handle32 enumeration, int32_t index, const char** url, const char** text2, const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2, const char** text5, const char** text6, const char** text7, int32_t* number)
{
    ThrowNotAvailable("GetCollectionStampwise3");
}

int32_t CKestrumImpl::MakeCollection(const TextArg& url)
{
    ThrowNotAvailable("MakeCollection");
}

int32_t CKestrumImpl::NameMountPoint(const TextArg& displayName, const TextArg& mountFolder)
{
    ThrowNotAvailable("NameMountPoint");
}

int32_t CKestrumImpl::Unmount(const TextArg& url)
{
    ThrowNotAvailable("Unmount");
}

int32_t CKestrumImpl::ForgetMountPoint(const TextArg& displayName)
{
    ThrowNotAvailable("ForgetMountPoint");
}

int32_t CKestrumImpl::GetMountPointRoot(KestrumPathBuffer* rootFolder)
{
    if (!rootFolder)
        return kBadParameter;
    ThrowNotAvailable("GetMountPointRoot");
}

int32_t CKestrumImpl::SetMountPointRoot(const TextArg& rootFolder)
{
    if (rootFolder.IsNull())
        return kBadParameter;
    ThrowNotAvailable("SetMountPointRoot");
}

Handle32 CKestrumImpl::EnumerateMountPoints()
{
    ThrowNotAvailable("EnumerateMountPoints");
}

int32_t CKestrumImpl::GetMountPointInfo(Handle32 enumeration, int32_t index, const char** name, KestrumPathBuffer* folder, const char** urlList)
{
    ThrowNotAvailable("GetMountPointInfo");
}

int32_t CKestrumImpl::GetMountCount(Handle32 enumeration)
{
    ThrowNotAvailable("GetMountCount");
}

void CKestrumImpl::ReleaseMountEnumeration(Handle32 enumeration)
{
    ThrowNotAvailable("ReleaseMountEnumeration");
}

} // namespace kestrum
