/*
 * Pins the results of the case-insensitive text functions and of the two byte size formats. The
 * formats are tested both with their built-in units and with units supplied by a string loader.
 */
#include "Workgroup/Shared/ByteSizeText.h"
#include "Workgroup/Shared/NoCaseText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

TEST(NoCaseText, FindAndCompare)
{
    EXPECT_EQ(FindNoCase("C:\\Dir\\sub", "c:\\dir\\"), 0);
    // Upper-cased, the text is "ABCABC", where "CA" first starts at index 2, across the change of
    // case.
    EXPECT_EQ(FindNoCase("abcABC", "CA"), 2);
    EXPECT_EQ(FindNoCase("abc", ""), 0);
    EXPECT_EQ(FindNoCase("abc", "abcd"), -1);
    EXPECT_EQ(FindNoCase("abc", "x"), -1);

    // The last pair checks unsigned comparison: byte 0xE9 is 233 and sorts after "A", which is 65.
    // As a signed char it would be negative and sort first.
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {{"abc", "ABC", 0}, {"abc", "abd", -1}, {"b", "A", 1}, {"ab", "abc", -1}, {"abc", "AB", 1},
                 {"", "", 0},      {"\xE9", "a", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.result);
        EXPECT_EQ(EqualNoCase(c.a, c.b), c.result == 0);
    }
    std::string text = "Mixed Case 1";
    EXPECT_EQ(UpperCaseText(text), "MIXED CASE 1");
}

TEST(NoCaseText, LeavesTheProcessLocaleAlone)
{
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::string text = "x";
    UpperCaseText(text);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST(ByteSizeText, Formats)
{
    // The full form rounds and the brief one cuts: 1536 bytes are 1.5 KB but "1KB". The brief form
    // shows a tenth only from 1 MB to just under 10 MB, and stays in MB even for 12 GB.
    struct Case {
        uint64_t bytes;
        const char* full;
        const char* brief;
    } cases[] = {
        {0, "0   ", "0K"},
        {500, "500   ", "500b"},
        {1023, "1023   ", "1023b"},
        {1024, "1 KB", "1KB"},
        {1536, "1.5 KB", "1KB"},
        {1048575, "1024 KB", "1023KB"},  // 1023.999 rounds to 1024.0
        {1048576, "1 MB", "1.0MB"},
        {10485759, "10 MB", "10.0MB"},
        {10485760, "10 MB", "10MB"},
        {1073741824, "1 GB", "1024MB"},
        {12884901888ull, "12 GB", "12288MB"}, // past 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatByteSize(c.bytes), c.full);
        EXPECT_EQ(FormatByteSizeShort(c.bytes), c.brief);
    }
}

// Has texts for three identifiers only; others give an empty string.
std::string FrenchUnits(uint32_t id) { return id == 7149 ? "Go" : id == 7150 ? "Mo" : id == 7151 ? "Ko" : ""; }

TEST(ByteSizeText, UnitsComeFromTheResources)
{
    SetStringResourceLoader(&FrenchUnits);
    EXPECT_EQ(FormatByteSize(3u << 30), "3 Go");
    EXPECT_EQ(FormatByteSize(1536), "1.5 Ko");
    // The loader stays set after the test, so it is taken out again, and the last check shows the
    // built-in units are back.
    SetStringResourceLoader(nullptr);
    EXPECT_EQ(FormatByteSize(1536), "1.5 KB");
}

} // namespace
