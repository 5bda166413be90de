#include "Platform/Win32/Modules.h"

#include "Platform/Win32/SystemFolders.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace win32 {

namespace {
thread_local std::string tLoadError;

// The loader keeps its last message for this thread until it has been asked
// for twice: the first question formats it, the second frees it. Asked
// until it is gone, the loader holds nothing that only thread-local storage
// points to.
void ForgetLoaderError()
{
    while (dlerror() != nullptr) {
    }
}

// A dlopen handle and the module an address lives in are two views of one
// library; GetModuleHandleFromAddress answers dladdr's base, which dlopen
// handles do not give, so both kinds are accepted by the path query.
std::string ProgramPath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string PathOfHandle(HMODULE module)
{
    if (!module)
        return ProgramPath();
    Dl_info info{};
    if (dladdr(module, &info) && info.dli_fname && info.dli_fbase == module) {
        // Libraries carry their full path; the program's own name is as it
        // was started, possibly relative, so the kernel's full path stands.
        if (info.dli_fname[0] != '/')
            return ProgramPath();
        return info.dli_fname;
    }
    // A dlopen handle (glibc's is the library's link map), looked up on the
    // loader's list so that a pointer that is no handle is never followed.
    void* program = dlopen(nullptr, RTLD_LAZY);
    struct link_map* map = nullptr;
    std::string path;
    if (program && dlinfo(program, RTLD_DI_LINKMAP, &map) == 0) {
        for (struct link_map* m = map; m; m = m->l_next) {
            if (static_cast<void*>(m) != module)
                continue;
            if (m == map)
                path = ProgramPath(); // the list starts with the program, whose name is empty
            else if (m->l_name)
                path = m->l_name;
            break;
        }
    }
    if (program)
        dlclose(program);
    return path;
}
} // namespace

std::string GetModuleLoadError() { return tLoadError; }

HMODULE LoadLibraryA(const char* name)
{
    tLoadError.clear();
    // A library of the system's is named bare and comes from the system
    // folder; any other name must be a full path.
    const std::string system = name ? SystemLibraryPath(name) : std::string();
    const char* path = system.empty() ? name : system.c_str();
    if (!path || path[0] != '/') {
        tLoadError = "library path must be absolute";
        SetLastError(path ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        tLoadError = why ? why : "unknown loader error";
        ForgetLoaderError();
        SetLastError(access(path, F_OK) == 0 ? ERROR_MOD_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return handle;
}

bool FreeLibrary(HMODULE module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return dlclose(module) == 0;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ForgetLoaderError();
    void* sym = dlsym(module, name);
    if (!sym) {
        ForgetLoaderError();
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc;
    static_assert(sizeof proc == sizeof sym);
    std::memcpy(&proc, &sym, sizeof proc);
    return proc;
}

HMODULE GetModuleHandleA(const char* name)
{
    if (name) {
        void* loaded = name[0] == '/' ? dlopen(name, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
        if (!loaded) {
            ForgetLoaderError();
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        // The probe took a reference of its own; the loader's stays.
        dlclose(loaded);
        return loaded;
    }
    // Opened once and never closed: it lives as long as the program.
    static void* const program = dlopen(nullptr, RTLD_LAZY);
    return program;
}

HMODULE GetModuleHandleFromAddress(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fbase)
        return nullptr;
    return info.dli_fbase;
}

std::string GetModuleFileName(HMODULE module)
{
    return PathOfHandle(module);
}

uint32_t GetModuleFileNameA(HMODULE module, char* buffer, uint32_t size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path = PathOfHandle(module);
    if (path.empty()) {
        buffer[0] = '\0';
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    size_t n = path.size();
    if (n >= size) {
        n = size - 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    } else {
        SetLastError(ERROR_SUCCESS);
    }
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

} // namespace win32
