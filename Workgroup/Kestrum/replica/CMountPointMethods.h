// The mount-point methods that both broker objects offer, the replica
// database (KestrumDataInterface) and the replica manager
// (KestrumInterface): naming, forgetting and enumerating mount points and
// the mount-point root, over the list of one CReplicaData. Text outs point
// into strings this object owns, valid until the same method runs again.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumTypes.h"
#include "Workgroup/Kestrum/replica/CReplicaData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

class CMountPointMethods {
public:
    virtual ~CMountPointMethods() = default;

    int32_t NameMountPoint(const TextArg& displayName, const TextArg& mountFolder);
    int32_t Unmount(const TextArg& url);
    int32_t ForgetMountPoint(const TextArg& displayName);
    int32_t GetMountPointRoot(KestrumPathBuffer* rootFolder);
    int32_t SetMountPointRoot(const TextArg& rootFolder);
    Handle32 EnumerateMountPoints();
    int32_t GetMountPointInfo(Handle32 enumeration, int32_t index, const char** name, KestrumPathBuffer* folder,
                              const char** urlList);
    int32_t GetMountCount(Handle32 enumeration);
    void ReleaseMountEnumeration(Handle32 enumeration);

protected:
    // The data whose mount-point list the methods work on.
    virtual CReplicaData& MountPointData() = 0;

private:
    struct Enumeration {
        Handle32 handle;
        std::string urlList;
    };

    std::string m_mountName;
    std::vector<Enumeration> m_enumerations;
    Handle32 m_nextEnumeration = 1;
};

} // namespace kestrum
