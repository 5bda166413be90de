#include "Legacy/Format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Fmt(const char* format, ...)
{
    char buf[kFormatLimit];
    va_list args;
    va_start(args, format);
    int32_t n = lvsprintf(buf, format, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int32_t>(std::string(buf).size()));
    return buf;
}

TEST(Format, Conversions)
{
    EXPECT_EQ(Fmt("%5d|", 42), "   42|");
    EXPECT_EQ(Fmt("%-5d|", 42), "42   |");
    EXPECT_EQ(Fmt("%05x", 255), "000ff");
    EXPECT_EQ(Fmt("%o", 8), "8");
    EXPECT_EQ(Fmt("%d %u", -7, 4000000000u), "-7 4000000000");
    EXPECT_EQ(Fmt("%+ld", 5), "5");
    EXPECT_EQ(Fmt("%06d", -42), "-00042");
    EXPECT_EQ(Fmt("%.3f", 2.71828), "2.718");
    EXPECT_EQ(Fmt("%f", -0.5), "-0.5000000000");
    EXPECT_EQ(Fmt("%.2e|%g", 1.999, 3.0), "1.99|3.0000000000");
    EXPECT_EQ(Fmt("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(Fmt("%ls|%.2s|%6s|%-4s|", "far", "near", "pad", "x"), "far|ne|   pad|x   |");
    EXPECT_EQ(Fmt("100%%"), "100%");
    EXPECT_EQ(Fmt("%c%5c", 'A', 'B'), "AB");
    EXPECT_EQ(Fmt("%q"), "q");
    EXPECT_EQ(Fmt("cut %"), "cut %");
}

TEST(Format, LineFeedsOfValuesBecomeCrLf)
{
    EXPECT_EQ(Fmt("a\n%s", "b\nc"), "a\nb\r\nc");
    EXPECT_EQ(Fmt("%c", '\n'), "\r\n");
}

TEST(Format, PointersAreThisPlatformsWidth)
{
    int anchor = 0;
    char expect[64];
    std::snprintf(expect, sizeof expect, "%04llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&anchor)));
    EXPECT_EQ(Fmt("%p", static_cast<void*>(&anchor)), expect);
    EXPECT_EQ(Fmt("%p", static_cast<void*>(nullptr)), "0000");
    EXPECT_EQ(Fmt("%lp", reinterpret_cast<void*>(uintptr_t{0x12345678abcdULL})), "1234:5678abcd");
}

TEST(Format, OutputIsBoundedAndBadArgumentsFail)
{
    std::string longText(3000, 'x');
    char buf[kFormatLimit];
    EXPECT_EQ(lsprintf(buf, "%s", longText.c_str()), -1);
    EXPECT_EQ(std::string(buf).size(), static_cast<size_t>(kFormatLimit - 1));
    EXPECT_EQ(lsprintf(nullptr, "%d", 1), -1);
    EXPECT_EQ(lsprintf(buf, nullptr), -1);
}

} // namespace
