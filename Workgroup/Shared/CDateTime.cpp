#include "Workgroup/Shared/CDateTime.h"

#include "Platform/Win32/LocalTime.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t kEpochDifference = 11644473600; // seconds from 1601 to 1970

// Reads the fields of a date, leniently as HTTP peers write them.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Decimal digits after any spaces, at most maxDigits of them; -1 when
    // there are none.
    int Number(int maxDigits)
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        int value = -1;
        for (int i = 0; i < maxDigits && m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]));
             ++i, ++m_pos)
            value = (value < 0 ? 0 : value * 10) + (m_text[m_pos] - '0');
        return value;
    }

    // Skips one character, whatever it is.
    void Separator()
    {
        if (m_pos < m_text.size())
            ++m_pos;
    }

    // Month 1 to 12 from the next three letters after any non-letters;
    // January when they name none.
    int Month()
    {
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        while (m_pos < m_text.size() && !std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        std::string_view name = m_text.substr(m_pos, 3);
        m_pos += name.size();
        for (int i = 0; i < 12; ++i)
            if (name == kMonths[i])
                return i + 1;
        return 1;
    }

    // hh:mm:ss, the separators unchecked.
    void Time(int& hour, int& minute, int& second)
    {
        hour = Number(2);
        Separator();
        minute = Number(2);
        Separator();
        second = Number(2);
    }

    void SkipLetters()
    {
        while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// Days since 1970-01-01 of the first of a month (proleptic Gregorian).
int64_t DaysToMonth(int64_t y, int m)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

CDateTime::CDateTime() : m_seconds(static_cast<int64_t>(std::time(nullptr))) {}

bool CDateTime::SetFromLocalTime(int64_t localSeconds)
{
    m_seconds = 0;
    win32::FILETIME local, utc;
    TimeToFileTime(localSeconds, local);
    if (!win32::LocalFileTimeToFileTime(local, &utc))
        return false;
    FileTimeToTime(utc, *this);
    return true;
}

bool CDateTime::ParseHTTPDate(std::string_view text)
{
    m_seconds = 0;
    if (text.empty())
        return false;
    int year = -1, month = 1, day = -1, hour = -1, minute = -1, second = -1;
    if (size_t comma = text.find(','); comma != std::string_view::npos) {
        std::string_view rest = text.substr(comma + 1);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        // RFC 850 has its hyphens in the date; a numeric zone's sign after the
        // time does not make an RFC 1123 date one.
        size_t hyphen = rest.find('-');
        bool rfc850 = hyphen != std::string_view::npos && hyphen < rest.find(':');
        if (rest.size() < (rfc850 ? 18u : 20u))
            return false;
        Reader r(rest);
        day = r.Number(2);
        month = r.Month();
        if (rfc850) {
            r.Separator();
            int y = r.Number(2);
            year = y < 0 ? -1 : y < 30 ? 2000 + y : 1900 + y;
        } else
            year = r.Number(4);
        r.Time(hour, minute, second);
    } else if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        // YYYY-MM-DDThh:mm:ss, then an optional fraction and zone.
        if (text.find('T') == std::string_view::npos || text.size() < 19)
            return false;
        Reader r(text);
        year = r.Number(4);
        r.Separator();
        month = r.Number(2);
        r.Separator();
        day = r.Number(2);
        r.Separator();
        r.Time(hour, minute, second);
    } else {
        std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
        if (rest.size() < 24)
            return false;
        Reader r(rest);
        r.SkipLetters();
        month = r.Month();
        day = r.Number(2);
        r.Time(hour, minute, second);
        year = r.Number(4);
    }
    if (second < 0 || second > 59 || minute < 0 || minute > 59 || hour < 0 || hour > 23 || day < 1 || day > 31 ||
        month < 1 || month > 12 || year < 1970)
        return false;
    // A day past the month's end runs on into the next month (February 31 is
    // March 2 or 3), as mktime would normalise it.
    int64_t days = DaysToMonth(year, month) + (day - 1);
    m_seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::string CDateTime::FormatLocal() const
{
    win32::FILETIME ft;
    TimeToFileTime(m_seconds, ft);
    win32::SYSTEMTIME utc, local;
    if (!win32::FileTimeToSystemTime(ft, &utc) || !win32::SystemTimeToTzSpecificLocalTime(nullptr, utc, &local))
        return {};
    char date[128], time[128];
    if (!win32::GetDateFormatA(win32::LOCALE_USER_DEFAULT, 0, &local, nullptr, date, sizeof date) ||
        !win32::GetTimeFormatA(win32::LOCALE_USER_DEFAULT, 0, &local, nullptr, time, sizeof time))
        return {};
    std::string text;
    const size_t dateSize = std::strlen(date), timeSize = std::strlen(time);
    text.reserve(dateSize + 1 + timeSize);
    text.append(date, dateSize).append(1, ' ').append(time, timeSize);
    return text;
}

std::string CDateTime::FormatNumeric() const
{
    time_t t = static_cast<time_t>(m_seconds);
    struct tm local;
    if (!localtime_r(&t, &local))
        return {};
    char buf[128];
    std::snprintf(buf, sizeof buf, "%2.2d/%2.2d/%4.4d %2.2d:%2.2d %2.2d sec", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

void TimeToFileTime(int64_t seconds, win32::FILETIME& fileTime)
{
    // In unsigned arithmetic, so out-of-range values wrap as the 64-bit form
    // does instead of overflowing.
    fileTime = win32::FileTimeFromUInt64((static_cast<uint64_t>(seconds) + kEpochDifference) * 10000000u);
}

void FileTimeToTime(const win32::FILETIME& fileTime, CDateTime& time)
{
    time.Set(static_cast<int64_t>(win32::FileTimeToUInt64(fileTime) - 116444736000000000u) / 10000000);
}
