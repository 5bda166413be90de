// Private folders and exclusive files over POSIX. Entries are examined with
// lstat, so a link never passes for the folder or file it points at.
#include "Platform/Public/FileUtils.h"

#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/Utils.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxUniqueTries = 100000;

// Accepts null, so a getenv() result can be passed straight in; an unset, empty or relative
// variable fails here and the next choice is tried.
bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string UserCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (IsAbsolute(cache))
        return cache;
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return std::string(home) + "/.cache";
    return std::string();
}

std::string UserStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (IsAbsolute(state))
        return state;
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return std::string(home) + "/.local/state";
    return std::string();
}

// The device of the path, or of its nearest existing folder.
bool DeviceOf(std::string path, dev_t* device)
{
    // Climbs one folder at a time while the path is missing: /a/b/c, then /a/b, then /a. Any other
    // error ends the search, as the device is then unknown. stat follows links, so a linked folder
    // counts by where it leads.
    while (!path.empty()) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        if (errno != ENOENT)
            return false;
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return false;
        path.resize(slash == 0 ? 1 : slash);
        if (path == "/" && ::stat("/", &st) == 0) {
            *device = st.st_dev;
            return true;
        }
    }
    return false;
}

bool Exists(const std::string& path)
{
    struct stat st;
    // An entry that cannot be examined, say for lack of permission, counts as existing, so
    // SetUniqueName does not settle on a name it could not check.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

ZelString FileUtils::GetRecoveryFolder(const ZelString& name)
{
    std::string cache = UserCacheFolder();
    // Without this return, AppendPath would turn the empty folder into "/" + name, a path at the
    // root.
    if (cache.empty())
        return ZelString();
    ZelString folder(cache);
    AppendPath(folder, name);
    return folder;
}

ZelString FileUtils::GetLogFolder()
{
    std::string state = UserStateFolder();
    return state.empty() ? ZelString() : ZelString(state + "/Veltrane/Logs");
}

bool FileUtils::OnSameVolume(const ZelString& a, const ZelString& b)
{
    dev_t first, second;
    return DeviceOf(a.GetPlatformString(), &first) && DeviceOf(b.GetPlatformString(), &second)
        && first == second;
}

void FileUtils::AppendPath(ZelString& path, const ZelString& name)
{
    std::string joined = path.GetPlatformString();
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += name.GetPlatformString();
    path = ZelString(std::move(joined));
}

bool FileUtils::IsPrivateFolder(const ZelString& folder)
{
    struct stat st;
    return ::lstat(folder.GrabCString(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::FILE* FileUtils::OpenNewFile(const ZelString& path)
{
    int fd = ::open(path.GrabCString(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    // On success the FILE owns fd, and fclose closes it too; on failure fd still belongs to this
    // function and must be closed here.
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file)
        ::close(fd);
    return file;
}

bool WFileUtility::SetTemporaryFile(ZelString& path)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = IsAbsolute(tmp) ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ZelString candidate(folder + "/Marrowby-" + std::to_string(::geteuid()));
    // CreateDirectoryA also answers true for a folder that was already there, whoever owns it, so
    // the privacy test has to follow. The caller's path changes only when both pass.
    if (!CreateDirectoryA(candidate) || !FileUtils::IsPrivateFolder(candidate))
        return false;
    path = candidate;
    return true;
}

bool WFileUtility::CreateDirectoryA(const ZelString& path)
{
    const std::string& full = path.GetPlatformString();
    if (full.empty())
        return false;
    // Makes each prefix in turn: /a, /a/b, then /a/b/c whole, which substr gives when at is npos.
    // Searching from 1 skips the leading slash, which would yield an empty name.
    for (size_t at = full.find('/', 1);; at = full.find('/', at + 1)) {
        std::string part = full.substr(0, at);
        if (::mkdir(part.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    struct stat st;
    // mkdir reports EEXIST for a plain file as well, so this test is what shows that a folder
    // stands there.
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void WFileUtility::SetUniqueName(ZelString& path)
{
    const std::string base = path.GetPlatformString();
    if (!Exists(base))
        return;
    // The number follows the whole name, extension included: with x.dat and x.dat1 taken, the path
    // becomes x.dat2.
    for (int n = 1; n <= kMaxUniqueTries; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!Exists(candidate)) {
            path = ZelString(std::move(candidate));
            return;
        }
    }
}

void FileUtils::ShowFile(const SysFile& file)
{
    if (Utils<IRevealFile> reveal; reveal)
        reveal->Reveal(file);
}

ZelString FileUtils::ZelStringToURL(const ZelString& reference)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (const char c : reference.GetPlatformString()) {
        // Unsigned, because a UTF-8 byte such as 0xC3 can be negative as char and would then index
        // outside kHex. As an example, "a b\c#" becomes "a%20b/c%23".
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/') {
            url += '/';
        } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
                   c == '_' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[b >> 4];
            url += kHex[b & 0xF];
        }
    }
    return ZelString(url);
}

bool FileUtils::IsAllowedLinkURL(std::string_view url)
{
    for (char c : url)
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7f)
            return false;
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<uint8_t>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("ftp://", 0) == 0 ||
           lower.rfind("mailto:", 0) == 0;
}

bool FileUtils::IsReadableRegularFile(const std::string& path)
{
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Asking the open descriptor and not the path means the file examined is the one that was
    // opened, even if the name is replaced meanwhile.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}
