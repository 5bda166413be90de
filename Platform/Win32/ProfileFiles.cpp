/*
 * Reads single values from INI files. Every lookup opens the file and scans it from the top, so
 * nothing is cached and a changed file is seen by the next call. Lookup does the parsing and keeps
 * "not found" apart from an empty value; the public functions then substitute the default and cut,
 * convert or return the text.
 */
#include "Platform/Win32/ProfileFiles.h"
#include "Platform/Win32/Paths.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <strings.h>

namespace win32 {

namespace {

// The result is a view into the text passed in. Dropping '\r' here is what makes files with CR LF
// line ends work, as getline removes only the '\n'.
std::string_view Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// Sizes are compared first, so strncasecmp stays within both views, which need not be terminated.
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> Lookup(const char* fileName, std::string_view section, std::string_view key)
{
    if (!fileName)
        return std::nullopt;
    std::ifstream in(ToNativePath(fileName), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string raw;
    bool inSection = false;
    while (std::getline(in, raw)) {
        std::string_view line = Trim(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name. For "[ Main ]" the
            // bracket is at 7, so 6 characters are taken and trimmed to "Main".
            std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            inSection = SameText(name, section);
            continue;
        }
        if (!inSection)
            continue;
        // The first '=' divides the line, so "a=b=c" gives the value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        if (!SameText(Trim(line.substr(0, eq)), key))
            continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // The size check leaves a lone quote as it is. Blanks inside the quotes survive, because
        // trimming came before.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

uint32_t CopyOut(std::string_view text, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    // Size 0 was turned away above, else size - 1 would wrap. "value" with size 4 copies "val" and
    // answers 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

std::string DefaultText(const char* defaultValue)
{
    std::string d = defaultValue ? defaultValue : "";
    // Only spaces are removed here; tabs stay.
    while (!d.empty() && d.back() == ' ')
        d.pop_back();
    return d;
}

} // namespace

uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                  uint32_t size, const char* fileName)
{
    std::optional<std::string> value;
    if (section && key)
        value = Lookup(fileName, section, key);
    return CopyOut(value ? *value : DefaultText(defaultValue), buffer, size);
}

uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue, const char* fileName)
{
    std::optional<std::string> value;
    if (section && key)
        value = Lookup(fileName, section, key);
    if (!value)
        return static_cast<uint32_t>(defaultValue);
    const char* p = value->c_str();
    bool negative = *p == '-';
    if (negative)
        ++p;
    // Unsigned arithmetic wraps modulo 2^32, so 4294967297 reads as 1. A value that is present but
    // has no leading digits gives 0, not the default.
    uint32_t n = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2; isxdigit(static_cast<unsigned char>(*p)); ++p)
            n = n * 16 + static_cast<uint32_t>(isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (tolower(*p) - 'a' + 10));
    } else {
        for (; isdigit(static_cast<unsigned char>(*p)); ++p)
            n = n * 10 + static_cast<uint32_t>(*p - '0');
    }
    // "-5" gives 4294967291, which is -5 again when read as int32_t.
    return negative ? 0u - n : n;
}

uint32_t GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size)
{
    return CopyOut(DefaultText(defaultValue), buffer, size);
}

std::string ReadProfileString(const std::string& fileName, const std::string& section, const std::string& key,
                              const std::string& defaultValue)
{
    auto value = Lookup(fileName.c_str(), section, key);
    return value ? *value : DefaultText(defaultValue.c_str());
}

} // namespace win32
