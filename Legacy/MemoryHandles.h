// Movable blocks and "fixed" blocks that carry their own handle in the four
// bytes before the address handed out.
#pragma once

#include "Legacy/SpooldenApi.h"

#include <cstdint>

constexpr uint32_t kFixBlockLimit = 65531; // 16-bit size less the handle

// Null for sizes above 65531 or when memory runs out.
SPOOLDEN_API void* MMGlobalFixAlloc(uint32_t size);
// Null on failure; the old block then stays allocated but unlocked.
SPOOLDEN_API void* MMGlobalFixReAlloc(void* address, uint32_t size);
SPOOLDEN_API void MMGlobalFixFree(void* address);
// The block's address, valid until it is resized or freed; null when the
// block cannot be locked.
SPOOLDEN_API void* MMGetPointer(HGLOBAL32 handle);
// 16388 for a nil handle pointer or a failed resize.
SPOOLDEN_API SpErr MMResizeHandle(HGLOBAL32* handle, uint32_t size);
// The largest block from 63488 bytes down in steps of 2048; 0 and size 0
// when none can be had.
SPOOLDEN_API HGLOBAL32 MMAllocLargest(uint32_t* size);
