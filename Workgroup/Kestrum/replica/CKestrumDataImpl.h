// The replica database object: mount points, replica records, locks and
// digests, reached through the broker's KestrumDataInterface (and owned
// privately by each replica manager). Operations answer Kestrum result codes
// and raise exceptions for anything else; the broker thunks clear the outs
// before the call. Text outs point into strings the object owns.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumTypes.h"
#include "Workgroup/Kestrum/replica/CMountPointMethods.h"
#include "Workgroup/Kestrum/replica/CReplicaData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

// The mount-point methods come from CMountPointMethods.
class CKestrumDataImpl : public CMountPointMethods {
public:
    CKestrumDataImpl();

    int32_t MountPointAndPath(const TextArg& url, KestrumPathBuffer* mountFolder, KestrumPathBuffer* replicaPath,
                              const char** mountPointURL, const char** relativePath);
    int32_t MountCollection(const TextArg& url, const TextArg& localFolder);
    int32_t MountNamed(const TextArg& url, const TextArg& name);
    int32_t SuggestMountPoint(const TextArg& url, KestrumPathBuffer* folder, const char** mountPointURL);
    int32_t MatchMountPoint(const TextArg& localPath, const char** mountPointURL, const char** relativePath);
    int32_t SetLockInfo(const TextArg& url, const TextArg& lockToken, const TextArg& lockOwner);
    int32_t GetLockInfo(const TextArg& url, const char** lockToken, const char** lockOwner);
    int32_t SetETagMD5(const TextArg& url, const TextArg& etag, const uint8_t* digest);
    // The digest out is not cleared: it keeps its bytes when no record answers.
    int32_t GetETagMD5(const TextArg& url, const char** etag, uint8_t* digest);
    int32_t GetModificationState(const TextArg& url, KestrumFlag* modified, KestrumFlag* metadataChanged);
    int32_t SetMetadataChanged(const TextArg& url);
    int32_t ReplicaState(const TextArg& url, KestrumFlag* localFileExists, const char** etag, KestrumDigest* digest,
                         KestrumFlag* modified, KestrumFlag* metadataChanged, const char** lockToken,
                         const char** lockOwner);
    int32_t DeleteOldRecord(const TextArg& url);
    int32_t GetDatabaseUID(const TextArg& url, const char** identifier);

    // The same operations with text objects, for the replica manager.
    CReplicaData& Data() { return m_data; }

private:
    CReplicaData& MountPointData() override { return m_data; }
    int32_t ReadState(const TextArg& url);

    CReplicaData m_data;
    std::string m_mountUrl, m_relativePath;
    std::string m_suggestedUrl;
    std::string m_matchedUrl, m_matchedRelativePath;
    std::string m_lockToken, m_lockOwner;
    std::string m_etag;
    kestrum::ReplicaState m_state;
    std::string m_stateEtag, m_stateLockToken, m_stateLockOwner;
    std::string m_databaseUID;
};

} // namespace kestrum
