/*
 * Picks the resolution and pixel limit for an effect image and moves 8-bit gray pixels in and out
 * of the image cache. A caller first chooses a resolution, may lower it, and then looks for an
 * entry. A hit is copied into a new image, while a miss leaves the caller to render and store its
 * own. Lookup and storage must use the same kind and key, or entries will not be found again.
 */
#include "Required/Transparency/drawing/XPEffectImages.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/Zelcore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace transparency {

bool XPChooseResolution(const GraphicsData& gd, int32_t flags, XPEffectResolution* out)
{
    const ViewPortAttributes* vp = gd.GetViewPortAttributes();
    if (flags & kPrintingFlag) {
        if (vp->Get(0x10806) != 0)
            return false;
        out->resolution = vp->Get(0x10802, 150);
        out->budget = 0;
        return true;
    }
    // Each pair is pixels per inch and the pixel budget; the default case has no budget.
    switch (gd.GetDrawOptions().displayQuality) {
    case 0: return false;
    case 1: *out = {24, 256000}; return true;
    case 2: *out = {72, 1000000}; return true;
    case 3: *out = {144, 2000000}; return true;
    default: *out = {72, 0}; return true;
    }
}

int32_t XPCacheKey(const GraphicsData& gd)
{
    // Options 2 and 3 give 203; pairs stay distinct while option2 is from 0 to 99.
    return 100 * gd.GetDrawOptions().option1 + gd.GetDrawOptions().option2;
}

IImageCacheEntry* XPFindCachedImage(IImageCache* cache, const UIDRef& item, int32_t kind, double computed,
                                    double chosen, int32_t key)
{
    InterfacePtr<IImageCacheEntry> entry(cache ? cache->QueryEntry(item, computed, kind) : nullptr);
    if (!entry)
        return nullptr;
    const double r = entry->GetResolution();
    // Entries hold a rounded resolution: 70.3 is stored as 70, and the floor lets it match again.
    if (entry->HasImage() && entry->GetKey() == key && r >= std::floor(computed) && r <= chosen)
        return entry.forget();
    cache->RemoveEntry(item, r, kind);
    return nullptr;
}

BlitwellRef XPImageOfEntry(IImageCacheEntry* entry)
{
    const BlitwellImageAccessor& a = entry->GetImage();
    BlitwellRef gray(blitwell::NewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
    const BlitwellRect bounds{0, 0, a.bounds.right - a.bounds.left, a.bounds.bottom - a.bounds.top};
    BlitwellRef image(blitwell::NewImageAlloc(bounds, gray.Get(), 8));
    auto* rows = static_cast<uint8_t*>(blitwell::ImageGetBaseAddress(image.Get()));
    // The copy below moves one byte per pixel, so other formats give an empty reference.
    if (!rows || a.pixelBytes != 1)
        return {};
    const int32_t stride = blitwell::ImageGetRowBytes(image.Get());
    // Row by row, because the two strides may differ.
    for (int32_t y = 0; y < bounds.bottom; ++y)
        std::memcpy(rows + size_t(y) * size_t(stride), a.pixels + size_t(y) * size_t(a.rowBytes), size_t(bounds.right));
    return image;
}

void XPStoreCachedImage(IImageCache* cache, const UIDRef& item, int32_t kind, XPBlurImage* image, double resolution,
                        int32_t ticks, int32_t key)
{
    XPRect b;
    image->GetBounds(&b);
    const int64_t bytes = b.Width() * b.Height();
    if (!cache || bytes <= 0)
        return;
    auto* pixels = static_cast<uint8_t*>(ZelcoreAllocate(size_t(bytes)));
    if (!pixels)
        return;
    // Until the entry takes the buffer, each failure path must free it.
    if (image->ReadRows(b, pixels) != 0) {
        ZelcoreFree(pixels);
        return;
    }
    InterfacePtr<IImageCacheEntry> entry(CreateObjectTyped<IImageCacheEntry>(kImageCacheEntryBoss));
    if (!entry) {
        ZelcoreFree(pixels);
        return;
    }
    BlitwellImageAccessor a;
    a.pixels = pixels;
    a.bounds = {0, 0, int32_t(b.Width()), int32_t(b.Height())};
    a.rowBytes = int32_t(b.Width());
    a.pixelBytes = 1;
    entry->Set(a, int32_t(std::lround(resolution)), ticks, key);
    cache->StoreEntry(item, kind, entry);
}

} // namespace transparency
