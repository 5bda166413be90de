#include "Platform/Win32/Shortcuts.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/System.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace win32 {

namespace {

constexpr const char* kMagic = "VeltraneLink 1";
constexpr size_t kSearchEntryLimit = 20000; // entries examined by one search
constexpr unsigned kSearchDepth = 4;        // folder levels below a search root
constexpr unsigned kSearchClimbs = 3;       // search roots above the first existing folder
constexpr unsigned kPollMs = 10;

struct Link {
    std::string target; // Windows form
    std::string relative; // Windows form, from the link's folder
    std::string description;
    std::string kind; // "file", "folder" or empty when unknown
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    uint64_t born = 0; // birth time in ns where the file system keeps one, else 0
};

std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            std::string hex = s.substr(i + 1, 2);
            if (hex == "25" || hex == "0A" || hex == "0D") {
                out += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string ParentOf(const std::string& native)
{
    std::filesystem::path p(native);
    return p.parent_path().string();
}

std::string Absolute(const std::string& native)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(native, ec);
    return (ec ? std::filesystem::path(native) : p).lexically_normal().string();
}

const char* KindOf(const struct stat& st) { return S_ISDIR(st.st_mode) ? "folder" : "file"; }

// The birth time of path in ns; 0 when the file system keeps none.
uint64_t BirthTime(const std::string& path)
{
    struct statx stx;
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx) != 0 || !(stx.stx_mask & STATX_BTIME))
        return 0;
    return static_cast<uint64_t>(stx.stx_btime.tv_sec) * 1000000000u + stx.stx_btime.tv_nsec;
}

// An inode number is reused once its entry is deleted: where both birth
// times are known they must agree too, so a new entry is not taken for the
// one that went away.
bool SameIdentity(const std::string& path, const struct stat& st, const Link& link)
{
    if (link.inode == 0 || static_cast<uint64_t>(st.st_dev) != link.device ||
        static_cast<uint64_t>(st.st_ino) != link.inode || link.kind != KindOf(st))
        return false;
    const uint64_t born = link.born ? BirthTime(path) : 0;
    return born == 0 || born == link.born;
}

bool KindMatches(const struct stat& st, const Link& link) { return link.kind.empty() || link.kind == KindOf(st); }

bool ReadLink(const std::string& native, Link& link, HRESULT& error)
{
    std::ifstream in(native);
    if (!in) {
        error = HRESULT_FROM_WIN32(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        error = E_FAIL;
        return false;
    }
    std::map<std::string, std::string> fields;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
    }
    link.target = fields["Target"];
    link.relative = fields["Relative"];
    link.description = fields["Description"];
    link.kind = fields["Kind"];
    link.device = std::strtoull(fields["Device"].c_str(), nullptr, 10);
    link.inode = std::strtoull(fields["Inode"].c_str(), nullptr, 10);
    link.size = std::strtoull(fields["Size"].c_str(), nullptr, 10);
    link.born = std::strtoull(fields["Born"].c_str(), nullptr, 10);
    if (link.target.empty()) {
        error = E_FAIL;
        return false;
    }
    return true;
}

HRESULT WriteLink(const std::string& native, const Link& link)
{
    std::ostringstream text;
    text << kMagic << "\n"
         << "Target=" << Escape(link.target) << "\n"
         << "Relative=" << Escape(link.relative) << "\n"
         << "Description=" << Escape(link.description) << "\n"
         << "Kind=" << link.kind << "\n"
         << "Device=" << link.device << "\n"
         << "Inode=" << link.inode << "\n"
         << "Size=" << link.size << "\n"
         << "Born=" << link.born << "\n";
    std::string temp = native + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text.str();
        out.flush();
        if (!out) {
            uint32_t code = ErrorFromErrno(errno);
            ::unlink(temp.c_str());
            return HRESULT_FROM_WIN32(code ? code : ERROR_CANTWRITE);
        }
    }
    if (::rename(temp.c_str(), native.c_str()) != 0) {
        uint32_t code = ErrorFromErrno(errno);
        ::unlink(temp.c_str());
        return HRESULT_FROM_WIN32(code);
    }
    return S_OK;
}

