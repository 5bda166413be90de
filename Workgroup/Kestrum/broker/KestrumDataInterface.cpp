// KestrumDataInterface: the replica database's 26 methods. Procedure names
// are "KestrumData" + method + "Proc", except the constructor and destructor.
// Database objects come from the ordinary allocator.
#include "Workgroup/Kestrum/broker/KestrumInterfaces.h"

#include "Workgroup/Kestrum/broker/KestrumThunk.h"
#include "Workgroup/Kestrum/replica/CKestrumDataImpl.h"

namespace kestrum {

namespace {

Handle32 NewKestrumData() noexcept
{
    return Guarded<0>([] { return NewKestrumObjectOf<CKestrumDataImpl>(KestrumAllocation::Ordinary); });
}

void DeleteKestrumData(Handle32 handle) noexcept
{
    Guarded<0>([&] {
        ResolveKestrumObject<CKestrumDataImpl>(handle);
        ReleaseKestrumObject(handle);
    });
}

using D = CKestrumDataImpl;

const WrenloMethodTriple kMethods[] = {
    {"NewKestrumData", "NewKestrumDataProc", AsProc(&NewKestrumData)},
    {"DeleteKestrumData", "DeleteKestrumDataProc", AsProc(&DeleteKestrumData)},
    {"AddRef", "KestrumDataAddRefProc", AsProc(&KestrumObjectAddRef)},
    {"MountPointAndPath", "KestrumDataMountPointAndPathProc", AsProc(Thunk<&D::MountPointAndPath>)},
    {"MountCollection", "KestrumDataMountCollectionProc", AsProc(Thunk<&D::MountCollection>)},
    {"MountNamed", "KestrumDataMountNamedProc", AsProc(Thunk<&D::MountNamed>)},
    {"SuggestMountPoint", "KestrumDataSuggestMountPointProc", AsProc(Thunk<&D::SuggestMountPoint>)},
    {"MatchMountPoint", "KestrumDataMatchMountPointProc", AsProc(Thunk<&D::MatchMountPoint>)},
    {"SetLockInfo", "KestrumDataSetLockInfoProc", AsProc(Thunk<&D::SetLockInfo>)},
    {"GetLockInfo", "KestrumDataGetLockInfoProc", AsProc(Thunk<&D::GetLockInfo>)},
    {"SetETagMD5", "KestrumDataSetETagMD5Proc", AsProc(Thunk<&D::SetETagMD5>)},
    {"GetETagMD5", "KestrumDataGetETagMD5Proc", AsProc(Thunk<&D::GetETagMD5>)},
    {"GetModificationState", "KestrumDataGetModificationStateProc", AsProc(Thunk<&D::GetModificationState>)},
    {"SetMetadataChanged", "KestrumDataSetMetadataChangedProc", AsProc(Thunk<&D::SetMetadataChanged>)},
    {"ReplicaState", "KestrumDataReplicaStateProc", AsProc(Thunk<&D::ReplicaState>)},
    {"DeleteOldRecord", "KestrumDataDeleteOldRecordProc", AsProc(Thunk<&D::DeleteOldRecord>)},
    {"NameMountPoint", "KestrumDataNameMountPointProc", AsProc(Thunk<&D::NameMountPoint, kThunkFailure, D>)},
    {"Unmount", "KestrumDataUnmountProc", AsProc(Thunk<&D::Unmount, kThunkFailure, D>)},
    {"ForgetMountPoint", "KestrumDataForgetMountPointProc", AsProc(Thunk<&D::ForgetMountPoint, kThunkFailure, D>)},
    {"GetMountPointRoot", "KestrumDataGetMountPointRootProc", AsProc(Thunk<&D::GetMountPointRoot, kThunkFailure, D>)},
    {"SetMountPointRoot", "KestrumDataSetMountPointRootProc", AsProc(Thunk<&D::SetMountPointRoot, kThunkFailure, D>)},
    {"EnumerateMountPoints", "KestrumDataEnumerateMountPointsProc", AsProc(Thunk<&D::EnumerateMountPoints, kThunkFailure, D>)},
    {"GetMountPointInfo", "KestrumDataGetMountPointInfoProc", AsProc(Thunk<&D::GetMountPointInfo, 0, D>)},
    {"GetMountCount", "KestrumDataGetMountCountProc", AsProc(Thunk<&D::GetMountCount, 0, D>)},
    {"ReleaseMountEnumeration", "KestrumDataReleaseMountEnumerationProc", AsProc(Thunk<&D::ReleaseMountEnumeration, kThunkFailure, D>)},
    {"GetDatabaseUID", "KestrumDataGetDatabaseUIDProc", AsProc(Thunk<&D::GetDatabaseUID>)},
};

static_assert(std::size(kMethods) == 26);

} // namespace

std::span<const WrenloMethodTriple> KestrumDataInterfaceMethods() { return kMethods; }

} // namespace kestrum
