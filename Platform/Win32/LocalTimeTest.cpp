/*
 * Pins down time conversions, locale formatting, the tick counter and the computer name through
 * exact values and expected failures. Conversions are checked by going out and back, so an error
 * in either direction shows up as a changed number. Zone-dependent checks run under a scope object
 * that changes the process environment and puts it back. Formatting checks look for digits rather
 * than whole strings, since the user's locale decides the order and separators. Error codes are
 * read right after the failing call, before another call can replace them.
 */
#include "Platform/Win32/LocalTime.h"
#include "Platform/Win32/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs a test body with TZ set, restoring it after.
class ZoneScope {
public:
    // The old value is copied before setenv, because the pointer from getenv may no longer be
    // valid once the environment changes. tzset makes the C library take up the new zone.
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        // A TZ that was unset must be removed again rather than set to an empty string, which is a
        // different setting; m_had keeps the two cases apart.
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST(LocalTime, SystemTimeRoundTripsBeyond2038)
{
    // The rows cover the epoch, the leap day of a century year (2000 divides by 400), and the last
    // second of 2099, whose 4102444799 exceeds the signed 32-bit limit of 2147483647. dow counts
    // from 0 for Sunday, so 1 January 1970, a Thursday, is 4.
    struct Case {
        int64_t unix;
        uint16_t y, mo, d, h, mi, s, dow;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {951782400, 2000, 2, 29, 0, 0, 0, 2},
        {4102444799, 2099, 12, 31, 23, 59, 59, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unix);
        win32::SYSTEMTIME st;
        ASSERT_TRUE(win32::FileTimeToSystemTime(win32::FileTimeFromUnix(c.unix), &st));
        EXPECT_EQ(st.wYear, c.y);
        EXPECT_EQ(st.wMonth, c.mo);
        EXPECT_EQ(st.wDay, c.d);
        EXPECT_EQ(st.wHour, c.h);
        EXPECT_EQ(st.wMinute, c.mi);
        EXPECT_EQ(st.wSecond, c.s);
        EXPECT_EQ(st.wDayOfWeek, c.dow);
        win32::FILETIME back;
        ASSERT_TRUE(win32::SystemTimeToFileTime(st, &back));
        EXPECT_EQ(win32::UnixFromFileTime(back), c.unix);
    }
    // The third member is the day of the week, so this is 29 February 2001. 2001 has no leap day,
    // and the conversion must refuse the date rather than roll it over to 1 March.
    win32::SYSTEMTIME bad{2001, 2, 0, 29, 0, 0, 0, 0};
    win32::FILETIME ft;
    EXPECT_FALSE(win32::SystemTimeToFileTime(bad, &ft));
}

TEST(LocalTime, LocalConversionsFollowTheZone)
{
    // A POSIX rule spelled out in full needs no zone database. The sign is inverted: CET-1 is one
    // hour ahead of UTC. Summer time runs from the last Sunday of March to the last Sunday of
    // October, so 12:00 UTC becomes 13:00 in January and 14:00 in July.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    win32::SYSTEMTIME winter{2024, 1, 0, 15, 12, 0, 0, 0}, summer{2024, 7, 0, 15, 12, 0, 0, 0}, local;
    ASSERT_TRUE(win32::SystemTimeToTzSpecificLocalTime(nullptr, winter, &local));
    EXPECT_EQ(local.wHour, 13);
    ASSERT_TRUE(win32::SystemTimeToTzSpecificLocalTime(nullptr, summer, &local));
    EXPECT_EQ(local.wHour, 14);

    // 12:00 UTC goes to 14:00 local and back. Mid-July is far from a clock change, where one local
    // hour occurs twice and could not be mapped back uniquely.
    win32::FILETIME utc, lft, back;
    ASSERT_TRUE(win32::SystemTimeToFileTime(summer, &utc));
    ASSERT_TRUE(win32::FileTimeToLocalFileTime(utc, &lft));
    ASSERT_TRUE(win32::LocalFileTimeToFileTime(lft, &back));
    EXPECT_EQ(win32::FileTimeToUInt64(back), win32::FileTimeToUInt64(utc));
}

TEST(LocalTime, FormatsInTheLocaleDefaultForm)
{
    // Day 05, minute 07 and second 09 all differ, so finding one of them in the text points to its
    // own field.
    win32::SYSTEMTIME st{2024, 3, 0, 5, 14, 7, 9, 0};
    char date[128], time[128];
    // The C locale's forms; other locales follow the environment.
    int n = win32::GetDateFormatA(win32::LOCALE_USER_DEFAULT, 0, &st, nullptr, date, sizeof date);
    ASSERT_GT(n, 0);
    // The count includes the terminator: in the C locale the date is 03/05/24, eight characters,
    // so n is 9.
    EXPECT_EQ(static_cast<size_t>(n), std::string(date).size() + 1);
    EXPECT_NE(std::string(date).find("05"), std::string::npos);
    ASSERT_GT(win32::GetTimeFormatA(win32::LOCALE_USER_DEFAULT, 0, &st, nullptr, time, sizeof time), 0);
    EXPECT_NE(std::string(time).find("07"), std::string::npos);
    // Size 0 only asks for the space needed, so a null buffer is allowed and the answer equals the
    // earlier n.
    EXPECT_EQ(win32::GetDateFormatA(win32::LOCALE_USER_DEFAULT, 0, &st, nullptr, nullptr, 0), n);
    EXPECT_EQ(win32::GetDateFormatA(win32::LOCALE_USER_DEFAULT, 0, &st, nullptr, date, 3), 0);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(win32::GetDateFormatA(0x0409, 0, &st, nullptr, date, sizeof date), 0); // only the defaults
    // Without seconds: the minutes stay, the seconds (09) and their separator go.
    ASSERT_GT(win32::GetTimeFormatA(win32::LOCALE_SYSTEM_DEFAULT, win32::TIME_NOSECONDS, &st, nullptr, time,
                                    sizeof time), 0);
    EXPECT_NE(std::string(time).find("07"), std::string::npos) << time;
    EXPECT_EQ(std::string(time).find("09"), std::string::npos) << time;
    EXPECT_NE(std::string(time).back(), ':') << time;
    EXPECT_GT(win32::GetDateFormatA(win32::LOCALE_SYSTEM_DEFAULT, win32::DATE_SHORTDATE, &st, nullptr, date,
                                    sizeof date), 0);
    // An unknown flag fails the call instead of being ignored.
    EXPECT_EQ(win32::GetTimeFormatA(win32::LOCALE_USER_DEFAULT, 0x80, &st, nullptr, time, sizeof time), 0);
}

// Under holds, nested or not, the forms are those without one, and after
// the last.
TEST(LocalTime, HeldLocaleFormsAreTheSame)
{
    win32::SYSTEMTIME st{2024, 3, 0, 5, 14, 7, 9, 0};
    // The lambda returns a string, so it uses EXPECT_GT; the ASSERT forms return without a value
    // and would not compile here.
    auto texts = [&st] {
        char date[128] = {}, time[128] = {};
        EXPECT_GT(win32::GetDateFormatA(win32::LOCALE_USER_DEFAULT, 0, &st, nullptr, date, sizeof date), 0);
        EXPECT_GT(win32::GetTimeFormatA(win32::LOCALE_USER_DEFAULT, win32::TIME_NOSECONDS, &st, nullptr, time,
                                        sizeof time), 0);
        return std::string(date) + " " + time;
    };
    const std::string free = texts();
    {
        // The holds need names: an unnamed temporary would end at its own semicolon and cover none
        // of the calls below.
        const win32::LocaleHold outer;
        EXPECT_EQ(texts(), free);
        {
            const win32::LocaleHold inner;
            EXPECT_EQ(texts(), free);
        }
        // The inner hold has ended but the outer one is still alive, so this checks that ending a
        // nested hold does not disturb the forms.
        EXPECT_EQ(texts(), free);
    }
    EXPECT_EQ(texts(), free);
}

// The tick source is a plain function pointer that carries no state, so the value it reports lives
// in a global the test can move.
uint64_t gFakeTicks = 0;
uint64_t FakeTicks() { return gFakeTicks; }

TEST(System, TickCountWrapsAndCanBeDriven)
{
    win32::SetTickSource(&FakeTicks);
    // Adding 0x20 to 0xFFFFFFF0 gives 0x100000010, whose low 32 bits are 0x10. The 32-bit
    // difference 0x10 - 0xFFFFFFF0 is still 0x20, while the 64-bit count shows no wrap.
    gFakeTicks = 0xFFFFFFF0ull;
    uint32_t before = win32::GetTickCount();
    gFakeTicks += 0x20;
    EXPECT_EQ(win32::GetTickCount() - before, 0x20u); // unsigned difference across the wrap
    EXPECT_EQ(win32::GetTickCount64(), 0x100000010ull);
    // Null takes the fake source out again, so later tests do not run on a frozen clock.
    win32::SetTickSource(nullptr);
    EXPECT_NE(win32::GetTickCount64(), 0x100000010ull);

    char name[win32::MAX_COMPUTERNAME_LENGTH + 1];
    // size goes in as the buffer's capacity and comes back as the length without the terminator.
    uint32_t size = sizeof name;
    ASSERT_TRUE(win32::GetComputerNameA(name, &size));
    EXPECT_EQ(size, std::string(name).size());
    EXPECT_LE(size, win32::MAX_COMPUTERNAME_LENGTH);
    for (char c : std::string(name))
        EXPECT_FALSE(c >= 'a' && c <= 'z');
    // One byte has room for the terminator alone, so the name cannot fit.
    size = 1;
    EXPECT_FALSE(win32::GetComputerNameA(name, &size));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_BUFFER_OVERFLOW);
}

} // namespace