Link Describe(const std::string& linkNative, const std::string& target, const std::string& description)
{
    Link link;
    std::string targetNative = Absolute(ToNativePath(target));
    link.target = ToWindowsPath(targetNative);
    link.description = description;
    std::filesystem::path rel =
        std::filesystem::path(targetNative).lexically_relative(ParentOf(Absolute(linkNative)));
    link.relative = rel.empty() ? std::string() : ToWindowsPath(rel.string());
    struct stat st;
    if (::stat(targetNative.c_str(), &st) == 0) {
        link.kind = KindOf(st);
        link.device = static_cast<uint64_t>(st.st_dev);
        link.inode = static_cast<uint64_t>(st.st_ino);
        link.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        link.born = BirthTime(targetNative);
    }
    return link;
}

using Clock = std::chrono::steady_clock;

// Breadth-first search below root for the link's identity, skipping the
// subtree already searched.
bool SearchBelow(const std::string& root, const std::string& skip, const Link& link, Clock::time_point deadline,
                 size_t& budget, std::string& found)
{
    std::deque<std::pair<std::string, unsigned>> queue{{root, 0}};
    while (!queue.empty() && budget > 0) {
        auto [folder, depth] = queue.front();
        queue.pop_front();
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* e = readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            if (budget == 0 || Clock::now() > deadline)
                break;
            --budget;
            std::string path = folder == "/" ? "/" + std::string(e->d_name) : folder + "/" + e->d_name;
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0)
                continue;
            if (SameIdentity(path, st, link)) {
                found = path;
                closedir(dir);
                return true;
            }
            if (S_ISDIR(st.st_mode) && depth + 1 < kSearchDepth && path != skip)
                queue.emplace_back(path, depth + 1);
        }
        closedir(dir);
        if (Clock::now() > deadline)
            break;
    }
    return false;
}

bool Search(const std::string& targetNative, const Link& link, Clock::time_point deadline, std::string& found)
{
    if (link.inode == 0)
        return false;
    std::string folder = ParentOf(targetNative);
    struct stat st;
    while (!folder.empty() && folder != "/" && ::stat(folder.c_str(), &st) != 0)
        folder = ParentOf(folder);
    size_t budget = kSearchEntryLimit;
    std::string searched;
    for (unsigned climb = 0; climb < kSearchClimbs && !folder.empty() && folder != "/"; ++climb) {
        if (SearchBelow(folder, searched, link, deadline, budget, found))
            return true;
        searched = folder;
        folder = ParentOf(folder);
    }
    return false;
}

} // namespace

HRESULT SaveShellLink(const char* linkPath, const char* target, const char* description)
{
    if (!linkPath || !*linkPath || !target || !*target)
        return E_INVALIDARG;
    std::string native = ToNativePath(linkPath);
    return WriteLink(native, Describe(native, target, description ? description : ""));
}

HRESULT ReadShellLink(const char* linkPath, std::string* target, std::string* description)
{
    if (!linkPath || !*linkPath)
        return E_INVALIDARG;
    Link link;
    HRESULT error = E_FAIL;
    if (!ReadLink(ToNativePath(linkPath), link, error))
        return error;
    if (target)
        *target = link.target;
    if (description)
        *description = link.description;
    return S_OK;
}

HRESULT ResolveShellLink(const char* linkPath, uint32_t flags, char* buffer, uint32_t size)
{
    if (!linkPath || !*linkPath || !buffer || size == 0)
        return E_INVALIDARG;
    std::string linkNative = ToNativePath(linkPath);
    Link link;
    HRESULT error = E_FAIL;
    if (!ReadLink(linkNative, link, error))
        return error;
    uint32_t timeoutMs = (flags & SLR_NO_UI) ? (flags >> 16) : kDefaultResolveTimeoutMs;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    std::string targetNative = ToNativePath(link.target);
    std::string relativeNative;
    if (!link.relative.empty())
        relativeNative = (std::filesystem::path(ParentOf(Absolute(linkNative))) / ToNativePath(link.relative))
                             .lexically_normal()
                             .string();
    std::string found;
    bool searched = false;
    for (;;) {
        struct stat st;
        if (::stat(targetNative.c_str(), &st) == 0 && KindMatches(st, link))
            found = targetNative;
        else if (!relativeNative.empty() && ::stat(relativeNative.c_str(), &st) == 0 && SameIdentity(relativeNative, st, link))
            found = relativeNative;
        else if (!searched) {
            searched = true;
            Search(targetNative, link, deadline, found);
        }
        if (!found.empty() || Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (found.empty())
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); // the link stays as it was
    std::string text = ToWindowsPath(found);
    if (found != targetNative && (flags & SLR_UPDATE)) {
        Link moved = Describe(linkNative, text, link.description);
        WriteLink(linkNative, moved);
    }
    if (CopyToBuffer(text, buffer, size) != text.size())
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    return S_OK;
}

} // namespace win32
