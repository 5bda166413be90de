// Column texts of listed server files. The hand parser takes what the HTTP
// date parser refuses: a server's own "Tue, 3 Mar 2026 10:00:00" forms;
// every field it reads is checked by the calendar, so a wrong field gives
// no date at all.
#include "Plug-ins/Workflow/Lumerin/ServerFileText.h"

#include "Platform/Public/GlobalTime.h"
#include "Workgroup/Shared/CDateTime.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace lumerin {

namespace {

// A decimal number after white space; 0 when there is none (as the
// original's scanning reads it). Values are capped so they cannot wrap.
int32_t ReadNumber(std::string_view text, size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    int64_t value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        if (value < 100000)
            value = value * 10 + (text[at] - '0');
        ++at;
    }
    return int32_t(value);
}

// scheme://authority of a URL (empty when it has none).
std::string_view Origin(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    const size_t path = url.find('/', scheme + 3);
    return url.substr(0, path == std::string_view::npos ? url.size() : path);
}

// One segment below the folder's path on the same origin; the folder
// itself is shorter than its own base and never counts. Read in place: a
// listing asks it of every member.
bool IsMember(std::string_view member, std::string_view folder)
{
    const bool slashed = !folder.empty() && folder.back() == '/';
    const size_t baseSize = folder.size() + (slashed ? 0 : 1);
    const std::string_view origin = Origin(member);
    if (origin.empty() || member.size() <= baseSize || member.compare(0, folder.size(), folder) != 0 ||
        (!slashed && member[folder.size()] != '/'))
        return false;
    // The base is the folder and its slash; a slash added at its end never
    // changes its origin, so the folder's own is the base's.
    if (Origin(folder) != origin)
        return false;
    std::string_view rest = member.substr(baseSize);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    return !rest.empty() && rest.find('/') == std::string_view::npos && rest != "." && rest != "..";
}

} // namespace

bool IsListedMember(std::string_view member, std::string_view folder)
{
    return IsMember(member, folder);
}

std::string FormatSizeText(std::string_view size)
{
    size_t at = 0;
    while (at < size.size() && std::isspace(static_cast<unsigned char>(size[at])))
        ++at;
    int64_t n = 0;
    const auto [end, error] = std::from_chars(size.data() + at, size.data() + size.size(), n);
    (void)end;
    if (error != std::errc() || n <= 0)
        return {};
    return std::to_string(n / 1024 + (n % 1024 >= 512 ? 1 : 0)) + " KB";
}

std::string ShortOwnerText(std::string_view owner)
{
    const size_t blank = owner.find(' ');
    return std::string(blank == std::string_view::npos ? owner : owner.substr(0, blank));
}

std::string FormatModifiedText(std::string_view raw)
{
    CDateTime parsed;
    if (parsed.ParseHTTPDate(raw))
        return parsed.FormatLocal();

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const size_t comma = raw.find(',');
    if (comma != std::string_view::npos) {
        size_t at = comma + 1;
        day = ReadNumber(raw, at);
        while (at < raw.size() && !std::isalpha(static_cast<unsigned char>(raw[at])))
            ++at;
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        month = 13;
        for (int i = 0; i < 12; ++i)
            if (raw.substr(at, 3) == kMonths[i]) {
                month = i + 1;
                break;
            }
        at = std::min(raw.size(), at + 3);
        year = ReadNumber(raw, at);
        hour = ReadNumber(raw, at);
        at = std::min(raw.size(), at + 1);
        minute = ReadNumber(raw, at);
        at = std::min(raw.size(), at + 1);
        second = ReadNumber(raw, at);
    }
    GlobalTime time;
    time.SetTime(year, month, day, hour, minute, second);
    ZelString date, clock;
    if (!time.DateToString(date, 1) || !time.TimeToString(clock))
        return {};
    return date.GetPlatformString() + " " + clock.GetPlatformString() + " GMT";
}

} // namespace lumerin
