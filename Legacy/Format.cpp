#include "Legacy/Format.h"

#include "Platform/Win32/LocalTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

class Output {
public:
    explicit Output(char* target) : m_target(target) {}

    void Literal(char c)
    {
        if (m_length < kFormatLimit - 1)
            m_target[m_length++] = c;
        else
            m_overflow = true;
    }
    // Converted values write a line feed as CR LF.
    void Converted(char c)
    {
        if (c == '\n')
            Literal('\r');
        Literal(c);
    }
    int32_t Finish()
    {
        m_target[m_length] = '\0';
        return m_overflow ? -1 : m_length;
    }

private:
    char* m_target;
    int32_t m_length = 0;
    bool m_overflow = false;
};

struct Directive {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    bool isLong = false;
};

void Pad(Output& out, const std::string& body, const Directive& directive, bool numeric)
{
    int fill = directive.width - static_cast<int>(body.size());
    bool zeros = numeric && directive.zero && !directive.left;
    size_t start = 0;
    if (zeros && fill > 0 && !body.empty() && body[0] == '-') {
        out.Converted('-');
        start = 1;
    }
    if (!directive.left)
        for (int i = 0; i < fill; ++i)
            out.Converted(zeros ? '0' : ' ');
    for (size_t i = start; i < body.size(); ++i)
        out.Converted(body[i]);
    if (directive.left)
        for (int i = 0; i < fill; ++i)
            out.Converted(' ');
}

std::string Hex(uint64_t v, int minDigits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llx", minDigits, static_cast<unsigned long long>(v));
    return buf;
}

// Integer part truncated to 32 bits, fraction digits cut, never rounded.
// The digits are those of the shortest decimal that reads back as the same
// double (2.3, not the 2.29999... the binary value spells out), so a value
// written with few decimals prints as it was written.
std::string Fixed(double v, int precision)
{
    std::string s;
    if (std::signbit(v) && v != 0.0)
        s += '-';
    v = std::fabs(v);
    if (!std::isfinite(v))
        v = 0.0;
    char shortest[400];
    auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::fixed);
    const std::string_view text(shortest, ec == std::errc() ? static_cast<size_t>(end - shortest) : 0);
    const size_t point = text.find('.');
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto integer = static_cast<uint32_t>(std::fmod(std::floor(v), 4294967296.0));
    s += std::to_string(integer);
    s += '.';
    const size_t digits = (precision >= 1 && precision <= 10) ? static_cast<size_t>(precision) : 10;
    s += fraction.substr(0, digits);
    s.append(digits - std::min(digits, fraction.size()), '0');
    return s;
}

} // namespace

SPOOLDEN_API int32_t lvsprintf(char* target, const char* format, va_list args)
{
    if (!target || !format)
        return -1;
    Output out(target);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Literal(*p);
            continue;
        }
        const char* start = p;
        Directive directive;
        ++p;
        if (*p == '-') {
            directive.left = true;
            ++p;
        }
        if (*p == '+')
            ++p;
        if (*p == '0') {
            directive.zero = true;
            ++p;
        }
        while (*p >= '0' && *p <= '9' && directive.width < 10000)
            directive.width = directive.width * 10 + (*p++ - '0');
        if (*p == '.') {
            directive.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                if (directive.precision < 10000)
                    directive.precision = directive.precision * 10 + (*p - '0');
        }
        if (*p == 'l') {
            directive.isLong = true;
            ++p;
        }
        if (!*p) { // a directive cut off by the end of the format
            for (const char* q = start; *q; ++q)
                out.Literal(*q);
            break;
        }
        switch (*p) {
        case 'c':
            out.Converted(static_cast<char>(va_arg(args, int)));
            break;
        case 'd':
            Pad(out, std::to_string(va_arg(args, int32_t)), directive, true);
            break;
        case 'u':
            Pad(out, std::to_string(va_arg(args, uint32_t)), directive, true);
            break;
        case 'x':
        case 'o':
            Pad(out, Hex(va_arg(args, uint32_t), 1), directive, true);
            break;
        case 'e':
        case 'f':
        case 'g':
            Pad(out, Fixed(va_arg(args, double), directive.precision), directive, true);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            std::string text = s ? s : "(null)";
            if (directive.precision >= 0 && static_cast<size_t>(directive.precision) < text.size())
                text.resize(static_cast<size_t>(directive.precision));
            Pad(out, text, directive, false);
            break;
        }
        case 'p': {
            // One pointer of this platform; "l" shows it in its segment:offset
            // form, here the high and low 32 bits.
            auto v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            std::string text = directive.isLong ? Hex(static_cast<uint64_t>(v) >> 32, 4) + ":" + Hex(v & 0xFFFFFFFFu, 4)
                                           : Hex(v, 4);
            for (char c : text)
                out.Converted(c);
            break;
        }
        default:
            out.Converted(*p);
            break;
        }
    }
    return out.Finish();
}

SPOOLDEN_API int32_t lsprintf(char* target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = lvsprintf(target, format, args);
    va_end(args);
    return n;
}

SPOOLDEN_API int16_t FormatDateTime(const uint16_t* dosTime, char* target, int32_t size)
{
    if (!target || size <= 0)
        return 0;
    target[0] = '\0';
    if (!dosTime)
        return 0;
    const unsigned time = dosTime[0], date = dosTime[1];
    win32::SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(1980 + (date >> 9));
    st.wMonth = static_cast<uint16_t>((date >> 5) & 0x0F);
    st.wDay = static_cast<uint16_t>(date & 0x1F);
    st.wHour = static_cast<uint16_t>(time >> 11);
    st.wMinute = static_cast<uint16_t>((time >> 5) & 0x3F);
    st.wSecond = static_cast<uint16_t>(std::min(2 * (time & 0x1F), 59u));
    // The system's forms: its short date, then its time without seconds. A
    // DOS time that names no date or time gives the empty text.
    char day[128], clock[128];
    if (!win32::GetDateFormatA(win32::LOCALE_SYSTEM_DEFAULT, win32::DATE_SHORTDATE, &st, nullptr, day, sizeof day) ||
        !win32::GetTimeFormatA(win32::LOCALE_SYSTEM_DEFAULT, win32::TIME_NOSECONDS, &st, nullptr, clock,
                               sizeof clock))
        return 0;
    std::snprintf(target, static_cast<size_t>(size), "%s, %s", day, clock);
    return 0;
}

SPOOLDEN_API void DBAppend(const void*) {}
SPOOLDEN_API void DBCallBack(const void*, const void*) {}
SPOOLDEN_API void DBFile(const void*) {}
SPOOLDEN_API void DBHeap(const void*) {}
SPOOLDEN_API void DBPort(const void*) {}
SPOOLDEN_API void DBPrintf(const char*, ...) {}
SPOOLDEN_API void DBVPrintf(const char*, va_list) {}
