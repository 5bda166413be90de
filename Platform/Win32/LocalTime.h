// Times: SYSTEMTIME and FILETIME conversions, local time in the process's
// time zone (TZ), and dates and times in the user's locale format
// (GetDateFormatA and GetTimeFormatA over strftime_l: %x and %X of the
// locale the environment names).
#pragma once

#include "Platform/Win32/Files.h"

#include <cstdint>

namespace win32 {

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0; // 1 to 12
    uint16_t wDayOfWeek = 0; // 0 Sunday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

constexpr uint32_t LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr uint32_t LOCALE_USER_DEFAULT = 0x0400;
constexpr uint32_t DATE_SHORTDATE = 0x0001;
constexpr uint32_t TIME_NOSECONDS = 0x0002;

// Years 1601 to 30827, as on Windows; false (ERROR_INVALID_PARAMETER)
// outside.
bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME* st);
// The current time, UTC.
void GetSystemTimeAsFileTime(FILETIME* ft);
bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME* ft);
// The time zone argument must be null: the process's own zone.
bool SystemTimeToTzSpecificLocalTime(const void* timeZone, const SYSTEMTIME& utc, SYSTEMTIME* local);
bool FileTimeToLocalFileTime(const FILETIME& utc, FILETIME* local);
bool LocalFileTimeToFileTime(const FILETIME& local, FILETIME* utc);

// The date or time of st (null: now, local) in the locale's default form:
// the short date (DATE_SHORTDATE or no flag), the time with or without
// (TIME_NOSECONDS) its seconds. Only the default locales, a null format and
// these flags are known. Returns the size written with the terminator, the
// size needed when size is 0, 0 on failure.
int GetDateFormatA(uint32_t locale, uint32_t flags, const SYSTEMTIME* st, const char* format, char* buffer, int size);
int GetTimeFormatA(uint32_t locale, uint32_t flags, const SYSTEMTIME* st, const char* format, char* buffer, int size);

// While one lives on a thread, the two forms above read the variables that
// choose the user's locale (LC_ALL, LC_TIME, LANG) once, at the first call,
// rather than at every call: for a run of many dates, such as a folder
// listing's. Holds nest; once the last goes, the next call reads them again.
class LocaleHold {
public:
    LocaleHold();
    ~LocaleHold();
    LocaleHold(const LocaleHold&) = delete;
    LocaleHold& operator=(const LocaleHold&) = delete;
};

} // namespace win32
