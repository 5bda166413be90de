#include "Legacy/HostFiles.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"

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

std::string Native(const std::string& path) { return win32::ToNativePath(path); }

uint32_t ToDos(int64_t unixSeconds)
{
    uint16_t date = 0, time = 0;
    if (!win32::FileTimeToDosDateTime(win32::FileTimeFromUnix(unixSeconds), &date, &time))
        return 0;
    return uint32_t{date} << 16 | time;
}

} // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

uint32_t ErrorOfErrno(int e) { return e == EFBIG ? kErrDiskFull : win32::ErrorFromErrno(e); }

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
    win32::FileStatus st;
    if (!win32::Stat(path.c_str(), &st) || st.isDirectory)
        return 0;
    return ToDos(st.modificationTime);
}

uint32_t SetModificationTime(const std::string& path, uint32_t dosTime)
{
    win32::FILETIME ft;
    if (!win32::DosDateTimeToFileTime(static_cast<uint16_t>(dosTime >> 16), static_cast<uint16_t>(dosTime), &ft))
        return kErrGeneral;
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(win32::UnixFromFileTime(ft)), 0}};
    return utimensat(AT_FDCWD, Native(path).c_str(), times, 0) == 0 ? 0 : ErrorOfErrno(errno);
}

uint32_t CurrentDosTime() { return ToDos(time(nullptr)); }

bool Exists(const std::string& path, uint32_t* error)
{
    uint32_t attributes = win32::GetFileAttributesA(path.c_str());
    if (attributes != win32::INVALID_FILE_ATTRIBUTES && !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY))
        return true;
    if (error)
        *error = attributes == win32::INVALID_FILE_ATTRIBUTES ? win32::GetLastError() : kErrFileNotFound;
    return false;
}

uint32_t Delete(const std::string& path)
{
    return win32::DeleteFileA(path.c_str()) ? 0 : win32::GetLastError();
}

uint32_t Move(const std::string& from, const std::string& to)
{
    return win32::MoveFileExA(from.c_str(), to.c_str(), win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_COPY_ALLOWED)
               ? 0
               : win32::GetLastError();
}

std::string FullPath(const std::string& path)
{
    std::string native = Native(path);
    if (native.empty())
        return native;
    if (native[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            native = std::string(cwd) + "/" + native;
    }
    return win32::ToWindowsPath(native);
}

std::string TempFolder()
{
    char buffer[win32::MAX_PATH];
    uint32_t n = win32::GetTempPathA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer)
        return {};
    uint32_t attributes = win32::GetFileAttributesA(buffer);
    if (attributes == win32::INVALID_FILE_ATTRIBUTES || !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return buffer;
}

std::string ProgramFolder()
{
    std::string exe = win32::GetModuleFileName(nullptr);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : win32::ToWindowsPath(exe.substr(0, slash)) + "\\";
}

std::string TempFileName(const std::string& folder, const std::string& prefix)
{
    char buffer[win32::MAX_PATH];
    return win32::GetTempFileNameA(folder.c_str(), prefix.substr(0, 3).c_str(), 0, buffer) ? std::string(buffer)
                                                                                         : std::string();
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
