/*
 * Writes the bytes of an import's error list to a file, at a path the caller gives or under the
 * fixed log name in the host's log folder.
 */
#include "Plug-ins/Filters/Bracketin/TTErrorLogFile.h"

#include "Platform/Public/FileUtils.h"
#include "Platform/Win32/Files.h"

namespace bracketin {

bool WriteErrorLog(const taggedtext::TTErrorList& errors, const std::string& path)
{
    return win32::WriteFileReplacing(path.c_str(), errors.LogBytes());
}

std::string WriteImportErrorLog(const taggedtext::TTErrorList& errors)
{
    ZelString folder = FileUtils::GetLogFolder();
    // Without a folder name, or when CreateDirectoryA fails, no write is tried.
    if (folder.IsEmpty() || !WFileUtility::CreateDirectoryA(folder))
        return {};
    ZelString path = folder;
    FileUtils::AppendPath(path, kTTImportErrorLogName);
    return WriteErrorLog(errors, path.GetPlatformString()) ? path.GetPlatformString() : std::string();
}

} // namespace bracketin
