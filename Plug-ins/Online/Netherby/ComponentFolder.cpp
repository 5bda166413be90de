#include "Plug-ins/Online/Netherby/ComponentFolder.h"

#include "Plug-ins/Online/Netherby/CurrentFolder.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/FreeSpace.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/SystemFolders.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace netherby {

namespace {

constexpr const char* kDefaultCommonFiles = "\\Program Files\\Common Files";
constexpr const char* kMakerFolder = "\\Veltrane";
constexpr const char* kComponentSubfolder = "\\Web";
constexpr size_t kMaxCandidateRoots = 4;
constexpr uint32_t kReadWrite = win32::KEY_READ | win32::KEY_WRITE;

using Key = win32::ScopedKey;

bool Open(win32::HKEY parent, const char* name, uint32_t access, Key& key)
{
    return win32::RegOpenKeyExA(parent, name, 0, access, key.Out()) == win32::ERROR_SUCCESS;
}

bool OpenOrCreate(win32::HKEY parent, const char* name, uint32_t access, Key& key)
{
    return win32::RegCreateKeyExA(parent, name, 0, nullptr, win32::REG_OPTION_NON_VOLATILE, access, nullptr, key.Out(),
                                  nullptr) == win32::ERROR_SUCCESS;
}

bool ReadText(win32::HKEY key, const char* name, std::string& text)
{
    char value[1024] = {};
    uint32_t size = sizeof value - 1, type = 0;
    if (win32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size) !=
            win32::ERROR_SUCCESS ||
        (type != win32::REG_SZ && type != win32::REG_EXPAND_SZ))
        return false;
    text = value;
    return true;
}

bool WriteText(win32::HKEY key, const char* name, const std::string& text)
{
    return win32::RegSetValueExA(key, name, 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                                 static_cast<uint32_t>(text.size() + 1)) == win32::ERROR_SUCCESS;
}

bool WriteNumber(win32::HKEY key, const char* name, uint32_t number)
{
    return win32::RegSetValueExA(key, name, 0, win32::REG_DWORD, reinterpret_cast<const uint8_t*>(&number),
                                 sizeof number) == win32::ERROR_SUCCESS;
}

// The first `c` at or after `from`, stepping over double-byte characters.
size_t FindByte(const std::string& text, char c, size_t from = 0)
{
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
        if (win32::IsDBCSLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size())
            ++i;
    }
    return std::string::npos;
}

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool Fits(const std::string& path) { return path.size() < kMaxPath; }

bool MakeCurrent(const std::string& folder) { return Fits(folder) && win32::SetCurrentDirectoryA(folder.c_str()); }

// Made current, or made (only its last level, or every missing level).
bool MakeCurrentOrCreate(const std::string& folder, bool allLevels)
{
    if (MakeCurrent(folder))
        return true;
    if (!Fits(folder))
        return false;
    if (allLevels) {
        // Each level below the root ("C:\", "\\server\share\", "\").
        const std::string root = RootOfPath(folder);
        for (size_t at = FindByte(folder, '\\', root.size()); at != std::string::npos; at = FindByte(folder, '\\', at + 1)) {
            const std::string level = folder.substr(0, at);
            if (win32::GetFileAttributesA(level.c_str()) == win32::INVALID_FILE_ATTRIBUTES)
                (void)win32::CreateDirectoryA(level.c_str());
        }
    }
    (void)win32::CreateDirectoryA(folder.c_str());
    return MakeCurrent(folder);
}

// The maker's folder on the first drive of "VeltraneHome" whose component
// folder exists, else on C: (its component folder made); empty when none.
std::string FindMakerFolder()
{
    Key software;
    uint32_t access = kReadWrite;
    if (!Open(win32::HKEY_LOCAL_MACHINE, "SOFTWARE", access, software)) {
        access = win32::KEY_READ;
        if (!Open(win32::HKEY_LOCAL_MACHINE, "SOFTWARE", access, software))
            return {};
    }
    Key maker, commonFiles;
    std::string home;
    if (!OpenOrCreate(software.Get(), "Veltrane", access, maker) ||
        !OpenOrCreate(maker.Get(), "CommonFiles", access, commonFiles) || !ReadText(commonFiles.Get(), kHomeValue, home))
        return {};

    const std::string common = CommonFilesPath();
    std::string rest = home;
    for (size_t colon; (colon = FindByte(rest, ':')) != std::string::npos;) {
        const std::string drive = rest.substr(0, colon + 1);
        if (drive.size() > 1 && MakeCurrent(drive + common + kMakerFolder + kComponentSubfolder))
            return drive + common + kMakerFolder;
        size_t next = colon + 1;
        while (next < rest.size() && !IsLetterOrDigit(rest[next]))
            ++next;
        rest.erase(0, next);
    }
    const std::string onC = std::string("C:") + common + kMakerFolder;
    return MakeCurrentOrCreate(onC + kComponentSubfolder, true) ? onC : std::string();
}

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool ContainsText(const std::string& text, const std::string& part)
{
    for (size_t i = 0; i + part.size() <= text.size(); ++i)
        if (strncasecmp(text.data() + i, part.data(), part.size()) == 0)
            return true;
    return false;
}

