/*
 * Converts paths between the Windows form and the native one, using a table of drive folders
 * shared by the whole process and guarded by one mutex. A drive path is first reduced by name,
 * then placed below its drive's folder, and only then matched against the names on disk without
 * regard to case. The way back is a comparison of text prefixes and never touches the disk.
 * Letters missing from the table fall back to a folder worked out from the environment at each
 * call.
 */
#include "Platform/Win32/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <vector>

namespace win32 {

namespace {

// Not recursive: code that holds it must not call GetDriveRoot or SetDriveRoot, which lock it
// themselves.
std::mutex gDriveMutex;
std::map<char, std::string> gDriveRoots; // letter (lower case) -> folder

std::string HomeFolder()
{
    // An empty HOME counts as unset; the user database comes next, and the root folder is the last
    // resort.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string DefaultDrivesFolder()
{
    if (const char* drives = std::getenv("VELTRANE_DRIVES"); drives && *drives)
        return drives;
    // Counts only when absolute, since a relative value would make the drives move with the
    // current folder.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/Veltrane/drives";
    return HomeFolder() + "/.local/share/Veltrane/drives";
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat looks at the link itself, so a dangling link exists too. StaysInsideDrive relies on
    // this to stop at such a link instead of climbing past it.
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to ASCII case;
// empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* e = readdir(dir)) {
        // readdir gives entries in no fixed order; keeping the smallest name makes the choice the
        // same on each call.
        if (strcasecmp(e->d_name, name.c_str()) == 0 && (best.empty() || best > e->d_name))
            best = e->d_name;
    }
    closedir(dir);
    return best;
}

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool IsDrivePath(std::string_view path) { return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]); }

// The components after "X:" joined by separator, with "." dropped and ".."
// taking back the one before it; at the root ".." stays there. A trailing
// separator is kept.
std::string DriveComponents(std::string_view rest, char separator)
{
    std::vector<std::string_view> kept;
    for (size_t pos = 0; pos < rest.size();) {
        size_t end = rest.find_first_of("\\/", pos);
        if (end == std::string_view::npos)
            end = rest.size();
        std::string_view part = rest.substr(pos, end - pos);
        if (part == "..") {
            // With nothing left to take back, ".." is dropped, which keeps the path at the root:
            // "\..\..\b" gives "b".
            if (!kept.empty())
                kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        pos = end + 1;
    }
    std::string joined;
    for (std::string_view part : kept) {
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    // Nothing is added when no component is left, so the root stays an empty text and the callers
    // add their own root form.
    if (!joined.empty() && (rest.back() == '\\' || rest.back() == '/'))
        joined += separator;
    return joined;
}

// The path with symbolic links resolved; empty when it cannot be.
std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which has to be released with free.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string result(real);
    std::free(real);
    return result;
}

} // namespace

std::string ResolveDrivePath(std::string_view windowsPath)
{
    if (!IsDrivePath(windowsPath))
        return std::string(windowsPath);
    std::string path(1, static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0]))));
    // The part after the colon is taken from the root whether or not a separator follows, so
    // "c:rel" and "c:\rel" both give "C:\rel".
    return path + ":\\" + DriveComponents(windowsPath.substr(2), '\\');
}

bool StaysInsideDrive(std::string_view windowsPath)
{
    if (!IsDrivePath(windowsPath))
        return true;
    const std::string root = GetDriveRoot(windowsPath[0]);
    if (!Exists(root))
        return true; // a drive not made yet holds no links
    const std::string realRoot = RealPath(root);
    // The longest part of the path that exists, links included.
    std::string existing = ToNativePath(windowsPath);
    // Climbs one component at a time until something exists, and not above the drive's folder. For
    // "C:\out\new\f" where only "out" exists, it stops at "out", whose link target then decides.
    while (existing.size() > root.size() && !Exists(existing))
        existing.erase(existing.find_last_of('/') == std::string::npos ? 0 : existing.find_last_of('/'));
    const std::string real = RealPath(existing);
    // An existing entry that does not resolve is a dangling link or cannot be followed; either way
    // the answer is no.
    if (real.empty() || realRoot.empty())
        return false;
    // The prefix must end at a component boundary, or /a/cx would pass as inside /a/c. A root of
    // "/" already ends in its separator.
    return real == realRoot || (real.size() > realRoot.size() && real.compare(0, realRoot.size(), realRoot) == 0 &&
                                (realRoot == "/" || real[realRoot.size()] == '/'));
}

