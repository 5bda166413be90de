// REGEDIT4 import: key lines open (or create) a key, the value lines after
// it set text and number values until an empty line. A malformed value line
// closes the key; the next key line is then looked for.
#include "Legacy/RegistryScript.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace regscript {

namespace {

constexpr size_t kLineLimit = 349;     // characters of one line
constexpr size_t kValueLimit = 260;    // a value with its placeholder replaced
constexpr const char* kHeader = "REGEDIT4";
constexpr const char* kProgramPlaceholder = "TarnwellDir";
constexpr const char* kWindowsPlaceholder = "WindowsDir";

std::optional<win32::HKEY> RootOf(const std::string& name)
{
    if (name == "HKEY_CURRENT_USER")
        return win32::HKEY_CURRENT_USER;
    if (name == "HKEY_CLASSES_ROOT")
        return win32::HKEY_CLASSES_ROOT;
    if (name == "HKEY_LOCAL_MACHINE")
        return win32::HKEY_LOCAL_MACHINE;
    if (name == "HKEY_USERS")
        return win32::HKEY_USERS;
    return std::nullopt;
}

// A backslash before another backslash or a quote stands for that character.
std::string Unescaped(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            c = text[++i];
        out += c;
    }
    return out;
}

// A value name: the quoted text starting at line[pos] == '"', up to the next
// quote that no backslash escapes; pos ends after it. Nullopt when the quote
// is not closed.
std::optional<std::string> QuotedName(const std::string& line, size_t& pos)
{
    for (size_t i = pos + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
            ++i;
        } else if (line[i] == '"') {
            std::string name = Unescaped(std::string_view(line).substr(pos + 1, i - pos - 1));
            pos = i + 1;
            return name;
        }
    }
    return std::nullopt;
}

// A text value: from the quote at line[pos] to the last quote on the line,
// so quotes inside it need no escape. Nullopt when there is no other quote.
std::optional<std::string> QuotedValue(const std::string& line, size_t pos)
{
    const size_t last = line.rfind('"');
    if (last == std::string::npos || last <= pos)
        return std::nullopt;
    return Unescaped(std::string_view(line).substr(pos + 1, last - pos - 1));
}

bool ValueExists(win32::HKEY key, const std::string& name)
{
    uint32_t size = 0, type = 0;
    if (win32::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != win32::ERROR_SUCCESS)
        return false;
    return !name.empty() || size >= 2;
}

std::optional<std::string> ReplacePlaceholder(const std::string& value, const Folders& folders)
{
    for (auto [placeholder, folder] : {std::pair{kProgramPlaceholder, &folders.program},
                                       std::pair{kWindowsPlaceholder, &folders.windows}}) {
        size_t n = std::strlen(placeholder);
        if (value.compare(0, n, placeholder) == 0) {
            std::string replaced = *folder + value.substr(n);
            if (replaced.size() <= kValueLimit)
                return replaced;
        }
    }
    return std::nullopt;
}

// One value line with its key open; false when the line is malformed.
bool ImportValue(win32::HKEY key, const std::string& line, const Folders& folders)
{
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
        pos = 1;
    } else if (line[0] == '"') {
        auto quoted = QuotedName(line, pos);
        if (!quoted)
            return false;
        name = *quoted;
    } else {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    if (pos < line.size() && line[pos] == '"') {
        auto value = QuotedValue(line, pos);
        if (!value)
            return false;
        auto replaced = ReplacePlaceholder(*value, folders);
        if (!replaced && ValueExists(key, name))
            return true;
        const std::string& text = replaced ? *replaced : *value;
        win32::RegSetValueExA(key, name.c_str(), 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                              static_cast<uint32_t>(text.size() + 1));
        return true;
    }
    if (line.compare(pos, 6, "dword:") == 0) {
        if (!ValueExists(key, name)) {
            // Read as decimal, as scripts for this library were written.
            auto number = static_cast<uint32_t>(std::atol(line.c_str() + pos + 6));
            win32::RegSetValueExA(key, name.c_str(), 0, win32::REG_DWORD, reinterpret_cast<const uint8_t*>(&number),
                                  sizeof number);
        }
        return true;
    }
    return true; // other value forms are skipped, the key stays open
}

bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kLineLimit)
        line.resize(kLineLimit);
    return true;
}

} // namespace

std::string ScriptPathFor(const std::string& programPath)
{
    size_t nameStart = programPath.find_last_of("\\/");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = programPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return {};
    return programPath.substr(0, dot) + "reg.txt";
}

bool Import(const std::string& scriptPath, const Folders& folders)
{
    std::ifstream in(win32::ToNativePath(scriptPath), std::ios::binary);
    std::string line;
    if (!in || !ReadLine(in, line) || line != kHeader)
        return false;
    bool haveLine = ReadLine(in, line);
    while (haveLine) {
        size_t close = line.rfind(']');
        if (line.empty() || line[0] != '[' || close == std::string::npos) {
            haveLine = ReadLine(in, line);
            continue;
        }
        std::string path = line.substr(1, close - 1);
        size_t slash = path.find('\\');
        auto root = slash == std::string::npos ? std::nullopt : RootOf(path.substr(0, slash));
        win32::HKEY key = 0;
        if (!root || win32::RegCreateKeyExA(*root, path.substr(slash + 1).c_str(), 0, nullptr, 0,
                                            win32::KEY_READ | win32::KEY_WRITE, nullptr, &key,
                                            nullptr) != win32::ERROR_SUCCESS) {
            haveLine = ReadLine(in, line);
            continue;
        }
        while ((haveLine = ReadLine(in, line)) && !line.empty())
            if (!ImportValue(key, line, folders))
                break;
        win32::RegCloseKey(key);
        if (haveLine)
            haveLine = ReadLine(in, line); // the line after the block
    }
    return true;
}

} // namespace regscript

SPOOLDEN_API SpErr VMImportRegistryScript()
{
    char program[281] = {};
    if (win32::GetModuleFileNameA(nullptr, program, sizeof program) == 0)
        return 0;
    std::string windowsForm = win32::ToWindowsPath(program);
    size_t slash = windowsForm.rfind('\\');
    regscript::Folders folders;
    folders.program = slash == std::string::npos ? std::string() : windowsForm.substr(0, slash);
    folders.windows = "C:\\Windows";
    std::string script = regscript::ScriptPathFor(windowsForm);
    if (!script.empty())
        regscript::Import(script, folders);
    return 0;
}
