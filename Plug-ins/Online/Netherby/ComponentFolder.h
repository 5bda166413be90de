// Where the maker's shared web component lives: below the common-files path
// (the system's "CommonFilesDir" without its drive) on one of the drives
// that the registry value "VeltraneHome" lists, in "\Veltrane\Web". Finding
// that folder, choosing and registering one for a first installation, and
// counting the library as a shared library.
//
// Paths are Windows-form 8-bit texts of at most kMaxPath - 1 bytes; searches
// step over the second byte of double-byte characters. Every call puts the
// process's current folder back as it found it.
#pragma once

#include <cstdint>
#include <string>

namespace netherby {

inline constexpr size_t kMaxPath = 260;
// A drive must have more than this many bytes free to take a new folder.
inline constexpr uint64_t kMinimumFreeBytes = 262144;

// Results (0 success).
inline constexpr int32_t kNoCandidateDrive = 102;
inline constexpr int32_t kNoDriveWithSpace = 103;
inline constexpr int32_t kFolderNotMade = 104;
inline constexpr int32_t kRegistryKeyFailed = 107;
inline constexpr int32_t kHomeNotWritten = 108;

// Registry names of the maker's shared files.
inline constexpr const char* kCommonFilesKey = "SOFTWARE\\Veltrane\\CommonFiles";
inline constexpr const char* kHomeValue = "VeltraneHome";
inline constexpr const char* kUsageCountValue = "UsageCount";

// The common-files path without a drive ("\Program Files\Common Files"
// when the system names none), no trailing backslash.
std::string CommonFilesPath();

// The component folder (the maker's folder on the drive that has it, then
// "\Web"), made when missing. 0 with an empty path when no folder can be
// found (the registry cannot be read, "VeltraneHome" is missing, or the
// folder on C: cannot be made); kFolderNotMade when the found folder's
// "\Web" cannot be made.
[[nodiscard]] int32_t FindComponentFolder(std::string& path);

// The component folder, first choosing, making and registering one when
// FindComponentFolder finds none: the first candidate root (the Windows
// folder's, the program's, HOMEDRIVE's, ProgramFiles') with room.
// kNoCandidateDrive, kNoDriveWithSpace, kFolderNotMade, kHomeNotWritten.
[[nodiscard]] int32_t PrepareInstallFolder(std::string& path);

// Adds the root ("D:\") to "VeltraneHome" unless it is listed; the first
// root written also sets "UsageCount" to 1. kHomeNotWritten on failure.
[[nodiscard]] int32_t RegisterHomeRoot(const std::string& root);

// Counts the library (its full path) in the system's shared libraries, with
// 1 when it is not counted yet. kRegistryKeyFailed when the key fails.
[[nodiscard]] int32_t RegisterSharedLibrary(const std::string& fullPath);

// The root of a path: up to and including its first "\" (after the share
// name for "\\server\share\..."); a bare drive "X:" gives "X:\". Empty when
// there is none.
std::string RootOfPath(const std::string& path);

} // namespace netherby
