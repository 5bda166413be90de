// Until the replica database is built, every operation checks the arguments
// that its method table makes required and then reports that it is not
// available; none claims success.
#include "replica/CKestrumDataImpl.h"

#include "broker/KestrumResult.h"
#include "replica/NotAvailable.h"

namespace kestrum {

CKestrumDataImpl::CKestrumDataImpl() {}

int32_t CKestrumDataImpl::MountPointAndPath(const TextArg& url, KestrumPathBuffer* mountFolder, KestrumPathBuffer* replicaPath, const char** mountPointURL, const char** relativePath)
{
    ThrowNotAvailable("MountPointAndPath");
}

int32_t CKestrumDataImpl::MountCollection(const TextArg& url, const TextArg& localFolder)
{
    ThrowNotAvailable("MountCollection");
}

int32_t CKestrumDataImpl::MountNamed(const TextArg& url, const TextArg& name)
{
    ThrowNotAvailable("MountNamed");
}

int32_t CKestrumDataImpl::SuggestMountPoint(const TextArg& url, KestrumPathBuffer* folder, const char** mountPointURL)
{
    ThrowNotAvailable("SuggestMountPoint");
}

int32_t CKestrumDataImpl::MatchMountPoint(const TextArg& localPath, const char** mountPointURL, const char** relativePath)
{
    ThrowNotAvailable("MatchMountPoint");
}

int32_t CKestrumDataImpl::SetLockInfo(const TextArg& url, const TextArg& lockToken, const TextArg& lockOwner)
{
    ThrowNotAvailable("SetLockInfo");
}

int32_t CKestrumDataImpl::GetLockInfo(const TextArg& url, const char** lockToken, const char** lockOwner)
{
    ThrowNotAvailable("GetLockInfo");
}

int32_t CKestrumDataImpl::SetETagMD5(const TextArg& url, const TextArg& etag, const uint8_t* digest)
{
    ThrowNotAvailable("SetETagMD5");
}

int32_t CKestrumDataImpl::GetETagMD5(const TextArg& url, const char** etag, uint8_t* digest)
{
    ThrowNotAvailable("GetETagMD5");
}

int32_t CKestrumDataImpl::GetModificationState(const TextArg& url, KestrumFlag* modified, KestrumFlag* metadataChanged)
{
    ThrowNotAvailable("GetModificationState");
}

int32_t CKestrumDataImpl::SetMetadataChanged(const TextArg& url)
{
    ThrowNotAvailable("SetMetadataChanged");
}

int32_t CKestrumDataImpl::ReplicaState(const TextArg& url, KestrumFlag* localFileExists, const char** etag, KestrumDigest* digest, KestrumFlag* modified, KestrumFlag* metadataChanged, const char** lockToken, const char** lockOwner)
{
    ThrowNotAvailable("ReplicaState");
}

int32_t CKestrumDataImpl::DeleteOldRecord(const TextArg& url)
{
    ThrowNotAvailable("DeleteOldRecord");
}

int32_t CKestrumDataImpl::NameMountPoint(const TextArg& displayName, const TextArg& mountFolder)
{
    ThrowNotAvailable("NameMountPoint");
}

int32_t CKestrumDataImpl::Unmount(const TextArg& url)
{
    ThrowNotAvailable("Unmount");
}

int32_t CKestrumDataImpl::ForgetMountPoint(const TextArg& displayName)
{
    ThrowNotAvailable("ForgetMountPoint");
}

int32_t CKestrumDataImpl::GetMountPointRoot(KestrumPathBuffer* rootFolder)
{
    if (!rootFolder)
        return kBadParameter;
    ThrowNotAvailable("GetMountPointRoot");
}

int32_t CKestrumDataImpl::SetMountPointRoot(const TextArg& rootFolder)
{
    if (rootFolder.IsNull())
        return kBadParameter;
    ThrowNotAvailable("SetMountPointRoot");
}

Handle32 CKestrumDataImpl::EnumerateMountPoints()
{
    ThrowNotAvailable("EnumerateMountPoints");
}

int32_t CKestrumDataImpl::GetMountPointInfo(Handle32 enumeration, int32_t index, const char** name, KestrumPathBuffer* folder, const char** urlList)
{
    ThrowNotAvailable("GetMountPointInfo");
}

int32_t CKestrumDataImpl::GetMountCount(Handle32 enumeration)
{
    ThrowNotAvailable("GetMountCount");
}

void CKestrumDataImpl::ReleaseMountEnumeration(Handle32 enumeration)
{
    ThrowNotAvailable("ReleaseMountEnumeration");
}

int32_t CKestrumDataImpl::GetDatabaseUID(const TextArg& url, const char** identifier)
{
    if (url.IsNull() || !identifier)
        return kBadParameter;
    ThrowNotAvailable("GetDatabaseUID");
}

} // namespace kestrum
