/*
 * Runs the kit through its public calls against a real database in a temporary folder, and uses
 * SQLite directly where a test needs a foreign database or a second connection. The fixture starts
 * the kit before each test and stops it afterwards, because its state is shared by the whole
 * process. Most tests build a description with Member, write with Record and compare the tags that
 * Walk reads back in position order. The last test stands outside the fixture, since it needs a
 * kit that has not been started.
 */
#include "Platform/Isam/Isam.h"

#include "Platform/Win32/TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr int kFile = 3;
constexpr int kFixed = 16;

class IsamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        m_dir = m_folder.Path();
        ASSERT_EQ(isam::Start(8, 20, 8), isam::kNoError);
    }
    void TearDown() override
    {
        // Closes files a test left open, also after a failed ASSERT, before the folder member is
        // destroyed.
        isam::Stop();
    }

    std::string DiskPath() const { return (m_dir / "store.db").string(); }

    // Each call gives a fresh description of the same member under the same file number; another
    // recordLength makes one that disagrees with what was stored. The name uses a backslash and
    // '!' to go through the kit's name mapping.
    isam::FileDescription Member(int recordLength = kFixed) const
    {
        isam::FileDescription d;
        d.name = m_dir.string() + "\\store.db!M";
        d.fileNumber = kFile;
        d.recordLength = recordLength;
        d.fileMode = isam::kVariableLength | isam::kShared;
        d.hasIndex = true;
        d.index.keyLength = 8;
        d.index.keyType = 4;
        d.index.duplicates = true;
        // Offset 4, length 4: the bytes where Record puts its key.
        d.index.segment = {4, 4, 0};
        return d;
    }

    // A record: 4 reserved bytes, a 4-byte key, a tag byte, then `tail`.
    static std::vector<uint8_t> Record(const char (&key)[5], uint8_t tag, size_t tail = 0)
    {
        std::vector<uint8_t> r(kFixed + tail, 0);
        std::memcpy(r.data() + 4, key, 4);
        r[8] = tag;
        return r;
    }

    // Tags of the key set, walked with FirstInSet/NextInSet.
    static std::vector<int> Walk(const char (&key)[5])
    {
        // Longer than the key on purpose; only the first 4 bytes take part in the search.
        std::array<uint8_t, 8> target{};
        std::memcpy(target.data(), key, 4);
        std::array<uint8_t, kFixed> fixed{};
        // The loop ends on any result but kNoError, so an error looks like the end of the set and
        // shows up as missing tags.
        std::vector<int> tags;
        for (int rc = isam::FirstInSet(kFile + 1, target, fixed, 4); rc == isam::kNoError;
             rc = isam::NextInSet(kFile + 1, fixed))
            tags.push_back(fixed[8]);
        return tags;
    }

    win32::TempFolder m_folder;
    fs::path m_dir;
};

