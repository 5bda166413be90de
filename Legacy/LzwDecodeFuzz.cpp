// Any bytes as an LZW chunk: the decoder must answer a code, stay inside
// its blocks and leave the input as it was.
#include "Legacy/Lzw.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kLargestOutput = 1 << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    HGLOBAL32 table = 0, codes = 0;
    if (LzwDeOpen(static_cast<uint32_t>(size * 8 / 9 + 1), &table, &codes))
        return 0;
    HGLOBAL32 in = win32::GlobalAlloc(win32::GMEM_MOVEABLE, size);
    HGLOBAL32 out = win32::GlobalAlloc(win32::GMEM_MOVEABLE | win32::GMEM_ZEROINIT, kLargestOutput);
    if (size) {
        std::memcpy(win32::GlobalLock(in), data, size);
        win32::GlobalUnlock(in);
    }
    LzwDeChunk(in, static_cast<uint32_t>(size), codes, table, kLargestOutput, out);
    if (size && std::memcmp(win32::GlobalLock(in), data, size) != 0)
        std::abort();
    win32::GlobalUnlock(in);
    // Read every output byte so a bad write shows.
    volatile uint8_t sum = 0;
    auto* o = static_cast<const uint8_t*>(win32::GlobalLock(out));
    for (uint32_t i = 0; i < kLargestOutput; ++i)
        sum = static_cast<uint8_t>(sum + o[i]);
    win32::GlobalUnlock(out);
    win32::GlobalFree(in);
    win32::GlobalFree(out);
    LzwDeClose(table, codes);
    return 0;
}
