#include "Platform/Win32/System.h"

#include <unistd.h>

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

} // namespace win32
