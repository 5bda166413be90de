#include "Platform/Win32/Shell.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace win32 {

uint32_t ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    if (!file || !*file || (verb && std::strcmp(verb, "open") != 0))
        return ERROR_INVALID_PARAMETER;
    std::string native = ToNativePath(file);
    if (::access(native.c_str(), F_OK) != 0)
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
