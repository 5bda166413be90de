/*
 * Checks CDateTime against known instants, in parsing, in FILETIME conversion and in local
 * display, and then feeds it damaged dates. Objects that parse start from a nonzero value, so a
 * parse that fails without resetting it shows up. The local checks change the time zone of the
 * whole process and put it back before the test ends.
 */
#include "Workgroup/Shared/CDateTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

TEST(CDateTime, AllFormsOfOneInstantAgree)
{
    const int64_t instant = 784111777; // 1994-11-06 08:49:37 UTC
    // These reach all three branches of the parser: a comma leads to RFC 1123 or RFC 850, a
    // leading digit to ISO 8601, and the rest to asctime.
    const char* forms[] = {
        "Sun, 06 Nov 1994 08:49:37 GMT",
        "Sunday, 06-Nov-94 08:49:37 GMT",
        "Sun Nov  6 08:49:37 1994",
        "1994-11-06T08:49:37Z",
        "1994-11-06T08:49:37.123-08:00", // zone and fraction ignored
        "Sun, 06 Nov 1994 08:49:37 -0800", // a numeric zone's sign is no RFC 850 hyphen
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        CDateTime t(5);
        EXPECT_TRUE(t.ParseHTTPDate(form));
        EXPECT_EQ(t.Get(), instant);
    }
}

TEST(CDateTime, YearsFrom1970OnAndBadTexts)
{
    struct Case {
        const char* text;
        bool ok;
        int64_t seconds;
    } cases[] = {
        {"Thu, 01 Jan 1970 00:00:00 GMT", true, 0},
        {"Fri, 01 Jan 2021 00:00:00 GMT", true, 1609459200},
        {"Tue, 19 Jan 2038 03:14:08 GMT", true, 2147483648}, // one past 32 bits
        {"Wed, 01 Jan 2100 00:00:00 GMT", true, 4102444800},
        {"Monday, 01-Jan-29 00:00:00 GMT", true, 1861920000}, // two-digit years below 30 are 20xx
        {"Wed, 31 Dec 1969 23:59:59 GMT", false, 0},
        {"Sat, 31 Feb 2024 00:00:00 GMT", true, 1709337600}, // runs on to 2 March (leap year)
        {"Sun, 06 Nov 1994 24:00:00 GMT", false, 0},
        {"Sun, 06 Nov 1994 08:60:00 GMT", false, 0},
        {"Sun, 32 Nov 1994 08:49:37 GMT", false, 0},
        {"Sun, 06 Xyz 1994 08:49:37 GMT", true, 757846177}, // an unknown month is January
        {"1994-11-06 08:49:37", false, 0},                   // a digit first, but no T
        {"1994-13-06T08:49:37Z", false, 0},
        {"Sun, 06 Nov", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDateTime t(7);
        // Both results are needed: 0 is the value after a failure and also the valid instant
        // 1970-01-01, so the seconds alone cannot tell them apart.
        EXPECT_EQ(t.ParseHTTPDate(c.text), c.ok);
        EXPECT_EQ(t.Get(), c.seconds);
    }
}

TEST(CDateTime, FileTimesAndLocalForms)
{
    win32::FILETIME ft;
    TimeToFileTime(0, ft);
    // FILETIME counts 100 ns steps from 1601; the 11644473600 seconds up to 1970 times 10000000
    // give this number.
    EXPECT_EQ(win32::FileTimeToUInt64(ft), 116444736000000000u);
    TimeToFileTime(4102444800, ft);
    CDateTime back(0);
    FileTimeToTime(ft, back);
    EXPECT_EQ(back.Get(), 4102444800);

    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text that getenv returned.
    std::string saved = old ? old : "";
    setenv("TZ", "EST5", 1);
    tzset();
    CDateTime t(784111777);
    EXPECT_EQ(t.FormatNumeric(), "11/06/1994 03:49 37 sec");
    std::string local = t.FormatLocal();
    EXPECT_NE(local.find("03:49:37"), std::string::npos) << local;
    EXPECT_NE(local.find(' '), std::string::npos);
    CDateTime fromLocal(0);
    // EST5 is five hours behind UTC without daylight saving, so the local count is 18000 seconds
    // lower and the conversion must add them back.
    EXPECT_TRUE(fromLocal.SetFromLocalTime(784111777 - 5 * 3600));
    EXPECT_EQ(fromLocal.Get(), 784111777);
    // EXPECT checks do not leave the test when they fail, so the zone is restored in that case
    // too.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    CDateTime now;
    EXPECT_LE(std::llabs(now.Get() - static_cast<int64_t>(std::time(nullptr))), 2);
}

// Every prefix and every one-byte change of the forms: no read past the text
// (the sanitizer build watches), and a failure always leaves 0.
TEST(CDateTime, DamagedTextsFailCleanly)
{
    const std::string forms[] = {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                                 "Sun Nov  6 08:49:37 1994", "1994-11-06T08:49:37Z"};
    const char replacements[] = {'\0', '-', ',', 'T', ' ', '9', ':', '\xFF'};
    for (const std::string& form : forms) {
        for (size_t n = 0; n <= form.size(); ++n) {
            CDateTime t(1);
            bool parsed = t.ParseHTTPDate(std::string_view(form.data(), n));
            // Some prefixes are still whole dates, such as the first form without " GMT", so
            // success is allowed here and only a failure has a fixed value.
            EXPECT_TRUE(parsed || t.Get() == 0) << form.substr(0, n);
        }
        for (size_t i = 0; i < form.size(); ++i)
            for (char r : replacements) {
                std::string damaged = form;
                damaged[i] = r;
                CDateTime t(1);
                bool parsed = t.ParseHTTPDate(damaged);
                // A changed byte can give another valid date: seconds 37 turned into 39 read as
                // 784111779. Years before 1970 are refused, so no parsed value is negative.
                EXPECT_TRUE(parsed ? t.Get() >= 0 : t.Get() == 0) << damaged;
            }
    }
    win32::FILETIME ft;
    TimeToFileTime(INT64_MAX, ft); // wraps, never overflows
    // Less the 1970 offset, the largest count is still above INT64_MAX, so the signed cast makes
    // it negative and the division gives -11644473600.
    CDateTime far(0);
    FileTimeToTime(win32::FileTimeFromUInt64(UINT64_MAX), far);
    EXPECT_LT(far.Get(), 0);
}

} // namespace
