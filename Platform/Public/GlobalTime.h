// The host's calendar time: a date and time set field by field and shown in
// the user's default formats. Fields out of range (month 13, day 0, hour 24,
// 31 February, a year before 1601) are refused when shown, never rolled over
// into the next month or day.
#pragma once

#include "Platform/Public/ZelString.h"
#include "Platform/Win32/LocalTime.h"

#include <cstdint>

class GlobalTime {
public:
    void SetTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
    {
        m_valid = year >= 0 && year <= 0xffff && month >= 0 && month <= 0xffff && day >= 0 && day <= 0xffff &&
                  hour >= 0 && hour <= 0xffff && minute >= 0 && minute <= 0xffff && second >= 0 && second <= 0xffff;
        m_time = {};
        if (!m_valid)
            return;
        m_time.wYear = uint16_t(year);
        m_time.wMonth = uint16_t(month);
        m_time.wDay = uint16_t(day);
        m_time.wHour = uint16_t(hour);
        m_time.wMinute = uint16_t(minute);
        m_time.wSecond = uint16_t(second);
        win32::FILETIME checked;
        m_valid = win32::SystemTimeToFileTime(m_time, &checked);
    }
    // The short date (option 1) or the long one; false for a time that
    // names no real moment.
    [[nodiscard]] bool16 DateToString(ZelString& text, int32_t option) const
    {
        char buffer[128];
        if (!m_valid ||
            !win32::GetDateFormatA(win32::LOCALE_USER_DEFAULT, option == 1 ? win32::DATE_SHORTDATE : 0, &m_time,
                                   nullptr, buffer, sizeof buffer))
            return kFalse;
        text = ZelString(buffer);
        return kTrue;
    }
    [[nodiscard]] bool16 TimeToString(ZelString& text) const
    {
        char buffer[128];
        if (!m_valid || !win32::GetTimeFormatA(win32::LOCALE_USER_DEFAULT, 0, &m_time, nullptr, buffer, sizeof buffer))
            return kFalse;
        text = ZelString(buffer);
        return kTrue;
    }

private:
    win32::SYSTEMTIME m_time;
    bool m_valid = false;
};
