#include "Platform/Win32/System.h"

#include "Platform/Win32/GlobalMemory.h"

#include <sys/random.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

namespace win32 {

namespace {

uint64_t MonotonicMilliseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

std::atomic<TickSource> gTickSource{nullptr};
std::atomic<AvailPageFileSource> gPageFileSource{nullptr};

} // namespace

bool GetComputerNameA(char* buffer, uint32_t* size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        std::strcpy(host, "LOCALHOST");
    std::string name(host, std::strcspn(host, "."));
    if (name.size() > MAX_COMPUTERNAME_LENGTH)
        name.resize(MAX_COMPUTERNAME_LENGTH);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<uint32_t>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<uint32_t>(name.size());
    return true;
}

uint64_t GetTickCount64()
{
    TickSource source = gTickSource.load();
    return source ? source() : MonotonicMilliseconds();
}

uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void SetTickSource(TickSource source) { gTickSource.store(source); }

bool GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    struct sysinfo si{};
    if (!status || ::sysinfo(&si) != 0)
        return false;
    const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    status->ullTotalPhys = si.totalram * unit;
    status->ullAvailPhys = GetAvailPhysicalMem();
    status->ullTotalPageFile = si.totalswap * unit;
    const AvailPageFileSource pageFile = gPageFileSource.load();
    status->ullAvailPageFile = pageFile ? pageFile() : si.freeswap * unit;
    const uint64_t avail = std::min(status->ullAvailPhys, status->ullTotalPhys);
    status->dwMemoryLoad = status->ullTotalPhys ? static_cast<uint32_t>(100 - avail * 100 / status->ullTotalPhys) : 0;
    return true;
}

void SetAvailPageFileSource(AvailPageFileSource source) { gPageFileSource.store(source); }

void GetSystemInfo(SYSTEM_INFO* info)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    info->dwPageSize = pageSize > 0 ? static_cast<uint32_t>(pageSize) : 4096;
    info->dwNumberOfProcessors = processors > 0 ? static_cast<uint32_t>(processors) : 1;
}

bool QueryPerformanceCounter(uint64_t* count)
{
    timespec ts{};
    if (!count || clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return false;
    *count = static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
    return true;
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

bool RtlGenRandom(void* buffer, uint32_t length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    uint32_t got = 0;
    while (got < length) {
        const ssize_t n = ::getrandom(bytes + got, length - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<uint32_t>(n);
    }
    return true;
}

} // namespace win32
