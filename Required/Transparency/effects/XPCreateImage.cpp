/*
 * Decides between memory and a file for a new effect image, builds it, and hands it over with one
 * reference. An allocation that yields no image falls through to the file, while an image that
 * reports failure ends in null.
 */
#include "Required/Transparency/effects/XPCreateImage.h"

#include "Required/Transparency/effects/XPMemoryImage.h"
#include "Required/Transparency/effects/XPVirtualImage.h"

#include "Platform/Public/MemoryPool.h"
#include "Platform/Win32/GlobalMemory.h"

#include <new>

namespace transparency {

XPBlurImage* XPCreateImage(int32_t width, int32_t height, const BlitwellRef& colorSpace, int32_t placement)
{
    const int32_t pixelBytes = blitwell::ColorSpaceGetNumComponents(colorSpace.Get());
    if (width <= 0 || height <= 0 || pixelBytes <= 0 || placement < kPlaceInMemory
        || placement > kPlaceMemoryUnlessLarge)
        return nullptr;
    // Widened before multiplying: 50000 x 50000 already passes the int32 range.
    const uint64_t size = uint64_t(width) * uint64_t(height) * uint64_t(pixelBytes);
    const uint64_t first = win32::GetAvailPhysicalMem();
    const uint64_t second = win32::GetAvailPhysicalMem();
    if (placement == kPlaceInMemory && size > first && size > second)
        return nullptr;
    bool disk = placement == kPlaceOnDisk || (placement == kPlaceMemoryUnlessLarge && size >= first && size >= second);

    XPBlurImage* image = nullptr;
    if (!disk) {
        const bool temporary = size < second;
        // The previous setting is restored straight after the allocation, so the switch affects no
        // other one on this path.
        const bool previous = temporary ? MemoryPool::SetStaticUseTempMemory(true) : false;
        BlitwellRef pixels(blitwell::NewImageAlloc({0, 0, width, height}, colorSpace.Get(), 8 * pixelBytes));
        if (temporary)
            MemoryPool::SetStaticUseTempMemory(previous);
        if (pixels)
            image = new (std::nothrow) XPMemoryImage(std::move(pixels));
    }
    if (!image)
        image = new (std::nothrow) XPVirtualImage(width, height, colorSpace);
    if (!image)
        return nullptr;
    if (image->HasFailed()) {
        // No reference exists yet, so Release would count from 0 to -1 and never delete.
        delete image;
        return nullptr;
    }
    image->AddRef();
    return image;
}

} // namespace transparency
