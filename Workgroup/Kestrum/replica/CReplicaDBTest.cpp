/*
 * Tests CReplicaDB against real files in a temporary folder: the lasting database UID, the state
 * of unknown keys, the separation of lock and version fields, the rules for "modified", and the
 * refusals of a closed database. Most cases record a version with SetETagMD5, change the file or
 * its time, and read the outcome back through GetState.
 */
#include "Workgroup/Kestrum/replica/CReplicaDB.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace kestrum {
namespace {

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// database looks at it.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Sets access and modification time to a whole second, so the tests do not depend on the clock or
// on how finely the file system keeps time. A failed assertion here leaves this helper, not the
// calling test.
void SetTime(const std::string& path, time_t seconds)
{
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

const std::array<uint8_t, 16> kDigestOfHello = {0x5d, 0x41, 0x40, 0x2a, 0xbc, 0x4b, 0x2a, 0x76,
                                                0xb9, 0x71, 0x9d, 0x91, 0x10, 0x17, 0xc5, 0x92}; // MD5("hello")

// GoogleTest builds a new fixture for each test. m_file is made from m_dir and must be declared
// after it; the file itself does not exist until a test writes it.
class CReplicaDBTest : public ::testing::Test {
protected:
    TestFolder m_dir{"replicadb"};
    std::string m_file = m_dir / "doc.txt";
};

TEST_F(CReplicaDBTest, DatabaseUidIsMadeOnceAndKept)
{
    std::string first;
    {
        CReplicaDB db(m_dir.Path());
        ASSERT_TRUE(db.IsOpen());
        ASSERT_EQ(db.GetDatabaseUID(first), kOK);
    }
    // "MountID:" has 8 characters and the UUID text 36. Index 14 within a UUID is its version
    // digit, so the '1' checked below means a time-based UUID.
    ASSERT_EQ(first.size(), 8u + 36u);
    EXPECT_EQ(first.substr(0, 8), "MountID:");
    EXPECT_EQ(first[8 + 14], '1');
    EXPECT_EQ(CReplicaDB::DatabaseUIDKey().size(), 86u);

    // The first database went out of scope above, so this one must read the UID back from disk.
    CReplicaDB again(m_dir.Path());
    std::string second;
    ASSERT_EQ(again.GetDatabaseUID(second), kOK);
    EXPECT_EQ(second, first);
    TestFolder other("replicadb-other");
    CReplicaDB elsewhere(other.Path());
    ASSERT_EQ(elsewhere.GetDatabaseUID(second), kOK);
    EXPECT_NE(second, first);
}

TEST_F(CReplicaDBTest, StateOfAKeyWithoutRecord)
{
    CReplicaDB db(m_dir.Path());
    ReplicaState state;
    ASSERT_EQ(db.GetState("doc.txt", m_file, state), kOK);
    EXPECT_FALSE(state.localFileExists);
    Write(m_file, "hello");
    // Stale values show that GetState resets the whole state even when it finds no record.
    state.etag = "stale";
    state.modified = true;
    ASSERT_EQ(db.GetState("doc.txt", m_file, state), kOK);
    EXPECT_TRUE(state.localFileExists);
    EXPECT_EQ(state.etag, "");
    EXPECT_EQ(state.digest, (std::array<uint8_t, 16>{}));
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(db.DeleteRecord("doc.txt"), kNotUnderControl);
    EXPECT_EQ(db.GetState("", m_file, state), kIllegalURL);
    EXPECT_EQ(db.SetLockInfo("", "t", "o"), kIllegalURL);
}

// Each setter must leave the other's fields alone: a new entity tag keeps the lock, and clearing
// the lock keeps the entity tag.
TEST_F(CReplicaDBTest, LockAndVersionFieldsAreKeptApart)
{
    CReplicaDB db(m_dir.Path());
    Write(m_file, "hello");
    ASSERT_EQ(db.SetETagMD5("a/doc.txt", m_file, "\"v1\"", kDigestOfHello), kOK);
    ReplicaState state;
    ASSERT_EQ(db.GetState("a/doc.txt", m_file, state), kOK);
    EXPECT_EQ(state.etag, "\"v1\"");
    EXPECT_EQ(state.digest, kDigestOfHello);
    EXPECT_EQ(state.lockToken, "");
    EXPECT_FALSE(state.modified);

    ASSERT_EQ(db.SetLockInfo("a/doc.txt", "opaquelocktoken:x", "owner text"), kOK);
    ASSERT_EQ(db.SetETagMD5("a/doc.txt", m_file, "\"v2\"", kDigestOfHello), kOK);
    ASSERT_EQ(db.GetState("a/doc.txt", m_file, state), kOK);
    EXPECT_EQ(state.etag, "\"v2\"");
    EXPECT_EQ(state.lockToken, "opaquelocktoken:x");
    EXPECT_EQ(state.lockOwner, "owner text");

    // The owner text is passed on purpose: with an empty token it must be dropped, not stored.
    ASSERT_EQ(db.SetLockInfo("a/doc.txt", "", "owner text"), kOK);
    ASSERT_EQ(db.GetState("a/doc.txt", m_file, state), kOK);
    EXPECT_EQ(state.lockToken, "");
    EXPECT_EQ(state.lockOwner, "");
    EXPECT_EQ(state.etag, "\"v2\"");

    ASSERT_EQ(db.DeleteRecord("a/doc.txt"), kOK);
    ASSERT_EQ(db.GetState("a/doc.txt", m_file, state), kOK);
    EXPECT_EQ(state.etag, "");
}

TEST_F(CReplicaDBTest, ModifiedComparesSizeThenTimeThenContent)
{
    CReplicaDB db(m_dir.Path());
    auto modified = [&](const std::string& key) {
        ReplicaState state;
        EXPECT_EQ(db.GetState(key, m_file, state), kOK);
        return state.modified;
    };
    Write(m_file, "hello");
    SetTime(m_file, 1000000);
    ASSERT_EQ(db.SetETagMD5("k", m_file, "e", kDigestOfHello), kOK);
    // Same file, but an all-zero digest, which GetState treats as no digest at all.
    ASSERT_EQ(db.SetETagMD5("zero", m_file, "e", {}), kOK);
    EXPECT_FALSE(modified("k"));
    // Size is still 5 but the time is no longer 1000000, so the digest decides: equal for "k",
    // nothing to compare for "zero".
    SetTime(m_file, 2000000); // touched, same content
    EXPECT_FALSE(modified("k"));
    EXPECT_TRUE(modified("zero")); // no digest to compare with
    Write(m_file, "HELLO"); // same size, new content
    SetTime(m_file, 2000000);
    EXPECT_TRUE(modified("k"));
    // 6 bytes against the recorded 5: the size alone settles it, whatever the time.
    Write(m_file, "hello!");
    EXPECT_TRUE(modified("k"));

    // Recorded while the file was missing: never modified until recorded again.
    const std::string absent = m_dir / "absent.txt";
    ASSERT_EQ(db.SetETagMD5("new", absent, "e", kDigestOfHello), kOK);
    Write(absent, "something else");
    ReplicaState state;
    ASSERT_EQ(db.GetState("new", absent, state), kOK);
    EXPECT_TRUE(state.localFileExists);
    EXPECT_FALSE(state.modified);
}

TEST_F(CReplicaDBTest, MetadataChangeRecordsTheFileAndKeepsTheVersion)
{
    CReplicaDB db(m_dir.Path());
    // Refused before a record is written, because there is no file whose size and time could be
    // stored.
    EXPECT_EQ(db.SetMetadataChanged("doc.txt", m_file), kFileOpenFailure);
    Write(m_file, "hello");
    // Recording under a path that does not exist sets noLocalFile. SetMetadataChanged has to clear
    // it, or the longer text written below would go unnoticed.
    ASSERT_EQ(db.SetETagMD5("doc.txt", m_dir / "gone", "\"v1\"", kDigestOfHello), kOK);
    ASSERT_EQ(db.SetMetadataChanged("doc.txt", m_file), kOK);
    ReplicaState state;
    ASSERT_EQ(db.GetState("doc.txt", m_file, state), kOK);
    EXPECT_TRUE(state.metadataChanged);
    EXPECT_EQ(state.etag, "\"v1\"");
    EXPECT_FALSE(state.modified); // size and time were recorded just now
    Write(m_file, "hello, world");
    ASSERT_EQ(db.GetState("doc.txt", m_file, state), kOK);
    EXPECT_TRUE(state.modified); // no longer a missing-file record
    // Recording a new server version ends the pending metadata change.
    ASSERT_EQ(db.SetETagMD5("doc.txt", m_file, "\"v2\"", kDigestOfHello), kOK);
    ASSERT_EQ(db.GetState("doc.txt", m_file, state), kOK);
    EXPECT_FALSE(state.metadataChanged);
}

// A store that opens but cannot write.
class ReadOnlyStore : public CRecordStore {
public:
    bool Open(const std::string&) override { return true; }
    // Reports a miss for every key, which sends LoadDatabaseUID on to Store, where it fails. The
    // key is filled in because Update stores the record as Find left it.
    int Find(const std::string& key, ReplicaRecord& r) override
    {
        r.key = key;
        return kNotUnderControl;
    }
    int Rewrite(const ReplicaRecord&) override { return kDatabaseFailure; }
    int Store(const ReplicaRecord&) override { return kDatabaseFailure; }
    int Delete() override { return kDatabaseFailure; }
};

// A UID that cannot be stored must close the database, though the store itself opened. m_file does
// not exist here, so the answer of SetMetadataChanged also shows that the closed state is checked
// before the file.
TEST_F(CReplicaDBTest, AnUnwritableUidLeavesTheDatabaseClosed)
{
    CReplicaDB db(m_dir.Path(), std::make_unique<ReadOnlyStore>());
    EXPECT_FALSE(db.IsOpen());
    std::string uid = "x";
    ReplicaState state;
    EXPECT_EQ(db.GetDatabaseUID(uid), kDatabaseFailure);
    EXPECT_EQ(db.GetState("k", m_file, state), kDatabaseFailure);
    EXPECT_EQ(db.SetLockInfo("k", "t", "o"), kDatabaseFailure);
    EXPECT_EQ(db.SetETagMD5("k", m_file, "e", {}), kDatabaseFailure);
    EXPECT_EQ(db.SetMetadataChanged("k", m_file), kDatabaseFailure);
    EXPECT_EQ(db.DeleteRecord("k"), kDatabaseFailure);
    // Uses the default store on a folder that was not created, so opening itself fails.
    CReplicaDB missing(m_dir / "no-such-folder");
    EXPECT_FALSE(missing.IsOpen());
}

} // namespace
} // namespace kestrum
