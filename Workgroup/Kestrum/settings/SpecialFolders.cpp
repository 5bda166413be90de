/*
 * Passes folder and path questions on to the shared code, turning plain strings into its path type
 * where needed. Errors raised there go through to the caller, except in GetWorkflowFolder, which
 * answers false instead.
 */
#include "Workgroup/Kestrum/settings/SpecialFolders.h"

namespace kestrum {

plt::CFilePath GetSharedComponentFolder(const std::string& name)
{
    return plt::FileUtilities::GetSharedFolder(name);
}

plt::CFilePath GetUserDataFolder(const std::string& name)
{
    return plt::FileUtilities::GetUserDataFolder(name);
}

bool GetWorkflowFolder(std::string& path)
{
    try {
        // When the folder cannot be made, the error is raised before the assignment, so the
        // caller's path keeps its former value.
        path = GetUserDataFolder("Workflow").GetPath();
        return true;
    } catch (...) {
        return false;
    }
}

win32::SHGetFolderPathProc GetSHGetFolderPathProc()
{
    return plt::GetSHGetFolderPathProc();
}

plt::CFilePath FindPathOnVolume(const std::string& drives, const std::string& first, const std::string& second)
{
    return plt::FindFolderOnHomeDrives(drives, first, second);
}

plt::CFilePath DefaultCommonFilesPath()
{
    return plt::FileUtilities::GetDefaultCommonFilesFolder();
}

bool IsSamePathText(const std::string& a, const std::string& b)
{
    // Compared as paths and not as strings, so a trailing backslash makes no difference.
    return plt::CFilePath(a).IsSamePath(plt::CFilePath(b));
}

bool GetRelativePathText(const std::string& folder, const std::string& full, std::string& rest)
{
    return plt::CFilePath(folder).GetRelativePath(full, rest);
}

bool PrepareLocalPathBuffer(const std::string& path, bool createParent, char* buffer)
{
    return plt::FileUtilities::EnsureParentFolder(path, createParent, buffer);
}

} // namespace kestrum