std::vector<std::string> CandidateRoots()
{
    std::vector<std::string> sources;
    char windows[kMaxPath] = {};
    if (win32::GetWindowsDirectoryA(windows, sizeof windows) < sizeof windows)
        sources.emplace_back(windows);
    std::string program = win32::GetCommandLineA();
    if (!program.empty() && program.front() == '"')
        program.erase(0, 1);
    sources.push_back(program);
    for (const char* variable : {"HOMEDRIVE", "ProgramFiles"})
        if (const char* value = std::getenv(variable))
            sources.emplace_back(value);

    // Only drives and shares: a path without either (the program's own, here)
    // has the file system's root as its root, which is no place to install.
    std::vector<std::string> roots;
    for (const std::string& source : sources) {
        const std::string root = RootOfPath(source);
        if (root.size() < 3 || roots.size() == kMaxCandidateRoots)
            continue;
        bool known = false;
        for (const std::string& r : roots)
            known = known || SameText(r, root);
        if (!known)
            roots.push_back(root);
    }
    return roots;
}

uint64_t FreeBytes(const std::string& root)
{
    uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    if (!win32::GetDiskFreeSpaceA(root.c_str(), &sectors, &bytes, &freeClusters, &total))
        return 0;
    return uint64_t(freeClusters) * sectors * bytes;
}

} // namespace

std::string CommonFilesPath()
{
    std::string path;
    Key version;
    if (!Open(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, win32::KEY_READ, version) ||
        !ReadText(version.Get(), "CommonFilesDir", path) || path.empty())
        return kDefaultCommonFiles;
    if (path.size() >= 2 && path[1] == ':') {
        path.erase(0, 2);
    } else if (path.starts_with("\\\\")) {
        // \\server\share\X: the text from the backslash after the share.
        const size_t share = FindByte(path, '\\', 2);
        const size_t after = share == std::string::npos ? std::string::npos : FindByte(path, '\\', share + 1);
        path = after == std::string::npos ? std::string() : path.substr(after);
    }
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

std::string RootOfPath(const std::string& path)
{
    if (path.size() == 2 && path[1] == ':' && IsLetterOrDigit(path[0]))
        return path + "\\";
    size_t from = 0;
    if (path.starts_with("\\\\")) {
        const size_t share = FindByte(path, '\\', 2);
        if (share == std::string::npos)
            return {};
        from = share + 1;
    }
    const size_t slash = FindByte(path, '\\', from);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int32_t FindComponentFolder(std::string& path)
{
    CurrentFolderKeeper keep;
    path = FindMakerFolder();
    if (path.empty())
        return 0;
    path += kComponentSubfolder;
    if (!MakeCurrentOrCreate(path, false)) {
        path.clear();
        return kFolderNotMade;
    }
    return 0;
}

int32_t PrepareInstallFolder(std::string& path)
{
    // An empty answer is no folder: nothing may be installed at a drive's root.
    if (FindComponentFolder(path) == 0 && !path.empty())
        return 0;
    path.clear();
    const std::vector<std::string> roots = CandidateRoots();
    if (roots.empty())
        return kNoCandidateDrive;
    std::string chosen;
    for (const std::string& root : roots) {
        if (FreeBytes(root) > kMinimumFreeBytes) {
            chosen = root;
            break;
        }
    }
    if (chosen.empty())
        return kNoDriveWithSpace;
    {
        // The component folder itself, so that the search below finds this
        // drive: the maker's folder alone would send it to C:.
        CurrentFolderKeeper keep;
        const std::string maker = chosen.substr(0, chosen.size() - 1) + CommonFilesPath() + kMakerFolder;
        if (!MakeCurrentOrCreate(maker + kComponentSubfolder, true))
            return kFolderNotMade;
    }
    if (const int32_t registered = RegisterHomeRoot(chosen); registered != 0)
        return registered;
    const int32_t found = FindComponentFolder(path);
    if (found != 0)
        return found;
    return path.empty() ? kFolderNotMade : 0;
}

int32_t RegisterHomeRoot(const std::string& root)
{
    Key key;
    if (!Open(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kReadWrite, key) &&
        !OpenOrCreate(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kReadWrite, key))
        return kHomeNotWritten;
    std::string home;
    if (!ReadText(key.Get(), kHomeValue, home)) {
        if (!WriteText(key.Get(), kHomeValue, root) || !WriteNumber(key.Get(), kUsageCountValue, 1))
            return kHomeNotWritten;
        return 0;
    }
    if (!ContainsText(home, root) && !WriteText(key.Get(), kHomeValue, home + ";" + root))
        return kHomeNotWritten;
    return 0;
}

int32_t RegisterSharedLibrary(const std::string& fullPath)
{
    // The system's version key, one level at a time below "SOFTWARE", then
    // its "SharedDLLs".
    Key software;
    if (!Open(win32::HKEY_LOCAL_MACHINE, "SOFTWARE", kReadWrite, software))
        return kRegistryKeyFailed;
    std::vector<std::string> levels;
    const std::string below = std::string(win32::kSystemVersionKey).substr(std::string("SOFTWARE\\").size());
    for (size_t at = 0, end; at <= below.size(); at = end + 1) {
        end = below.find('\\', at);
        if (end == std::string::npos)
            end = below.size();
        levels.push_back(below.substr(at, end - at));
    }
    levels.emplace_back("SharedDLLs");
    std::vector<std::unique_ptr<Key>> keys;
    win32::HKEY parent = software.Get();
    for (const std::string& level : levels) {
        keys.push_back(std::make_unique<Key>());
        if (!OpenOrCreate(parent, level.c_str(), kReadWrite, *keys.back()))
            return kRegistryKeyFailed;
        parent = keys.back()->Get();
    }
    uint32_t type = 0, size = 0;
    if (win32::RegQueryValueExA(parent, fullPath.c_str(), nullptr, &type, nullptr, &size) != win32::ERROR_SUCCESS &&
        !WriteNumber(parent, fullPath.c_str(), 1))
        return kRegistryKeyFailed;
    return 0;
}

} // namespace netherby
