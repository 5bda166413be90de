// Export convention of the Spoolden library: plain C functions with the old
// program's names, 16-bit result codes (0 success, own codes from 16385).
// Everything else in the library is hidden.
#pragma once

#include <cstdint>

#define SPOOLDEN_API extern "C" __attribute__((visibility("default")))

using HGLOBAL32 = uint32_t; // a movable block, win32::HGLOBAL
using SpErr = int16_t;
