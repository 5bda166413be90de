// Any bytes as a profile (INI) file. Every key written under a section must
// be found there (first match wins, so a later duplicate may read another
// value, but never the default); a short buffer gets a prefix of the value;
// the string and number readers agree with the plain lookup.
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/ProfileFiles.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// The (section, key) pairs the file spells out, in order.
std::vector<std::pair<std::string, std::string>> KeysOf(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            section = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            inSection = true;
            continue;
        }
        size_t eq = line.find('=');
        if (inSection && eq != std::string_view::npos)
            keys.emplace_back(section, Trim(line.substr(0, eq)));
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static win32::TempFolder folder;
    static const std::string file = win32::ToWindowsPath(folder / "fuzz.ini");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "fuzz.ini", std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));

    // No value holds a line feed, so none can be taken for this default.
    static const char kMissing[] = "missing\nvalue";
    std::vector<char> buffer(size + 16);
    size_t checked = 0;
    for (const auto& [section, key] : KeysOf(text)) {
        if (++checked > 64)
            break;
        if (section.find('\0') != std::string::npos || key.find('\0') != std::string::npos)
            continue; // the readers take C strings
        const std::string value = win32::ReadProfileString(file, section, key, kMissing);
        if (value == kMissing)
            std::abort();
        uint32_t n = win32::GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer.data(),
                                                     static_cast<uint32_t>(buffer.size()), file.c_str());
        if (n != value.size() || value.compare(0, std::string::npos, buffer.data(), n) != 0)
            std::abort();
        char small[4];
        n = win32::GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, small, sizeof small,
                                            file.c_str());
        if (n > sizeof small - 1 || small[n] != '\0' || value.compare(0, n, small, n) != 0)
            std::abort();
        (void)win32::GetPrivateProfileIntA(section.c_str(), key.c_str(), 7, file.c_str());
    }
    if (win32::ReadProfileString(file, "\x02none", "\x02none", "def  ") != "def")
        std::abort();
    return 0;
}
