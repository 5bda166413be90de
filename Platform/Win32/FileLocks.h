// A whole-file exclusive lock, in place of a file opened without sharing plus
// LockFileEx: every process that takes the lock on the same lock file waits
// for the holder. The lock lives as long as the object. Also the flush that
// FlushFileBuffers gives, by path.
#pragma once

#include <cstdint>
#include <memory>

namespace win32 {

class ExclusiveFileLock {
public:
    // Creates the lock file when missing and waits up to timeoutMs for the
    // lock; null when it cannot be had (GetLastError tells why:
    // ERROR_SHARING_VIOLATION after the time-out).
    static std::unique_ptr<ExclusiveFileLock> Acquire(const char* lockPath, uint32_t timeoutMs);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

private:
    explicit ExclusiveFileLock(int fd) : m_fd(fd) {}
    int m_fd;
};

// Writes the file's data through to the disk.
bool FlushFileByPath(const char* path);

} // namespace win32
