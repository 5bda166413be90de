#include "Workgroup/Carrowick/CHistoryLogFile.h"

#include "Workgroup/Testing/TestFiles.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#ifndef CARROWICK_TESTDATA
#error "CARROWICK_TESTDATA must name the test data folder"
#endif

namespace {

using wgtest::ReadFile;

std::string Golden(const char* name) { return ReadFile(std::string(CARROWICK_TESTDATA) + "/history/" + name); }

class HistoryLog : public ::testing::Test {
protected:
    void SetUp() override { CHistoryLogFile::SetLogPath(win32::ToWindowsPath(Native())); }
    void TearDown() override { CHistoryLogFile::SetLogPath(""); }
    std::string Native() const { return m_folder / "Quorvex_History.log"; }
    void Put(const std::string& content) { std::ofstream(Native(), std::ios::binary) << content; }

    static CHistoryLogEntry Entry(const char* item, int32_t status, const char* detail, uint32_t time)
    {
        CHistoryLogEntry entry(item, status, detail);
        entry.SetTime(time);
        return entry;
    }

    win32::TempFolder m_folder;
};

} // namespace

TEST_F(HistoryLog, NewLogAndAppendedRecordsMatchTheGoldenBytes)
{
    {
        CHistoryLogFile log;
        EXPECT_EQ(ReadFile(Native()), Golden("new.log"));
        EXPECT_EQ(ReadFile(Native()).size(), 44u);
        EXPECT_EQ(log.GetCount(), 0);
        EXPECT_TRUE(log.Append(Entry("C:\\My Docs\\a b.txt", 4, "http://dav.example.org/in/", 1700000000)));
    }
    {
        // A second run appends to what the first left.
        CHistoryLogFile log;
        EXPECT_TRUE(log.Append(Entry("C:\\x\\y.bin", 5, " - Permission Denied", 1700000060)));
    }
    EXPECT_EQ(ReadFile(Native()), Golden("two-records.log"));
}

TEST_F(HistoryLog, ReadsRecordsBackAndStopsAtDamage)
{
    std::string content = Golden("two-records.log");
    Put(content);
    CHistoryLogFile log;
    CHistoryLogEntry entry;
    ASSERT_TRUE(log.ReadFirst(entry));
    EXPECT_EQ(entry.Item(), "C:\\My Docs\\a b.txt") << "blanks are part of the item";
    EXPECT_EQ(entry.Time(), 1700000000u);
    EXPECT_EQ(entry.Status(), 4);
    EXPECT_EQ(entry.Detail(), "http://dav.example.org/in/");
    ASSERT_TRUE(log.ReadNext(entry));
    EXPECT_EQ(entry.Detail(), " - Permission Denied");
    EXPECT_FALSE(log.ReadNext(entry));
    EXPECT_EQ(entry.Status(), 1);
    EXPECT_EQ(entry.Item(), "<InvalidRecord>");

    // A record whose first word is wrong ends the list.
    std::string damaged = content;
    damaged.replace(damaged.rfind("<HistoryLogRecord>"), 18, "<HistoryLogRekord>");
    Put(damaged);
    CHistoryLogFile reader;
    ASSERT_TRUE(reader.ReadFirst(entry));
    EXPECT_FALSE(reader.ReadNext(entry));
}

TEST_F(HistoryLog, ForeignHeadersAreReplacedByAnEmptyLog)
{
    const char* headers[] = {
        "<HistoryLogFile>\r\n<Version 02>\r\n         5\r\n",
        "<SomethingElse>\r\n<Version 01>\r\n         5\r\n",
        "",
    };
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        Put(header);
        {
            CHistoryLogFile log;
            EXPECT_EQ(log.GetCount(), 0);
        }
        EXPECT_EQ(ReadFile(Native()), Golden("new.log"));
    }
}

TEST_F(HistoryLog, TrimKeepsTheNewestNineHundred)
{
    for (int32_t total : {1000, 1001}) {
        SCOPED_TRACE(total);
        std::remove(Native().c_str());
        CHistoryLogFile log;
        for (int32_t i = 1; i <= total; ++i)
            ASSERT_TRUE(log.Append(Entry(("item " + std::to_string(i)).c_str(), 4, "", 1700000000u + i)));
        EXPECT_EQ(log.NeedsTrim(), total > 1000);
        if (!log.NeedsTrim())
            continue;
        ASSERT_TRUE(log.Trim());
        EXPECT_EQ(log.GetCount(), 900);
        CHistoryLogEntry entry;
        ASSERT_TRUE(log.ReadFirst(entry));
        EXPECT_EQ(entry.Item(), "item 102");
        int32_t read = 1;
        while (log.ReadNext(entry))
            ++read;
        EXPECT_EQ(read, 900);
        EXPECT_EQ(entry.Item(), "<InvalidRecord>");
        EXPECT_FALSE(std::ifstream(Native() + ".tmp").good());
        EXPECT_EQ(ReadFile(Native()).substr(32, 12), "       900\r\n");
    }
}

TEST_F(HistoryLog, TrimStopsAtADamagedRecordAndChangesNothing)
{
    CHistoryLogFile log;
    for (int32_t i = 1; i <= 1001; ++i)
        ASSERT_TRUE(log.Append(Entry("x", 4, "", 1)));
    std::string before = ReadFile(Native());
    {
        // Claim one record more than there are.
        std::fstream patch(Native(), std::ios::in | std::ios::out | std::ios::binary);
        patch.seekp(32);
        patch << "      1002\r\n";
    }
    before = ReadFile(Native());
    EXPECT_FALSE(log.Trim());
    EXPECT_EQ(ReadFile(Native()), before);
}

TEST_F(HistoryLog, AppendsFromTwoThreadsTearNothing)
{
    CHistoryLogFile log;
    constexpr int kEach = 200;
    auto writer = [&](const char* item) {
        CHistoryLogFile mine;
        for (int i = 0; i < kEach; ++i)
            mine.Append(Entry(item, 4, "detail", 5));
    };
    std::thread a(writer, "from worker");
    // The main thread reads while the worker appends.
    int reads = 0;
    for (int i = 0; i < 50; ++i) {
        CHistoryLogEntry entry;
        if (log.ReadFirst(entry)) {
            EXPECT_EQ(entry.Item(), "from worker");
            while (log.ReadNext(entry))
                ++reads;
        }
    }
    std::thread b(writer, "from main");
    a.join();
    b.join();
    EXPECT_EQ(log.GetCount(), 2 * kEach);
    CHistoryLogEntry entry;
    int valid = log.ReadFirst(entry) ? 1 : 0;
    while (log.ReadNext(entry)) {
        ++valid;
        EXPECT_TRUE(entry.Item() == "from worker" || entry.Item() == "from main") << entry.Item();
    }
    EXPECT_EQ(valid, 2 * kEach);
}
