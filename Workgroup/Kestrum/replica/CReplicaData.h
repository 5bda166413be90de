// The replica database as the replica manager uses it, with text objects in
// and out: where a server URL lives locally (mount point, local path, record
// key), what is recorded about its replica (through the CReplicaDB of its
// mount point, opened on demand), and the mount points themselves.
//
// A URL is decoded once (all escapes but "%2F") and the part below its
// mount URL becomes folders and a file name under the mount folder. A
// segment that decodes to ".", "..", or holds a path separator, a drive
// colon or a NUL is refused (-6666): nothing is ever placed outside the
// mount folder. Results are Kestrum result codes; outputs are meaningful
// only when the result is 0.
#pragma once

#include "Workgroup/Kestrum/replica/CMountPointList.h"
#include "Workgroup/Kestrum/replica/CReplicaDB.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

inline constexpr size_t kMountFolderNameLength = 28;

struct UrlSplit {
    std::string scheme;
    std::string host;
    std::string path;
};
// Scheme before the first "://" (not empty), host up to the next "/" (not
// empty), path after it.
bool SplitURL(const std::string& url, UrlSplit& split);
// A replica folder name for a host: its first DNS label, or a numeric address
// whole, with "_" and the port appended; false for anything else.
bool FolderNameFromHost(const std::string& host, std::string& name);

class CReplicaData {
public:
    CReplicaData();
    CReplicaData(const CReplicaData&) = delete;
    CReplicaData& operator=(const CReplicaData&) = delete;

    [[nodiscard]] int32_t MountPointAndPath(const std::string& url, std::string& mountFolder, std::string& localPath,
                                            std::string& mountUrl, std::string& relativePath);
    [[nodiscard]] int32_t MountCollection(const std::string& url, const std::string& folder);
    [[nodiscard]] int32_t MountNamed(const std::string& url, const std::string& name);
    [[nodiscard]] int32_t SuggestMountPoint(const std::string& url, std::string& folder, std::string& mountUrl);
    [[nodiscard]] int32_t MatchMountPoint(const std::string& localPath, std::string& mountUrl,
                                          std::string& relativeUrl);

    [[nodiscard]] int32_t SetLockInfo(const std::string& url, const std::string& lockToken,
                                      const std::string& lockOwner);
    [[nodiscard]] int32_t SetETagMD5(const std::string& url, const std::string& etag,
                                     const std::array<uint8_t, 16>& digest);
    [[nodiscard]] int32_t SetMetadataChanged(const std::string& url);
    // The one state read behind the lock, entity-tag and modification queries.
    [[nodiscard]] int32_t ReplicaState(const std::string& url, kestrum::ReplicaState& state);
    [[nodiscard]] int32_t DeleteOldRecord(const std::string& url);
    [[nodiscard]] int32_t GetDatabaseUID(const std::string& url, std::string& uid);

    CMountPointList& MountPoints() { return m_mountPoints; }

private:
    int32_t OpenDatabaseFor(const std::string& url, std::string& key, std::string& localPath);
    int32_t LocalName(const std::string& segment, std::string& name) const;
    int32_t UniqueFolderUnderRoot(const std::string& name, size_t maxLength, std::string& folder,
                                  int32_t noRootCode);

    bool m_urlCacheValid = false;
    CMountPointList m_mountPoints;
    std::string m_cachedUrl;
    std::string m_cachedMountUrl;
    std::string m_cachedKey;
    std::string m_cachedPath;
    std::string m_cachedFolder;
    std::string m_databaseFolder;
    std::unique_ptr<CReplicaDB> m_database;
};

} // namespace kestrum
