// System queries: the computer name and the millisecond tick count, whose
// clock can be replaced (tests drive time-outs with it).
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

} // namespace win32
