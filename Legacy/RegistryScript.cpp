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
    return std::nullopt; // HKEY_USERS has no hive here
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the
// closing quote. Nullopt when the quote is not closed.
std::optional<std::string> Quoted(const std::string& line, size_t& pos)
{
    std::string text;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return text;
        }
        if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"'))
            c = line[++pos];
        text += c;
    }
    return std::nullopt;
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
        auto quoted = Quoted(line, pos);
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
        auto value = Quoted(line, pos);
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
