#include "Workgroup/Kestrum/replica/RecordStore.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrum {
namespace {

ReplicaRecord Sample(const std::string& key)
{
    ReplicaRecord r;
    r.key = key;
    r.lockToken = "opaquelocktoken:1";
    r.lockOwner = "owner";
    r.etag = "\"e1\"";
    for (size_t i = 0; i < r.contentDigest.size(); ++i)
        r.contentDigest[i] = static_cast<uint8_t>(0xA0 + i);
    r.fileTime = 0x0123456789ABCDEFull;
    r.fileSize = 0x0000000500000007ull;
    r.metadataChanged = true;
    return r;
}

TEST(IsamImage, FixedPartAndTextsFollowTheRecordLayout)
{
    IsamRecord image;
    ASSERT_EQ(ToIsamRecord(Sample("a/b.txt"), image), 0);
    std::vector<uint8_t> bytes = Pack(image);
    // 176 fixed bytes, an absent key head, then the three texts.
    ASSERT_EQ(bytes.size(), 176u + 1 + 18 + 6 + 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[4])), "a/b.txt");
    EXPECT_EQ(bytes[4 + 7], 0);
    EXPECT_EQ(bytes[132], 0xA0);
    EXPECT_EQ(bytes[147], 0xAF);
    const uint8_t time[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 148, bytes.begin() + 156), std::vector<uint8_t>(time, time + 8));
    const uint8_t size[8] = {7, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 156, bytes.begin() + 164), std::vector<uint8_t>(size, size + 8));
    EXPECT_EQ(bytes[164], 1);
    EXPECT_EQ(bytes[165], 0);
    for (size_t i : {0, 1, 2, 3, 166, 175})
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[176], 0); // no key head
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[177])), "opaquelocktoken:1");
    EXPECT_EQ(bytes.back(), 0);

    IsamRecord back;
    ASSERT_TRUE(Unpack(bytes, back));
    ReplicaRecord r;
    FromIsamRecord(back, r);
    EXPECT_EQ(r, Sample("a/b.txt"));
    EXPECT_FALSE(Unpack(std::span(bytes).first(bytes.size() - 1), back)); // last text unterminated
}

TEST(IsamImage, KeyRules)
{
    struct Case {
        size_t length;
        size_t head;
    };
    for (Case c : {Case{1, 0}, Case{127, 0}, Case{128, 1}, Case{300, 173}, Case{32767, 32640}}) {
        SCOPED_TRACE(c.length);
        std::string key(c.length, 'k');
        key.front() = 'F';
        key.back() = 'L';
        ReplicaRecord r;
        r.key = key;
        IsamRecord image;
        ASSERT_EQ(ToIsamRecord(r, image), 0);
        EXPECT_EQ(image.KeyField(), key.substr(c.head));
        EXPECT_EQ(image.texts[kKeyHead].value_or(""), key.substr(0, c.head));
        ReplicaRecord back;
        FromIsamRecord(image, back);
        EXPECT_EQ(back.key, key);
    }
    for (std::string bad : {std::string(), std::string(32768, 'k'), std::string(65537, 'k'), std::string("a\0b", 3)}) {
        ReplicaRecord r;
        r.key = bad;
        IsamRecord image;
        EXPECT_EQ(ToIsamRecord(r, image), kIllegalURL) << bad.size();
    }
}

class RecordStoreTest : public ::testing::Test {
protected:
    TestFolder m_dir{"records"};
};

TEST_F(RecordStoreTest, LongKeysSharingTheirTailAreDistinctRecords)
{
    const std::string tail(127, 't');
    const std::string keys[] = {tail, "x" + tail, "yy" + tail, "x/" + tail};
    {
        CIsamRecordStore store;
        ASSERT_TRUE(store.Open(m_dir.Path()));
        for (const std::string& k : keys) {
            ReplicaRecord r = Sample(k);
            r.etag = "etag of " + k.substr(0, 3);
            ASSERT_EQ(store.Store(r), 0);
        }
    }
    // Stable across close and reopen: every key finds its own record.
    CIsamRecordStore store;
    ASSERT_TRUE(store.Open(m_dir.Path()));
    for (const std::string& k : keys) {
        SCOPED_TRACE(k.substr(0, 3));
        ReplicaRecord r;
        ASSERT_EQ(store.Find(k, r), 0);
        EXPECT_EQ(r.key, k);
        EXPECT_EQ(r.etag, "etag of " + k.substr(0, 3));
    }
    ReplicaRecord r = Sample("z");
    EXPECT_EQ(store.Find("z" + tail, r), kNotUnderControl);
    EXPECT_EQ(r.key, "z" + tail);
    EXPECT_EQ(r.etag, "\"e1\""); // left as it was
}

