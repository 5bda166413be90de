#include "Legacy/FileBuffering.h"
#include "Legacy/FileManager.h"
#include "Legacy/MemoryFileSystems.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/Clipboard.h"
#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MemoryFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(MFInstallSFM(&m_id), kOk); }
    void TearDown() override { MFUninstallSFM(); }
    int16_t m_id = -1;
};

TEST_F(MemoryFiles, WriteReadBackAndEndOfFile)
{
    FMFileSpec s;
    ASSERT_EQ(FMCreateSpec(&s, m_id, "MEM", "scratch", HGLOBAL32{0}), kOk);
    ASSERT_EQ(FMOpenCreate(&s), kOk);
    ASSERT_EQ(FMWrite(&s, 0, 10, "0123456789"), kOk);
    char back[10];
    ASSERT_EQ(FMRead(&s, 0, 10, back), kOk);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    EXPECT_EQ(FMGetEOF(&s), 10u);
    EXPECT_EQ(FMRead(&s, 5, 10, back), kErrEndOfFile);
    HGLOBAL32 h = MFHandle(&s);
    FMClose(&s);
    EXPECT_EQ(win32::GlobalSize(h), 10u);

    // The block opens again as a file of its own.
    FMFileSpec again;
    ASSERT_EQ(FMCreateSpec(&again, m_id, "MEM", "again", h), kOk);
    ASSERT_EQ(FMOpen(&again, 0), kOk);
    EXPECT_EQ(FMGetEOF(&again), 10u);
    EXPECT_EQ(FMWrite(&again, 0, 1, "x"), kErrNotWritable);
    EXPECT_TRUE(FMSameFile(&s, &again));
    FMDelete(&again);
    EXPECT_EQ(win32::GlobalFlags(h), win32::GMEM_INVALID_HANDLE);
}

TEST_F(MemoryFiles, DiscardedBlocksAndFullMemory)
{
    HGLOBAL32 h = win32::GlobalAlloc(win32::GMEM_MOVEABLE, 4);
    win32::GlobalDiscard(h);
    FMFileSpec s;
    ASSERT_EQ(FMCreateSpec(&s, m_id, "MEM", "d", h), kOk);
    EXPECT_EQ(FMOpen(&s, 0), kErrOpen);
    win32::GlobalFree(h);

    FMFileSpec grow;
    ASSERT_EQ(FMCreateSpec(&grow, m_id, "MEM", "g", HGLOBAL32{0}), kOk);
    ASSERT_EQ(FMOpenCreate(&grow), kOk);
    win32::SetGlobalMemoryLimit(win32::GlobalBytesInUse() + 100);
    std::string big(1000, 'b');
    EXPECT_EQ(FMWrite(&grow, 0, 1000, big.data()), kErrDiskFull);
    EXPECT_EQ(FMSetEOF(&grow, 5000), kErrDiskFull);
    win32::SetGlobalMemoryLimit(0);
    EXPECT_EQ(FMGetEOF(&grow), 0u);
    FMDelete(&grow);
}

TEST_F(MemoryFiles, UseCountAndRecordQueries)
{
    int16_t second = 0;
    ASSERT_EQ(MFInstallSFM(&second), kOk);
    EXPECT_EQ(second, m_id);
    MFUninstallSFM();
    FMFileSpec s;
    EXPECT_EQ(FMCreateSpec(&s, m_id, "MEM", "still", HGLOBAL32{0}), kOk) << "one use remains";
    EXPECT_EQ(CFFormat(&s), 0u);
    FMFileSpec win;
    FMWInitFS(&win, "/tmp/x", "TEXT");
    EXPECT_EQ(MFHandle(&win), 0u);
}

