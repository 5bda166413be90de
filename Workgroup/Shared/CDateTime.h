// CDateTime: an instant as seconds since 1970-01-01 00:00:00 UTC, parsed
// from the date forms of HTTP and WebDAV and formatted for display.
//
// The value is 64-bit, so dates past 2038 hold; a caller that stores it in a
// 32-bit field clamps it there.
#pragma once

#include "Platform/Win32/Files.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDateTime {
public:
    // The current time.
    CDateTime();
    explicit CDateTime(int64_t seconds) : m_seconds(seconds) {}

    int64_t Set(int64_t seconds) { return m_seconds = seconds; }
    int64_t Get() const { return m_seconds; }

    // Takes seconds counted in local time; the value becomes the UTC
    // instant. False (value 0) when the conversion fails.
    bool SetFromLocalTime(int64_t localSeconds);

    // RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850
    // ("Sunday, 06-Nov-94 08:49:37 GMT"), asctime ("Sun Nov  6 08:49:37 1994")
    // and ISO 8601 ("1994-11-06T08:49:37Z") forms, years from 1970 on; the
    // zone is taken as UTC whatever it says. On failure the value is 0 and
    // the result false.
    bool ParseHTTPDate(std::string_view text);

    // The local date and time in the user's default formats, joined by one
    // blank; the empty text when the value cannot be shown.
    std::string FormatLocal() const;
    // "MM/DD/YYYY hh:mm ss sec" in local time.
    std::string FormatNumeric() const;

private:
    int64_t m_seconds = 0;
};

void TimeToFileTime(int64_t seconds, win32::FILETIME& fileTime);
void FileTimeToTime(const win32::FILETIME& fileTime, CDateTime& time);
