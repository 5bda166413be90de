/*
 * Builds a lock between processes from flock on an agreed file, and flushes a file named by path.
 * Acquire polls without blocking until it gets the lock or the time runs out, and hands the
 * descriptor to the returned object, whose destructor unlocks and closes it.
 */
#include "Platform/Win32/FileLocks.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace win32 {

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::Acquire(const char* lockPath, uint32_t timeoutMs)
{
    const std::string native = ToNativePath(lockPath ? lockPath : "");
    const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The lock is tried before the clock is read, so a time-out of 0 still makes one attempt.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // The error is stored before close, which may change errno.
            SetLastErrorFromErrno();
            ::close(fd);
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            SetLastError(ERROR_SHARING_VIOLATION);
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::unique_ptr<ExclusiveFileLock>(new ExclusiveFileLock(fd));
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

bool FlushFileByPath(const char* path)
{
    // fsync needs no write access, so a read-only descriptor serves.
    const int fd = ::open(ToNativePath(path ? path : "").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        SetLastErrorFromErrno();
    ::close(fd);
    return ok;
}

} // namespace win32
