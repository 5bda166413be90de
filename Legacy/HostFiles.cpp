#include "Legacy/HostFiles.h"

#include "Win32/Modules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace hostfiles {

namespace {

int Fd(FileHandle h) { return static_cast<int>(h) - 1; }

std::string Native(const std::string& path)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

uint32_t ToDos(time_t t)
{
    struct tm lt;
    if (!localtime_r(&t, &lt) || lt.tm_year < 80)
        return 0;
    uint32_t date = static_cast<uint32_t>((lt.tm_year - 80) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
    uint32_t time = static_cast<uint32_t>(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
    return date << 16 | time;
}

time_t FromDos(uint32_t dos)
{
    struct tm lt = {};
    uint32_t date = dos >> 16, time = dos & 0xFFFF;
    lt.tm_year = static_cast<int>((date >> 9) + 80);
    lt.tm_mon = static_cast<int>(((date >> 5) & 0x0F) - 1);
    lt.tm_mday = static_cast<int>(date & 0x1F);
    lt.tm_hour = static_cast<int>(time >> 11);
    lt.tm_min = static_cast<int>((time >> 5) & 0x3F);
    lt.tm_sec = static_cast<int>((time & 0x1F) * 2);
    lt.tm_isdst = -1;
    return mktime(&lt);
}

} // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

uint32_t ErrorOfErrno(int e)
{
    switch (e) {
    case 0:
        return 0;
    case ENOENT:
        return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return kErrAccessDenied;
    case EBADF:
        return kErrInvalidHandle;
    case EEXIST:
        return kErrFileExists;
    case ENOSPC:
    case EFBIG:
        return kErrDiskFull;
    case EMFILE:
    case ENFILE:
        return 4; // ERROR_TOO_MANY_OPEN_FILES
    default:
        return kErrGeneral;
    }
}

OpenResult Open(const std::string& path, bool write, bool create)
{
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT | O_TRUNC;
    int fd = ::open(Native(path).c_str(), flags, 0666);
    if (fd < 0)
        return {0, ErrorOfErrno(errno)};
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {0, kErrAccessDenied};
    }
    return {static_cast<FileHandle>(fd + 1), 0};
}

bool Close(FileHandle h) { return h != 0 && ::close(Fd(h)) == 0; }

int64_t ReadAt(FileHandle h, uint64_t position, void* buffer, uint32_t count, uint32_t* error)
{
    ssize_t n;
    do {
        n = ::pread(Fd(h), buffer, count, static_cast<off_t>(position));
    } while (n < 0 && errno == EINTR);
    if (n < 0 && error)
        *error = ErrorOfErrno(errno);
    return n;
}

int64_t WriteAt(FileHandle h, uint64_t position, const void* buffer, uint32_t count, uint32_t* error)
{
    size_t done = 0;
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::pwrite(Fd(h), p + done, count - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = ErrorOfErrno(n < 0 ? errno : ENOSPC);
            return done ? static_cast<int64_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t Size(FileHandle h)
{
    struct stat st;
    if (h == 0 || fstat(Fd(h), &st) != 0)
        return -1;
    return st.st_size;
}

uint32_t Truncate(FileHandle h, uint64_t size)
{
    return ftruncate(Fd(h), static_cast<off_t>(size)) == 0 ? 0 : ErrorOfErrno(errno);
}

uint32_t Sync(FileHandle h) { return fsync(Fd(h)) == 0 ? 0 : ErrorOfErrno(errno); }

uint32_t ModificationTime(const std::string& path)
{
    struct stat st;
    if (stat(Native(path).c_str(), &st) != 0)
        return 0;
    return ToDos(st.st_mtime);
}

uint32_t SetModificationTime(const std::string& path, uint32_t dosTime)
{
    time_t t = FromDos(dosTime);
    if (t == static_cast<time_t>(-1))
        return kErrGeneral;
    struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    return utimensat(AT_FDCWD, Native(path).c_str(), times, 0) == 0 ? 0 : ErrorOfErrno(errno);
}

uint32_t CurrentDosTime() { return ToDos(time(nullptr)); }

bool Exists(const std::string& path, uint32_t* error)
{
    struct stat st;
    if (stat(Native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return true;
    if (error)
        *error = errno == 0 || errno == EEXIST ? kErrFileNotFound : ErrorOfErrno(errno);
    return false;
}

uint32_t Delete(const std::string& path) { return ::unlink(Native(path).c_str()) == 0 ? 0 : ErrorOfErrno(errno); }

uint32_t Move(const std::string& from, const std::string& to)
{
    return ::rename(Native(from).c_str(), Native(to).c_str()) == 0 ? 0 : ErrorOfErrno(errno);
}

std::string FullPath(const std::string& path)
{
    std::string p = Native(path);
    if (p.empty() || p[0] == '/')
        return p;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return p;
    std::string full = cwd;
    if (full.back() != '/')
        full += '/';
    return full + p;
}

std::string TempFolder()
{
    const char* env = std::getenv("TMPDIR");
    std::string folder = env && *env ? env : "/tmp";
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ProgramFolder()
{
    std::string exe = win32::GetModuleFileName(nullptr);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string TempFileName(const std::string& folder, const std::string& prefix)
{
    std::string dir = Native(folder);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::string stem = prefix.substr(0, 3);
    unsigned seed = static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr));
    for (unsigned i = 0; i < 0x10000; ++i) {
        char unique[8];
        std::snprintf(unique, sizeof unique, "%X", (seed + i) & 0xFFFF);
        std::string path = dir + stem + unique + ".TMP";
        int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool DiskFreeSpace(const std::string& path, DiskSpace* out)
{
    std::string p = path.empty() ? std::string(".") : Native(path);
    struct statvfs vfs;
    if (statvfs(p.c_str(), &vfs) != 0) {
        size_t slash = p.rfind('/');
        if (slash == std::string::npos || statvfs(slash ? p.substr(0, slash).c_str() : "/", &vfs) != 0)
            return false;
    }
    auto clamp = [](unsigned long long v) { return static_cast<uint32_t>(v > UINT32_MAX ? UINT32_MAX : v); };
    unsigned long long cluster = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    out->bytesPerSector = 512;
    out->sectorsPerCluster = clamp(cluster >= 512 ? cluster / 512 : 1);
    out->freeClusters = clamp(vfs.f_bavail);
    out->totalClusters = clamp(vfs.f_blocks);
    return true;
}

} // namespace hostfiles
