// The process's table of held files. A hold keeps its descriptor open, so
// the file's identity (device and inode) cannot pass to another file while
// it is held; a path is checked by that identity, not by its text.
#include "Platform/Win32/FileHolds.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace win32 {

namespace {

constexpr uint32_t kHoldError = 2; // ERROR_FILE_NOT_FOUND, for what cannot be opened

struct Held {
    int fd;
    dev_t device;
    ino_t inode;
};

struct Table {
    std::mutex mutex;
    std::unordered_map<FileHold, Held> holds;
    FileHold next = 1;
};

Table& Holds()
{
    static Table* table = new Table; // never destroyed: holds may be released during exit
    return *table;
}

} // namespace

FileHold HoldNativeFile(const char* nativePath)
{
    if (!nativePath || !*nativePath) {
        SetLastError(kHoldError);
        return 0;
    }
    const int fd = ::open(nativePath, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        SetLastError(err == EACCES ? 5 : kHoldError);
        return 0;
    }
    Table& t = Holds();
    std::lock_guard<std::mutex> lock(t.mutex);
    FileHold hold = t.next++;
    if (hold == 0) // wrapped: 0 stays "none"
        hold = t.next++;
    t.holds.emplace(hold, Held{fd, st.st_dev, st.st_ino});
    return hold;
}

void ReleaseFileHold(FileHold hold)
{
    Table& t = Holds();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.holds.find(hold);
    if (it == t.holds.end())
        return;
    ::close(it->second.fd);
    t.holds.erase(it);
}

bool IsNativeFileHeld(const char* nativePath)
{
    struct stat st;
    if (!nativePath || ::lstat(nativePath, &st) != 0)
        return false;
    Table& t = Holds();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (const auto& [hold, held] : t.holds)
        if (held.device == st.st_dev && held.inode == st.st_ino)
            return true;
    return false;
}

uint32_t CountFileHolds()
{
    Table& t = Holds();
    std::lock_guard<std::mutex> lock(t.mutex);
    return static_cast<uint32_t>(t.holds.size());
}

} // namespace win32