TEST_F(IsamTest, DuplicateKeysWalkInPositionOrderAndSurviveReopen)
{
    auto d = Member();
    // The folder is still empty, so this fails without creating a file or taking the number, and
    // the same description can be used for Create.
    ASSERT_EQ(isam::Open(d), isam::kNoFile);
    ASSERT_EQ(isam::Create(d), isam::kNoError);
    EXPECT_TRUE(d.open);
    for (uint8_t tag : {1, 2, 3})
        ASSERT_EQ(isam::AddRecord(kFile, Record("keyA", tag)), isam::kNoError);
    // The tail of 5 makes a record of 21 bytes, longer than the fixed part of 16.
    ASSERT_EQ(isam::AddRecord(kFile, Record("keyB", 9, 5)), isam::kNoError);
    EXPECT_EQ(Walk("keyA"), (std::vector<int>{1, 2, 3}));

    // A walk past the end leaves no current record.
    EXPECT_EQ(isam::RewriteCurrent(kFile, Record("keyA", 7)), isam::kNoCurrentRecord);
    // The record found is current: delete the first, rewrite the third.
    std::array<uint8_t, 8> target{'k', 'e', 'y', 'A'};
    std::array<uint8_t, kFixed> fixed{};
    ASSERT_EQ(isam::FirstInSet(kFile + 1, target, fixed, 4), isam::kNoError);
    // Deleting position 1 leaves the walk there, so the next two steps reach positions 2 and 3.
    ASSERT_EQ(isam::DeleteCurrent(kFile), isam::kNoError);
    ASSERT_EQ(isam::NextInSet(kFile + 1, fixed), isam::kNoError);
    ASSERT_EQ(isam::NextInSet(kFile + 1, fixed), isam::kNoError);
    EXPECT_EQ(fixed[8], 3);
    // Tag 3 becomes 7 at the same position, which is why the walk after reopening gives 2, 7.
    ASSERT_EQ(isam::RewriteCurrent(kFile, Record("keyA", 7)), isam::kNoError);

    ASSERT_EQ(isam::Close(d), isam::kNoError);
    ASSERT_EQ(isam::Open(d), isam::kNoError);
    EXPECT_EQ(Walk("keyA"), (std::vector<int>{2, 7}));
    EXPECT_EQ(Walk("none"), std::vector<int>{});

    // The whole variable-length record reads back.
    std::array<uint8_t, 8> keyB{'k', 'e', 'y', 'B'};
    ASSERT_EQ(isam::FirstInSet(kFile + 1, keyB, fixed, 4), isam::kNoError);
    ASSERT_EQ(isam::CurrentLength(kFile), kFixed + 5);
    std::vector<uint8_t> body(kFixed + 5);
    ASSERT_EQ(isam::ReadCurrent(kFile, body), isam::kNoError);
    EXPECT_EQ(body, Record("keyB", 9, 5));
}

TEST_F(IsamTest, WritesRunInTransactionsThatNest)
{
    auto d = Member();
    ASSERT_EQ(isam::Create(d), isam::kNoError);
    ASSERT_EQ(isam::Lock(kFile, isam::kLockEnable), isam::kNoError);
    ASSERT_EQ(isam::Lock(kFile, isam::kLockEnable), isam::kNoError);
    ASSERT_EQ(isam::AddRecord(kFile, Record("keyA", 1)), isam::kNoError);
    // Takes the depth from 2 to 1, so nothing is committed yet.
    ASSERT_EQ(isam::Lock(kFile, isam::kLockFree), isam::kNoError);
    // Still inside the outer transaction: closing now rolls the add back.
    ASSERT_EQ(isam::Close(d), isam::kNoError);
    ASSERT_EQ(isam::Open(d), isam::kNoError);
    EXPECT_TRUE(Walk("keyA").empty());

    ASSERT_EQ(isam::Lock(kFile, isam::kLockEnable), isam::kNoError);
    ASSERT_EQ(isam::AddRecord(kFile, Record("keyA", 2)), isam::kNoError);
    ASSERT_EQ(isam::Lock(kFile, isam::kLockFree), isam::kNoError);
    ASSERT_EQ(isam::Close(d), isam::kNoError);
    ASSERT_EQ(isam::Open(d), isam::kNoError);
    EXPECT_EQ(Walk("keyA"), std::vector<int>{2});
}

TEST_F(IsamTest, RefusesRecordsAndDescriptionsThatDoNotFit)
{
    auto d = Member();
    ASSERT_EQ(isam::Create(d), isam::kNoError);
    // 15 bytes against a fixed part of 16. The refused record must not become current, which the
    // next line checks.
    EXPECT_EQ(isam::AddRecord(kFile, std::vector<uint8_t>(kFixed - 1)), isam::kBadRecord);
    EXPECT_EQ(isam::RewriteCurrent(kFile, Record("keyA", 1)), isam::kNoCurrentRecord);
    auto again = Member();
    // A free number, so the call gets past the number check and fails on the member name.
    again.fileNumber = kFile + 3;
    EXPECT_EQ(isam::Create(again), isam::kBadDescription); // member exists
    auto twin = Member();
    EXPECT_EQ(isam::Open(twin), isam::kFileNumberInUse);
    ASSERT_EQ(isam::Close(d), isam::kNoError);
    // Asks for a fixed part of 20 where 16 was stored.
    auto other = Member(kFixed + 4);
    EXPECT_EQ(isam::Open(other), isam::kBadDescription);
}

