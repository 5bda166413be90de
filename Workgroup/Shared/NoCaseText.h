// Case-insensitive search and comparison of 8-bit text under the user's
// locale (the one the environment names), byte by byte.
//
// The user's locale is taken as a locale object of its own: the C library's
// global locale is never changed, so threads may call these at once and
// number formatting elsewhere does not depend on whether they ran.
#pragma once

#include <locale.h>

#include <string>
#include <string_view>

// The user's default locale, made once; never null (falls back to "C").
locale_t UserLocale();

// Every byte replaced by its upper-case form; returns text.
std::string& UpperCaseText(std::string& text);

// The position of the first occurrence of part in text, both upper-cased;
// 0 for an empty part, -1 when absent or when part is longer.
int FindNoCase(std::string_view text, std::string_view part);

// -1, 0 or 1: bytes of the upper-cased texts compared as unsigned; on equal
// prefixes the shorter text is smaller.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
