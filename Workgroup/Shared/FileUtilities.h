// plt::FileUtilities: the working folder, free disk space, preparing a
// file's folder, and the well-known folders of the workgroup programs. The
// well-known folders fall back from the shell to the registry's home value
// to the fixed "C:\Program Files\Common Files".
#pragma once

#include "Platform/Win32/ShellFolders.h"
#include "Workgroup/Shared/CFilePath.h"

#include <cstdint>
#include <string>

namespace plt {

namespace FileUtilities {

CFilePath GetCurrentWorkingDirectory();
// Throws -GetLastError, or kErrorSetWorkingFolder when the system gives none.
void SetCurrentWorkingDirectory(const IFilePath& path);

// Free bytes available to the caller on the drive of path, in two 32-bit
// halves. The drive is the text up to its first colon; a path without one
// names the file system that holds it. Throws -GetLastError or
// kErrorFreeDiskSpace.
void GetFreeDiskSpace(const IFilePath& path, uint32_t& low, uint32_t& high);

// With create set, makes the folder before path's last backslash unless it
// exists, and fails when it still is no folder; then copies path into buffer
// (kPathBufferSize). False as well when path does not fit.
bool EnsureParentFolder(const std::string& path, bool create, char* buffer);

// <common files>\Veltrane\<name>, each level created.
CFilePath GetSharedFolder(const std::string& name);
// <application data>\Veltrane\<name>, each level created; the fallbacks are
// those of GetSharedFolder.
CFilePath GetUserDataFolder(const std::string& name);
// The desktop of all users; not created.
CFilePath GetAllUsersDesktop();
CFilePath GetDefaultCommonFilesFolder();
CFilePath GetCommonFilesFromRegistry();

} // namespace FileUtilities

// The shell's folder for the CSIDL identifier, created when missing. Throws
// -GetLastError, or kErrorSpecialFolder when the system gives none.
std::string CallSHRoutines(int folder);

// The shell's folder query, found once per process; null when missing.
win32::SHGetFolderPathProc GetSHGetFolderPathProc();

// The first drive named in value (texts up to a colon) on which
// first\second exists, else C:\first\second.
CFilePath FindFolderOnHomeDrives(std::string value, const std::string& first, const std::string& second);

// "VeltraneHome" of HKEY_LOCAL_MACHINE\SOFTWARE\Veltrane\CommonFiles, the
// keys created when missing and the rights allow; empty when any step fails.
std::string ReadHomeFolderValue();

} // namespace plt
