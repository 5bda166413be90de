#include "Platform/Win32/LocalTime.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace win32 {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

constexpr int64_t kUnitsPerDay = 864000000000;
constexpr int64_t kDaysFrom1601To1970 = 134774;

bool Invalid()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// The offset of local time from UTC at the UTC instant t, in seconds.
bool OffsetAt(int64_t t, long& offset)
{
    time_t tt = static_cast<time_t>(t);
    struct tm local;
    if (!localtime_r(&tt, &local))
        return false;
    offset = local.tm_gmtoff;
    return true;
}

// The locale's time form without its seconds, as TIME_NOSECONDS asks: the
// seconds field goes with the separator that leads to it ("%I:%M:%S %p"
// becomes "%I:%M %p").
std::string TimeWithoutSeconds(locale_t loc)
{
    std::string pattern = nl_langinfo_l(T_FMT, loc);
    // Composite fields first, once each: %X is the form itself, %T and %r
    // spell out their parts.
    for (size_t at; (at = pattern.find("%X")) != std::string::npos;)
        pattern.replace(at, 2, "%H:%M:%S");
    for (size_t at; (at = pattern.find("%T")) != std::string::npos;)
        pattern.replace(at, 2, "%H:%M:%S");
    for (size_t at; (at = pattern.find("%r")) != std::string::npos;) {
        std::string ampm = nl_langinfo_l(T_FMT_AMPM, loc);
        if (ampm.empty() || ampm.find("%r") != std::string::npos)
            ampm = "%I:%M:%S %p";
        pattern.replace(at, 2, ampm);
    }
    for (size_t i = 0; i + 1 < pattern.size();) {
        if (pattern[i] != '%') {
            ++i;
            continue;
        }
        size_t field = i + 1;
        if (pattern[field] == 'E' || pattern[field] == 'O')
            ++field;
        if (field >= pattern.size() || pattern[field] != 'S') {
            i = field + 1;
            continue;
        }
        // The literal text before the field back to the previous field, or
        // after it when the field comes first.
        auto endsField = [&](size_t at) { // pattern[at] is the last character of a field
            return pattern[at] == '%' || (at >= 1 && pattern[at - 1] == '%') ||
                   (at >= 2 && pattern[at - 2] == '%' && (pattern[at - 1] == 'E' || pattern[at - 1] == 'O'));
        };
        size_t from = i;
        while (from > 0 && !endsField(from - 1))
            --from;
        size_t to = field + 1;
        if (from == 0)
            while (to < pattern.size() && pattern[to] != '%')
                ++to;
        pattern.erase(from, to - from);
        i = from;
    }
    return pattern;
}

enum class Form { Date, Time, TimeWithoutSeconds };

// The user's locale as the environment names it now. Making a locale reads
// its files (an open, stats and reads each time), which a listing of 10,000
// dates would pay per date; so each thread keeps the one it made and makes
// it again only when the variables that choose it have changed (a test that
// sets LC_ALL sees its locale at once).
class UserLocale {
public:
    ~UserLocale()
    {
        if (m_loc)
            freelocale(m_loc);
    }
    locale_t Get()
    {
        if (m_loc && m_held)
            return m_loc;
        m_held = m_holds > 0;
        std::string names;
        for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
            const char* value = std::getenv(variable);
            names.append(value ? value : "").push_back('\n');
        }
        if (m_loc && names == m_names)
            return m_loc;
        if (m_loc)
            freelocale(m_loc);
        m_loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (!m_loc)
            m_loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        m_names = m_loc ? names : std::string();
        return m_loc;
    }

    void Hold() { ++m_holds; }
    void Release()
    {
        if (--m_holds == 0)
            m_held = false;
    }

private:
    locale_t m_loc = static_cast<locale_t>(0);
    std::string m_names;
    int m_holds = 0;
    bool m_held = false; // the variables were read under a hold
};

UserLocale& ThreadLocale()
{
    thread_local UserLocale user;
    return user;
}

