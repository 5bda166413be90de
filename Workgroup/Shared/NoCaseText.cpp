/*
 * Upper-cases single bytes under one shared locale object and builds search and comparison on
 * that. Search works on upper-cased copies, while comparison converts byte by byte without
 * copying.
 */
#include "Workgroup/Shared/NoCaseText.h"

#include <ctype.h>

#include <algorithm>

namespace {

// toupper_l accepts only unsigned char values and EOF, so callers cast first; a plain char above
// 0x7F could arrive negative.
unsigned char Upper(unsigned char c, locale_t loc) { return static_cast<unsigned char>(toupper_l(c, loc)); }

} // namespace

locale_t UserLocale()
{
    // Initialization of a local static runs once even with several threads, and the locale is kept
    // for the life of the process.
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}

std::string& UpperCaseText(std::string& text)
{
    locale_t loc = UserLocale();
    for (char& c : text)
        c = static_cast<char>(Upper(static_cast<unsigned char>(c), loc));
    return text;
}

int FindNoCase(std::string_view text, std::string_view part)
{
    if (part.empty())
        return 0;
    if (part.size() > text.size())
        return -1;
    std::string t(text), p(part);
    // Upper-casing keeps the length, so the position found in the copy also holds for text.
    size_t pos = UpperCaseText(t).find(UpperCaseText(p));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    locale_t loc = UserLocale();
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Upper(static_cast<unsigned char>(a[i]), loc);
        unsigned char y = Upper(static_cast<unsigned char>(b[i]), loc);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }
