#include "Platform/Win32/Shell.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace win32 {

namespace {

// An address the opener takes as it stands: a web or mail scheme, no
// control characters or spaces.
bool IsWebOrMailAddress(const char* file)
{
    std::string lower(file);
    for (char& c : lower) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0 && lower.size() > std::strlen(scheme))
            return true;
    return false;
}

} // namespace

uint32_t ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    if (!file || !*file || (verb && std::strcmp(verb, "open") != 0))
        return ERROR_INVALID_PARAMETER;
    const bool address = IsWebOrMailAddress(file);
    std::string native = address ? std::string(file) : ToNativePath(file);
    if (!address && ::access(native.c_str(), F_OK) != 0)
        return ERROR_FILE_NOT_FOUND;
    char opener[] = "xdg-open";
    char* argv[] = {opener, native.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return SE_ERR_NOASSOC;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach(); // reap without blocking the caller
    return 42;
}

HRESULT CoInitialize(void*)
{
    thread_local bool initialised = false;
    if (initialised)
        return S_FALSE;
    initialised = true;
    return S_OK;
}

} // namespace win32
