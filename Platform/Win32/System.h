// System queries: the computer name, the millisecond tick count (whose clock
// can be replaced: tests drive time-outs with it), the machine's memory and
// processors, the performance counter, the process ID and random bytes.
#pragma once

#include "Platform/Win32/Errors.h"

#include <cstdint>

namespace win32 {

constexpr uint32_t MAX_COMPUTERNAME_LENGTH = 15;

// The host name up to its first dot, in upper case and cut to 15
// characters, as NetBIOS names are. *size holds the buffer's size on entry
// and the length on return; too small a buffer gives false with
// ERROR_BUFFER_OVERFLOW and the size needed.
bool GetComputerNameA(char* buffer, uint32_t* size);

// Milliseconds since the system started, wrapping every 49.7 days: compare
// two readings by their unsigned difference.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// Replaces the clock behind both tick counts; null restores the system's.
using TickSource = uint64_t (*)();
void SetTickSource(TickSource source);

// GlobalMemoryStatusEx: physical memory and swap in bytes (64-bit). The
// available physical memory is GetAvailPhysicalMem's reading (its test
// source included); the available swap can be replaced the same way.
struct MEMORYSTATUSEX {
    uint32_t dwMemoryLoad = 0; // percent of physical memory in use
    uint64_t ullTotalPhys = 0;
    uint64_t ullAvailPhys = 0;
    uint64_t ullTotalPageFile = 0;
    uint64_t ullAvailPageFile = 0;
};
bool GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

// Test switch: replaces the reading of the available swap (null restores
// the system's); called on every reading.
using AvailPageFileSource = uint64_t (*)();
void SetAvailPageFileSource(AvailPageFileSource source);

// GetSystemInfo, reduced to what callers read.
struct SYSTEM_INFO {
    uint32_t dwPageSize = 0;
    uint32_t dwNumberOfProcessors = 0;
};
void GetSystemInfo(SYSTEM_INFO* info);

// A monotonic count of nanoseconds (the counter's frequency is 10^9).
bool QueryPerformanceCounter(uint64_t* count);

uint32_t GetCurrentProcessId();

// Fills the buffer with bytes of the system's cryptographic random source;
// false when it cannot (the buffer is then not to be used).
[[nodiscard]] bool RtlGenRandom(void* buffer, uint32_t length);

} // namespace win32