void SetDriveRoot(char letter, std::string nativeFolder)
{
    char key = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // Prefix comparisons expect a root without a trailing separator; a lone "/" is kept.
    while (nativeFolder.size() > 1 && nativeFolder.back() == '/')
        nativeFolder.pop_back();
    std::lock_guard lock(gDriveMutex);
    if (nativeFolder.empty())
        gDriveRoots.erase(key);
    else
        gDriveRoots[key] = std::move(nativeFolder);
}

std::string GetDriveRoot(char letter)
{
    char key = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    {
        // The lock covers only the table lookup; the folder is copied out before it is released,
        // so a later SetDriveRoot cannot change the result.
        std::lock_guard lock(gDriveMutex);
        if (auto it = gDriveRoots.find(key); it != gDriveRoots.end())
            return it->second;
    }
    return DefaultDrivesFolder() + "/" + key;
}

std::string ToNativePath(std::string_view windowsPath)
{
    if (windowsPath.empty())
        return {};
    std::string text;
    if (IsDrivePath(windowsPath)) {
        std::string rest = DriveComponents(windowsPath.substr(2), '/');
        text = GetDriveRoot(windowsPath[0]);
        // A drive folder of "/" gives a doubled separator here, which the collapse below removes.
        if (!rest.empty())
            text += "/" + rest;
    } else {
        text.assign(windowsPath);
        for (char& c : text)
            if (c == '\\')
                c = '/';
    }

    // Collapse doubled separators, keeping a leading and a trailing one.
    std::string path;
    path.reserve(text.size());
    for (char c : text)
        if (c != '/' || path.empty() || path.back() != '/')
            path += c;
    // A path that exists as written wins over any case variant and needs no folder scans.
    if (Exists(path))
        return path;

    // Resolve case one component at a time; components after the first that
    // cannot be found are kept as written.
    bool absolute = path[0] == '/';
    bool trailing = path.size() > 1 && path.back() == '/';
    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= path.size();) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        if (end > pos)
            parts.emplace_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    std::string current = absolute ? "/" : "";
    bool resolving = true;
    for (const std::string& part : parts) {
        std::string next = current + part;
        // "." and ".." are not names to look up. Once a component has no match, nothing below it
        // can exist, so the rest is kept as written: with "Docs" on disk, "DOCS/New/A.txt" gives
        // "Docs/New/A.txt".
        if (resolving && part != "." && part != ".." && !Exists(next)) {
            std::string found = FindNoCase(current, part);
            if (found.empty())
                resolving = false;
            else
                next = current + found;
        }
        // Each step leaves a separator at the end, so the next name can be appended directly; the
        // last one is taken off again unless the input had it.
        current = next + "/";
    }
    if (!trailing && current.size() > 1)
        current.pop_back();
    return current;
}

std::string ToWindowsPath(std::string_view nativePath)
{
    std::string path(nativePath);
    // Matches whole components only, so /a/cx is not under /a/c.
    auto under = [&](const std::string& root) {
        return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
               (path.size() == root.size() || path[root.size()] == '/');
    };
    std::string drive;
    size_t rootLength = 0;
    {
        std::lock_guard lock(gDriveMutex);
        // The longest matching root wins: with D at /a and E at /a/b, the path /a/b/x gives
        // "E:\x". For equal roots the first letter is kept.
        for (const auto& [letter, root] : gDriveRoots)
            if (under(root) && root.size() > rootLength) {
                drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":";
                rootLength = root.size();
            }
    }
    if (drive.empty()) {
        std::string base = DefaultDrivesFolder() + "/";
        if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 && IsDriveLetter(path[base.size()]) &&
            (path.size() == base.size() + 1 || path[base.size() + 1] == '/')) {
            char letter = path[base.size()];
            bool overridden;
            {
                std::lock_guard lock(gDriveMutex);
                overridden = gDriveRoots.count(static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) != 0;
            }
            // A letter with a folder of its own no longer stands for its default folder, so a path
            // there stays a plain native path.
            if (!overridden) {
                drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":";
                rootLength = base.size() + 1;
            }
        }
    }
    if (!drive.empty()) {
        // A path equal to the root would leave a bare "C:"; the added separator makes it "C:\".
        path = drive + (path.size() > rootLength ? path.substr(rootLength) : std::string("/"));
    }
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

uint32_t CopyToBuffer(std::string_view text, char* buffer, uint32_t size)
{
    // The result is below size exactly when the copy was made. A size of 0 always takes this
    // branch, so the buffer is not touched then.
    if (text.size() + 1 > size)
        return static_cast<uint32_t>(text.size() + 1);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<uint32_t>(text.size());
}

} // namespace win32
