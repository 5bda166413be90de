// Windows services with no counterpart here. Each answers its documented
// "not supported" failure so callers take their fallback path.
#pragma once

#include "Platform/Win32/Errors.h"

#include <cstdint>

namespace win32 {

constexpr int32_t STG_E_INVALIDFUNCTION = static_cast<int32_t>(0x80030001);

struct FILETIME;

// Network drive mappings: ERROR_NOT_SUPPORTED.
uint32_t WNetAddConnectionA(const char* remoteName, const char* password, const char* localName);
uint32_t WNetCancelConnectionA(const char* name, bool force);
// Times of structured storage files: STG_E_INVALIDFUNCTION.
int32_t StgSetTimes(const char* name, const void* created, const void* accessed, const void* modified);

} // namespace win32
