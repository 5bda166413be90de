/*
 * Exercises the movable memory blocks, the clipboard that takes them over, and the readings of
 * available memory. The tests work on process-wide state (byte limit, clipboard, reading source),
 * so they put it back before they end: the limit goes to 0, the source to null, the clipboard is
 * emptied and closed. The address-space test lowers a limit that must not reach the other tests,
 * so it does so in a forked child and reports through the exit status.
 */
#include "Platform/Win32/Clipboard.h"
#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace win32;

TEST(GlobalMemory, LockResizeDiscardFree)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(h, 0u);
    auto* p = static_cast<char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[15], 0);
    std::strcpy(p, "content");
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
    EXPECT_FALSE(GlobalUnlock(h)) << "the last unlock answers false";
    EXPECT_EQ(GetLastError(), 0u);
    // The count is already 0 here. A last unlock also answers false, so only the error code tells
    // the two apart: 0 after a real unlock, ERROR_NOT_LOCKED after a surplus one.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    ASSERT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h) << "the handle stays";
    // The resize may have moved the block, so the earlier pointer must not be reused. Byte 99999
    // is the last one added and shows that GMEM_ZEROINIT covers the growth.
    p = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(p, "content");
    EXPECT_EQ(p[99999], 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalSize(h), 100000u);

    EXPECT_EQ(GlobalDiscard(h), h);
    EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), 0u);
    // A freed handle is stale everywhere.
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), 0u);
}

TEST(GlobalMemory, LimitMakesAllocationsFailCleanly)
{
    HGLOBAL keep = GlobalAlloc(GMEM_MOVEABLE, 10);
    // The limit counts bytes already held, so it is set relative to them: 1000 spare bytes refuse
    // a block of 2000 and a growth from 10 to 5000, yet admit 500.
    SetGlobalMemoryLimit(GlobalBytesInUse() + 1000);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 2000), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GlobalReAlloc(keep, 5000, GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalSize(keep), 10u) << "a failed resize leaves the block";
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 500);
    EXPECT_NE(small, 0u);
    SetGlobalMemoryLimit(0);
    GlobalFree(small);
    GlobalFree(keep);
}

TEST(Clipboard, OneOwnerAtATimeAndOwnedData)
{
    ASSERT_TRUE(OpenClipboard(1));
    EXPECT_TRUE(OpenClipboard(1)) << "the owner may open again";
    EXPECT_FALSE(OpenClipboard(2));
    ASSERT_TRUE(EmptyClipboard());
    // Ownership passes to the clipboard with a successful SetClipboardData, so the test frees
    // neither block itself.
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4), second = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
    EXPECT_EQ(GlobalFlags(first), GMEM_INVALID_HANDLE) << "replaced data is freed";
    EXPECT_EQ(GetClipboardData(CF_TEXT), second);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0u) << "closed: no data handed out";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), 0u);

    uint32_t a = RegisterClipboardFormatA("Veltrane Rows");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("veltrane rows"), a);
    EXPECT_NE(RegisterClipboardFormatA("Other"), a);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
    ASSERT_TRUE(OpenClipboard(2));
    EmptyClipboard();
    CloseClipboard();
}

} // namespace

namespace {

uint64_t gReadings = 0;
// Answers 1000, then 2000, so a cached reading would show up as a repeated 1000.
uint64_t CountedReading() { return ++gReadings * 1000; }

TEST(GlobalMemory, AvailablePhysicalMemoryAndItsOverride)
{
    uint64_t real = win32::GetAvailPhysicalMem();
    EXPECT_GT(real, 1u << 20) << "a machine that runs the tests has more than a MiB free";
    win32::SetAvailPhysicalMemSource(&CountedReading);
    EXPECT_EQ(win32::GetAvailPhysicalMem(), 1000u);
    EXPECT_EQ(win32::GetAvailPhysicalMem(), 2000u) << "every reading asks the source again";
    win32::SetAvailPhysicalMemSource(nullptr);
    EXPECT_GT(win32::GetAvailPhysicalMem(), 1u << 20);
}

TEST(GlobalMemory, TheAddressSpaceLimitBoundsTheAvailableMemory)
{
    const pid_t child = ::fork();
    // The child leaves through _exit, so it never returns into the test runner. Status 2 means the
    // limit could not be set, 1 a reading out of bounds, 0 success.
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        const uint64_t headroom = uint64_t(64) << 20;
        unsigned long long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
            if (std::fscanf(f, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        // The first field of statm is the mapped size in pages, so the cap lies 64 MiB above
        // present use: 50000 pages of 4096 bytes give 204800000 + 67108864 = 271908864.
        const rlim_t cap = rlim_t(pages * uint64_t(::sysconf(_SC_PAGESIZE)) + headroom);
        limit.rlim_cur = cap;
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        const uint64_t room = win32::GetAddressSpaceHeadroom();
        const uint64_t available = win32::GetAvailPhysicalMem();
        // What the limit leaves, give or take the pages the readings mapped.
        ::_exit(room <= headroom && room + (uint64_t(8) << 20) >= headroom && available <= room ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