int Format(Form form, uint32_t locale, const SYSTEMTIME* st, const char* format, char* buffer, int size)
{
    if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != 0) || format || size < 0 ||
        (size > 0 && !buffer)) {
        Invalid();
        return 0;
    }
    struct tm fields{};
    if (st) {
        if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 || st->wMinute > 59 ||
            st->wSecond > 59) {
            Invalid();
            return 0;
        }
        fields.tm_year = st->wYear - 1900;
        fields.tm_mon = st->wMonth - 1;
        fields.tm_mday = st->wDay;
        fields.tm_hour = st->wHour;
        fields.tm_min = st->wMinute;
        fields.tm_sec = st->wSecond;
        fields.tm_wday = (static_cast<int>(DaysFromCivil(st->wYear, st->wMonth, st->wDay) % 7) + 11) % 7;
    } else {
        time_t now = std::time(nullptr);
        localtime_r(&now, &fields);
    }
    const locale_t loc = ThreadLocale().Get();
    char text[256];
    size_t n = 0;
    if (loc) {
        const std::string pattern = form == Form::Date ? "%x" : form == Form::Time ? "%X" : TimeWithoutSeconds(loc);
        n = strftime_l(text, sizeof text, pattern.c_str(), &fields, loc);
    }
    if (n == 0) {
        Invalid();
        return 0;
    }
    int needed = static_cast<int>(n + 1);
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, n + 1);
    return needed;
}

} // namespace

LocaleHold::LocaleHold() { ThreadLocale().Hold(); }

LocaleHold::~LocaleHold() { ThreadLocale().Release(); }

bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME* st)
{
    uint64_t units = FileTimeToUInt64(ft);
    if (!st || units >= 0x8000000000000000ull)
        return Invalid();
    int64_t days = static_cast<int64_t>(units / kUnitsPerDay) - kDaysFrom1601To1970;
    uint64_t rest = units % kUnitsPerDay;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    st->wYear = static_cast<uint16_t>(y);
    st->wMonth = static_cast<uint16_t>(m);
    st->wDay = static_cast<uint16_t>(d);
    st->wDayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    st->wHour = static_cast<uint16_t>(rest / 36000000000ull);
    st->wMinute = static_cast<uint16_t>(rest / 600000000ull % 60);
    st->wSecond = static_cast<uint16_t>(rest / 10000000ull % 60);
    st->wMilliseconds = static_cast<uint16_t>(rest / 10000ull % 1000);
    return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME* ft)
{
    static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!ft || st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > kDays[st.wMonth - 1] || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return Invalid();
    bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    if (st.wMonth == 2 && st.wDay == 29 && !leap)
        return Invalid();
    int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
    uint64_t units = static_cast<uint64_t>(days) * kUnitsPerDay +
                     ((st.wHour * 3600ull + st.wMinute * 60ull + st.wSecond) * 1000ull + st.wMilliseconds) * 10000ull;
    *ft = FileTimeFromUInt64(units);
    return true;
}

bool FileTimeToLocalFileTime(const FILETIME& utc, FILETIME* local)
{
    long offset = 0;
    if (!local || !OffsetAt(UnixFromFileTime(utc), offset))
        return Invalid();
    *local = FileTimeFromUInt64(FileTimeToUInt64(utc) + static_cast<uint64_t>(static_cast<int64_t>(offset) * kFileTimeUnitsPerSecond));
    return true;
}

bool LocalFileTimeToFileTime(const FILETIME& local, FILETIME* utc)
{
    // The offset that applies at the UTC instant the local time names: one
    // correction step from the offset at the local value read as UTC.
    int64_t seconds = UnixFromFileTime(local);
    long offset = 0;
    if (!utc || !OffsetAt(seconds, offset) || !OffsetAt(seconds - offset, offset))
        return Invalid();
    *utc = FileTimeFromUInt64(FileTimeToUInt64(local) - static_cast<uint64_t>(static_cast<int64_t>(offset) * kFileTimeUnitsPerSecond));
    return true;
}

bool SystemTimeToTzSpecificLocalTime(const void* timeZone, const SYSTEMTIME& utc, SYSTEMTIME* local)
{
    FILETIME ft, lft;
    if (timeZone || !local)
        return Invalid();
    return SystemTimeToFileTime(utc, &ft) && FileTimeToLocalFileTime(ft, &lft) && FileTimeToSystemTime(lft, local);
}

int GetDateFormatA(uint32_t locale, uint32_t flags, const SYSTEMTIME* st, const char* format, char* buffer, int size)
{
    if (flags & ~DATE_SHORTDATE) {
        Invalid();
        return 0;
    }
    return Format(Form::Date, locale, st, format, buffer, size);
}

int GetTimeFormatA(uint32_t locale, uint32_t flags, const SYSTEMTIME* st, const char* format, char* buffer, int size)
{
    if (flags & ~TIME_NOSECONDS) {
        Invalid();
        return 0;
    }
    return Format(flags & TIME_NOSECONDS ? Form::TimeWithoutSeconds : Form::Time, locale, st, format, buffer, size);
}

void GetSystemTimeAsFileTime(FILETIME* ft)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *ft = FileTimeFromUnix(now.tv_sec, static_cast<uint32_t>(now.tv_nsec));
}

} // namespace win32
