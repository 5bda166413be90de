/*
 * Finds and creates the folders the programs share, and wraps the system calls for the working
 * folder and free space. Shared and user data folders are built alike: the shell is asked for a
 * base, a failure there leads to the drives named in the registry's home value and then to C:, and
 * the subfolders are created below the result. Failed calls for setting the working folder or
 * reading free space throw gen::CError, while the folder lookups catch the shell's error and use
 * the fallback.
 */
#include "Workgroup/Shared/FileUtilities.h"

#include "Platform/Win32/Files.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace plt {

namespace FileUtilities {

CFilePath GetCurrentWorkingDirectory()
{
    std::vector<char> buffer(261);
    // The call returns the length without the terminator when the text fits, but the needed size
    // with the terminator when it does not. So n >= size means too small, and n is then the right
    // size to allocate.
    uint32_t n = win32::GetCurrentDirectoryA(static_cast<uint32_t>(buffer.size()), buffer.data());
    if (n >= buffer.size()) { // a longer folder than Windows allows: take it whole
        buffer.resize(n);
        n = win32::GetCurrentDirectoryA(static_cast<uint32_t>(buffer.size()), buffer.data());
    }
    // Zero is a failure, and an n still too large means the folder changed to a longer one between
    // the calls. Both give an empty path, not a cut one.
    return CFilePath(n > 0 && n < buffer.size() ? std::string(buffer.data(), n) : std::string());
}

void SetCurrentWorkingDirectory(const IFilePath& path)
{
    if (!win32::SetCurrentDirectoryA(path.GetCString()))
        throw gen::CError(gen::SystemErrorCode(win32::GetLastError(), gen::kErrorSetWorkingFolder),
                          "FileUtilities::SetCurrentWorkingDirectory failed");
}

void GetFreeDiskSpace(const IFilePath& path, uint32_t& low, uint32_t& high)
{
    std::string text = path.GetPath();
    // A relative path such as "docs\a" names no drive, so the shared folder's drive is measured.
    // This creates the shared folder as a side effect.
    if (text.find(':') == std::string::npos && (text.empty() || text[0] != '\\'))
        text = GetSharedFolder("").GetPath();
    std::string drive;
    if (size_t colon = text.find(':'); colon != std::string::npos)
        drive = text.substr(0, colon + 1);
    else {
        // No drive letter: the nearest existing folder on the path.
        drive = text;
        // Climbs one level at a time: with nothing there, "\a\b" is followed by "\a" and then "\".
        // The size test ends the loop at the root.
        while (drive.size() > 1 && win32::GetFileAttributesA(drive.c_str()) == win32::INVALID_FILE_ATTRIBUTES) {
            size_t cut = drive.find_last_of('\\');
            drive = cut == std::string::npos || cut == 0 ? std::string("\\") : drive.substr(0, cut);
        }
    }
    uint64_t available = 0;
    if (!win32::GetDiskFreeSpaceExA(drive.c_str(), &available, nullptr, nullptr))
        throw gen::CError(gen::SystemErrorCode(win32::GetLastError(), gen::kErrorFreeDiskSpace),
                          "FileUtilities::GetFreeDiskSpace failed");
    // 5 GB is 0x140000000, which gives low = 0x40000000 and high = 1.
    low = static_cast<uint32_t>(available);
    high = static_cast<uint32_t>(available >> 32);
}

bool EnsureParentFolder(const std::string& path, bool create, char* buffer)
{
    if (create) {
        if (size_t cut = path.rfind('\\'); cut != std::string::npos) {
            CFilePath folder(path.substr(0, cut));
            // CreateDirectories also returns false when the folder was already there, so its
            // result decides nothing; the attributes read afterwards do.
            if (!folder.Exists())
                folder.CreateDirectories();
            // A file of the folder's name is no folder to write into.
            uint32_t attributes = win32::GetFileAttributesA(folder.GetCString());
            if (attributes == win32::INVALID_FILE_ATTRIBUTES || !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY))
                return false;
        }
    }
    return CFilePath(path).GetPathBuffer(buffer);
}

namespace {

// <base>\Veltrane\<name>, with the fallbacks when the shell names no base.
CFilePath BelowMakerFolder(int shellFolder, const std::string& name)
{
    std::string base;
    try {
        base = CallSHRoutines(shellFolder);
    } catch (const gen::CError&) {
        base.clear();
    }
    CFilePath path(base);
    if (base.empty())
        path = GetCommonFilesFromRegistry();
    if (path.GetPath().empty())
        path = GetDefaultCommonFilesFolder();
    path.AppendPath("Veltrane");
    path.CreateDirectories();
    path.AppendPath(name);
    path.CreateDirectories();
    return path;
}

} // namespace

CFilePath GetSharedFolder(const std::string& name) { return BelowMakerFolder(win32::CSIDL_PROGRAM_FILES_COMMON, name); }

CFilePath GetUserDataFolder(const std::string& name) { return BelowMakerFolder(win32::CSIDL_APPDATA, name); }

CFilePath GetAllUsersDesktop()
{
    std::string base;
    try {
        base = CallSHRoutines(win32::CSIDL_COMMON_DESKTOPDIRECTORY);
    } catch (const gen::CError&) {
        base.clear();
    }
    if (!base.empty())
        return CFilePath(base);
    // Only the part up to "All Users" is looked for on the drives; "Desktop" is appended
    // unchecked.
    CFilePath path = FindFolderOnHomeDrives(ReadHomeFolderValue(), "Documents and Settings", "All Users");
    path.AppendPath("Desktop");
    return path;
}

CFilePath GetDefaultCommonFilesFolder()
{
    CFilePath path("C:");
    path.AppendPath("Program Files");
    path.AppendPath("Common Files");
    return path;
}

CFilePath GetCommonFilesFromRegistry()
{
    return FindFolderOnHomeDrives(ReadHomeFolderValue(), "Program Files", "Common Files");
}

} // namespace FileUtilities

CFilePath FindFolderOnHomeDrives(std::string value, const std::string& first, const std::string& second)
{
    // With "E:\;D:\" the first candidate is "E:". If the folders are not there, "E:" is removed,
    // then the leading "\;", and "D:" is tried next. Each pass removes at least the colon, so the
    // loop ends.
    for (size_t colon; !value.empty() && (colon = value.find(':')) != std::string::npos;) {
        std::string candidate = value.substr(0, colon + 1);
        // A colon with nothing before it names no drive and is skipped.
        if (candidate.size() > 1) {
            CFilePath path(candidate);
            path.AppendPath(first);
            path.AppendPath(second);
            if (path.Exists())
                return path;
        }
        value.erase(0, colon + 1);
        size_t keep = 0;
        // The cast matters because isalnum is undefined for negative char values.
        while (keep < value.size() && !std::isalnum(static_cast<unsigned char>(value[keep])))
            ++keep;
        value.erase(0, keep);
    }
    // This last choice is returned without a check that it exists.
    CFilePath path("C:");
    path.AppendPath(first);
    path.AppendPath(second);
    return path;
}

} // namespace plt
