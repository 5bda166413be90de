#include "Legacy/MemoryHandles.h"
#include "Legacy/ResultCodes.h"
#include "Legacy/StringRoutines.h"

#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct MemoryLimit {
    explicit MemoryLimit(uint64_t extra) { win32::SetGlobalMemoryLimit(win32::GlobalBytesInUse() + extra); }
    ~MemoryLimit() { win32::SetGlobalMemoryLimit(0); }
};

TEST(MemoryHandles, FixedBlockCarriesItsHandleAndSurvivesResize)
{
    EXPECT_EQ(MMGlobalFixAlloc(65532), nullptr);
    auto* p = static_cast<char*>(MMGlobalFixAlloc(16));
    ASSERT_NE(p, nullptr);
    uint32_t handle;
    std::memcpy(&handle, p - 4, 4);
    EXPECT_EQ(win32::GlobalSize(handle), 20u);
    std::strcpy(p, "kept across");
    EXPECT_EQ(MMGlobalFixReAlloc(p, 65532), nullptr);
    auto* q = static_cast<char*>(MMGlobalFixReAlloc(p, 4000));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "kept across");
    EXPECT_EQ(win32::GlobalSize(handle), 4004u);
    MMGlobalFixFree(q);
    EXPECT_EQ(win32::GlobalFlags(handle), win32::GMEM_INVALID_HANDLE);
}

TEST(MemoryHandles, ResizeAndLargestBlockUnderMemoryPressure)
{
    EXPECT_EQ(MMResizeHandle(nullptr, 10), kErrResize);
    HGLOBAL32 h = win32::GlobalAlloc(win32::GMEM_MOVEABLE, 8);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(MMResizeHandle(&h, 100), kOk);
    EXPECT_EQ(win32::GlobalSize(h), 100u);
    {
        MemoryLimit limit(10000);
        EXPECT_EQ(MMResizeHandle(&h, 200000), kErrResize);
        EXPECT_EQ(win32::GlobalSize(h), 100u);
        uint32_t size = 1;
        HGLOBAL32 big = MMAllocLargest(&size);
        ASSERT_NE(big, 0u);
        EXPECT_EQ(size, 63488u - 27 * 2048u); // the largest step that fits 10000 bytes
        win32::GlobalFree(big);
    }
    {
        MemoryLimit none(0);
        uint32_t size = 1;
        EXPECT_EQ(MMAllocLargest(&size), 0u);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(MMGlobalFixAlloc(4), nullptr);
    }
    uint32_t size = 0;
    HGLOBAL32 big = MMAllocLargest(&size);
    EXPECT_EQ(size, 63488u);
    EXPECT_NE(MMGetPointer(big), nullptr);
    EXPECT_EQ(win32::GlobalFlags(big) & win32::GMEM_LOCKCOUNT, 0u);
    win32::GlobalFree(big);
    win32::GlobalFree(h);
}

TEST(StringRoutines, Comparisons)
{
    struct Case {
        const char* a;
        const char* b;
        uint32_t n;
        int ncmp, ncmpi;
    };
    const Case cases[] = {
        {"abc", "abd", 2, 0, 0}, {"abc", "abd", 3, -1, -1}, {"ABC", "abc", 3, -1, 0},
        {"a", "ab", 5, -1, -1},  {"\xE9", "e", 1, 1, 1},    {"\xC9t\xE9", "\xE9T\xC9", 3, -1, 0},
        {"x", "x", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(vstrncmp(c.a, c.b, c.n), c.ncmp);
        EXPECT_EQ(vstrncmpi(c.a, c.b, c.n), c.ncmpi);
    }
    EXPECT_EQ(vstrncmpi(nullptr, "a", 1), -1);
    // Locale order: case-blind first, lower case before upper on a tie.
    EXPECT_LT(vstrcmp("avocado", "Banana"), 0);
    EXPECT_LT(vstrcmp("abc", "Abc"), 0);
    EXPECT_EQ(vstrcmpi("abc", "ABC"), 0);
    EXPECT_GT(vstrcmpi("b", "A"), 0);
}

TEST(StringRoutines, SwapsHandleOverlap)
{
    uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    swapb(buf, buf, 5); // two words; the odd byte stays
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), std::string("\2\1\4\3\5"));
    uint8_t over[10] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    swapb(over, over + 2, 8); // target inside the source: copied backwards
    const uint8_t expectB[10] = {1, 2, 2, 1, 4, 3, 6, 5, 8, 7};
    EXPECT_EQ(std::memcmp(over, expectB, 10), 0);
    uint8_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t outW[8] = {};
    swapw(words, outW, 8);
    const uint8_t expectW[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(std::memcmp(outW, expectW, 8), 0);
    uint16_t bits = 0x0102;
    EXPECT_EQ(*SwapBitField(&bits), 0x8040);
    uint8_t w[6];
    vwordset(w, 0xBEEF, 3);
    uint16_t first;
    std::memcpy(&first, w + 4, 2);
    EXPECT_EQ(first, 0xBEEF);
}

TEST(ScaledArithmetic, SaturatesAndRounds)
{
    EXPECT_EQ(addABC(30000, 30000, 0), 32767);
    EXPECT_EQ(addABC(-30000, -30000, 0), -32767);
    EXPECT_EQ(addABC(1, 2, 3), 6);
    EXPECT_EQ(ABdivC(100, 100, 3, 0), 3333);
    EXPECT_EQ(ABdivC(-100, 100, 3, 0), -3333);
    EXPECT_EQ(ABdivC(-100, 100, -3, 2), 3334);
    EXPECT_EQ(ABdivC(30000, 30000, 2, 0), 32767);
    EXPECT_EQ(ABdivC(5, 5, 0, 0), 32767); // division by zero saturates, no trap
    EXPECT_EQ(ABdivC(-5, 5, 0, 0), -32767);

    struct Case {
        int32_t a;
        int16_t b, c, z;
        int16_t result, answer;
    };
    const Case cases[] = {
        {100000, 3, 10, 0, 30000, 0}, {100000, 4, 10, 0, 32767, 1}, {-100000, 4, 10, 0, -32767, -1},
        {7, 1, 2, 0, 4, 0},           {-7, 1, 2, 0, -4, 0},         {10, 1, -3, 5, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        int16_t out = 0;
        EXPECT_EQ(LABdivCpZ(c.a, c.b, c.c, c.z, &out), c.answer);
        EXPECT_EQ(out, c.result);
    }
    int16_t untouched = 123;
    EXPECT_EQ(LABdivCpZ(1, 1, 0, 0, &untouched), 2);
    EXPECT_EQ(untouched, 123);
}

TEST(ResultCodes, TableIsUniqueAndMapsWindowsErrors)
{
    std::set<int16_t> values;
    for (const auto& c : kResultCodes)
        EXPECT_TRUE(values.insert(c.value).second) << c.name;
    EXPECT_EQ(MapWindowsError(5), 5);
    EXPECT_EQ(MapWindowsError(88), 88);
    EXPECT_EQ(MapWindowsError(112), kErrDiskFull);
    EXPECT_EQ(MapWindowsError(110), kErrOpen);
    EXPECT_EQ(MapWindowsError(183), kErrSystem);
}

} // namespace
