#include "Platform/Win32/ShellFolders.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace win32 {

namespace {

std::string Home()
{
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    return Home() + fallback;
}

std::string FirstDataDir()
{
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    if (dirs && *dirs == '/') {
        std::string all = dirs;
        return all.substr(0, all.find(':'));
    }
    return "/usr/local/share";
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a quoted path that may begin with $HOME.
std::string DesktopFolder()
{
    std::ifstream in(XdgFolder("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        if (line.compare(0, key.size(), key) != 0)
            continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos)
            break;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.compare(0, 5, "$HOME") == 0)
            value = Home() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
        break;
    }
    return Home() + "/Desktop";
}

bool MakeFolders(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string prefix = path.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, void*, uint32_t, char* path)
{
    if (!path)
        return E_INVALIDARG;
    path[0] = '\0';
    std::string native;
    switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA: native = XdgFolder("XDG_DATA_HOME", "/.local/share"); break;
    case CSIDL_COMMON_DESKTOPDIRECTORY: native = DesktopFolder(); break;
    case CSIDL_PROGRAM_FILES_COMMON: native = FirstDataDir(); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return E_INVALIDARG;
    }
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) {
        if (!(folder & CSIDL_FLAG_CREATE) || !MakeFolders(native))
            return HRESULT_FROM_WIN32(SetLastErrorFromErrno());
    } else if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    }
    std::string text = ToWindowsPath(native);
    if (CopyToBuffer(text, path, MAX_PATH) != text.size()) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    return S_OK;
}

} // namespace win32
