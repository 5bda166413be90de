// Profile (INI) files read by the Win32 rules: sections and keys compared
// without regard to case, the first match wins, blanks around keys and
// values dropped, one pair of enclosing quotes stripped from a value, lines
// starting with ';' ignored. A missing file or key gives the default.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

// Copies the value (or the default, its trailing blanks removed) cut to
// size - 1 characters and answers the characters copied.
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                  uint32_t size, const char* fileName);
// The value's leading decimal number ("0x" for hexadecimal), or the default.
uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue, const char* fileName);
// The system's own profile file does not exist here: always the default.
uint32_t GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                           uint32_t size);

// The same lookup as a string; nullopt-free form for our own callers.
std::string ReadProfileString(const std::string& fileName, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

} // namespace win32
