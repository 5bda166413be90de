// Any text as an HTTP or WebDAV date. A date that reads must read back to
// the same instant from each of the four forms a server may write it in
// (RFC 1123, RFC 850, asctime, ISO 8601), and format for display.
#include "Workgroup/Shared/CDateTime.h"

#include "Platform/Win32/LocalTime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDateTime date(0);
    if (!date.ParseHTTPDate(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    win32::FILETIME ft;
    TimeToFileTime(date.Get(), ft);
    win32::SYSTEMTIME st;
    if (!win32::FileTimeToSystemTime(ft, &st))
        std::abort(); // every instant that reads has a calendar date
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                            "Saturday"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* day = kDays[st.wDayOfWeek];
    const char* month = kMonths[st.wMonth - 1];
    char forms[4][96];
    std::snprintf(forms[0], sizeof forms[0], "%s, %02u %s %04u %02u:%02u:%02u GMT", day, st.wDay, month, st.wYear,
                  st.wHour, st.wMinute, st.wSecond);
    std::snprintf(forms[1], sizeof forms[1], "%s, %02u-%s-%02u %02u:%02u:%02u GMT", kLongDays[st.wDayOfWeek], st.wDay,
                  month, st.wYear % 100, st.wHour, st.wMinute, st.wSecond);
    std::snprintf(forms[2], sizeof forms[2], "%s %s %2u %02u:%02u:%02u %04u", day, month, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wYear);
    std::snprintf(forms[3], sizeof forms[3], "%04u-%02u-%02uT%02u:%02u:%02uZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    // Two-digit years name 1970 to 2029 (00 to 29 are 2000 to 2029).
    const bool shortYearReads = st.wYear >= 1970 && st.wYear <= 2029;
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && !shortYearReads)
            continue;
        CDateTime again(0);
        if (!again.ParseHTTPDate(forms[i]) || again.Get() != date.Get()) {
            std::fprintf(stderr, "%s does not read back as %lld\n", forms[i], static_cast<long long>(date.Get()));
            std::abort();
        }
    }
    (void)date.FormatLocal();
    (void)date.FormatNumeric();
    return 0;
}