TEST_F(IsamTest, DamagedFilesAreReportedAndSetAside)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool foreignDatabase;
        int expected;
    };
    // The garbage fails the integrity check. The empty file passes it and has neither mark nor
    // tables, which reads as not yet created. The foreign database has no mark either, but its one
    // table gives it away.
    const Case cases[] = {
        {"garbage", std::string(4096, 'x'), false, isam::kCorruptFile},
        {"empty file", "", false, isam::kNoFile},
        {"another program's database", "", true, isam::kBadDescription},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the file set aside by the previous case, so each case gets the plain
        // ".damaged" name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (c.foreignDatabase) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(DiskPath().c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            std::ofstream(DiskPath(), std::ios::binary) << c.bytes;
        }
        auto d = Member();
        EXPECT_EQ(isam::Open(d), c.expected);
        // The same file that was just refused now opens, because this flag skips the checks.
        d.fileMode = isam::kVariableLength | isam::kPermanent | isam::kOpenCorrupt;
        ASSERT_EQ(isam::Open(d), isam::kNoError);
        std::string moved;
        ASSERT_EQ(isam::SetAside(d, &moved), isam::kNoError);
        EXPECT_FALSE(d.open);
        EXPECT_EQ(moved, DiskPath() + ".damaged");
        EXPECT_FALSE(fs::exists(DiskPath()));
        std::ifstream kept(moved, std::ios::binary);
        // The empty file must still be empty: opening it and setting it aside wrote nothing into
        // it.
        EXPECT_EQ(fs::file_size(moved) > 0, !c.bytes.empty() || c.foreignDatabase);
    }
    // A second damaged file does not overwrite the first one set aside.
    std::ofstream(DiskPath(), std::ios::binary) << "junk";
    auto d = Member();
    std::string moved;
    // No Open came before: setting aside needs only the name in the description.
    ASSERT_EQ(isam::SetAside(d, &moved), isam::kNoError);
    EXPECT_EQ(moved, DiskPath() + ".damaged1");
    EXPECT_EQ(isam::SetAside(d, &moved), isam::kNoFile);
}

// Another process (here: another connection) holds the file for a while:
// the write waits for it instead of failing.
TEST_F(IsamTest, AWriteWaitsOutABusyFile)
{
    auto d = Member();
    ASSERT_EQ(isam::Create(d), isam::kNoError);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DiskPath().c_str(), &other), SQLITE_OK);
    // Keeps the write lock until the thread commits, so the BEGIN IMMEDIATE in AddRecord has to
    // wait. 300 ms is far below kBusyTimeoutMs.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Started after the last ASSERT: one failing while the thread runs would leave the test
    // without a join, and destroying a joinable std::thread ends the process.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // Without the wait this would answer kLocked at once.
    EXPECT_EQ(isam::AddRecord(kFile, Record("keyA", 1)), isam::kNoError);
    // Comes before the close, because the thread still uses the connection.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(Walk("keyA"), std::vector<int>{1});
}

TEST(IsamKit, CallsBeforeStartFail)
{
    isam::FileDescription d;
    d.name = "/nonexistent/x";
    // The start check comes before any look at the name or the disk, so the path does not matter.
    EXPECT_EQ(isam::Open(d), isam::kNotStarted);
    // AddRecord does not test for the start; it fails because no file has this number.
    EXPECT_EQ(isam::AddRecord(1, std::vector<uint8_t>(4)), isam::kFileNotOpen);
}

} // namespace
