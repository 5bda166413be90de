/*
 * Reads and rewrites the text file that holds the user's options. The readers find the path, split
 * the file into lines and parse them one at a time until a name matches or the map is filled. Both
 * setters go through Rewrite, which takes the lock, reads the current lines, has a callback build
 * the whole new text and renames a finished temporary file over the old one. Lines that do not
 * parse as options are not carried into the new text.
 */
#include "Workgroup/Kestrum/settings/OptionsFile.h"

#include "Workgroup/Kestrum/settings/SpecialFolders.h"

#include "Platform/Win32/FileLocks.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace kestrum {
namespace {

// Strips spaces only, so a tab at either end stays part of the text. The result is a view into the
// caller's characters and must not outlive them.
std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // For "  ab " first is 2 and the last non-blank is at 3, so 3 - 2 + 1 = 2 characters remain.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The file's lines without their line ends; false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(win32::ToNativePath(path), std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    size_t start = 0;
    // A line end closes a line and does not open another: "a\r\nb\r\n" gives "a" and "b" with no
    // empty third line, and a last line without a line end still counts.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// A line end inside a name or value would let it write options of its own.
bool BreaksLine(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Checks nothing: the value must already be in its written, quoted form, and neither part may hold
// a line end.
void WriteLine(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name).append(": ").append(value).append("\r\n");
}

bool WriteBesideAndReplace(const std::string& path, const std::string& content)
{
    // The temporary file goes into the same folder, so that putting it in place is a rename and
    // not a copy between volumes.
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    char temp[win32::MAX_PATH] = {};
    if (win32::GetTempFileNameA(folder.c_str(), "opt", 0, temp) == 0)
        return false;
    bool written;
    {
        std::ofstream out(win32::ToNativePath(temp), std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes the stream's own buffer, so a full disk may show only here. The state is
        // therefore asked for after the close.
        out.close();
        written = out.good();
    }
    // The order matters: the bytes are flushed to the disk before the rename, so the options name
    // does not come to stand for content that was never stored. When any step fails, the old file
    // is untouched and the temporary one is deleted.
    if (!written || !win32::FlushFileByPath(temp) ||
        !win32::MoveFileExA(temp, path.c_str(), win32::MOVEFILE_REPLACE_EXISTING)) {
        win32::DeleteFileA(temp);
        return false;
    }
    return true;
}

// Reads the file under the lock, lets `produce` make the new content from
// its lines, and puts that in place.
template <class Produce>
bool Rewrite(Produce produce)
{
    try {
        std::string path;
        if (!GetOptionsFilePath(path))
            return false;
        // The lock sits on a file of its own because the options file is replaced by each rewrite;
        // a lock on it would stay with the old file while the next writer opened the new one.
        auto lock = win32::ExclusiveFileLock::Acquire((path + ".lock").c_str(), kOptionsLockTimeoutMs);
        if (!lock)
            return false;
        // Read only once the lock is held. Lines read earlier could miss another writer's change,
        // and the rewrite would then erase it.
        std::vector<std::string> lines;
        if (!ReadLines(path, lines))
            return false;
        std::string content;
        produce(lines, content);
        return WriteBesideAndReplace(path, content);
    } catch (...) {
        return false;
    }
}

} // namespace

bool ParseOptionLine(std::string_view line, OptionLine& option)
{
    const size_t start = line.find_first_not_of(':');
    if (start == std::string_view::npos)
        return false;
    line.remove_prefix(start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view name = TrimBlanks(line.substr(0, colon));
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (name.empty() || value.empty())
        return false;
    option.name = name;
    option.value = value;
    return true;
}

std::string UnquoteOptionValue(std::string_view value)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    const std::string_view inner = value.substr(1, value.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        // A backslash with nothing after it inside the quotes is kept as an ordinary character.
        if (inner[i] == '\\' && i + 1 < inner.size())
            ++i;
        out += inner[i];
    }
    return out;
}

std::string PrepareOptionValue(std::string_view value)
{
    // Without a blank at either end the value goes out unescaped, because the reader undoes
    // escapes only inside quotes: a\b is written and read as a\b.
    if (value.empty() || (value.front() != ' ' && value.back() != ' '))
        return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

bool GetOptionsFilePath(std::string& path)
{
    try {
        std::string folder;
        if (!GetWorkflowFolder(folder))
            return false;
        plt::CFilePath file(folder);
        file.AppendPath(kOptionsFileName);
        if (!file.Exists()) {
            // Append mode creates a missing file but does not empty one that another process made
            // since the check.
            std::ofstream create(win32::ToNativePath(file.GetPath()), std::ios::binary | std::ios::app);
            if (!create)
                return false;
        }
        path = file.GetPath();
        return true;
    } catch (...) {
        return false;
    }
}

bool GetOption(std::string_view name, std::string& value)
{
    try {
        std::string path;
        if (!GetOptionsFilePath(path))
            return false;
        // Parsed names carry no blanks at their ends, so the wanted name must lose its own to
        // match.
        const std::string_view wanted = TrimBlanks(name);
        if (wanted.empty())
            return false;
        std::vector<std::string> lines;
        if (!ReadLines(path, lines))
            return false;
        OptionLine option;
        for (const std::string& line : lines) {
            if (ParseOptionLine(line, option) && NoCaseEqual(option.name, wanted)) {
                value = UnquoteOptionValue(option.value);
                return true;
            }
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool SetOption(std::string_view name, std::string_view value)
{
    const std::string_view trimmed = TrimBlanks(name);
    if (trimmed.empty() || BreaksLine(name) || BreaksLine(value))
        return false;
    const std::string written = PrepareOptionValue(value);
    // Each line of the name takes the new value, so no stale duplicate is left behind. With "dup"
    // on two lines, both are written with it.
    return Rewrite([&](const std::vector<std::string>& lines, std::string& out) {
        bool found = false;
        OptionLine option;
        for (const std::string& line : lines) {
            if (!ParseOptionLine(line, option))
                continue;
            if (!NoCaseEqual(option.name, trimmed)) {
                // The parsed value is still in its quoted form and goes back as it is; preparing
                // it again could quote it twice.
                WriteLine(out, option.name, option.value);
                continue;
            }
            found = true;
            if (!written.empty())
                WriteLine(out, trimmed, written);
        }
        if (!found && !written.empty())
            WriteLine(out, trimmed, written);
    });
}

bool LoadOptions(NoCaseStringMap& options)
{
    try {
        std::string path;
        if (!GetOptionsFilePath(path))
            return false;
        std::vector<std::string> lines;
        if (!ReadLines(path, lines))
            return false;
        OptionLine option;
        // One test serves two rules: entries the caller put in the map stay, and of several lines
        // with one name the first wins.
        for (const std::string& line : lines)
            if (ParseOptionLine(line, option) && !options.Contains(option.name))
                options.Set(option.name, UnquoteOptionValue(option.value));
        return true;
    } catch (...) {
        return false;
    }
}

bool SetOptions(const NoCaseStringMap& options)
{
    // The whole map is checked before the lock is taken, so one bad entry keeps the good ones from
    // being written too.
    for (const auto& [name, value] : options)
        if (BreaksLine(name) || BreaksLine(value))
            return false;
    return Rewrite([&](const std::vector<std::string>& lines, std::string& out) {
        // Keys are trimmed here as the parser trims names; a key "New Key " would otherwise fail
        // to remove the line "New Key: x".
        std::set<std::string, NoCaseLess> names;
        for (const auto& [name, value] : options)
            names.emplace(TrimBlanks(name));
        OptionLine option;
        for (const std::string& line : lines)
            if (ParseOptionLine(line, option) && !names.contains(option.name))
                WriteLine(out, option.name, option.value);
        for (const auto& [name, value] : options) {
            const std::string_view trimmed = TrimBlanks(name);
            if (!trimmed.empty() && !value.empty())
                WriteLine(out, trimmed, PrepareOptionValue(value));
        }
    });
}

} // namespace kestrum