TEST_F(MemoryFiles, RenameChangesTheNameAndSizesComeFromTheBlock)
{
    FMFileSpec s, other;
    ASSERT_EQ(FMCreateSpec(&s, m_id, "MEM", "before", HGLOBAL32{0}), kOk);
    ASSERT_EQ(FMOpenCreate(&s), kOk);
    ASSERT_EQ(FMWrite(&s, 0, 7, "content"), kOk);
    ASSERT_EQ(FMCreateSpec(&other, m_id, "MEM", "a new name that runs past thirty-one characters", HGLOBAL32{0}), kOk);
    ASSERT_EQ(FMRename(&s, &other), kOk);
    EXPECT_EQ(std::string(s.path), std::string("a new name that runs past thirty-one characters").substr(0, 31));
    EXPECT_TRUE(s.flags & kFMOpen) << "only the name changed";
    EXPECT_EQ(FMGetEOF(&s), 7u);
    FMClose(&s);
    EXPECT_EQ(FMGetPhysSize(&s), 7u) << "opened and closed for the purpose";
    EXPECT_FALSE(s.flags & kFMOpen);
    FMDelete(&s);
}

TEST_F(MemoryFiles, SlotsRunOutAfterTwoHundredFiftyFive)
{
    std::vector<FMFileSpec> files(fmbuf::kSlots + 1);
    unsigned before = fmbuf::SlotsInUse();
    for (auto& f : files) {
        ASSERT_EQ(FMCreateSpec(&f, m_id, "MEM", "many", HGLOBAL32{0}), kOk);
        ASSERT_EQ(FMOpenCreate(&f), kOk);
    }
    EXPECT_EQ(fmbuf::SlotsInUse(), fmbuf::kSlots);
    ASSERT_EQ(before, 0u);
    FMFileSpec& last = files.back();
    EXPECT_EQ(last.flags & kFMSlotMask, 0) << "no slot left: unbuffered";
    ASSERT_EQ(FMWrite(&last, 0, 3, "abc"), kOk);
    char back[3];
    ASSERT_EQ(FMRead(&last, 0, 3, back), kOk);
    EXPECT_EQ(std::string(back, 3), "abc");
    for (auto& f : files)
        FMDelete(&f);
    EXPECT_EQ(fmbuf::SlotsInUse(), 0u);
}

class ClipboardFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CFInstallSFM(&m_id), kOk); }
    void TearDown() override { CFUninstallSFM(); }
    int16_t m_id = -1;
};

TEST_F(ClipboardFiles, PutAndTakeData)
{
    const uint32_t format = win32::RegisterClipboardFormatA("Spoolden test data");
    FMFileSpec put;
    ASSERT_EQ(FMCreateSpec(&put, m_id, "CLIP", "out", static_cast<int>(format), uint32_t{77}), kOk);
    EXPECT_EQ(CFFormat(&put), format);
    ASSERT_EQ(FMOpenCreate(&put), kOk);
    EXPECT_TRUE(win32::IsClipboardOpen());
    ASSERT_EQ(FMWrite(&put, 0, 8, "clipdata"), kOk);
    FMClose(&put);
    EXPECT_FALSE(win32::IsClipboardOpen());
    EXPECT_TRUE(win32::IsClipboardFormatAvailable(format));

    FMFileSpec take;
    ASSERT_EQ(FMCreateSpec(&take, m_id, "CLIP", "in", static_cast<int>(format), uint32_t{78}), kOk);
    EXPECT_EQ(FMOpen(&take, 1), kErrOpen);
    EXPECT_FALSE(win32::IsClipboardOpen()) << "a refused open leaves the clipboard closed";
    ASSERT_EQ(FMOpen(&take, 0), kOk);
    char back[8];
    ASSERT_EQ(FMRead(&take, 0, 8, back), kOk);
    EXPECT_EQ(std::string(back, 8), "clipdata");
    FMClose(&take);
    EXPECT_FALSE(win32::IsClipboardOpen());

    FMFileSpec none;
    ASSERT_EQ(FMCreateSpec(&none, m_id, "CLIP", "z", 0, uint32_t{1}), kOk);
    EXPECT_EQ(FMOpenCreate(&none), kErrCreate);
    ASSERT_EQ(FMCreateSpec(&none, m_id, "CLIP", "z", 4242, uint32_t{1}), kOk);
    EXPECT_EQ(FMOpen(&none, 0), kErrOpen);
}

} // namespace
