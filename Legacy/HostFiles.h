// The file calls the file manager needs, with Win32 error numbers. Names,
// times, temporary names, moves and deletes go through the Win32 layer
// (paths in its Windows form); open files are POSIX descriptors read and
// written at explicit positions, which that layer does not offer.
#pragma once

#include "Platform/Win32/Errors.h"

#include <cstdint>
#include <string>

namespace hostfiles {

constexpr uint32_t kErrFileNotFound = win32::ERROR_FILE_NOT_FOUND;
constexpr uint32_t kErrAccessDenied = win32::ERROR_ACCESS_DENIED;
constexpr uint32_t kErrDiskFull = win32::ERROR_DISK_FULL;
constexpr uint32_t kErrGeneral = 31; // ERROR_GEN_FAILURE

// A descriptor kept in a 32-bit field: descriptor + 1, 0 for none.
using FileHandle = uint32_t;

struct OpenResult {
    FileHandle handle = 0;
    uint32_t error = 0;
};

// write: read and write access; create: create or truncate.
OpenResult Open(const std::string& path, bool write, bool create);
bool Close(FileHandle h);
// Bytes transferred, or -1 with the error in *error.
int64_t ReadAt(FileHandle h, uint64_t position, void* buffer, uint32_t count, uint32_t* error);
int64_t WriteAt(FileHandle h, uint64_t position, const void* buffer, uint32_t count, uint32_t* error);
// -1 on failure.
int64_t Size(FileHandle h);
uint32_t Truncate(FileHandle h, uint64_t size);
uint32_t Sync(FileHandle h);

// Last write time as a local DOS time (date high, time low); 0 on failure.
uint32_t ModificationTime(const std::string& path);
uint32_t SetModificationTime(const std::string& path, uint32_t dosTime);
uint32_t CurrentDosTime();

bool Exists(const std::string& path, uint32_t* error);
uint32_t Delete(const std::string& path);
// Replaces an existing target.
uint32_t Move(const std::string& from, const std::string& to);
std::string FullPath(const std::string& path);
// The system's temporary folder with a trailing separator; empty when missing.
std::string TempFolder();
std::string ProgramFolder();
// GetTempFileNameA: creates <folder><prefix(3)><hex>.TMP; empty on failure.
std::string TempFileName(const std::string& folder, const std::string& prefix);

struct DiskSpace {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    uint32_t totalClusters = 0;
};
// For the disk of the path (or the current folder when empty).
bool DiskFreeSpace(const std::string& path, DiskSpace* out);

uint32_t ErrorOfErrno(int e);
bool IsSeparator(char c);

} // namespace hostfiles
