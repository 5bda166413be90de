// The system's default language as a Windows language identifier in four
// hexadecimal digits, from the locale environment (LC_ALL, LC_MESSAGES,
// LANG); "0409" for the C locale or one not in the table.
#pragma once

#include <string>

namespace setup {

std::string SystemLanguageId();
std::string LanguageIdOfLocale(const std::string& locale);

} // namespace setup
