#include "Legacy/MemoryHandles.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

using namespace win32;

namespace {

constexpr uint32_t kLargestBlock = 63488;
constexpr uint32_t kLargestStep = 2048;

HGLOBAL HandleBefore(void* address)
{
    HGLOBAL h;
    std::memcpy(&h, static_cast<uint8_t*>(address) - sizeof h, sizeof h);
    return h;
}

// Locks the block and stores its handle in front; a block that cannot be
// locked is freed.
void* LockWithHandle(HGLOBAL h)
{
    void* base = GlobalLock(h);
    if (!base) {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(base, &h, sizeof h);
    return static_cast<uint8_t*>(base) + sizeof h;
}

} // namespace

SPOOLDEN_API void* MMGlobalFixAlloc(uint32_t size)
{
    if (size > kFixBlockLimit)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size + 4);
    return h ? LockWithHandle(h) : nullptr;
}

SPOOLDEN_API void* MMGlobalFixReAlloc(void* address, uint32_t size)
{
    if (size > kFixBlockLimit || !address)
        return nullptr;
    HGLOBAL h = HandleBefore(address);
    GlobalUnlock(h);
    if (!GlobalReAlloc(h, size + 4, GMEM_MOVEABLE))
        return nullptr;
    return LockWithHandle(h);
}

SPOOLDEN_API void MMGlobalFixFree(void* address)
{
    if (!address)
        return;
    HGLOBAL h = HandleBefore(address);
    GlobalUnlock(h);
    GlobalFree(h);
}

SPOOLDEN_API void* MMGetPointer(HGLOBAL32 handle)
{
    void* p = GlobalLock(handle);
    if (p)
        GlobalUnlock(handle);
    return p;
}

SPOOLDEN_API SpErr MMResizeHandle(HGLOBAL32* handle, uint32_t size)
{
    if (!handle)
        return kErrResize;
    HGLOBAL h = GlobalReAlloc(*handle, size, GMEM_MOVEABLE);
    if (!h)
        return kErrResize;
    *handle = h;
    return kOk;
}

SPOOLDEN_API HGLOBAL32 MMAllocLargest(uint32_t* size)
{
    for (uint32_t n = kLargestBlock; n > 0; n -= kLargestStep) {
        if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n)) {
            if (size)
                *size = n;
            return h;
        }
    }
    if (size)
        *size = 0;
    return 0;
}
