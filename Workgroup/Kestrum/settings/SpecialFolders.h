// Kestrum's folders: the shared component folder below the common program
// files, the per-user data folders below the application data (both below
// "Veltrane", created level by level, with the shared code's fallbacks when
// the shell names no folder), and small path helpers over CFilePath.
#pragma once

#include "Workgroup/Shared/CFilePath.h"
#include "Workgroup/Shared/FileUtilities.h"

#include <string>

namespace kestrum {

// <common program files>\Veltrane\<name>. Errors of the folder creation (a
// component that is a file) reach the caller as gen::CError.
plt::CFilePath GetSharedComponentFolder(const std::string& name);
// <application data>\Veltrane\<name>, with the same fallbacks and errors.
plt::CFilePath GetUserDataFolder(const std::string& name);
// The per-user "Workflow" folder: false when any step raised an error.
bool GetWorkflowFolder(std::string& path);

win32::SHGetFolderPathProc GetSHGetFolderPathProc();
// The first drive named in `drives` on which first\second exists, else the
// fixed C:\Program Files\Common Files form of the two components.
plt::CFilePath FindPathOnVolume(const std::string& drives, const std::string& first, const std::string& second);
plt::CFilePath DefaultCommonFilesPath();

bool IsSamePathText(const std::string& a, const std::string& b);
// True when full lies inside the existing folder; rest is the remainder.
bool GetRelativePathText(const std::string& folder, const std::string& full, std::string& rest);
// With createParent, makes the folder before the last backslash first;
// copies the path into buffer (260 bytes). False when the folder cannot be
// made or the path does not fit.
bool PrepareLocalPathBuffer(const std::string& path, bool createParent, char* buffer);

} // namespace kestrum
