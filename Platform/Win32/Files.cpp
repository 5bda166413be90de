/*
 * Carries out Windows file calls with POSIX ones. Paths are turned into native form first, and
 * most calls report failure through the thread's last error, while Stat and Access leave it in
 * errno. Copies and whole-file writes share one route: a temporary beside the target is filled,
 * flushed and renamed over it, so a reader sees the old file or the complete new one. Deletes,
 * moves and copies consult the table of held files before they change anything. Searches read a
 * folder's matching names at the start and then step through that list by handle.
 */
#include "Platform/Win32/Files.h"

#include "Platform/Win32/FileHolds.h"

#include "Platform/Win32/HandleTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace win32 {

namespace {

// A null path becomes an empty string, so callers need a single test for a path that cannot be
// used.
std::string Native(const char* path) { return path ? ToNativePath(path) : std::string(); }

bool Fail(uint32_t code)
{
    SetLastError(code);
    return false;
}

// For calls that answer a count: 0 with the error set.
uint32_t FailCount(uint32_t code)
{
    SetLastError(code);
    return 0;
}

// Call it straight after the failed system call, before anything else can change errno.
bool FailFromErrno()
{
    SetLastErrorFromErrno();
    return false;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can be joined with a
// name.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Owns one descriptor and closes it on every way out of a scope; -1 means it holds none. Copying
// is barred because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Unlike Reset, reports whether close succeeded, since a write error may surface only then.
    // The member is cleared first, so the destructor does not close the number again after it may
    // have been reused.
    bool Close()
    {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// write may take fewer bytes than asked, so the loop goes on from what is done. A signal that
// interrupts it before any byte is written is no failure.
bool WriteAll(int fd, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

// Writes a new temporary beside target (fill gets its descriptor), gives it
// the mode and, when set, the access and modification times, flushes it and
// renames it over target; errno tells why on failure, and no temporary stays.
template <class Fill>
bool WriteReplacing(const std::string& target, mode_t mode, const timespec* times, Fill fill)
{
    // It must lie in the target's folder, because rename cannot cross file systems. For "/d/a.txt"
    // the pattern is "/d/.a.txt.XXXXXX".
    std::string temp = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    // mkostemp writes the chosen name into its argument, so it needs a writable, terminated
    // buffer; the later unlink and rename read the name from there.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    Fd out(mkostemp(name.data(), O_CLOEXEC));
    if (out.Get() < 0)
        return false;
    // Closing and unlinking may both change errno, so the cause of the failure is kept across them
    // for the caller.
    auto discard = [&] {
        int saved = errno;
        out.Reset();
        ::unlink(name.data());
        errno = saved;
        return false;
    };
    // mkostemp creates the file with mode 0600, so the wanted mode has to be set explicitly;
    // fchmod is not subject to the umask.
    if (!fill(out.Get()) || fchmod(out.Get(), mode) != 0)
        return discard();
    // Set after the content, since writing would move the modification time again. A failure here
    // does not fail the call.
    if (times)
        futimens(out.Get(), times);
    // The data goes to disk before the rename; otherwise a crash could leave the target's name on
    // a file whose content was never written.
    if (fsync(out.Get()) != 0)
        return discard();
    // The descriptor is already given up by Close, so this branch has just the name to remove.
    if (!out.Close() || ::rename(name.data(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return false;
    }
    return true;
}

// Copies source into a new temporary beside target and renames it over
// target; errno tells why on failure.
bool CopyReplacing(const std::string& source, const std::string& target)
{
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        return false;
    struct stat st;
    if (fstat(in.Get(), &st) != 0)
        return false;
    // Opening a folder for reading succeeds on POSIX, so it is refused here before a temporary is
    // made.
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // futimens expects the access time first and the modification time second.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // The source stays open for the whole copy, so the bytes come from the same file whose mode
    // and times were read, even if its name is changed meanwhile.
    return WriteReplacing(target, st.st_mode & 07777, times, [&](int out) {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (n == 0)
                return true;
            if (!WriteAll(out, buffer.data(), static_cast<size_t>(n)))
                return false;
        }
    });
}

// Only the owner's write bit counts: 0444 is read-only, 0644 is not, and a folder never is.
bool IsReadOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

// The path is used just for its last name and is not looked up. A file ".profile" with mode 0444
// gives read-only, hidden and archive together.
uint32_t AttributesOf(const std::string& path, const struct stat& st)
{
    uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (IsReadOnly(st))
        attributes |= FILE_ATTRIBUTE_READONLY;
    std::string name = NameOf(path);
    // "." and ".." begin with a dot too, but they are the folder entries and not hidden files.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    return attributes;
}

// A find in progress: the matching names of one folder, read at the start.
struct FindState {
    std::string folder;
    std::vector<std::string> names;
    // Index of the name to report next; equal to names.size() once the list is used up.
    size_t next = 0;
};

HandleTable& FindTable()
{
    static HandleTable table;
    return table;
}

// Describes the name at state.next and leaves the index alone, so the caller has to check that it
// is in range before and advance it after.
bool FillFindData(const FindState& state, WIN32_FIND_DATAA* data)
{
    *data = WIN32_FIND_DATAA{};
    const std::string& name = state.names[state.next];
    struct stat st;
    std::string full = state.folder + "/" + name;
    // A dangling link fails stat, so lstat describes the link itself. If the entry has gone since
    // the folder was read, it is still reported, with size 0.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0)
        std::memset(&st, 0, sizeof st);
    data->dwFileAttributes = AttributesOf(name, st);
    data->ftCreationTime = FileTimeFromUnix(st.st_ctim.tv_sec, static_cast<uint32_t>(st.st_ctim.tv_nsec));
    data->ftLastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, static_cast<uint32_t>(st.st_atim.tv_nsec));
    data->ftLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data->nFileSizeLow = static_cast<uint32_t>(size);
    // FindFirstFileA leaves out names of MAX_PATH characters or more, which bounds this copy
    // including its terminator.
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

} // namespace

uint64_t FileTimeToUInt64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME FileTimeFromUInt64(uint64_t value)
{
    // The first field is the low half, so the narrowing cast keeps the lower 32 bits and the shift
    // supplies the upper.
    return FILETIME{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}

// A FILETIME counts 100 ns units from the start of 1601. Earlier times give zero and times too far
// ahead are held at the last second that fits. Nanoseconds are cut to whole units: 250 ns adds 2.
FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds)
{
    // The Unix second, a negative one, at which a FILETIME is zero.
    constexpr int64_t kFirst = -kFileTimeUnixEpoch / kFileTimeUnitsPerSecond;
    // The last second whose unit count stays within a signed 64-bit value; the - 1 leaves room for
    // the fraction of a second.
    constexpr int64_t kLast = INT64_MAX / kFileTimeUnitsPerSecond + kFirst - 1;
    if (seconds < kFirst)
        return FILETIME{};
    if (seconds > kLast)
        seconds = kLast;
    uint64_t units = static_cast<uint64_t>(seconds - kFirst) * kFileTimeUnitsPerSecond + nanoseconds / 100;
    return FileTimeFromUInt64(units);
}

// Fractions of a second are dropped by the division, which happens before the epoch is subtracted.
// Times before 1970 therefore come out negative and rounded down.
int64_t UnixFromFileTime(const FILETIME& ft)
{
    return static_cast<int64_t>(FileTimeToUInt64(ft) / kFileTimeUnitsPerSecond) - kFileTimeUnixEpoch / kFileTimeUnitsPerSecond;
}

bool FileTimeToDosDateTime(const FILETIME& ft, uint16_t* dosDate, uint16_t* dosTime)
{
    time_t t = static_cast<time_t>(UnixFromFileTime(ft));
    struct tm local;
    // A DOS date has seven bits for the year counted from 1980, so it reaches from 1980 (tm_year
    // 80) to 2107 (tm_year 207).
    if (!localtime_r(&t, &local) || local.tm_year < 80 || local.tm_year > 207)
        return Fail(ERROR_INVALID_PARAMETER);
    // 15 March 2024 is (44 << 9) | (3 << 5) | 15, or 0x586F.
    if (dosDate)
        *dosDate = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are stored halved to fit five bits: 13:45:30 gives (13 << 11) | (45 << 5) | 15, or
    // 0x6DAF, and an odd second loses one.
    if (dosTime)
        *dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return true;
}

bool DosDateTimeToFileTime(uint16_t dosDate, uint16_t dosTime, FILETIME* ft)
{
    struct tm local{};
    local.tm_year = 80 + (dosDate >> 9);
    local.tm_mon = ((dosDate >> 5) & 0x0F) - 1;
    local.tm_mday = dosDate & 0x1F;
    local.tm_hour = dosTime >> 11;
    local.tm_min = (dosTime >> 5) & 0x3F;
    local.tm_sec = (dosTime & 0x1F) * 2;
    // The DOS fields are local time with no daylight saving mark; -1 leaves it to mktime to work
    // out which applies.
    local.tm_isdst = -1;
    // The ranges are checked before mktime, which would quietly carry them over: a month field of
    // 0 becomes tm_mon -1 and would turn into December of the year before.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 || local.tm_min > 59 ||
        local.tm_sec > 59 || !ft)
        return Fail(ERROR_INVALID_PARAMETER);
    time_t t = mktime(&local);
    // The year is at least 1980, so -1 cannot be a real result here.
    if (t == static_cast<time_t>(-1))
        return Fail(ERROR_INVALID_PARAMETER);
    *ft = FileTimeFromUnix(t);
    return true;
}

uint32_t GetFileAttributesA(const char* path)
{
    std::string native = Native(path);
    struct stat st;
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Links are followed, so a link has the attributes of its target and a dangling one fails as
    // missing.
    if (stat(native.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(native, st);
}

bool SetFileAttributesA(const char* path, uint32_t attributes)
{
    std::string native = Native(path);
    struct stat st;
    if (native.empty() || stat(native.c_str(), &st) != 0)
        return native.empty() ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
    // Folders accept any attributes without change, in line with IsReadOnly, which never reports a
    // folder as read-only.
    if (S_ISDIR(st.st_mode))
        return true;
    mode_t mode = st.st_mode & 07777;
    // Setting takes write access from everyone, while clearing returns it to the owner alone: 0664
    // becomes 0444 and then 0644. The other attribute bits have no effect.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0)
        return FailFromErrno();
    return true;
}

bool CopyFileA(const char* source, const char* target, bool failIfExists)
{
    std::string from = Native(source), to = Native(target);
    if (from.empty() || to.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    struct stat st;
    if (stat(to.c_str(), &st) == 0) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        // The copy ends in a rename, which does not look at the target file's own mode, so a
        // read-only target has to be refused here.
        if (S_ISDIR(st.st_mode) || IsReadOnly(st))
            return Fail(ERROR_ACCESS_DENIED);
        if (IsNativeFileHeld(to.c_str()))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    if (!CopyReplacing(from, to))
        return FailFromErrno();
    return true;
}

bool MoveFileExA(const char* source, const char* target, uint32_t flags)
{
    std::string from = Native(source), to = Native(target);
    if (from.empty() || to.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    struct stat st;
    // lstat makes a link move as itself, and lets a dangling link be moved at all.
    if (lstat(from.c_str(), &st) != 0)
        return FailFromErrno();
    if (IsNativeFileHeld(from.c_str()))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat targetSt;
    if (lstat(to.c_str(), &targetSt) == 0) {
        // Equal device and inode mean both paths reach one file, so there is no other file to
        // replace and the checks on the target below do not apply.
        bool same = targetSt.st_dev == st.st_dev && targetSt.st_ino == st.st_ino;
        if (same) {
            // A change of case only: the target's last name is taken as written.
            std::string written = target;
            size_t cut = written.find_last_of("\\/");
            // The translated path may carry the spelling already on disk. For a file "readme.txt"
            // and a target "D\README.TXT", the last name is put back to "README.TXT", so the
            // rename changes the case.
            to = FolderOf(to) + "/" + (cut == std::string::npos ? written : written.substr(cut + 1));
        }
        // rename would replace an existing target without asking, so the flag is enforced
        // beforehand.
        if (!same && !(flags & MOVEFILE_REPLACE_EXISTING))
            return Fail(ERROR_ALREADY_EXISTS);
        if (!same && (S_ISDIR(targetSt.st_mode) || S_ISDIR(st.st_mode) || IsReadOnly(targetSt)))
            return Fail(ERROR_ACCESS_DENIED);
        if (!same && IsNativeFileHeld(to.c_str()))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // EXDEV means the two paths are on different file systems; just this case may fall back to
    // copying.
    if (errno != EXDEV)
        return FailFromErrno();
    if (S_ISDIR(st.st_mode) || !(flags & MOVEFILE_COPY_ALLOWED))
        return Fail(ERROR_NOT_SUPPORTED);
    if (!CopyReplacing(from, to))
        return FailFromErrno();
    // The source goes last, so a failed copy loses nothing. If this unlink fails, the call reports
    // failure with both files present.
    if (::unlink(from.c_str()) != 0)
        return FailFromErrno();
    return true;
}

// Without the replace flag, a different file at the target makes the move fail with
// ERROR_ALREADY_EXISTS.
bool MoveFileA(const char* source, const char* target) { return MoveFileExA(source, target, MOVEFILE_COPY_ALLOWED); }

bool WriteFileReplacing(const char* path, std::string_view content)
{
    std::string native = Native(path);
    if (native.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    struct stat st;
    // The new file takes the place of the old one, so the old permission bits have to be carried
    // over; a file that did not exist gets 0644.
    const mode_t mode = ::stat(native.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (!WriteReplacing(native, mode, nullptr, [&](int out) { return WriteAll(out, content.data(), content.size()); }))
        return FailFromErrno();
    return true;
}

bool DeleteFileA(const char* path)
{
    std::string native = Native(path);
    if (native.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    struct stat st;
    if (lstat(native.c_str(), &st) != 0)
        return FailFromErrno();
    // unlink depends on the folder's permissions and not on the file's, so the read-only refusal
    // is made here. It is limited to regular files, which lets links go whatever their target's
    // mode.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st)))
        return Fail(ERROR_ACCESS_DENIED);
    if (IsNativeFileHeld(native.c_str()))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(native.c_str()) != 0)
        return FailFromErrno();
    return true;
}

// Answers false for a missing or unusable path as well, without setting the last error.
bool IsSymbolicLinkA(const char* path)
{
    std::string native = Native(path);
    struct stat st;
    return !native.empty() && lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool CreateDirectoryA(const char* path, const void*)
{
    std::string native = Native(path);
    if (native.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (::mkdir(native.c_str(), 0777) == 0)
        return true;
    // A drive's root always exists on Windows: its folder is made on demand.
    std::string text = path;
    // True for "C:", "C:\" and "c:/", but not for "C:\fonts", where something other than
    // separators follows the colon.
    bool driveRoot = text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])) &&
                     text.find_first_not_of("\\/", 2) == std::string::npos;
    if (errno == ENOENT && driveRoot) {
        // Makes each leading part in turn, so "/a/b" creates "/a" and then "/a/b". Starting at 1
        // skips the leading slash, and parts that exist already simply fail and are passed over.
        for (size_t pos = 1; pos <= native.size(); ++pos)
            if (pos == native.size() || native[pos] == '/')
                ::mkdir(native.substr(0, pos).c_str(), 0777);
        return Fail(ERROR_ALREADY_EXISTS);
    }
    // For mkdir, ENOENT means a parent folder is missing, which Windows reports as a path and not
    // a file not found.
    return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
}

bool RemoveDirectoryA(const char* path)
{
    std::string native = Native(path);
    if (native.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (::rmdir(native.c_str()) != 0)
        return errno == ENOTDIR ? Fail(ERROR_DIRECTORY) : FailFromErrno();
    return true;
}

uint32_t GetCurrentDirectoryA(uint32_t size, char* buffer)
{
    // Given a null buffer, getcwd allocates one of the needed length with malloc, hence the free
    // as deleter.
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (!cwd) {
        SetLastErrorFromErrno();
        return 0;
    }
    // A null buffer counts as size 0, whatever size the caller passed.
    return CopyToBuffer(ToWindowsPath(cwd.get()), buffer, buffer ? size : 0);
}

bool SetCurrentDirectoryA(const char* path)
{
    std::string native = Native(path);
    if (native.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (::chdir(native.c_str()) != 0)
        return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
    return true;
}

uint32_t GetTempPathA(uint32_t size, char* buffer)
{
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, since its meaning would change with the current folder.
    std::string folder = ToWindowsPath(tmp && *tmp == '/' ? tmp : "/tmp");
    if (folder.back() != '\\')
        folder += '\\';
    return CopyToBuffer(folder, buffer, buffer ? size : 0);
}

uint32_t GetPrivateTempPathA(uint32_t size, char* buffer)
{
    // Made once per process; mkdtemp gives a new folder of mode 0700, so
    // nothing in it was there before this process.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/veltrane-private-XXXXXX";
        return ::mkdtemp(pattern.data()) ? ToWindowsPath(pattern) + '\\' : std::string();
    }();
    if (folder.empty())
        return FailCount(ERROR_PATH_NOT_FOUND);
    return CopyToBuffer(folder, buffer, buffer ? size : 0);
}

uint32_t GetTempFileNameA(const char* folder, const char* prefix, uint32_t unique, char* buffer)
{
    if (!folder || !buffer)
        return FailCount(ERROR_INVALID_PARAMETER);
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    // At most three characters of the prefix are used: "font" with the number 0x1A2B gives
    // "fon1A2B.TMP".
    base += std::string(prefix ? prefix : "").substr(0, 3);
    auto build = [&](uint32_t n) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
        return base + hex + ".TMP";
    };
    // With a number given, the name is just composed; no file is created and none is looked for.
    if (unique != 0) {
        std::string name = build(unique);
        if (CopyToBuffer(name, buffer, MAX_PATH) != name.size())
            return FailCount(ERROR_FILENAME_EXCED_RANGE);
        return unique & 0xFFFF;
    }
    // Process id and time spread the starting points, so that processes sharing a folder seldom
    // try the same names.
    uint32_t start = static_cast<uint32_t>(::getpid() ^ static_cast<uint32_t>(std::time(nullptr))) & 0xFFFF;
    for (uint32_t i = 0; i < 0x10000; ++i) {
        // 0 is the failure result and so cannot be a file's number; 1 is tried in its place.
        uint32_t n = ((start + i) & 0xFFFF) ? (start + i) & 0xFFFF : 1;
        std::string name = build(n);
        if (name.size() + 1 > MAX_PATH)
            return FailCount(ERROR_FILENAME_EXCED_RANGE);
        // O_EXCL makes the test for an existing name and its creation one step, so two callers
        // cannot both get the same name. The empty file stays behind to keep the name taken.
        int fd = ::open(ToNativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            CopyToBuffer(name, buffer, MAX_PATH);
            return n;
        }
        // A taken name leads on to the next number; for other errors, such as a missing folder,
        // trying more names would not help.
        if (errno != EEXIST)
            return FailCount(ErrorFromErrno(errno));
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

bool CreateUniqueFileA(const char* base, char* buffer)
{
    if (!base || !*base || !buffer)
        return Fail(ERROR_INVALID_PARAMETER);
    // Must equal the number of X characters appended below, since the same count cuts the chosen
    // ending back out.
    constexpr size_t kUnique = 6;
    if (std::strlen(base) + kUnique + 1 > MAX_PATH)
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    std::string pattern = Native(base) + "XXXXXX";
    // mkstemp opens with O_CREAT | O_EXCL: an existing name, or a link, is never opened.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return FailFromErrno();
    ::close(fd);
    // The caller gets its own spelling of the path back, not the native one: base "C:\t\ab" with
    // the ending "k3Xz9Q" gives "C:\t\abk3Xz9Q".
    std::string name = std::string(base) + pattern.substr(pattern.size() - kUnique);
    CopyToBuffer(name, buffer, MAX_PATH);
    return true;
}

bool GetDiskFreeSpaceExA(const char* path, uint64_t* freeToCaller, uint64_t* total, uint64_t* totalFree)
{
    std::string native = path && *path ? ToNativePath(path) : std::string(".");
    struct statvfs vfs;
    if (statvfs(native.c_str(), &vfs) != 0)
        return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0.
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree below includes,
    // so the two results can differ.
    if (freeToCaller)
        *freeToCaller = static_cast<uint64_t>(vfs.f_bavail) * unit;
    if (total)
        *total = static_cast<uint64_t>(vfs.f_blocks) * unit;
    if (totalFree)
        *totalFree = static_cast<uint64_t>(vfs.f_bfree) * unit;
    return true;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string text = pattern;
    size_t cut = text.find_last_of("\\/");
    std::string folderText = cut == std::string::npos ? std::string() : text.substr(0, cut);
    // A root keeps its separator: "\*" searches "\" and "C:\*" searches "C:\". Other folders lose
    // it, so "C:\fonts\*.pfa" gives "C:\fonts".
    if (cut == 0 || (cut == 2 && text[1] == ':'))
        folderText = text.substr(0, cut + 1);
    if (text.size() == 2 && text[1] == ':')
        folderText = text;
    std::string mask = cut == std::string::npos ? text : text.substr(cut + 1);
    // On Windows "*.*" matches names without a dot too, whereas fnmatch would insist on one.
    if (mask == "*.*")
        mask = "*";
    auto state = std::make_shared<FindState>();
    state->folder = folderText.empty() ? "." : ToNativePath(folderText);
    DIR* dir = opendir(state->folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    while (const dirent* e = readdir(dir)) {
        if (std::strlen(e->d_name) >= MAX_PATH)
            continue;
        // Case is ignored and a backslash is an ordinary character. As FNM_PERIOD is not set, "*"
        // also matches names that begin with a dot, "." and ".." among them.
        if (fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD | FNM_NOESCAPE) == 0)
            state->names.emplace_back(e->d_name);
    }
    closedir(dir);
    if (state->names.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(*state, data);
    // Entry 0 has just been handed out, so FindNextFileA goes on with the second.
    state->next = 1;
    HANDLE h = FindTable().Add(state);
    if (h == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data)
{
    auto state = FindTable().Get<FindState>(find);
    if (!state || !data)
        return Fail(ERROR_INVALID_HANDLE);
    // With three names, FindFirstFileA reports the first, two calls here report the others, and
    // the next one ends with ERROR_NO_MORE_FILES.
    if (state->next >= state->names.size())
        return Fail(ERROR_NO_MORE_FILES);
    FillFindData(*state, data);
    ++state->next;
    return true;
}

bool FindClose(HANDLE find)
{
    // The lookup comes first so that an unknown or already closed handle is reported as an error.
    if (!FindTable().Get<FindState>(find))
        return Fail(ERROR_INVALID_HANDLE);
    FindTable().Release(find);
    return true;
}

// Follows links. With a null status it just tells whether the path can be reached.
bool Stat(const char* path, FileStatus* status)
{
    std::string native = Native(path);
    if (native.empty()) {
        errno = ENOENT;
        return false;
    }
    struct statx sx;
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    if (status) {
        status->size = sx.stx_size;
        status->modificationTime = sx.stx_mtime.tv_sec;
        status->accessTime = sx.stx_atime.tv_sec;
        // Not every file system records a birth time; the mask tells whether it was delivered, and
        // otherwise the time of the last status change is used.
        status->creationTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
        status->mode = sx.stx_mode;
        status->isDirectory = S_ISDIR(sx.stx_mode);
    }
    return true;
}

int Access(const char* path, int mode)
{
    std::string native = Native(path);
    if (native.empty()) {
        errno = ENOENT;
        return -1;
    }
    // F_OK is 0, so mode 0 tests for existence alone, 2 adds writing, 4 adds reading and 6 asks
    // for both. Other bits are ignored.
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return ::access(native.c_str(), how) == 0 ? 0 : -1;
}

} // namespace win32
