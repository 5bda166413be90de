/*
 * Keeps the records of one mount point in a CRecordStore and tells whether a local file still
 * matches the server version recorded for it. The constructor opens the store and then loads or
 * creates the record that holds the database UID; if either step fails the object counts as closed
 * and its operations answer kDatabaseFailure. The setters share Update, which changes just the
 * fields its caller names, and GetState compares the stored size, time and digest with the file on
 * disk.
 */
#include "Workgroup/Kestrum/replica/CReplicaDB.h"

#include "Workgroup/Kestrum/replica/LocalFile.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/settings/Uuid.h"

namespace kestrum {

// The UID record is found by these exact bytes. With a different key an existing database would
// look new, and LoadDatabaseUID would give it a second UID.
const std::string& CReplicaDB::DatabaseUIDKey()
{
    static const std::string key = std::string("::DatabaseUIDKey/\\8b4f9f4b-a42e-11d5-8dab-be2f86957fae/\\") +
                                   "\xA2\xA2\xA2\xA2\xA3\xA3\xA3\xA3\xB5\xB5\xB5\xB5" + "/\\DatabaseUIDKey::";
    return key;
}

CReplicaDB::CReplicaDB(const std::string& folder, std::unique_ptr<CRecordStore> store)
    : m_store(store ? std::move(store) : std::make_unique<CIsamRecordStore>())
{
    m_isOpen = m_store->Open(folder);
    if (LoadDatabaseUID() != kOK)
        m_isOpen = false;
}

// The UID travels in the lockOwner field of an ordinary record. A miss makes a new UID; other
// store errors are passed on, and the constructor then marks the database closed.
int32_t CReplicaDB::LoadDatabaseUID()
{
    m_databaseUID.clear();
    if (!m_isOpen)
        return kDatabaseFailure;
    ReplicaRecord record;
    int32_t rc = m_store->Find(DatabaseUIDKey(), record);
    if (rc == kOK) {
        m_databaseUID = record.lockOwner;
        return kOK;
    }
    if (rc != kNotUnderControl)
        return rc;
    ReplicaRecord fresh;
    fresh.key = DatabaseUIDKey();
    fresh.lockOwner = "MountID:" + Uuid().ToString();
    rc = m_store->Store(fresh);
    // Taken over only once stored, so a UID that would be lost on the next open is not handed out.
    if (rc == kOK)
        m_databaseUID = fresh.lockOwner;
    return rc;
}

int32_t CReplicaDB::Refuse(const std::string& key) const
{
    if (!m_isOpen)
        return kDatabaseFailure;
    return key.empty() ? kIllegalURL : kOK;
}

// Read, change, write back: fields that the change leaves alone keep their stored values. On a
// miss the record is created, even by a call that just clears a lock. The key is not set here, so
// the store's Find must leave it in the record on a miss too.
template <class Change>
int32_t CReplicaDB::Update(const std::string& key, Change change)
{
    if (int32_t refused = Refuse(key))
        return refused;
    ReplicaRecord record;
    const int32_t rc = m_store->Find(key, record);
    if (rc == kOK) {
        change(record);
        return m_store->Rewrite(record);
    }
    if (rc == kNotUnderControl) {
        change(record);
        return m_store->Store(record);
    }
    return rc;
}

int32_t CReplicaDB::SetLockInfo(const std::string& key, const std::string& lockToken, const std::string& lockOwner)
{
    return Update(key, [&](ReplicaRecord& r) {
        r.lockToken = lockToken;
        r.lockOwner = lockToken.empty() ? std::string() : lockOwner;
    });
}

int32_t CReplicaDB::SetETagMD5(const std::string& key, const std::string& localPath, const std::string& etag,
                               const std::array<uint8_t, 16>& digest)
{
    // Update checks this again, but a closed database or an empty key has to be reported before
    // the file is looked at.
    if (int32_t refused = Refuse(key))
        return refused;
    LocalFileStatistics stats;
    if (int32_t rc = ReadLocalFileStatistics(localPath, stats))
        return rc;
    return Update(key, [&](ReplicaRecord& r) {
        r.etag = etag;
        r.contentDigest = digest;
        r.fileTime = stats.lastWriteTime;
        r.fileSize = stats.size;
        // A missing file is recorded, not refused; GetState then reports the replica as unmodified
        // until the record is renewed.
        r.noLocalFile = stats.missing;
        r.metadataChanged = false;
    });
}

int32_t CReplicaDB::SetMetadataChanged(const std::string& key, const std::string& localPath)
{
    if (int32_t refused = Refuse(key))
        return refused;
    LocalFileStatistics stats;
    if (ReadLocalFileStatistics(localPath, stats) != kOK || stats.missing)
        return kFileOpenFailure;
    return Update(key, [&](ReplicaRecord& r) {
        r.fileTime = stats.lastWriteTime;
        r.fileSize = stats.size;
        r.metadataChanged = true;
        // The size and time above now describe a real file, so GetState may compare with them
        // again.
        r.noLocalFile = false;
    });
}

int32_t CReplicaDB::GetState(const std::string& key, const std::string& localPath, ReplicaState& state,
                             bool wantModified)
{
    state = ReplicaState{};
    m_current = ReplicaRecord{};
    if (int32_t refused = Refuse(key))
        return refused;
    LocalFileStatistics stats;
    // An entry that cannot be read counts as present, with size and time zero.
    const bool statsRead = ReadLocalFileStatistics(localPath, stats) == kOK;
    state.localFileExists = !statsRead || !stats.missing;
    const int32_t rc = m_store->Find(key, m_current);
    if (rc == kNotUnderControl) {
        // Find may have written into m_current, so it is emptied again; state keeps its defaults
        // apart from localFileExists.
        m_current = ReplicaRecord{};
        return kOK;
    }
    if (rc != kOK)
        return rc;
    state.metadataChanged = m_current.metadataChanged;
    state.etag = m_current.etag;
    state.lockToken = m_current.lockToken;
    state.lockOwner = m_current.lockOwner;
    state.digest = m_current.contentDigest;
    // Cheapest test first: a different size settles it, equal size and time mean unmodified, and
    // the file is digested only when the time alone differs. A zero digest or an unreadable file
    // then counts as modified.
    if (wantModified && !m_current.noLocalFile) {
        if (stats.size != m_current.fileSize) {
            state.modified = true;
        } else if (stats.lastWriteTime != m_current.fileTime) {
            // Touched: only the content can tell.
            std::array<uint8_t, 16> local{};
            state.modified = m_current.contentDigest == std::array<uint8_t, 16>{} ||
                             !ComputeLocalFileDigest(localPath, local) || local != m_current.contentDigest;
        }
    }
    return kOK;
}

int32_t CReplicaDB::DeleteRecord(const std::string& key)
{
    if (int32_t refused = Refuse(key))
        return refused;
    ReplicaRecord record;
    const int32_t rc = m_store->Find(key, record);
    // Delete takes no key and relies on the Find just before it.
    return rc == kOK ? m_store->Delete() : rc;
}

int32_t CReplicaDB::GetDatabaseUID(std::string& uid) const
{
    if (!m_isOpen)
        return kDatabaseFailure;
    uid = m_databaseUID;
    return kOK;
}

} // namespace kestrum
