// What the shadow and the feather share: the resolution and pixel budget of
// an effect image by output and display quality, the key and reuse rules of
// the image cache, and the cached images' pixels in and out.
#pragma once

#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/ILayoutViews.h"
#include "Required/Transparency/effects/XPBlurImage.h"

namespace transparency {

constexpr int32_t kPrintingFlag = 0x200;

struct XPEffectResolution {
    double resolution = 72; // pixels per inch chosen
    double budget = 0;      // pixels; 0: none
};

// False when nothing is drawn: printing with view-port attribute 0x10806
// set, or display quality 0 on screen.
bool XPChooseResolution(const GraphicsData& gd, int32_t flags, XPEffectResolution* out);

// The cache key of the draw options.
int32_t XPCacheKey(const GraphicsData& gd);

// The cached entry of the item when it fits (its image, the key, a
// resolution from `computed` to `chosen`); an entry that does not is removed.
IImageCacheEntry* XPFindCachedImage(IImageCache* cache, const UIDRef& item, int32_t kind, double computed,
                                    double chosen, int32_t key);
// A Blitwell 8-bit gray image of the entry's pixels (a new reference).
BlitwellRef XPImageOfEntry(IImageCacheEntry* entry);
// Keeps the image's pixels for the item.
void XPStoreCachedImage(IImageCache* cache, const UIDRef& item, int32_t kind, XPBlurImage* image, double resolution,
                        int32_t ticks, int32_t key);

} // namespace transparency
