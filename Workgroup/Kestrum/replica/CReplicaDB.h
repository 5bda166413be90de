// The replica database of one mount point: one record per replica (its lock,
// the entity tag and digest of the server version it was made from, the size
// and time of the local file then) and one record naming the database.
// Operations answer Kestrum result codes; every one but the destructor
// answers -6661 while the database is not open.
#pragma once

#include "Workgroup/Kestrum/replica/RecordStore.h"

#include <array>
#include <memory>
#include <string>

namespace kestrum {

struct ReplicaState {
    bool localFileExists = false;
    std::string etag;
    std::array<uint8_t, 16> digest{};
    bool modified = false;
    bool metadataChanged = false;
    std::string lockToken;
    std::string lockOwner;
};

class CReplicaDB {
public:
    // Opens the database of the replica folder; a new database gets its UID.
    explicit CReplicaDB(const std::string& folder, std::unique_ptr<CRecordStore> store = nullptr);
    CReplicaDB(const CReplicaDB&) = delete;
    CReplicaDB& operator=(const CReplicaDB&) = delete;

    bool IsOpen() const { return m_isOpen; }

    // An empty token clears the lock, owner included.
    [[nodiscard]] int32_t SetLockInfo(const std::string& key, const std::string& lockToken,
                                      const std::string& lockOwner);
    [[nodiscard]] int32_t SetETagMD5(const std::string& key, const std::string& localPath, const std::string& etag,
                                     const std::array<uint8_t, 16>& digest);
    // -6654 when the local file is missing.
    [[nodiscard]] int32_t SetMetadataChanged(const std::string& key, const std::string& localPath);
    // 0 also when no record has the key (the state then says so: empty texts,
    // zero digest, not modified). `modified` is computed only when asked for.
    [[nodiscard]] int32_t GetState(const std::string& key, const std::string& localPath, ReplicaState& state,
                                   bool wantModified = true);
    // 0, 20 when no record has the key.
    [[nodiscard]] int32_t DeleteRecord(const std::string& key);
    [[nodiscard]] int32_t GetDatabaseUID(std::string& uid) const;

    // The key of the record that names the database.
    static const std::string& DatabaseUIDKey();

private:
    int32_t LoadDatabaseUID();
    // -6661 while closed, -6666 for an empty key, else 0.
    int32_t Refuse(const std::string& key) const;
    template <class Change>
    int32_t Update(const std::string& key, Change change);

    bool m_isOpen = false;
    std::unique_ptr<CRecordStore> m_store;
    ReplicaRecord m_current;
    std::string m_databaseUID;
};

} // namespace kestrum