TEST_F(RecordStoreTest, StoreRewritesAndDeleteRemovesTheRecordFound)
{
    CIsamRecordStore store;
    ASSERT_TRUE(store.Open(m_dir.Path()));
    ReplicaRecord r = Sample("doc.indd");
    ASSERT_EQ(store.Store(r), 0);
    r.etag = "\"e2\"";
    r.lockToken.clear();
    ASSERT_EQ(store.Store(r), 0);

    ReplicaRecord found;
    ASSERT_EQ(store.Find("doc.indd", found), 0);
    EXPECT_EQ(found, r);
    found.fileSize = 99;
    ASSERT_EQ(store.Rewrite(found), 0);
    ASSERT_EQ(store.Find("doc.indd", r), 0);
    EXPECT_EQ(r.fileSize, 99u);
    ASSERT_EQ(store.Delete(), 0);
    EXPECT_EQ(store.Find("doc.indd", r), kNotUnderControl);
    EXPECT_EQ(store.Delete(), kDatabaseFailure); // nothing current
    EXPECT_EQ(store.Find("", r), kIllegalURL);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir.Path() + "/workflow_database.sys").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM isam_record", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(RecordStoreTest, NinetyNineStoresAtOnce)
{
    std::vector<std::unique_ptr<CIsamRecordStore>> stores;
    for (int i = 0; i < kStoreSlots; ++i) {
        stores.push_back(std::make_unique<CIsamRecordStore>());
        ASSERT_TRUE(stores.back()->Open(m_dir.Path())) << i;
    }
    CIsamFile hundredth;
    EXPECT_EQ(hundredth.Open(m_dir.Path()), kIsamNoSlot);
    CIsamRecordStore extra;
    EXPECT_FALSE(extra.Open(m_dir.Path()));
    stores[40].reset();
    EXPECT_TRUE(extra.Open(m_dir.Path()));
    // The stores share one file: a record stored by one is found by another.
    ASSERT_EQ(extra.Store(Sample("shared")), 0);
    ReplicaRecord r;
    EXPECT_EQ(stores[98]->Find("shared", r), 0);
}

TEST_F(RecordStoreTest, DamagedFileIsKeptBesideAndTheStoreStartsEmpty)
{
    const std::string file = m_dir.Path() + "/workflow_database.sys";
    const std::string junk(3000, '\x5A');
    std::ofstream(file, std::ios::binary) << junk;
    CIsamRecordStore store;
    ASSERT_TRUE(store.Open(m_dir.Path()));
    EXPECT_EQ(store.File().DamagedCopy(), file + ".damaged");
    std::ifstream kept(file + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk);
    ReplicaRecord r;
    EXPECT_EQ(store.Find("a", r), kNotUnderControl);
    ASSERT_EQ(store.Store(Sample("a")), 0);
    EXPECT_EQ(store.Find("a", r), 0);
}

TEST_F(RecordStoreTest, MissingFolderDoesNotOpen)
{
    CIsamRecordStore store;
    EXPECT_FALSE(store.Open(m_dir.Path() + "/absent"));
    ReplicaRecord r;
    EXPECT_EQ(store.Find("a", r), kDatabaseFailure);
}

// Two processes store the same key at once: the search and the add are one
// transaction, so exactly one record of it exists afterwards.
TEST_F(RecordStoreTest, TwoProcessesShareOneDatabase)
{
    constexpr int kRounds = 60;
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // Both processes open the store, meet, then race.
    // Empty when all went well, else what failed.
    auto run = [&](const std::string& who, int tell, int await) -> std::string {
        CIsamRecordStore store;
        if (!store.Open(m_dir.Path()))
            return who + ": open failed";
        char byte = 1;
        if (write(tell, &byte, 1) != 1 || read(await, &byte, 1) != 1)
            return who + ": peer gone";
        for (int i = 0; i < kRounds; ++i) {
            ReplicaRecord r = Sample("shared/" + std::to_string(i));
            r.etag = who;
            if (int rc = store.Store(r))
                return who + ": shared store " + std::to_string(rc) + " at " + std::to_string(i);
            if (int rc = store.Store(Sample(who + "/" + std::to_string(i))))
                return who + ": own store " + std::to_string(rc) + " at " + std::to_string(i);
        }
        return {};
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toChild[1]);
        close(toParent[0]);
        const std::string failure = run("child", toParent[1], toChild[0]);
        if (!failure.empty())
            fprintf(stderr, "%s\n", failure.c_str());
        _exit(failure.empty() ? 0 : 1);
    }
    // Only the other side holds the write end, so a failed peer ends the wait.
    close(toChild[0]);
    close(toParent[1]);
    EXPECT_EQ(run("parent", toChild[1], toParent[0]), "");
    close(toChild[1]);
    close(toParent[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    CIsamRecordStore store;
    ASSERT_TRUE(store.Open(m_dir.Path()));
    ReplicaRecord r;
    EXPECT_EQ(store.Find("child/" + std::to_string(kRounds - 1), r), 0);
    EXPECT_EQ(store.Find("parent/0", r), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir.Path() + "/workflow_database.sys").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*), count(DISTINCT key) FROM isam_record", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3 * kRounds);
    EXPECT_EQ(sqlite3_column_int(s, 1), 3 * kRounds);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace
} // namespace kestrum
