// Files and folders: attributes, copy, move, delete, folders, the current
// folder, free space, find first/next, temporary names, FILETIME and DOS
// times, and the C runtime's _stat and _access. Paths are in the Windows
// form of Paths.h. Failures set GetLastError.
//
// Attributes: read-only is a file without write permission for its owner;
// setting it removes every write bit, clearing it gives the owner write
// permission back. Hidden is a name that starts with a dot; it can be read,
// and setting or clearing it is accepted without effect.
#pragma once

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr uint32_t MOVEFILE_COPY_ALLOWED = 0x2;

// 100-nanosecond units since 1601-01-01 UTC.
struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

constexpr int64_t kFileTimeUnixEpoch = 116444736000000000; // 1970-01-01 as a FILETIME
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

uint64_t FileTimeToUInt64(const FILETIME& ft);
FILETIME FileTimeFromUInt64(uint64_t value);
// Seconds (and nanoseconds) since 1970 to FILETIME and back; times before
// 1601 clamp to 0, times past the FILETIME range to its end.
FILETIME FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds = 0);
int64_t UnixFromFileTime(const FILETIME& ft);

// DOS date and time (FAT): local time, two-second steps, years 1980 to 2107.
// False when the time lies outside that range.
bool FileTimeToDosDateTime(const FILETIME& ft, uint16_t* dosDate, uint16_t* dosTime);
bool DosDateTimeToFileTime(uint16_t dosDate, uint16_t dosTime, FILETIME* ft);

uint32_t GetFileAttributesA(const char* path);
bool SetFileAttributesA(const char* path, uint32_t attributes);

// Copies contents, permissions and modification time. The copy is written
// to a temporary beside the target and renamed over it, so a failed copy
// leaves an existing target as it was. A read-only target is refused
// (ERROR_ACCESS_DENIED), as is an existing one when failIfExists is set
// (ERROR_FILE_EXISTS).
bool CopyFileA(const char* source, const char* target, bool failIfExists);
// A file held open (FileHolds.h) is refused as source or as a replaced
// target, as is a held file by DeleteFileA and as CopyFileA's target
// (ERROR_SHARING_VIOLATION).
// Fails when the target exists (ERROR_ALREADY_EXISTS); MoveFileExA with
// MOVEFILE_REPLACE_EXISTING replaces a target file unless it is read-only
// (ERROR_ACCESS_DENIED). Files move across file systems by copy and delete.
bool MoveFileA(const char* source, const char* target);
bool MoveFileExA(const char* source, const char* target, uint32_t flags);
// Refuses folders and read-only files (ERROR_ACCESS_DENIED). A link goes
// itself, never what it leads to.
bool DeleteFileA(const char* path);
// Whether the path's last name is a symbolic link (not followed). A walk
// that empties folders asks before it goes into one, so it follows no link
// out of the folder it was given.
bool IsSymbolicLinkA(const char* path);
// Gives the file the whole content: written to a temporary beside it,
// flushed and renamed over it, so a failure leaves the old file as it was.
// The file keeps its permissions; a new one gets 0644.
bool WriteFileReplacing(const char* path, std::string_view content);
bool CreateDirectoryA(const char* path, const void* security = nullptr);
bool RemoveDirectoryA(const char* path);

// Win32 buffer rules: the length written, or the size needed when the
// buffer is too small; 0 on failure.
uint32_t GetCurrentDirectoryA(uint32_t size, char* buffer);
bool SetCurrentDirectoryA(const char* path);
// The folder for temporary files, with a trailing backslash.
uint32_t GetTempPathA(uint32_t size, char* buffer);
// A temporary folder of this process that only its user may enter (0700),
// made on first use inside the temporary folder and left to the system's
// cleaning; a fixed name in it cannot be planted or replaced by another
// user, as one in the shared temporary folder can. Trailing backslash;
// Win32 buffer rules, 0 when it cannot be made.
uint32_t GetPrivateTempPathA(uint32_t size, char* buffer);
// Writes "<folder>\<up to 3 prefix chars><hex>.TMP" into buffer (MAX_PATH).
// With unique 0 a number is chosen and the file is created empty (never
// over an existing one); otherwise the name is only built. Returns the
// number used, 0 on failure.
uint32_t GetTempFileNameA(const char* folder, const char* prefix, uint32_t unique, char* buffer);
// Creates a new empty file named base followed by six letters and digits,
// never over an existing name (a link of that name included), readable and
// writable by its owner only, and writes its name, in base's form, into
// buffer (MAX_PATH). False on failure.
bool CreateUniqueFileA(const char* base, char* buffer);

// Free bytes for the caller, total bytes and total free bytes of the file
// system holding path (the current folder for null); any out may be null.
bool GetDiskFreeSpaceExA(const char* path, uint64_t* freeToCaller, uint64_t* total, uint64_t* totalFree);

using HANDLE = uint32_t;
constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFF;

struct WIN32_FIND_DATAA {
    uint32_t dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    char cFileName[MAX_PATH] = {};
    char cAlternateFileName[14] = {};
};

// The pattern's last component may hold * and ? (matched without regard to
// ASCII case; "*.*" matches every name). "." and ".." are reported as on
// Windows. Names too long for cFileName are skipped. A symbolic link is
// reported as what it leads to (callers that check paths rely on that):
// IsSymbolicLinkA tells it apart.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
bool FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data); // ERROR_NO_MORE_FILES at the end
bool FindClose(HANDLE find);

// The C runtime's _stat record, sizes and times 64-bit. The creation time is
// the birth time where the file system keeps one, else the status change
// time.
struct FileStatus {
    uint64_t size = 0;
    int64_t modificationTime = 0; // seconds since 1970 UTC
    int64_t creationTime = 0;
    int64_t accessTime = 0;
    uint32_t mode = 0; // POSIX st_mode
    bool isDirectory = false;
};
// False (errno set) when the path cannot be examined.
bool Stat(const char* path, FileStatus* status);
// _access: mode 0 existence, 2 write, 4 read, 6 both; 0 on success, -1 else.
int Access(const char* path, int mode);

} // namespace win32
